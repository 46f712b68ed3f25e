/*
 * Builds two export field catalogues, one for claim status and one for eligibility, each as a
 * function-local static FieldCatalogue made from a kind string and a list of rows. Every row goes
 * through Row, which fixes the three trailing values, so only the name and description differ
 * between rows. Each catalogue is built on its first call, and that same object is returned by
 * reference on every later call.
 */
#include "transactions/status_catalogues.h"

#include <string>
#include <utility>
#include <vector>

namespace ardentix::transactions {

namespace {
// Takes name and description by value and moves them into the row, so temporaries are not copied
// again. The fixed 35, "H" and "C" are shared by all 36 rows of both catalogues, so a change here
// changes every row at once.
CatalogueRow Row(std::string name, std::string description) {
  return CatalogueRow{std::move(name), std::move(description), 35, "H", "C"};
}
}  // namespace

const FieldCatalogue& StatusCatalogue() {
  // A function-local static is initialized once, on the first call, and C++ makes that
  // initialization thread-safe. The returned reference stays valid until program exit, so callers
  // may keep it.
  static const FieldCatalogue catalogue("277 ",
                                        {
                                            Row("SUBFNAME", "Subscriber First Name"),
                                            Row("SUBLNAME", "Subscriber Last Name"),
                                            Row("SUBMI", "Subscriber Middle Initial"),
                                            Row("SUBNAMEPREFIX", "Subscriber Name Prefix"),
                                            Row("SUBNAMESUFIX", "Subscriber Name Sufix"),
                                            Row("SUBIDCODE", "Subscriber ID Code"),
                                            Row("PAYER", "Payer"),
                                            Row("SUBPAYERCLAIMID", "Subscriber Payer Claim ID"),
                                            Row("SUBBILLTYPEID", "Subscriber Bill Type"),
                                            Row("SUBMRNO", "Subscriber Medical Record Number"),
                                            Row("PATFNAME", "Patient First Name"),
                                            Row("PATLNAME", "Patient Name"),
                                            Row("PATMI", "Patient Middle Initial"),
                                            Row("PATNAMEPREFIX", "Patient Name Prefix"),
                                            Row("PATNAMEUFIX", "Patient Name Sufix"),
                                            Row("PATIDCODE", "Patient ID Code"),
                                            Row("PATPAYERCLAIMID", "Patient Payer Claim ID"),
                                            Row("PATBILLTYPEID", "Patient Bill Type"),
                                            Row("PATMRNO", "Patient Medical Record Number"),
                                            Row("CLAIMTOTALAMOUNT", "Claim Total Amount"),
                                            Row("CLAIMPAYMENTAMOUNT", "Claim Payment Amount"),
                                            Row("CLAIMSTATUS1", "Claim Status 1"),
                                            Row("CLAIMSTATUSCODE1", "Claim Status Code 1"),
                                            Row("CLAIMSTATUS2", "Claim Status 2"),
                                            Row("CLAIMSTATUSCODE2", "Claim Status Code 2"),
                                            Row("CLAIMSTATUS3", "Claim Status 3"),
                                            Row("CLAIMSTATUSCODE3", "Claim Status Code 3"),
                                            Row("DATEOFSERVICE", "Date of Service"),
                                            Row("CLAIMPERIODDATESTART", "Claim Period Date Start"),
                                            Row("DATERECEIVEIVED", "Date Received"),
                                            Row("TRACEID", "Trace ID"),
                                            Row("CLAIMID", "Claim ID"),
                                            Row("CLAIMAMT", "Claim Amount"),
                                        });
  return catalogue;
}

// Follows the same pattern as StatusCatalogue but uses a separate static. Its three rows are
// independent of the first three 277 rows, so editing one catalogue leaves the other unchanged.
const FieldCatalogue& EligibilityCatalogue() {
  static const FieldCatalogue catalogue("271", {
                                                   Row("SUBFNAME", "Subscriber First Name"),
                                                   Row("SUBLNAME", "Subscriber Last Name"),
                                                   Row("SUBMI", "Subscriber Middle Initial"),
                                               });
  return catalogue;
}

}  // namespace ardentix::transactions
