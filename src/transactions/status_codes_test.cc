/*
 * Tests the code lookups: exact whole-code matching, the not-found messages of the claim status
 * texts, and that each table entry finds its own text. They also cover the 997/999 split of the
 * acknowledgment lookups and the interchange and verdict texts. Each table-driven loop streams the
 * code into the failure message, so a failing row names itself.
 */
#include "transactions/status_codes.h"

#include <gtest/gtest.h>

namespace ardentix::transactions {
namespace {

// The expected text is a string_view, and EXPECT_EQ compares it by content with the std::string
// the claim status functions return.
struct CodeCase {
  std::string_view code;
  std::string_view text;
};

TEST(StatusCodes, ClaimStatusTextsMatchTheWholeCode) {
  // "F" and "F3FX" sit on either side of real codes without matching them. "f2" shows that
  // matching is case-sensitive, and the empty code must give empty text rather than a not-found
  // message.
  const CodeCase categories[] = {
      {"F2", "Finalized Denied"},           {"F3", "Finalized Revised"},
      {"F3F", "Finalized Forward"},         {"A1", "Acknowledgement Receipt"},
      {"F", "F Industry Code Not Found"},   {"F3FX", "F3FX Industry Code Not Found"},
      {"f2", "f2 Industry Code Not Found"}, {"", ""},
  };
  for (const CodeCase& c : categories) {
    EXPECT_EQ(ClaimStatusCategoryText(c.code), c.text) << c.code;
  }
  // "120" and "012" sort next to "12" yet both miss, which shows the lookup matches neither by
  // prefix nor by numeric value.
  const CodeCase statuses[] = {
      {"1", "For more detail information, see Remittance Advice"},
      {"12", "One or more originally submitted procedure codes have been combined."},
      {"88", " Entity not eligible for benefits for submitted dates of service. "},
      {"487", " Claim not found; claim should have been submitted to/through another entity. "},
      {"120", "120 F2 Industry Status Code Not Found"},
      {"012", "012 F2 Industry Status Code Not Found"},
      {"", ""},
  };
  for (const CodeCase& c : statuses) EXPECT_EQ(ClaimStatusCodeText(c.code), c.text) << c.code;
}

// Every code of the two long tables is found by the sorted lookup, and none
// of them is answered by a code it begins with.
TEST(StatusCodes, EveryTableCodeFindsItsOwnText) {
  // Any entry that binary search could not reach would fail here, because every stored code must
  // return its own text.
  for (const CodeText& e : ClaimStatusCodes()) EXPECT_EQ(ClaimStatusCodeText(e.code), e.text);
  for (const CodeText& e : ClaimStatusCategories()) {
    EXPECT_EQ(ClaimStatusCategoryText(e.code), e.text);
  }
  // Pins the table sizes, so adding or removing a code also needs these counts updated.
  EXPECT_EQ(ClaimStatusCodes().size(), 50u);
  EXPECT_EQ(ClaimStatusCategories().size(), 13u);
}

TEST(StatusCodes, AcknowledgmentCodesOfA999AddTheirOwn) {
  struct Case {
    // A plain function pointer lets one case list cover four lookups that share the same
    // signature.
    std::string_view (*describe)(std::string_view, AckKind);
    std::string_view code;
    std::string_view as_997;
    std::string_view as_999;
  };
  // Each row gives the 997 answer and the 999 answer. "14" and "I1" are in neither table, and
  // SegmentErrorText turns every miss into its fixed message.
  const Case cases[] = {
      {AckCodeText, "A", "Accepted", "Accepted"},
      {AckCodeText, "R", "Rejected Advised", "Rejected Advised"},
      {AckCodeText, "P", "", "Partially Accepted, At Least One Transaction Set Was Rejected"},
      {SetErrorText, "5", "One or more segments in error", "One or more segments in error"},
      {SetErrorText, "I5", "", "Implementation One or More Segments in Error"},
      {SetErrorText, "I6", "", "Implementation Convention Not Supported"},
      {SetErrorText, "14", "", ""},
      {SegmentErrorText, "8", "Segment has data element errors", "Segment has data element errors"},
      {SegmentErrorText, "I4", "Error Code Not Set", "Implementation \"Not Used\" Segment Present"},
      {SegmentErrorText, "I9", "Error Code Not Set",
       "Implementation Dependent \"Not Used\" Segment Present"},
      {SegmentErrorText, "I5", "Error Code Not Set", "Error Code Not Set"},
      {SegmentErrorText, "", "Error Code Not Set", "Error Code Not Set"},
      {ElementErrorText, "1", "Mandatory data element missing", "Mandatory data element missing"},
      {ElementErrorText, "10", "Exclusion condition violated", "Exclusion condition violated"},
      {ElementErrorText, "I1", "", ""},
      {ElementErrorText, "I6", "", "Code Value Not Used in Implementation"},
      {ElementErrorText, "I12", "", "Implementation Pattern Match Failure"},
      {ElementErrorText, "I13", "", "Implementation Dependent \"Not Used\" Data Element Present"},
      {ElementErrorText, "13", "", "Too Many Components"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.describe(c.code, AckKind::k997), c.as_997) << c.code;
    EXPECT_EQ(c.describe(c.code, AckKind::k999), c.as_999) << c.code;
  }
}

TEST(StatusCodes, InterchangeCodesAndVerdicts) {
  // "X" exists among the functional acknowledgment codes but not among the TA104 codes. "6" checks
  // that padding matters, and "032" checks a key past the last entry.
  EXPECT_EQ(InterchangeAckText("R"), "Rejected");
  EXPECT_EQ(InterchangeAckText("E"), "Accepted But Errors Were Noted");
  EXPECT_EQ(InterchangeAckText("X"), "");
  EXPECT_EQ(InterchangeNoteText("006"), "Invald Interchange Sender ID");
  EXPECT_EQ(InterchangeNoteText("000"), "No Error");
  EXPECT_EQ(InterchangeNoteText("6"), "");
  EXPECT_EQ(InterchangeNoteText("032"), "");
  EXPECT_EQ(AcceptanceVerdictText("A"), "Accepted Advised");
  EXPECT_EQ(AcceptanceVerdictText("E"), "Accepted with Errors");
}

}  // namespace
}  // namespace ardentix::transactions
