/*
 * Holds the X12 code-to-text tables as constexpr arrays of CodeText, each sorted by code at
 * compile time, and answers lookups by binary search. Every public function goes through Find,
 * which returns a pointer to the stored text or nullptr. The Describe helpers turn a miss into
 * empty text, and the 997/999 form searches the common table first and the 999-only table second.
 * The claim status functions build a std::string so they can append a not-found message; the
 * others return string_views into the static tables, which stay valid for the life of the program.
 */
#include "transactions/status_codes.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace ardentix::transactions {

namespace {

// Sorts a copy of the table with plain lexicographic string_view ordering, which needs a constexpr
// std::sort (C++20). The order is by character, not by numeric value: "1", "10", "100", "12", "2".
template <std::size_t N>
constexpr std::array<CodeText, N> SortedByCode(std::array<CodeText, N> table) {
  std::sort(table.begin(), table.end(),
            [](const CodeText& a, const CodeText& b) { return a.code < b.code; });
  return table;
}

// Compares each neighbouring pair with <, so two equal codes fail just as an unsorted pair does.
// After SortedByCode the only way to fail is a duplicate, and the static_assert below relies on
// that.
template <std::size_t N>
constexpr bool StrictlyAscending(const std::array<CodeText, N>& table) {
  for (std::size_t i = 1; i < N; ++i)
    if (!(table[i - 1].code < table[i].code)) return false;
  return true;
}

// Claim status categories (STC01-1).
constexpr auto kCategories = SortedByCode(std::to_array<CodeText>({
    {"A1", "Acknowledgement Receipt"},
    {"A2", "Acknowledgement Accepted into adjudication system"},
    {"A3", "Acknowledgement Returned"},
    {"A4", "Acknowledgement Not Found"},
    {"E0", "Error in Submitted Data"},
    {"E1", "Response Not Possible"},
    {"F0", "Finalized"},
    {"F1", "Finalized Payment"},
    {"F2", "Finalized Denied"},
    {"F3", "Finalized Revised"},
    {"F3F", "Finalized Forward"},
    {"P1", "Pending In Process"},
    {"P3", "Pending Requested Information"},
}));

// Claim status codes (STC01-2).
constexpr auto kStatusCodes = SortedByCode(std::to_array<CodeText>({
    {"1", "For more detail information, see Remittance Advice"},
    {"100", " Pre-certification penalty taken. "},
    {"101", " Claim was processed as adjustment to previous claim. "},
    {"107", " Processed according to contract/plan provisions."},
    {"109", "Not eligible."},
    {"114", " Should be handled by entity. "},
    {"116", " Claim submitted to incorrect payer. "},
    {"12", "One or more originally submitted procedure codes have been combined."},
    {"122", " Missing/invalid data prevents payer from processing claim. "},
    {"123", " Additional information requested from entity. "},
    {"158", " Entity's date of birth "},
    {"159", " Entity's date of death "},
    {"16", "Claim/encounter has been forwarded to entity."},
    {"182", " Allowable/paid from primary coverage."},
    {"184", " Purchase price for the rented durable medical equipment."},
    {"187", " Dates of service "},
    {"21", "Missing or invalid information."},
    {"24", "Entity not approved as an electronic submitter."},
    {"28", "Claim submitted to wrong payer."},
    {"280", " Itemized claim by provider."},
    {"287", " Medical necessity for service. "},
    {"3", "Claim has been adjudicated and is awaiting payment cycle."},
    {"317", " Patient's medical records. "},
    {"33", "Subscriber and Subscriber ID not found."},
    {"363", " Will worker's compensation cover submitted charges? "},
    {"365", " Is service the result of an accident? "},
    {"41", "Special handling required at payer site."},
    {"414", " Need for more than one physician to treat patient. "},
    {"454", " Procedure code for services rendered. "},
    {"46", "Internal review/audit."},
    {"474", " Procedure code and patient gender mismatch."},
    {"48", "Referral/authorization."},
    {"483", " Maximum coverage amount met or exceeded for benefit period."},
    {"487", " Claim not found; claim should have been submitted to/through another entity. "},
    {"50", "Claim waiting for internal provider verification."},
    {"52", "Investigating existence of other insurance coverage."},
    {"54", "Duplicate of a previously processed claim/line."},
    {"56", "Awaiting eligibility determination."},
    {"81", "Contract/plan does not cover pre-existing conditions."},
    {"83", "No coverage for newborns. "},
    {"84", " Service not authorized. "},
    {"88", " Entity not eligible for benefits for submitted dates of service. "},
    {"89", " Entity not eligible for dental benefits for submitted dates of service."},
    {"9", "No payment will be made for this claim."},
    {"90", " Entity not eligible benefit for dates of service "},
    {"92", " Entity does not meet dependent or student qualification. "},
    {"94", " Entity not referred by selected primary care provider. "},
    {"95", " Requested additional information not received. "},
    {"97", " Patient eligibility not found with entity. "},
    {"98", " Charges applied to deductible. "},
}));

// Functional group and transaction set acknowledgment codes.
constexpr auto kAckCodes = SortedByCode(std::to_array<CodeText>({
    {"A", "Accepted"},
    {"E", "Accepted But Errors Were Noted"},
    {"M", "Rejected MAC"},
    {"R", "Rejected Advised"},
    {"W", "Rejected Validity"},
    {"X", "Rejected Decryption"},
}));
// These are the codes only a 999 adds; the two-table Describe consults them only when kind is
// k999.
constexpr auto kAckCodes999 = SortedByCode(std::to_array<CodeText>({
    {"P", "Partially Accepted, At Least One Transaction Set Was Rejected"},
}));

// Transaction set error codes.
constexpr auto kSetErrors = SortedByCode(std::to_array<CodeText>({
    {"1", "Transaction set not supported"},
    {"10", "Reqested service unavailable"},
    {"11", "Unknown recipiant"},
    {"12", "Incorrect message length"},
    {"13", "aithentification failed"},
    {"15", "Unknown originator"},
    {"16", "Syntax error"},
    {"17", "Not supported"},
    {"2", "Transaction set trailer missing"},
    {"23", "Set control function unique error "},
    {"24", "S3E segment missing"},
    {"25", "S3S segment missing"},
    {"26", "S4E segment missing"},
    {"27", "S4S segment missing"},
    {"3", "Header and trailer control numbers do not match"},
    {"4", "Segment count is off"},
    {"5", "One or more segments in error"},
    {"6", "Set identifier in error"},
    {"7", "Set control number error"},
    {"8", "Authentification key unknown"},
    {"9", "Encryption key unknown"},
}));
// None of these codes occurs in kSetErrors, so searching the common table first never hides one of
// them.
constexpr auto kSetErrors999 = SortedByCode(std::to_array<CodeText>({
    {"18", "Transaction Set not in Functional Group"},
    {"19", "Invalid Transaction Set Implementation Convention Reference"},
    {"I5", "Implementation One or More Segments in Error"},
    {"I6", "Implementation Convention Not Supported"},
}));

// Segment error codes.
constexpr auto kSegmentErrors = SortedByCode(std::to_array<CodeText>({
    {"1", "Unrecognized segment ID"},
    {"2", "Unexpected segment"},
    {"3", "Mandatory segment missing"},
    {"4", "Loop occurs over maximum times"},
    {"5", "Segment exceeds maximum use"},
    {"6", "Segment not in defined transaction set"},
    {"7", "Segment not in proper sequence"},
    {"8", "Segment has data element errors"},
}));
constexpr auto kSegmentErrors999 = SortedByCode(std::to_array<CodeText>({
    {"I4", "Implementation \"Not Used\" Segment Present"},
    {"I6", "Implementation Dependent Segment Missing"},
    {"I7", "Implementation Loop Occurs Under Minimum Times"},
    {"I8", "Implementation Segment Below Minimum Use"},
    {"I9", "Implementation Dependent \"Not Used\" Segment Present"},
}));

// Element error codes.
constexpr auto kElementErrors = SortedByCode(std::to_array<CodeText>({
    {"1", "Mandatory data element missing"},
    {"10", "Exclusion condition violated"},
    {"2", "Conditional required data element missing"},
    {"3", "Too many data elements"},
    {"4", "Data element too short"},
    {"5", "Data element too long"},
    {"6", "Invalid character in data element"},
    {"7", "Invalid code value"},
    {"8", "Invalid date"},
    {"9", "Invalid time"},
}));
constexpr auto kElementErrors999 = SortedByCode(std::to_array<CodeText>({
    {"12", "Too Many Repetitions"},
    {"13", "Too Many Components"},
    {"I6", "Code Value Not Used in Implementation"},
    {"I9", "Implementation Dependent Data Element Missing"},
    {"I10", "Implementation \"Not Used\" Data Element Present"},
    {"I11", "Implementation Too Few Repetitions"},
    {"I12", "Implementation Pattern Match Failure"},
    {"I13", "Implementation Dependent \"Not Used\" Data Element Present"},
}));

// Interchange acknowledgment codes (TA104) and notes (TA105).
constexpr auto kInterchangeAcks = SortedByCode(std::to_array<CodeText>({
    {"A", "Accepted"},
    {"E", "Accepted But Errors Were Noted"},
    {"R", "Rejected"},
}));
// All codes have the same length, so character order equals numeric order here. A lookup must use
// the padded form: "6" does not find "006".
constexpr auto kInterchangeNotes = SortedByCode(std::to_array<CodeText>({
    {"000", "No Error"},
    {"001", "ICN Header Trailer Mismatch"},
    {"002", "Standard Not Supported"},
    {"003", "Version Not Supported"},
    {"004", "Segment Terminator Invalid "},
    {"005", "Invalid Interchange Sender ID Qualifier"},
    {"006", "Invald Interchange Sender ID"},
    {"007", "Invalid Interchange Receiver ID Qualifier"},
    {"008", "Invalid Interchange Receiver ID"},
    {"009", "Unknown Interchange Receiver ID"},
    {"010", "Invalid Auth Info Qualifier"},
    {"011", "Invalid Auth Info"},
    {"012", "Invalid Security Info Qualifier"},
    {"013", "Invalid Security Info"},
    {"014", "Invalid Interchange Date"},
    {"015", "Invalid Interchange Time"},
    {"016", "Invalid Interchange Standards ID"},
    {"017", "Invalid Interchange Version ID"},
    {"018", "Invalid Interchange Control Number"},
    {"019", "Invalid Acknowledgment Request"},
    {"020", "Invalid Test Indicator"},
    {"021", "Invalid Number of Included Groups"},
    {"022", "Invalid Control Structure"},
    {"023", "Improper End of File"},
    {"024", "Invalid Interchange Content"},
    {"025", "Duplicate Interchange Control Number"},
    {"026", "Invalid Data Elemnet Seperator"},
    {"027", "Invalid Component Element Seperator"},
    {"028", "Invalid Deferred Delivery Date Request"},
    {"029", "Invalid Deferred Delivery Time Request"},
    {"030", "Invalid Deferrred Delivery Time Code Request"},
    {"031", "Invalid Grade of Service Code"},
}));

// The verdict of an acknowledgment loaded onto a listing.
constexpr auto kVerdicts = SortedByCode(std::to_array<CodeText>({
    {"A", "Accepted Advised"},
    {"E", "Accepted with Errors"},
    {"M", "Rejected MAC"},
    {"R", "Rejected Advised"},
    {"W", "Rejected Validity"},
    {"X", "Rejected Decryption"},
}));

// Evaluated at compile time, so a repeated code in any of the thirteen tables stops the build. A
// new table must be added to this list to get the same check.
static_assert(StrictlyAscending(kCategories) && StrictlyAscending(kStatusCodes) &&
                  StrictlyAscending(kAckCodes) && StrictlyAscending(kAckCodes999) &&
                  StrictlyAscending(kSetErrors) && StrictlyAscending(kSetErrors999) &&
                  StrictlyAscending(kSegmentErrors) && StrictlyAscending(kSegmentErrors999) &&
                  StrictlyAscending(kElementErrors) && StrictlyAscending(kElementErrors999) &&
                  StrictlyAscending(kInterchangeAcks) && StrictlyAscending(kInterchangeNotes) &&
                  StrictlyAscending(kVerdicts),
              "code tables hold every code once");

// The text of `code` in a sorted table; nullptr when the table lacks it.
const std::string_view* Find(std::span<const CodeText> table, std::string_view code) {
  // lower_bound with a heterogeneous comparator finds the first entry whose code is not less than
  // the key, using the same ordering SortedByCode used. In kCategories, "F" lands on "F0", "F3"
  // lands on "F3" itself rather than on "F3F", and a key past the last code gives end.
  const auto it =
      std::lower_bound(table.begin(), table.end(), code,
                       [](const CodeText& e, std::string_view c) { return e.code < c; });
  // The equality test turns the nearest entry into a miss unless it is the exact code. The pointer
  // refers into a static table, so it stays valid after the call.
  return it != table.end() && it->code == code ? &it->text : nullptr;
}

// This is the one-table form; a miss gives a default, empty string_view.
std::string_view Describe(std::span<const CodeText> table, std::string_view code) {
  const std::string_view* text = Find(table, code);
  return text ? *text : std::string_view();
}

// The 997 table, then, for a 999, the codes only a 999 has.
std::string_view Describe(std::span<const CodeText> common, std::span<const CodeText> only_999,
                          std::string_view code, AckKind kind) {
  // If a code were in both tables, the common text would win because that table is searched first.
  // For k997 the 999-only table is never searched, which is why "P" gives empty text for a 997.
  if (const std::string_view* text = Find(common, code)) return *text;
  return kind == AckKind::k999 ? Describe(only_999, code) : std::string_view();
}

}  // namespace

std::string ClaimStatusCategoryText(std::string_view code) {
  // Without this check an empty code would miss the table and return " Industry Code Not Found"
  // with nothing in front of it. With it, empty in gives empty out.
  if (code.empty()) return {};
  if (const std::string_view* text = Find(kCategories, code)) return std::string(*text);
  // On a miss the code is echoed: "F" gives "F Industry Code Not Found". A found text is copied
  // verbatim, spaces included.
  return std::string(code) + " Industry Code Not Found";
}

std::string ClaimStatusCodeText(std::string_view code) {
  if (code.empty()) return {};
  if (const std::string_view* text = Find(kStatusCodes, code)) return std::string(*text);
  // On a miss the code is echoed: "120" gives "120 F2 Industry Status Code Not Found". Having "12"
  // in the table changes nothing, because matching is exact.
  return std::string(code) + " F2 Industry Status Code Not Found";
}

// Under k997, "P" gives empty text; under k999, it gives the 999-only text.
std::string_view AckCodeText(std::string_view code, AckKind kind) {
  return Describe(kAckCodes, kAckCodes999, code, kind);
}

std::string_view SetErrorText(std::string_view code, AckKind kind) {
  return Describe(kSetErrors, kSetErrors999, code, kind);
}

std::string_view SegmentErrorText(std::string_view code, AckKind kind) {
  // Delegates to SegmentErrorDescription and replaces an empty result with a fixed message. An
  // empty code, an unknown code and a 999-only code under k997 therefore all read "Error Code Not
  // Set".
  const std::string_view text = SegmentErrorDescription(code, kind);
  return text.empty() ? std::string_view("Error Code Not Set") : text;
}

// Returns the text without the fixed message, for callers that need a miss to show up as empty.
std::string_view SegmentErrorDescription(std::string_view code, AckKind kind) {
  return Describe(kSegmentErrors, kSegmentErrors999, code, kind);
}

// Under k999 both tables are searched, so "13" is empty for a 997 but "Too Many Components" for a
// 999.
std::string_view ElementErrorText(std::string_view code, AckKind kind) {
  return Describe(kElementErrors, kElementErrors999, code, kind);
}

std::string_view InterchangeAckText(std::string_view code) {
  return Describe(kInterchangeAcks, code);
}

std::string_view InterchangeNoteText(std::string_view code) {
  return Describe(kInterchangeNotes, code);
}

// Uses the same codes as kAckCodes but different texts: "A" reads "Accepted Advised" here and
// "Accepted" from AckCodeText.
std::string_view AcceptanceVerdictText(std::string_view code) { return Describe(kVerdicts, code); }

// The span views a namespace-scope constexpr array, so it stays valid for the whole program.
// Entries come in sorted order, not the written order.
std::span<const CodeText> ClaimStatusCategories() { return kCategories; }
std::span<const CodeText> ClaimStatusCodes() { return kStatusCodes; }

}  // namespace ardentix::transactions
