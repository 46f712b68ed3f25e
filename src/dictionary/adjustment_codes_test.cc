/*
 * Checks the code dictionaries through their public functions: text lookup for both lists, exact
 * Find on every stored code, the stored order and completeness of each list, and the wrapping of
 * descriptions into labelled lines. The lookup cases pin three rules. Trailing blanks on a code
 * are ignored. An unknown code, including the empty one, comes back as its own text. A code that
 * begins another, as "1" begins "10" or N50 begins N504, matches only itself. Indexing a list is
 * expected to follow the published list order, not the sorted string order.
 */
#include "dictionary/adjustment_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ardentix::dictionary {
namespace {

// A code and the text its lookup gives.
struct Case {
  const char* code;
  const char* text;
};

TEST(AdjustmentCodes, LookupIsExactAndFallsBackToTheCode) {
  // The cases cover an exact hit, a code another code begins, a trailing blank, letter codes near
  // the list's end, an unknown code and the empty string.
  const Case cases[] = {
      {"1", "Deductible Amount"},
      {"10", "The diagnosis is inconsistent with the patient's gender."},
      {"2 ", "Coinsurance Amount"},  // trailing blanks are ignored
      {"45",
       "Charge exceeds fee schedule/maximum allowable or contracted/legislated fee arrangement."},
      {"A1", "Claim/Service denied."},
      {"W1", "Workers Compensation State Fee Schedule Adjustment"},
      {"Z9", "Z9"},
      {"", ""},
  };
  // Streaming the code into the failure message names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(ReasonText(c.code), c.text) << c.code;
}

TEST(AdjustmentCodes, RemarkTextsOfWellKnownCodes) {
  const Case cases[] = {
      {"M1",
       "X-ray not taken within the past 12 months or near enough to the start of "
       "treatment."},
      {"M2", "Not paid separately when the patient is an inpatient."},
      {"N504", "Incomplete/invalid Work Status Report."},
      {"M15",
       "Separately billed services/tests have been bundled as they are considered "
       "components of the same procedure. Separate payment is not allowed."},
      {"MA130",
       "Your claim contains incomplete and/or invalid information, and no appeal rights "
       "are afforded because the claim is unprocessable. Please submit a new claim with "
       "the complete/correct information."},
      {"N130",
       "Consult plan benefit documents/guidelines for information about restrictions "
       "for this service."},
      {"N362", "The number of Days or Units of Service exceeds our acceptable maximum."},
      {"M52", "Missing/incomplete/invalid \"from\" date(s) of service."},
      {"N50", "Missing/incomplete/invalid discharge information."},  // not N504
      {"M144 ",
       "Pre-/post-operative care payment is included in the allowance for the "
       "surgery/procedure."},
      // Not in the list: the code itself comes back.
      {"N367", "N367"},
      {"MA1", "MA1"},  // the list writes MA01
      {"M145", "M145"},
      {"N505", "N505"},
  };
  for (const Case& c : cases) EXPECT_EQ(RemarkText(c.code), c.text) << c.code;
}

TEST(AdjustmentCodes, ListsHaveNoDuplicateKeys) {
  for (const CodeList* list : {&ReasonCodes(), &RemarkCodes()}) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      // Find with CodeMatch::kExact must return each entry's own index. If a code occurred twice,
      // both entries would get the same answer, and one of the two checks would fail.
      EXPECT_EQ(list->Find((*list)[i].code, CodeMatch::kExact), i) << (*list)[i].code;
    }
  }
}

TEST(AdjustmentCodes, ReasonListHoldsEveryCodeInListOrder) {
  std::vector<std::string> keys;
  // The keys are built in published list order, so the test fails if indexing ever returned
  // entries in sorted string order instead.
  for (int i = 1; i <= 225; ++i) keys.push_back(std::to_string(i));
  for (int i = 0; i <= 8; ++i) keys.push_back("A" + std::to_string(i));
  for (int i = 1; i <= 23; ++i) keys.push_back("B" + std::to_string(i));
  for (int i = 1; i <= 22; ++i) keys.push_back("D" + std::to_string(i));
  keys.push_back("W1");
  const CodeList& reasons = ReasonCodes();
  ASSERT_EQ(reasons.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(reasons[i].code, keys[i]);
    EXPECT_FALSE(reasons[i].description.empty()) << keys[i];
  }
}

TEST(AdjustmentCodes, RemarkListHoldsEveryCodeInListOrder) {
  std::vector<std::string> keys;
  for (int i = 1; i <= 144; ++i) keys.push_back("M" + std::to_string(i));
  // One-digit MA numbers carry a leading zero: i = 1 gives MA01, while i = 10 gives MA10.
  for (int i = 1; i <= 134; ++i) keys.push_back((i < 10 ? "MA0" : "MA") + std::to_string(i));
  for (int i = 1; i <= 504; ++i) {
    if (i != 367) keys.push_back("N" + std::to_string(i));
  }
  const CodeList& remarks = RemarkCodes();
  // 144 M codes, 134 MA codes and 503 N codes (N1 to N504 without N367) make 781.
  ASSERT_EQ(remarks.size(), 781u);
  ASSERT_EQ(remarks.size(), keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(remarks[i].code, keys[i]);
    const std::string_view text = remarks[i].description;
    EXPECT_FALSE(text.empty()) << keys[i];
    EXPECT_FALSE(text.front() == ' ' || text.back() == ' ') << keys[i];
  }
}

TEST(AdjustmentCodes, WrapsLongDescriptions) {
  // The Lines functions append, so the four calls below build one vector in call order.
  std::vector<std::string> lines;
  ReasonLines("1", lines);
  ReasonLines("Z9", lines);
  ReasonLines("45", lines);
  RemarkLines("M2", lines);
  // Continuation lines are indented by 21 blanks, the width of "Reason Description = ", so wrapped
  // text lines up under the first line's text.
  const std::vector<std::string> expected = {
      "Reason Description = Deductible Amount",
      "Reason Description = Z9",
      "Reason Description = Charge exceeds fee schedule/maximum",
      "                     allowable or contracted/legislated",
      "                     fee arrangement.",
      "Remark Description = Not paid separately when the patient",
      "                     is an inpatient.",
  };
  EXPECT_EQ(lines, expected);

  // Longer than 30 characters without a blank after the 29th: one line
  // after the indent, without the label.
  lines.clear();
  WrapDescription("Reason Description = ", "Short words then averyveryverylongword", lines);
  EXPECT_EQ(lines, std::vector<std::string>{"                     Short words then "
                                            "averyveryverylongword"});
}

}  // namespace
}  // namespace ardentix::dictionary
