// The remittance (835) handler and its windows.
//
//   RemitHandler(input)     2: the listing window; 100-103: the report of
//                           every claim payment (text, HTML, RTF, PDF pages
//                           "Claim # :" n); 109: the export with the 835
//                           family; 110, 111: "276 cannot be created from an
//                           835." and nothing written; 113: the 835 files
//                           (remit_builder.h).
//   BuildRemitListingWindow "View X12 835 Version v": the rows under
//                           "Remittance Items ...", the two total lines,
//                           "Exit", "Search", "Select", "View Data",
//                           "Format", "Listing", "Print All", "EOB All" and,
//                           opened with a mode above 1, "Export".
//   BuildRemitDetailWindow  " Remittance Data ": the detail lines under
//                           "Remittance Data Detail", "Exit", "Change View",
//                           "EOB" and "Print".
// Buttons whose work belongs to other screens (the segment listing, the
// report formatter, printing) use the input's actions and are disabled
// without them.
#ifndef ARDENTIX_REMIT_REMIT_HANDLER_H_
#define ARDENTIX_REMIT_REMIT_HANDLER_H_

#include <memory>
#include <string>
#include <vector>

#include "remit/remit_lookup.h"
#include "transactions/status_handler.h"
#include "ui/dialog.h"

namespace ardentix::remit {

using transactions::HandlerInput;
using transactions::HandlerResult;
using transactions::ReportForm;

// A handler's result with the files it wrote (mode 113).
struct RemitResult : HandlerResult {
  std::vector<std::string> outputs;
};

// The report of every claim payment in one form (`pdf` for kPdf).
HandlerResult RemitReport(const RemitLookup& lookup, ReportForm form, PdfWriter* pdf);

RemitResult RemitHandler(const HandlerInput& input);

// `version`: the interchange version shown in the title.
std::unique_ptr<ui::Dialog> BuildRemitListingWindow(const RemitLookup& lookup,
                                                    const HandlerInput& input,
                                                    const std::string& version);
std::unique_ptr<ui::Dialog> BuildRemitDetailWindow(const RemitLookup& lookup, std::size_t n,
                                                   const HandlerInput& input);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_HANDLER_H_
