/*
 * Builds the 835 field catalogue from three fixed tables. The claim rows are copied once, the 39
 * service-line rows are stamped out once per line number with a two-digit suffix on name and
 * description, and the closing rows follow, giving 73 + 39 × lines + 4 rows. RemitCatalogue keeps
 * one built catalogue per variant in function-local statics, so every caller shares the same
 * objects.
 */
#include "remit/remit_catalogue.h"

#include <string>
#include <vector>

namespace ardentix::remit {

namespace {

// A table row copied field for field into a CatalogueRow, with level and kind taken as they stand.
struct Fixed {
  const char* name;
  const char* description;
  int width;
  const char* level;
  const char* kind;
};

// Rows 1 to 73 of every catalogue; their order fixes the row numbers that the XML loop layout
// addresses, so inserting a row here shifts every later row number.
constexpr Fixed kClaimRows[] = {
    {"CLAIMPATCTL", "Claim Patient Control Number", 20, "H", "C"},
    {"CLAIMSTATUSCODE", "Claim Staus Code", 2, "H", "C"},
    {"CLAIMSTATUSDESC", "Claim Status Description", 35, "H", "C"},
    {"CLAIMTOTALCHARGE", "Claim Total Charge", 15, "T", "C"},
    {"CLAIMTOTALPAID", "Claim Total Paid", 15, "T", "$"},
    {"PATRESPONSIBLE", "Patient Responsibility", 15, "T", "$"},
    {"FILIND", "Filing Indicator", 2, "H", "C"},
    {"PAYERCLAIMCODE", "PAYER Claim Code", 32, "H", "C"},
    {"FACILITYTYPECODE", "Facility Type Code", 5, "H", "C"},
    {"CLAIMFREQ", "Claim Frequency Code", 5, "H", "C"},
    {"CLMADJGRPCODE", "Claim Adjustment Group Code", 5, "H", "C"},
    {"CLMADJCODE1", "Claim Adjustment Code 1", 5, "H", "C"},
    {"CLMADJAMT1", "Claim Adjustment Amount 1", 15, "H", "C"},
    {"CLMADJQTY1", "Claim Adjustment Quantity 1", 10, "H", "C"},
    {"CLMADJCODE2", "Claim Adjustment Code 2", 5, "H", "C"},
    {"CLMADJAMT2", "Claim Adjustment Amount 2", 15, "H", "C"},
    {"CLMADJQTY2", "Claim Adjustment Quantity 2", 10, "H", "C"},
    {"CLMADJCODE3", "Claim Adjustment Code 3", 5, "H", "C"},
    {"CLMADJAMT3", "Claim Adjustment Amount 3", 15, "H", "C"},
    {"CLMADJQTY3", "Claim Adjustment Quantity 3", 10, "H", "C"},
    {"CLMADJCODE4", "Claim Adjustment Code 4", 5, "H", "C"},
    {"CLMADJAMT4", "Claim Adjustment Amount 4", 15, "H", "C"},
    {"CLMADJQTY4", "Claim Adjustment Quantity 4", 10, "H", ""},
    {"CLMADJCODE5", "Claim Adjustment Code 5", 5, "H", "C"},
    {"CLMADJAMT5", "Claim Adjustment Amount 5", 15, "H", "C"},
    {"CLMADJQTY5", "Claim Adjustment Quantity 5", 10, "H", "C"},
    {"CLMADJCODE6", "Claim Adjustment Code 6", 5, "H", "C"},
    {"CLMADJAMT6", "Claim Adjustment Amount 6", 15, "H", "C"},
    {"CLMADJQTY6", "Claim Adjustment Quantity 6", 10, "H", "C"},
    {"PATFNAME", "Patient First Name", 32, "H", "C"},
    {"PATLNAME", "Patient Last Name", 32, "H", "C"},
    {"PATMI", "Patient Middle Initial", 1, "H", "C"},
    {"PATNAMESUFIX", "Patient Name Suffix", 5, "H", "C"},
    {"PATID", "Patient ID", 15, "H", "C"},
    {"PATIDCODE", "Patient ID", 15, "H", "C"},
    {"SUBFNAME", "Subscriber First Name", 32, "H", "C"},
    {"SUBLNAME", "Subscriber Last Name", 32, "H", "C"},
    {"SUBMI", "Subscriber Middle Initial", 1, "H", "C"},
    {"SUBNAMESUFIX", "Subscriber Name Suffix", 5, "H", "C"},
    {"SUBID", "Subscriber ID", 16, "H", "C"},
    {"SUBIDCODE", "Subscriber ID", 16, "H", "C"},
    {"SERVICEPROVIDERIDCODE", "Subscriber ID Code", 16, "H", "C"},
    {"SERVICEPROVIDERID", "Subscriber ID", 16, "H", "C"},
    {"XOVERCARRIER", "Crossover Carrier", 34, "H", "C"},
    {"XOVERCARRIERID", "Crossover Carrier ID", 20, "H", "C"},
    {"XOVERCARRIERIDCODE", "Crossover Carrier ID Code", 20, "H", "C"},
    {"COVEREDDAYS", "Covered Days or Visits Count", 8, "H", "C"},
    {"DRGAMOUNT", "Claim DRG Amount", 12, "H", "C"},
    {"PAYABLEAMOUNT", "Claim HCPCS Payable Amount", 12, "H", "C"},
    {"REMARKCODE1", "Remark Code", 10, "H", "C"},
    {"GRPPOLNO", "Group or Policy Number", 20, "H", "C"},
    {"MEMIDNO", "Member Identification Number", 20, "H", "C"},
    {"REPCLMREFNO", "Repriced Claim Reference Number", 20, "H", "C"},
    {"ADJREPCLMNO", "Adjusted Repriced Claim Reference Number", 20, "H", "C"},
    {"EIN", "Employee Identification Number", 20, "H", "C"},
    {"AUTHNUM", "Authorization Number", 20, "H", "C"},
    {"COCCODE", "Class of Contract Code", 5, "H", "C"},
    {"MRIN", "Medical Record Identification Number", 20, "H", "C"},
    {"ORIGINALREFNO", "Original Reference Number", 20, "H", "C"},
    {"PRIORAUTHNUM", "Prior Authorization Number", 20, "H", "C"},
    {"BENIDNUM", "Predetermination of Benefits Identification Number", 20, "H", "C"},
    {"INSPOLNUM", "Insurance Policy Number", 20, "H", "C"},
    {"SSN", "Social Security Number", 10, "H", "C"},
    {"RENPROVID", "Rendering Provider ID", 20, "H", "C"},
    {"RENPROVIDCODE", "Rendering Provider ID Code", 5, "H", "C"},
    {"EXPIRATIONDATE", "Expiration", 12, "H", "C"},
    {"RECEIVEDDATE", "Received", 12, "H", "C"},
    {"CLAIMMSTATEMENTPERIODSTART", "Claim Statement Period Start", 12, "H", "C"},
    {"CLAIMMSTATEMENTPERIODEND", "Claim Statement Period End", 12, "H", "C"},
    {"CLMPAYAMT", "Claim Payment Amount", 15, "H", "C"},
    {"CLMPAYAMTCODE", "Claim Payment Amount Code", 5, "H", "C"},
    {"CLMPAYQTY", "Claim Payment Quantity", 15, "H", "C"},
    {"CLMPAYQTYCODE", "Claim Payment Quantity Code", 5, "H", "C"},
};
// Keeps the totals of 428 and 3938 rows, and the start of the first line group at row 74, in step
// with the table.
static_assert(std::size(kClaimRows) == 73);

// A service-line template: Build appends the line number to name and description and gives every
// copy level "H" and kind "C".
struct LineRow {
  const char* name;
  const char* description;
  int width;
};

// Shared by the ten payment-mandate rows; like every line description it ends in a blank, so the
// appended number reads as a separate word.
constexpr const char* kMandate = "Federal Medicare or Medicaid Payment Mandate Category ";
constexpr LineRow kLineRows[] = {
    {"SERVICECODE", "Service Code ", 10},
    {"PROCEDURE", "Procedure ", 10},
    {"PROCEDUREMODA", "Procedure Modifier A ", 5},
    {"PROCEDUREMODB", "Procedure Modifier B ", 5},
    {"PROCEDUREMODC", "Procedure Modifier C ", 5},
    {"PROCEDUREMODD", "Procedure Modifier D ", 5},
    {"LINECHARGEAMT", "Line Charge Amount ", 18},
    {"LINEPAYAMT", "Line Charge Amount ", 18},
    {"REVENUECODE", "Revenue Code ", 8},
    {"LINEQTY", "Line Quantity ", 5},
    {"DATEOFSERVICE", "Date of Service ", 16},
    {"SERVICEDATEFROM", "Service Date From ", 12},
    {"SERVICEDATETO", "Service Date To ", 12},
    {"PROCADJGRPCODE", "Claim Adjustment Group Code ", 5},
    {"PROCADJCODEA", "Claim Adjustment Code A ", 5},
    {"PROCREMARKCODE", "Claim Remark Code ", 5},
    {"PROCADJAMT", "Claim Adjustment Amount ", 18},
    {"PROCADJCODE", "Claim Adjustment Code ", 5},
    {"SERVICEPAYINFO", "Service Payemt Inormation ", 15},
    {"SERVICEPAYCODE", "Service Payemt Code ", 5},
    {"SERVICERENPROVID", "Rendering Provider ", 20},
    {"SERVICERENPROVIDCODE", "Rendering Provider Code ", 5},
    {"PROCALLOWEDAMT", "Procedure Allowed Amount ", 15},
    {"PROCPERDAYLIMIT", "Procedure Per Day Limit ", 15},
    {"PROCDEDUCTAMT", "Procedure Deduct Amount ", 15},
    {"PROCNETBILLED", "Procedure Net Billed  ", 15},
    {"PROCTAX", "Procedure Tax ", 15},
    {"PROCTOTBT", "Procedure Before Tax Total ", 15},
    {"PROCFMMPMCAMTA", kMandate, 15},
    {"PROCFMMPMCAMTB", kMandate, 15},
    {"PROCFMMPMCAMTC", kMandate, 15},
    {"PROCFMMPMCAMTD", kMandate, 15},
    {"PROCFMMPMCAMTE", kMandate, 15},
    {"PROCNONCOVERED", "Not Covered ", 15},
    {"PROCFMMPMCQTYA", kMandate, 5},
    {"PROCFMMPMCQTYB", kMandate, 5},
    {"PROCFMMPMCQTYC", kMandate, 5},
    {"PROCFMMPMCQTYD", kMandate, 5},
    {"PROCFMMPMCQTYE", kMandate, 5},
};
static_assert(std::size(kLineRows) == 39);

// Appended after the last line group, so their row numbers differ by variant: rows 425 to 428 in
// the short catalogue, 3935 to 3938 in the long one.
constexpr Fixed kClosingRows[] = {
    {"TRACEREFID", "Trace RefID", 20, "H", "C"},
    {"TRACEORGID", "Trace Org ID", 20, "H", "C"},
    {"PAYERCLAIMCODE", "Payer Claim Control", 10, "H", "C"},
    {"PAYEEADID", "Payee Additional ID", 20, "H", "C"},
};

FieldCatalogue Build(int lines) {
  std::vector<CatalogueRow> rows;
  rows.reserve(std::size(kClaimRows) + 39 * static_cast<std::size_t>(lines) + 4);
  for (const Fixed& f : kClaimRows)
    rows.push_back({f.name, f.description, f.width, f.level, f.kind});
  for (int nn = 1; nn <= lines; ++nn) {
    // Two digits below 10 and plain digits above: 7 gives "07" and 42 gives "42".
    const std::string number = (nn < 10 ? "0" : "") + std::to_string(nn);
    for (const LineRow& r : kLineRows) {
      // A const char* plus the std::string suffix yields a new string: "SERVICECODE" + "03" gives
      // "SERVICECODE03" and "Service Code " + "03" gives "Service Code 03".
      rows.push_back({r.name + number, r.description + number, r.width, "H", "C"});
    }
  }
  for (const Fixed& f : kClosingRows) {
    rows.push_back({f.name, f.description, f.width, f.level, f.kind});
  }
  return FieldCatalogue("835", std::move(rows));
}

}  // namespace

// Both statics lie on the path of every call, so the first call of either variant builds both
// catalogues; C++ makes this static initialisation thread-safe. Any variant other than kShort gets
// the long catalogue.
const FieldCatalogue& RemitCatalogue(CatalogueVariant variant) {
  static const FieldCatalogue short_catalogue = Build(9);
  static const FieldCatalogue long_catalogue = Build(99);
  return variant == CatalogueVariant::kShort ? short_catalogue : long_catalogue;
}

}  // namespace ardentix::remit
