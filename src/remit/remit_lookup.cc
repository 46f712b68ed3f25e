/*
 * Turns export field names into RemitField descriptors and reads their values from an 835 segment
 * list. ResolveRemitField tries the name forms in a fixed order. It checks the sorted table of
 * fixed names first, then MOAMIATYPE, MIA names, supplemental AMT/QTY names, PLB
 * provider-adjustment names and PRIMARY/SECONDARY/TERTIARY names. Last come names with trailing
 * numbers, which select CAS sums, a claim's nth CAS or a service line. The RemitLookup constructor
 * indexes the list in one pass into transaction sets, claims (CLP up to the next boundary) and SVC
 * positions. The value methods then search only inside those record ranges. Record numbers start
 * at 1, and 0 means "not found", which reads as an empty value.
 */
#include "remit/remit_lookup.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "common/decimal.h"
#include "common/text.h"

namespace ardentix::remit {

namespace {

namespace d = dictionary;
using S = RemitScope;
using K = RemitKind;

// A plain element field. Component 0 reads the whole element; a positive component picks that
// piece of a composite.
constexpr RemitField E(S scope, std::string_view id, std::string_view quals, int element,
                       int component = 0) {
  RemitField f;
  f.scope = scope;
  f.kind = K::kElement;
  f.id = id;
  f.qualifiers = quals;
  f.element = element;
  f.component = component;
  return f;
}
// The field keeps the address of `codes`, so the code list must outlive every field built from it.
constexpr RemitField Described(S scope, std::string_view id, std::string_view quals, int element,
                               const d::CodeListAt& codes) {
  RemitField f = E(scope, id, quals, element);
  f.kind = K::kDescribed;
  f.codes = &codes;
  return f;
}
// The value is read from the first `then` segment after the matching segment, for example
// PAYERCITY reads element 1 of the N4 after N1*PR. See ElementValue for where the search stops.
constexpr RemitField Then(RemitField f, std::string_view then) {
  f.then = then;
  return f;
}
// Sums the CAS amounts of group PR whose reason code equals `reason` (see PatientShare).
constexpr RemitField Share(S scope, std::string_view reason, bool claim_wide) {
  RemitField f;
  f.scope = scope;
  f.kind = K::kPatientShare;
  f.id = "CAS";
  f.qualifiers = reason;
  f.claim_wide = claim_wide;
  return f;
}

// Alternatives separated by '|'. Find accepts a REF whose first element equals any one of them.
constexpr std::string_view kRendering = "1A|1B|1C|1D|1G|1H|D3|G2|HPI|TJ";

// Pairs an export name with its field, so the table can be sorted by name.
struct Named {
  std::string_view name;
  RemitField field;
};

// Names whose value is one element (or its description) of a segment of
// their scope.
const std::vector<Named>& FixedNames() {
  // Built once on first use. The service-line names are appended and the whole table is
  // stable-sorted by name for the binary search in FindFixed. If a name appeared twice,
  // lower_bound would reach the earlier entry in listing order.
  static const std::vector<Named> names = [] {
    std::vector<Named> v = {
        // Claim payment.
        {"CLAIMPATCTL", E(S::kClaim, "CLP", "", 1)},
        {"CLAIMSTATUSCODE", E(S::kClaim, "CLP", "", 2)},
        {"CLAIMTOTALCHARGE", E(S::kClaim, "CLP", "", 3)},
        {"CLAIMTOTALPAID", E(S::kClaim, "CLP", "", 4)},
        {"PATRESPONSIBLE", E(S::kClaim, "CLP", "", 5)},
        {"FILIND", E(S::kClaim, "CLP", "", 6)},
        {"PAYERCLAIMCODE", E(S::kClaim, "CLP", "", 7)},
        {"FACILITYTYPECODE", E(S::kClaim, "CLP", "", 8)},
        {"CLAIMFREQ", E(S::kClaim, "CLP", "", 9)},
        {"PATSTATCODE", E(S::kClaim, "CLP", "", 10)},
        {"DRGCODE", E(S::kClaim, "CLP", "", 11)},
        {"DRGQTY", E(S::kClaim, "CLP", "", 12)},
        {"DISCHGPCT", E(S::kClaim, "CLP", "", 13)},
        {"CLAIMSTATUS", Described(S::kClaim, "CLP", "", 2, d::kClaimStatusCodes)},
        {"CLAIMSTATUSDESC", Described(S::kClaim, "CLP", "", 2, d::kClaimStatusCodes)},
        {"FILINDDESC", Described(S::kClaim, "CLP", "", 6, d::kRemitFilingIndicatorCodes)},
        {"CLAIMDATEEXP", E(S::kClaim, "DTM", "036", 2)},
        {"CLAIMDATEREC", E(S::kClaim, "DTM", "050", 2)},
        {"EXPIRATIONDATE", E(S::kClaim, "DTM", "036", 2)},
        {"RECEIVEDDATE", E(S::kClaim, "DTM", "050", 2)},
        {"CLAIMMSTATEMENTPERIODSTART", E(S::kClaim, "DTM", "232", 2)},
        {"CLAIMMSTATEMENTPERIODEND", E(S::kClaim, "DTM", "233", 2)},
        {"CLMADJGRPCODE", E(S::kClaim, "CAS", "", 1)},
        {"CLMADJCODE", E(S::kClaim, "CAS", "", 2)},
        {"CLMADJAMT", E(S::kClaim, "CAS", "", 3)},
        {"CLMADJQTY", E(S::kClaim, "CAS", "", 4)},
        {"CLMADJGRPDESC", Described(S::kClaim, "CAS", "", 1, d::kAdjustmentGroupCodes)},
        {"CLMREMARKCODE", E(S::kClaim, "LQ", "", 2)},
        {"CLMCODELISTQUALIFIER", E(S::kClaim, "LQ", "", 1)},
        {"XOVERCARRIER", E(S::kClaim, "NM1", "TT", 3)},
        {"XOVERCARRIERID", E(S::kClaim, "NM1", "TT", 9)},
        {"XOVERCARRIERIDCODE", E(S::kClaim, "NM1", "TT", 8)},
        {"SERVICEPROVIDER", E(S::kClaim, "NM1", "82", 3)},
        {"SERVICEPROVIDERID", E(S::kClaim, "NM1", "82", 9)},
        {"SERVICEPROVIDERIDCODE", E(S::kClaim, "NM1", "82", 8)},
        {"SERVICEPROVIDERIDQUAL",
         Described(S::kClaim, "NM1", "82", 8, d::kRemitServiceProviderIdCodes)},
        {"SUBLNAME", E(S::kClaim, "NM1", "IL", 3)},
        {"SUBFNAME", E(S::kClaim, "NM1", "IL", 4)},
        {"SUBMI", E(S::kClaim, "NM1", "IL", 5)},
        {"SUBNAMESUFIX", E(S::kClaim, "NM1", "IL", 7)},
        {"SUBIDQUALCODE", E(S::kClaim, "NM1", "IL", 8)},
        {"SUBIDCODE", E(S::kClaim, "NM1", "IL", 8)},
        {"SUBID", E(S::kClaim, "NM1", "IL", 9)},
        {"SUBIDQUAL", Described(S::kClaim, "NM1", "IL", 8, d::kRemitSubscriberIdCodes)},
        {"PATLNAME", E(S::kClaim, "NM1", "QC", 3)},
        {"PATFNAME", E(S::kClaim, "NM1", "QC", 4)},
        {"PATMI", E(S::kClaim, "NM1", "QC", 5)},
        {"PATNAMESUFIX", E(S::kClaim, "NM1", "QC", 7)},
        {"PATIDQUALCODE", E(S::kClaim, "NM1", "QC", 8)},
        {"PATIDCODE", E(S::kClaim, "NM1", "QC", 8)},
        {"PATID", E(S::kClaim, "NM1", "QC", 9)},
        {"PATIDQUAL", Described(S::kClaim, "NM1", "QC", 8, d::kRemitSubscriberIdCodes)},
        {"MEDICALRECORDIDNUMBER", E(S::kClaim, "REF", "EA", 2)},
        {"GROUPPOLICYNUMBER", E(S::kClaim, "REF", "1L", 2)},
        {"MEMBERIDNUMBER", E(S::kClaim, "REF", "1W", 2)},
        {"REPRICECLAIMREFNUMBER", E(S::kClaim, "REF", "9A", 2)},
        {"ADJREPRICECLAIMREFNUMBER", E(S::kClaim, "REF", "9C", 2)},
        {"EMPLOYEEIDNUMBER", E(S::kClaim, "REF", "A6", 2)},
        {"AUTHORIZATIONNUMBER", E(S::kClaim, "REF", "BB", 2)},
        {"CLASSCONTRACTCODE", E(S::kClaim, "REF", "CE", 2)},
        {"ORIGINALREFNUMBER", E(S::kClaim, "REF", "F8", 2)},
        {"PRIORAUTHORIZATIONMUMBER", E(S::kClaim, "REF", "G1", 2)},
        {"BENEFITIDNUMBER", E(S::kClaim, "REF", "G3", 2)},
        {"INSURANCEPOLICYNUMBER", E(S::kClaim, "REF", "IG", 2)},
        {"SSN", E(S::kClaim, "REF", "SY", 2)},
        {"RENPROVBLUECROSSID", E(S::kClaim, "REF", "1A", 2)},
        {"RENPROVBULESHIELDDID", E(S::kClaim, "REF", "1B", 2)},
        {"RENPROVMEDICAREID", E(S::kClaim, "REF", "1C", 2)},
        {"RENPROVMEDICAIDID", E(S::kClaim, "REF", "1D", 2)},
        {"RENPROVUPINID", E(S::kClaim, "REF", "1G", 2)},
        {"RENPROVCHAMPUSID", E(S::kClaim, "REF", "1H", 2)},
        {"RENPROVFACILITYID", E(S::kClaim, "REF", "1J", 2)},
        {"RENPROVNPIID", E(S::kClaim, "REF", "HPI", 2)},
        {"RENPROVTAXID", E(S::kClaim, "REF", "TJ", 2)},
        {"GRPPOLNO", E(S::kClaim, "REF", "1L", 2)},
        {"MEMIDNO", E(S::kClaim, "REF", "1W", 2)},
        {"REPCLMREFNO", E(S::kClaim, "REF", "9A", 2)},
        {"ADJREPCLMNO", E(S::kClaim, "REF", "9C", 2)},
        {"EIN", E(S::kClaim, "REF", "A6", 2)},
        {"AUTHNUM", E(S::kClaim, "REF", "BB", 2)},
        {"COCCODE", E(S::kClaim, "REF", "CE", 2)},
        {"MRIN", E(S::kClaim, "REF", "EA", 2)},
        {"ORIGINALREFNO", E(S::kClaim, "REF", "F8", 2)},
        {"PRIORAUTHNUM", E(S::kClaim, "REF", "G1", 2)},
        {"BENIDNUM", E(S::kClaim, "REF", "G3", 2)},
        {"INSPOLNUM", E(S::kClaim, "REF", "IG", 2)},
        {"RENPROVID", E(S::kClaim, "REF", kRendering, 2)},
        {"RENPROVIDCODE", E(S::kClaim, "REF", kRendering, 1)},
        {"COVEREDDAYS", E(S::kClaim, "MIA", "", 1)},
        {"DRGAMOUNT", E(S::kClaim, "MIA", "", 4)},
        {"PAYABLEAMOUNT", E(S::kClaim, "MOA", "", 2)},
        {"REMARKCODE1", E(S::kClaim, "MOA", "", 3)},
        {"CLMPAYAMT", E(S::kClaim, "AMT", "", 2)},
        {"CLMPAYAMTCODE", E(S::kClaim, "AMT", "", 1)},
        {"CLMPAYQTY", E(S::kClaim, "QTY", "", 2)},
        {"CLMPAYQTYCODE", E(S::kClaim, "QTY", "", 1)},
        {"MOAPERCENT", E(S::kClaim, "MOA", "", 1)},
        {"MOAMOUNTPAYABLE", E(S::kClaim, "MOA", "", 2)},
        {"MOAREMARK1", E(S::kClaim, "MOA", "", 3)},
        {"MOAREMARK2", E(S::kClaim, "MOA", "", 4)},
        {"MOAREMARK3", E(S::kClaim, "MOA", "", 5)},
        {"MOAREMARK4", E(S::kClaim, "MOA", "", 6)},
        {"MOAREMARK5", E(S::kClaim, "MOA", "", 7)},
        {"MOAPAYMENT", E(S::kClaim, "MOA", "", 8)},
        {"MOANONPAYABLE", E(S::kClaim, "MOA", "", 9)},
        {"CLAIMDEDUCTAMT", Share(S::kClaim, "1", true)},
        {"CLAIMCOINSAMT", Share(S::kClaim, "2", true)},
        {"CLAIMCOPAYAMT", Share(S::kClaim, "3", true)},
        // Header.
        {"SETCONTROLNUMBER", E(S::kHeader, "ST", "", 2)},
        {"TRANSHANDCODE", Described(S::kHeader, "BPR", "", 1, d::kHandlingCodes)},
        {"TRANSTOTALPAYAMT", E(S::kHeader, "BPR", "", 2)},
        {"TRANSDATE", E(S::kHeader, "BPR", "", 16)},
        {"TRANSDC", Described(S::kHeader, "BPR", "", 3, d::kCreditDebitCodes)},
        {"TRANSPAYMETHOD", Described(S::kHeader, "BPR", "", 4, d::kPaymentMethodCodes)},
        {"TRACEREFID", E(S::kHeader, "TRN", "", 2)},
        {"TRACEORGID", E(S::kHeader, "TRN", "", 3)},
        {"TRACEREFRENCEID", E(S::kHeader, "TRN", "", 4)},
        {"RECEIVERID", E(S::kHeader, "REF", "EV", 2)},
        {"PRODDATE", E(S::kHeader, "DTM", "405", 2)},
        {"PAYERNAME", E(S::kHeader, "N1", "PR", 2)},
        {"PAYERADDRESS1", Then(E(S::kHeader, "N1", "PR", 1), "N3")},
        {"PAYERADDRESS2", Then(E(S::kHeader, "N1", "PR", 2), "N3")},
        {"PAYERCITY", Then(E(S::kHeader, "N1", "PR", 1), "N4")},
        {"PAYERSTATE", Then(E(S::kHeader, "N1", "PR", 2), "N4")},
        {"PAYERZIPCODE", Then(E(S::kHeader, "N1", "PR", 3), "N4")},
        {"PAYEENAME", E(S::kHeader, "N1", "PE", 2)},
        {"PAYEEID", E(S::kHeader, "N1", "PE", 4)},
        {"PAYEEIDQUAL", Described(S::kHeader, "N1", "PE", 3, d::kPayeeIdQualifierCodes)},
        {"PAYEEADDRESS1", Then(E(S::kHeader, "N1", "PE", 1), "N3")},
        {"PAYEEADDRESS2", Then(E(S::kHeader, "N1", "PE", 2), "N3")},
        {"PAYEECITY", Then(E(S::kHeader, "N1", "PE", 1), "N4")},
        {"PAYEESTATE", Then(E(S::kHeader, "N1", "PE", 2), "N4")},
        {"PAYEEZIPCODE", Then(E(S::kHeader, "N1", "PE", 3), "N4")},
        {"PAYEEADID", Then(E(S::kHeader, "N1", "PE", 2), "REF")},
        {"PAYEEADIDQUAL",
         Then(Described(S::kHeader, "N1", "PE", 1, d::kPayeeAdditionalIdCodes), "REF")},
    };
    // Service line (the names may carry their line number).
    const Named lines[] = {
        {"PROCEDURE", E(S::kLine, "SVC", "", 1, 2)},
        {"PROCEDURECODE", E(S::kLine, "SVC", "", 1, 2)},
        {"SERVICECODE", E(S::kLine, "SVC", "", 1, 1)},
        {"PROCEDUREMODA", E(S::kLine, "SVC", "", 1, 3)},
        {"PROCEDUREMODB", E(S::kLine, "SVC", "", 1, 4)},
        {"PROCEDUREMODC", E(S::kLine, "SVC", "", 1, 5)},
        {"PROCEDUREMODD", E(S::kLine, "SVC", "", 1, 6)},
        {"PROCEDUREDESCRIPTION", E(S::kLine, "SVC", "", 1, 7)},
        {"PROCBILLEDAMT", E(S::kLine, "SVC", "", 2)},
        {"LINECHARGEAMT", E(S::kLine, "SVC", "", 2)},
        {"PROCPAYAMT", E(S::kLine, "SVC", "", 3)},
        {"LINEPAYAMT", E(S::kLine, "SVC", "", 3)},
        {"PROCREVENUECODE", E(S::kLine, "SVC", "", 4)},
        {"REVENUECODE", E(S::kLine, "SVC", "", 4)},
        {"PROCUNITSPAID", E(S::kLine, "SVC", "", 5)},
        {"LINEQTY", E(S::kLine, "SVC", "", 5)},
        {"PROCUNITS", E(S::kLine, "SVC", "", 7)},
        {"PROCALLOWEDAMT", E(S::kLine, "AMT", "B6", 2)},
        {"PROCPERDAYLIMITAMT", E(S::kLine, "AMT", "DY", 2)},
        {"PROCPERDAYLIMIT", E(S::kLine, "AMT", "DY", 2)},
        {"PROCDEDUCTIONAMT", E(S::kLine, "AMT", "KH", 2)},
        {"PROCNETBILLEDAMT", E(S::kLine, "AMT", "NE", 2)},
        {"PROCNETBILLED", E(S::kLine, "AMT", "NE", 2)},
        {"PROCTAXAMT", E(S::kLine, "AMT", "T", 2)},
        {"PROCTAX", E(S::kLine, "AMT", "T", 2)},
        {"PROCTOTALBEFORETAXESAMT", E(S::kLine, "AMT", "T2", 2)},
        {"PROCTOTBT", E(S::kLine, "AMT", "T2", 2)},
        {"PROCFMMPMCAMTA", E(S::kLine, "AMT", "ZK", 2)},
        {"PROCFMMPMCAMTB", E(S::kLine, "AMT", "ZL", 2)},
        {"PROCFMMPMCAMTC", E(S::kLine, "AMT", "ZM", 2)},
        {"PROCFMMPMCAMTD", E(S::kLine, "AMT", "ZN", 2)},
        {"PROCFMMPMCAMTE", E(S::kLine, "AMT", "ZO", 2)},
        {"PROCNONCOVERED", E(S::kLine, "QTY", "NE", 2)},
        {"PROCFMMPMCQTYA", E(S::kLine, "QTY", "ZK", 2)},
        {"PROCFMMPMCQTYB", E(S::kLine, "QTY", "ZL", 2)},
        {"PROCFMMPMCQTYC", E(S::kLine, "QTY", "ZM", 2)},
        {"PROCFMMPMCQTYD", E(S::kLine, "QTY", "ZN", 2)},
        {"PROCFMMPMCQTYE", E(S::kLine, "QTY", "ZO", 2)},
        {"SERVICEPAYINFO", E(S::kLine, "AMT", "", 2)},
        {"SERVICEPAYCODE", E(S::kLine, "AMT", "", 1)},
        {"SERVICERENPROVID", E(S::kLine, "REF", kRendering, 2)},
        {"SERVICERENPROVIDCODE", E(S::kLine, "REF", kRendering, 1)},
        {"PROCCOADJAMT", E(S::kLine, "CAS", "CO", 3)},
        {"PROCDEDUCTAMT", Share(S::kLine, "1", false)},
        {"PROCCOINSAMT", Share(S::kLine, "2", false)},
        {"PROCCOPAYAMT", Share(S::kLine, "3", false)},
        {"PROCPROTHERAMT", E(S::kLine, "CAS", "PR", 3)},
        {"DATEOFSERVICE", E(S::kLine, "DTM", "472", 2)},
        {"SERVICEDATEFROM", E(S::kLine, "DTM", "150", 2)},
        {"SERVICEDATETO", E(S::kLine, "DTM", "151", 2)},
        {"PROCPRIORAUTHNUMBER", E(S::kLine, "REF", "G1", 2)},
        {"PROCCTLNUMBER", E(S::kLine, "REF", "6R", 2)},
        {"PROCCODELISTQUALIFIER", E(S::kLine, "LQ", "", 1)},
        {"PROCREMARKCODE", E(S::kLine, "LQ", "", 2)},
        {"PROCADJGRPCODE", E(S::kLine, "CAS", "", 1)},
        {"PROCADJCODE", E(S::kLine, "CAS", "", 2)},
        {"PROCADJCODEA", E(S::kLine, "CAS", "", 2)},
        {"PROCADJAMT", E(S::kLine, "CAS", "", 3)},
        {"PROCADJQTY", E(S::kLine, "CAS", "", 4)},
    };
    v.insert(v.end(), std::begin(lines), std::end(lines));
    std::stable_sort(v.begin(), v.end(),
                     [](const Named& a, const Named& b) { return a.name < b.name; });
    return v;
  }();
  return names;
}

// Exact match by binary search over the sorted table; returns nullptr for any name not in it.
const RemitField* FindFixed(std::string_view name) {
  const auto& names = FixedNames();
  const auto it = std::lower_bound(names.begin(), names.end(), name,
                                   [](const Named& n, std::string_view v) { return n.name < v; });
  return it != names.end() && it->name == name ? &it->field : nullptr;
}

// Accepts 1 to 6 characters that parse completely as a non-negative int. Six digits keep the value
// well inside int. For example "12a", "" and "1234567" all yield nullopt.
std::optional<int> Number(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "CLMADJCODE2" -> ("CLMADJCODE", "2"): the name before its trailing digits
// and dots.
std::pair<std::string_view, std::string_view> SplitNumber(std::string_view name) {
  // For example "PROCADJAMT2.1.3" splits into ("PROCADJAMT", "2.1.3"). Fixed names that end in a
  // digit, such as MOAREMARK1, are matched whole before any split runs.
  std::size_t cut = name.size();
  while (cut > 0 && ((name[cut - 1] >= '0' && name[cut - 1] <= '9') || name[cut - 1] == '.')) {
    --cut;
  }
  return {name.substr(0, cut), name.substr(cut)};
}

// The only qualifiers accepted after CLAIMSUPPLEMENTALAMT and CLAIMSUPPLEMENTALQTY; any other
// suffix resolves to an empty field.
constexpr std::string_view kSupplementalAmounts[] = {"AU", "D8", "DY", "F5", "I",  "NL", "T2",
                                                     "ZK", "ZL", "ZM", "ZN", "ZO", "ZZ"};
constexpr std::string_view kSupplementalQuantities[] = {
    "CA", "CD", "LA", "LE", "NA", "NE", "NR", "OU", "PS", "VS", "ZK", "ZL", "ZM", "ZN", "ZO"};
// The names allowed after a rank prefix. Each is in the fixed table, so the dereference of
// FindFixed below cannot meet nullptr.
constexpr std::string_view kRankedNames[] = {
    "CLAIMPATCTL", "CLAIMTOTALCHARGE", "CLAIMTOTALPAID",   "PATRESPONSIBLE", "FILIND",
    "FILINDDESC",  "PAYERCLAIMCODE",   "FACILITYTYPECODE", "CLAIMFREQ",      "PATSTATCODE",
    "DRGCODE",     "DRGQTY",           "DISCHGPCT"};
// Position i names MIA element i+1; for example MIADRGAMT at index 3 reads MIA element 4.
constexpr std::string_view kMiaNames[] = {
    "MIACOVDVC",    "MIAOPOUTAMT",     "MIALIFPSYDAYS",  "MIADRGAMT",       "MIAREMARK1",
    "MIASHAREAMT",  "MIAMSPPASSAMT",   "MIAPPSCAPAMT",   "MIAFSPDRGAMT",    "MIAHSPDRGAMT",
    "MIADHSDRGAMT", "MIAOLDCAPAMT",    "MIAIMEAMT",      "MIAOHSDRG",       "MIACOSTRPTDATCNT",
    "MIAOFSDRG",    "MIAPPSCAPOUTAMT", "MIAINDTEACHAMT", "MIANONPAYPROAMT", "MIAREMARK2",
    "MIAREMARK3",   "MIAREMARK4",      "MIACAPEXCPAMT"};

// Returns the table's own view, which outlives `value`, or an empty view when the value is absent.
template <std::size_t N>
std::string_view InList(std::string_view value, const std::string_view (&list)[N]) {
  for (std::string_view q : list) {
    if (q == value) return q;
  }
  return {};
}

// A header-scope field read from the `occurrence`-th PLB of the claim's set.
RemitField ProviderAdjustment(int element, int component, int occurrence) {
  RemitField f;
  f.scope = S::kHeader;
  f.kind = K::kProviderAdj;
  f.id = "PLB";
  f.element = element;
  f.component = component;
  f.occurrence = occurrence;
  return f;
}

// Returns nullopt when the name has no PLB prefix, letting the caller try other forms. A PLB
// prefix with a bad suffix returns an empty field instead, which ends resolution.
std::optional<RemitField> ResolvePlb(std::string_view name) {
  constexpr std::string_view kCode = "PROVADJREASONCODE", kId = "PROVADJREASONID",
                             kAmount = "PROVADJAMT", kRef = "PROVADJREFID",
                             kPeriod = "PROVADJPERIOD";
  for (std::string_view head : {kRef, kPeriod}) {
    if (!name.starts_with(head)) continue;
    const std::string_view rest = name.substr(head.size());
    const std::optional<int> k = rest.empty() ? std::optional<int>(1) : Number(rest);
    // A bare PROVADJREFID or PROVADJPERIOD means the first PLB; a suffix must be a number of at
    // least 1.
    if (!k || *k == 0) return RemitField{};
    return ProviderAdjustment(head == kRef ? 1 : 2, 0, *k);
  }
  for (std::string_view head : {kCode, kId, kAmount}) {
    if (!name.starts_with(head)) continue;
    std::string_view rest = name.substr(head.size());
    int position = 0;  // 1..6
    int k = 1;
    // A letter A-F gives the pair position and must be followed by the PLB number, as in
    // PROVADJAMTB2. A bare digit 1-6 gives the position within the first PLB. So "PROVADJAMT" or
    // "PROVADJAMTA" alone resolves empty.
    if (!rest.empty() && rest[0] >= 'A' && rest[0] <= 'F') {
      position = rest[0] - 'A' + 1;
      const std::optional<int> n = Number(rest.substr(1));
      if (!n || *n == 0) return RemitField{};
      k = *n;
    } else {
      const std::optional<int> i = Number(rest);
      if (!i || *i < 1 || *i > 6) return RemitField{};
      position = *i;
    }
    // Adjustment pairs start at element 3. For example, position 2 gives composite 5, so
    // PROVADJAMTB2 reads element 6 of the second PLB. PROVADJREASONCODE3 reads component 1 of
    // element 7 of the first PLB.
    const int composite = 3 + 2 * (position - 1);
    if (head == kAmount) return ProviderAdjustment(composite + 1, 0, k);
    return ProviderAdjustment(composite, head == kCode ? 1 : 2, k);
  }
  return std::nullopt;
}

}  // namespace

// Trailing blanks are trimmed first, so "PATID  " resolves like "PATID". An empty or unrecognised
// name yields a default RemitField.
RemitField ResolveRemitField(std::string_view raw) {
  const std::string_view name = TrimRightBlanks(raw);
  if (name.empty()) return {};
  if (const RemitField* f = FindFixed(name)) {
    if (f->scope == S::kLine) {
      RemitField line = *f;
      line.line = 0;
      return line;
    }
    return *f;
  }
  if (name == "MOAMIATYPE") {
    RemitField f;
    f.scope = S::kClaim;
    f.kind = K::kMoaMiaType;
    return f;
  }
  for (std::size_t i = 0; i < std::size(kMiaNames); ++i) {
    if (name == kMiaNames[i]) return E(S::kClaim, "MIA", "", static_cast<int>(i) + 1);
  }
  for (std::string_view prefix : {"CLAIMSUPPLEMENTALAMT", "CLAIMSUPPLEMENTALQTY"}) {
    if (!name.starts_with(prefix)) continue;
    const std::string_view q = name.substr(prefix.size());
    const std::string_view known = prefix.ends_with("AMT") ? InList(q, kSupplementalAmounts)
                                                           : InList(q, kSupplementalQuantities);
    if (known.empty()) return {};
    return E(S::kClaim, prefix.ends_with("AMT") ? "AMT" : "QTY", known, 2);
  }
  // The rank check must come before the numbered forms, because a ranked name carries no digits.
  if (std::optional<RemitField> plb = ResolvePlb(name)) return *plb;
  constexpr std::string_view kRanks[] = {"PRIMARY", "SECONDARY", "TERTIARY"};
  // The rank is later compared with the first character of CLP02. Only the names in kRankedNames
  // may follow a rank, so e.g. "PRIMARYPATLNAME" resolves empty.
  for (int r = 0; r < 3; ++r) {
    if (!name.starts_with(kRanks[r])) continue;
    const std::string_view rest = name.substr(kRanks[r].size());
    if (InList(rest, kRankedNames).empty()) return {};
    RemitField f = *FindFixed(rest);
    f.rank = r + 1;
    return f;
  }

  // From here only names with a trailing number resolve.
  const auto [base, digits] = SplitNumber(name);
  if (digits.empty()) return {};
  // For example XCLMADJAMT2 sums the amounts of the second CAS at claim level.
  if (base == "XCLMADJAMT" || base == "XCLMADJQTY") {
    const std::optional<int> n = Number(digits);
    if (!n || *n == 0) return {};
    RemitField f;
    f.scope = S::kClaim;
    f.kind = K::kCasSum;
    f.id = "CAS";
    f.occurrence = *n;
    f.quantity = base == "XCLMADJQTY";
    return f;
  }
  if (base == "XPROCADJAMT" || base == "XPROCADJQTY") {
    const std::vector<std::string_view> parts = SplitPieces(digits, '.');
    if (parts.size() != 2) return {};
    const std::optional<int> line = Number(parts[0]), c = Number(parts[1]);
    if (!line || !c || *line == 0 || *c == 0) return {};
    RemitField f;
    f.scope = S::kLine;
    f.kind = K::kCasSum;
    f.id = "CAS";
    f.line = *line;
    f.cas = *c;
    f.quantity = base == "XPROCADJQTY";
    return f;
  }
  const RemitField* f = FindFixed(base);
  if (f == nullptr) return {};
  // Claim names are numbered only for the CLMADJ fields, where the number picks the nth
  // claim-level CAS. Any other numbered claim or header name resolves empty.
  if (f->scope == S::kClaim && f->id == "CAS" && base.starts_with("CLMADJ")) {
    const std::optional<int> n = Number(digits);
    if (!n || *n == 0) return {};
    RemitField numbered = *f;
    numbered.occurrence = *n;
    return numbered;
  }
  if (f->scope != S::kLine) return {};
  RemitField line = *f;
  const std::vector<std::string_view> parts = SplitPieces(digits, '.');
  const std::optional<int> number = Number(parts[0]);
  if (!number) return {};
  line.line = *number;
  if (parts.size() == 3 && f->id == "CAS" && base.starts_with("PROCADJ")) {
    const std::optional<int> c = Number(parts[1]), t = Number(parts[2]);
    if (!c || !t || *c == 0 || *t > 5) return {};
    line.cas = *c;
    line.triplet = *t;
    if (line.element > 1) line.element += 3 * *t;
  } else if (parts.size() != 1) {
    return {};
  }
  return line;
}

// ---- the lookup ------------------------------------------------------------

RemitLookup::RemitLookup(const x12::SegmentList& list) : list_(list) {
  const std::size_t n = list.size();
  bool in_claim = false;
  // Ends the open claim just before record `at`. It records how many SVCs were gathered since its
  // CLP, and sets first_svc to the first SVC or to the claim end when there is none. The claim
  // level is the range from the CLP up to first_svc.
  auto close_claim = [&](std::size_t at) {
    if (!in_claim) return;
    Claim_& c = claims_.back();
    c.end = static_cast<std::uint32_t>(at);
    c.svc_count = static_cast<std::uint32_t>(svcs_.size()) - c.svc_at;
    c.first_svc = c.svc_count == 0 ? c.end : svcs_[c.svc_at];
    in_claim = false;
  };
  // Creates an implicit set spanning the whole list when a claim, SE, LX, GE or PLB comes before
  // any ST.
  auto current_set = [&]() -> Set_& {
    if (sets_.empty()) sets_.push_back(Set_{1, static_cast<std::uint32_t>(n + 1), 0, {}});
    return sets_.back();
  };
  // One pass over the ids, read straight from the records; the pass's body
  // is kept inline in it.
  list.ForEachId(
      1, n, [&](std::size_t i, std::string_view id) __attribute__((always_inline)) {
        // Switching on the id's length first means each id is compared only with the ids of its
        // own length.
        switch (id.size()) {
          case 2:
            // Closes the previous set at this ST if it had no SE. The new set runs to the end of
            // the list until its SE is seen.
            if (id == "ST") {
              close_claim(i);
              if (!sets_.empty() && sets_.back().end > i)
                sets_.back().end = static_cast<std::uint32_t>(i);
              sets_.push_back(
                  Set_{static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(n + 1), 0, {}});
            } else if (id == "SE") {
              // The SE belongs to its set, so the set ends one record past it. It also ends the
              // header when no LX or CLP came first.
              close_claim(i);
              Set_& s = current_set();
              if (s.header_end == 0) s.header_end = static_cast<std::uint32_t>(i);
              s.end = static_cast<std::uint32_t>(i + 1);
            } else if (id == "LX" || id == "GE") {
              close_claim(i);
              Set_& s = current_set();
              if (id == "LX" && s.header_end == 0) s.header_end = static_cast<std::uint32_t>(i);
            }
            break;
          case 3:
            // The first CLP ends the header when no LX did, and each CLP opens a claim that the
            // next boundary closes.
            if (id == "CLP") {
              close_claim(i);
              Set_& s = current_set();
              if (s.header_end == 0) s.header_end = static_cast<std::uint32_t>(i);
              Claim_ c;
              c.begin = static_cast<std::uint32_t>(i);
              c.svc_at = static_cast<std::uint32_t>(svcs_.size());
              c.set = static_cast<std::uint32_t>(sets_.size() - 1);
              ++s.claims;
              claims_.push_back(c);
              in_claim = true;
            } else if (id == "SVC") {
              if (in_claim) svcs_.push_back(static_cast<std::uint32_t>(i));
            } else if (id == "PLB") {
              close_claim(i);
              current_set().plbs.push_back(static_cast<std::uint32_t>(i));
            } else if (id == "IEA") {
              close_claim(i);
            }
            break;
          default:
            break;
        }
      });
  // n+1 is one past the last record, so the last claim runs to the end of the list.
  close_claim(n + 1);
  // A set with no LX, CLP or SE is header from end to end.
  for (Set_& s : sets_) {
    if (s.header_end == 0) s.header_end = s.end;
  }
}

// Claims are numbered from 1; an out-of-range number gives an empty range.
Records RemitLookup::Claim(std::size_t n) const {
  if (n < 1 || n > claims_.size()) return {};
  return {claims_[n - 1].begin, claims_[n - 1].end};
}

// A claim number out of range falls back to the first set's header. Unlike SetAt, HeaderAt and
// ClaimsInSet, which index sets from 0, this method takes a claim number from 1.
Records RemitLookup::Header(std::size_t n) const {
  if (sets_.empty()) return {};
  const std::size_t s = (n >= 1 && n <= claims_.size()) ? claims_[n - 1].set : 0;
  return {sets_[s].begin, sets_[s].header_end};
}

Records RemitLookup::SetAt(std::size_t s) const {
  if (s >= sets_.size()) return {};
  return {sets_[s].begin, sets_[s].end};
}

Records RemitLookup::HeaderAt(std::size_t s) const {
  if (s >= sets_.size()) return {};
  return {sets_[s].begin, sets_[s].header_end};
}

std::size_t RemitLookup::ClaimsInSet(std::size_t s) const {
  return s < sets_.size() ? sets_[s].claims : 0;
}

Records RemitLookup::Set(std::size_t n) const {
  if (sets_.empty()) return {};
  const std::size_t s = (n >= 1 && n <= claims_.size()) ? claims_[n - 1].set : 0;
  return {sets_[s].begin, sets_[s].end};
}

// Returns a shared static empty list when there are no sets, so callers can always hold the
// reference.
const std::vector<std::uint32_t>& RemitLookup::ProviderAdjustments(std::size_t n) const {
  static const std::vector<std::uint32_t> kNone;
  if (sets_.empty()) return kNone;
  const std::size_t s = (n >= 1 && n <= claims_.size()) ? claims_[n - 1].set : 0;
  return sets_[s].plbs;
}

std::size_t RemitLookup::ServiceLineCount(std::size_t n) const {
  return (n >= 1 && n <= claims_.size()) ? claims_[n - 1].svc_count : 0;
}

Records RemitLookup::ServiceLine(std::size_t n, std::size_t line) const {
  if (n < 1 || n > claims_.size()) return {};
  const Claim_& c = claims_[n - 1];
  if (line < 1 || line > c.svc_count) return {};
  const std::size_t begin = svcs_[c.svc_at + line - 1];
  const std::size_t end = line < c.svc_count ? svcs_[c.svc_at + line] : c.end;
  return {begin, end};
}

// Returns the first record in [begin, end) with `id` whose element 1 equals one of the '|'
// alternatives, or any record with `id` when no qualifiers are given. Returns 0 when none matches.
std::size_t RemitLookup::Find(Records range, std::string_view id,
                              std::string_view qualifiers) const {
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (list_.Id(i) != id) continue;
    if (qualifiers.empty()) return i;
    const std::string_view q = list_.Element(i, 1);
    for (std::string_view want : SplitPieces(qualifiers, '|')) {
      if (q == want) return i;
    }
  }
  return 0;
}

// `n` counts from 1; for n of 0 or less, or fewer than n matches, the result is 0.
std::size_t RemitLookup::NthInClaim(Records range, std::string_view id, int n) const {
  int seen = 0;
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (list_.Id(i) == id && ++seen == n) return i;
  }
  return 0;
}

// Record 0 reads as an empty string.
std::string RemitLookup::Read(std::size_t record, const RemitField& field) const {
  std::string value;
  if (record != 0) {
    ReadElementInto(list_.Element(record, static_cast<std::size_t>(field.element)), field, value);
  }
  return value;
}

namespace {

// Component n (from 1) of a composite, as Piece gives it, in one plain pass
// (composites are short and read for every service line).
std::string_view Component(std::string_view element, char separator, std::size_t n) {
  // For example, "A:B" with ':' gives "B" for n = 2 and an empty view for n = 3.
  std::size_t k = 1, begin = 0;
  for (std::size_t i = 0; i < element.size(); ++i) {
    if (element[i] != separator) continue;
    if (k == n) return element.substr(begin, i - begin);
    ++k;
    begin = i + 1;
  }
  return k == n ? element.substr(begin) : std::string_view();
}

}  // namespace

void RemitLookup::ReadElementInto(std::string_view element, const RemitField& field,
                                  std::string& out) const {
  const std::string_view value = field.component == 0
                                     ? element
                                     : Component(element, list_.delimiters().component,
                                                 static_cast<std::size_t>(field.component));
  // Only a non-empty code is replaced by its description, matched as the start of a code-list
  // entry. An empty code stays empty.
  if (field.kind == K::kDescribed && !value.empty()) {
    out.assign(d::DescribeCode(*field.codes, value, d::CodeMatch::kEntryBeginsWithValue));
    return;
  }
  // Appended to the emptied string: the copy of a view that cannot overlap
  // it, without the general replacement's checks.
  out.clear();
  out.append(value);
}

// With `then`, the search walks forward from the match and stops at the next segment with the
// field's own id. So an N1*PE followed by another N1 before any N3 reads nothing.
std::string RemitLookup::ElementValue(Records range, const RemitField& field) const {
  std::size_t record = Find(range, field.id, field.qualifiers);
  if (record != 0 && !field.then.empty()) {
    std::size_t next = 0;
    for (std::size_t i = record + 1; i < range.end; ++i) {
      const std::string_view id = list_.Id(i);
      if (id == field.id) break;
      if (id == field.then) {
        next = i;
        break;
      }
    }
    record = next;
  }
  return Read(record, field);
}

// Adds the amounts (element 3 + 3t) or the quantities (element 4 + 3t) of all six triplets. Blank
// elements are skipped, so a CAS with no values sums to "0".
std::string RemitLookup::CasSum(std::size_t record, bool quantity) const {
  Decimal sum;
  for (int t = 0; t < 6; ++t) {
    const std::string_view v =
        list_.Element(record, static_cast<std::size_t>(3 + 3 * t + quantity));
    if (!v.empty()) sum += Decimal::ParseLeading(v);
  }
  return sum.ToString();
}

// Collects every triplet in CAS segments of group PR whose reason equals the field's qualifier. A
// single amount is returned as written. Several are summed to two decimals, e.g. 10 and 5 give
// "15.00". For claim names the range is the whole claim, service lines included.
std::string RemitLookup::PatientShare(Records range, const RemitField& field) const {
  std::vector<std::string_view> amounts;
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (list_.Id(i) != "CAS" || list_.Element(i, 1) != "PR") continue;
    for (int t = 0; t < 6; ++t) {
      if (list_.Element(i, static_cast<std::size_t>(2 + 3 * t)) == field.qualifiers) {
        amounts.push_back(list_.Element(i, static_cast<std::size_t>(3 + 3 * t)));
      }
    }
  }
  if (amounts.empty()) return {};
  if (amounts.size() == 1) return std::string(amounts.front());
  Decimal sum;
  for (std::string_view a : amounts) sum += Decimal::ParseLeading(a);
  return sum.ToString(2);
}

std::string RemitLookup::ProviderAdjustment(std::size_t n, const RemitField& field) const {
  const std::vector<std::uint32_t>& plbs = ProviderAdjustments(n);
  // Occurrence 0 reads the first PLB of the claim's set.
  const std::size_t k = static_cast<std::size_t>(field.occurrence == 0 ? 1 : field.occurrence);
  if (k > plbs.size()) return {};
  return Read(plbs[k - 1], field);
}

std::string RemitLookup::ClaimValue(std::size_t n, const RemitField& field) const {
  if (field.scope != S::kClaim || n < 1 || n > claims_.size()) return {};
  const Claim_& c = claims_[n - 1];
  const Records claim{c.begin, c.end};
  // A ranked field reads only claims whose CLP02 starts with the rank digit; e.g. PRIMARY needs a
  // status starting with '1'.
  if (field.rank != 0) {
    const std::string_view status = list_.Element(c.begin, 2);
    if (status.empty() || status[0] != static_cast<char>('0' + field.rank)) return {};
  }
  const Records claim_level{c.begin, c.first_svc};
  switch (field.kind) {
    case K::kElement:
    case K::kDescribed:
      // A numbered field counts segments only at claim level, before the first SVC. Without a
      // number the whole claim is searched, so a claim name can take a service line's segment when
      // the claim level has none.
      if (field.occurrence > 0) {
        return Read(NthInClaim(claim_level, field.id, field.occurrence), field);
      }
      return ElementValue(claim, field);
    case K::kCasSum: {
      const std::size_t record = NthInClaim(claim_level, "CAS", field.occurrence);
      if (record == 0) return {};
      std::string sum = CasSum(record, field.quantity);
      // A zero sum reads as empty.
      return sum == "0" ? std::string() : sum;
    }
    case K::kMoaMiaType:
      // MOA takes precedence: "O" when any MOA is in the claim, otherwise "I" for an MIA,
      // otherwise "N".
      if (Find(claim, "MOA") != 0) return "O";
      if (Find(claim, "MIA") != 0) return "I";
      return "N";
    case K::kPatientShare:
      return PatientShare(claim, field);
    default:
      return {};
  }
}

std::string RemitLookup::HeaderValue(std::size_t n, const RemitField& field) const {
  if (field.scope != S::kHeader) return {};
  if (field.kind == K::kProviderAdj) return ProviderAdjustment(n, field);
  return ElementValue(Header(n), field);
}

std::string RemitLookup::ServiceValue(std::size_t n, std::size_t line,
                                      const RemitField& field) const {
  if (field.scope != S::kLine) return {};
  if (line == 0) line = field.line == 0 ? 1 : static_cast<std::size_t>(field.line);
  const Records range = ServiceLine(n, line);
  if (range.empty()) return {};
  if (field.kind == K::kPatientShare) return PatientShare(range, field);
  // A numbered CAS reads its triplet-shifted element, or its sum for the X names; a missing CAS
  // reads empty.
  if (field.cas > 0) {
    const std::size_t record = NthInClaim(range, "CAS", field.cas);
    if (record == 0) return {};
    if (field.kind == K::kCasSum) return CasSum(record, field.quantity);
    return Read(record, field);
  }
  return ElementValue(range, field);
}

// Dispatches by scope. Claim and header values need claim number `n`; `line` matters only to
// service-line fields.
std::string RemitLookup::Value(std::size_t n, const RemitField& field, std::size_t line) const {
  switch (field.scope) {
    case S::kClaim:
      return ClaimValue(n, field);
    case S::kHeader:
      return HeaderValue(n, field);
    case S::kLine:
      return ServiceValue(n, line, field);
    case S::kNone:
      break;
  }
  return {};
}

// Commas become spaces, then the value is padded to two decimals. For example "12.5" becomes
// "12.50", "12" becomes "12.00", and "12.50" is left as it is.
std::string MoneyFormat(std::string_view raw) {
  std::string value = ReplaceAll(raw, ",", " ");
  const std::size_t n = value.size();
  if (n >= 3 && value[n - 3] == '.') return value;
  if (n >= 2 && value[n - 2] == '.') return value + "0";
  return value + ".00";
}

}  // namespace ardentix::remit
