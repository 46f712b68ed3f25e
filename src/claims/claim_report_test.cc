// The readable claim report and the claims report of the listing's report
// modes: exact bytes of the text, HTML and RTF reports of a professional,
// an institutional and a dental file; the views; PDF output checked by
// independent readers; the report over every 837 file of the sample corpus.
#include "claims/claim_report.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "claims/claims_report.h"
#include "claims/claims_test_support.h"
#include "common/text.h"
#include "print/pdf_test_util.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "x12/access.h"

namespace ardentix::claims {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using testing::Fixture;
using ::testing::HasSubstr;
using testing::LoadedPart;
using ::testing::Not;
using testing::ReadBytes;

// Each test runs with a HeadlessUi installed through quiet_ for as long as the fixture lives.
class ClaimReportTest : public ::testing::Test {
 protected:
  ui::ScopedUi quiet_{std::make_unique<ui::HeadlessUi>(nullptr)};
};

// Loads a fixture and runs the whole claims report in one dispatch mode with no sink, folder or
// document, then returns the report's text. A failed report is recorded as a test failure, but its
// text is still returned.
std::string Report(std::string_view fixture, x12::DispatchMode mode) {
  LoadedPart part(fixture);
  ClaimReport report(part.file.list, part.file.index, "");
  ClaimsReportRequest request;
  request.mode = mode;
  ClaimsReportResult result = ClaimsReport(report, request);
  EXPECT_FALSE(result.failed) << result.reason;
  return result.text;
}

// Builds one unit's view asking for all of its CLMs (ClmCount), so a unit with several claims
// shows every claim part; one test passes 1 instead to see only the first.
std::vector<std::string> Lines(ClaimReport& report, std::size_t claim, ClaimReportView view) {
  return report.Build(claim, view, report.ClmCount(claim)).ToVector();
}

// ---- exact bytes ------------------------------------------------------------

struct GoldenCase {
  // The input fixture, the report form, and the file holding the exact expected output.
  const char* fixture;
  x12::DispatchMode mode;
  const char* expected;
};

class ClaimsReportGoldenTest : public ClaimReportTest,
                               public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ClaimsReportGoldenTest, MatchesTheExpectedBytes) {
  const GoldenCase& c = GetParam();
  const std::string expected = ReadBytes(Fixture(c.expected));
  // A golden file that reads as empty stops the case here, so it cannot pass against an empty
  // report.
  ASSERT_FALSE(expected.empty()) << c.expected;
  EXPECT_EQ(Report(c.fixture, c.mode), expected) << c.expected;
}

// Nine cases: each of the three claim fixtures, in text, HTML and RTF.
INSTANTIATE_TEST_SUITE_P(
    ThreeClaimTypes, ClaimsReportGoldenTest,
    ::testing::Values(
        GoldenCase{"837p_report.x12", x12::DispatchMode::kReportText, "837p_report.txt"},
        GoldenCase{"837p_report.x12", x12::DispatchMode::kReportHtml, "837p_report.htm"},
        GoldenCase{"837p_report.x12", x12::DispatchMode::kReportRtf, "837p_report.rtf"},
        GoldenCase{"837i_report.x12", x12::DispatchMode::kReportText, "837i_report.txt"},
        GoldenCase{"837i_report.x12", x12::DispatchMode::kReportHtml, "837i_report.htm"},
        GoldenCase{"837i_report.x12", x12::DispatchMode::kReportRtf, "837i_report.rtf"},
        GoldenCase{"837d_report.x12", x12::DispatchMode::kReportText, "837d_report.txt"},
        GoldenCase{"837d_report.x12", x12::DispatchMode::kReportHtml, "837d_report.htm"},
        GoldenCase{"837d_report.x12", x12::DispatchMode::kReportRtf, "837d_report.rtf"}));

TEST_F(ClaimReportTest, AStreamedReportIsTheSameTextInPieces) {
  LoadedPart part("837p_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  for (const x12::DispatchMode mode :
       {x12::DispatchMode::kReportText, x12::DispatchMode::kReportHtml,
        x12::DispatchMode::kReportRtf}) {
    ClaimsReportRequest request;
    request.mode = mode;
    // The reference text, produced without a sink.
    const std::string whole = ClaimsReport(report, request).text;
    std::string pieces;
    // With a sink, every piece goes to the sink and the result's text stays empty. Joined, the
    // pieces must equal the whole report byte for byte.
    request.sink = [&](std::string_view piece) {
      pieces.append(piece);
      return true;
    };
    const ClaimsReportResult streamed = ClaimsReport(report, request);
    EXPECT_FALSE(streamed.failed);
    EXPECT_EQ(streamed.text, "");
    EXPECT_EQ(pieces, whole);
    // A sink that refuses a piece must make the report fail.
    request.sink = [](std::string_view) { return false; };
    EXPECT_TRUE(ClaimsReport(report, request).failed);
  }
}

// The first subscriber's last name is "SMITH & <B>JONES</B> {\b x}" and his
// first name carries a Latin-1 letter.
TEST_F(ClaimReportTest, DataIsEscapedInHtmlAndRtf) {
  const std::string html = Report("837p_report.x12", x12::DispatchMode::kReportHtml);
  // HTML escapes &, < and >, but keeps the braces and the raw Latin-1 byte.
  EXPECT_THAT(html, HasSubstr("ANDR\xC9 Q. SMITH &amp; &lt;B&gt;JONES&lt;/B&gt; {\\b x}<BR>"));
  EXPECT_THAT(html, Not(HasSubstr("<B>JONES")));
  const std::string rtf = Report("837p_report.x12", x12::DispatchMode::kReportRtf);
  // RTF leaves the angle brackets and ampersand alone. It escapes backslash and braces, writes the
  // Latin-1 letter as the hex escape \'c9, and ends each line with \par and CR LF.
  EXPECT_THAT(rtf, HasSubstr("ANDR\\'c9 Q. SMITH & <B>JONES</B> \\{\\\\b x\\}\\par\r\n"));
  // Every brace of the body is escaped: the body opens no RTF group.
  int depth = 0;
  // The byte after each backslash is skipped, so escaped braces and backslashes are not counted. A
  // negative depth would mean a closing brace with no open group.
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
      continue;
    }
    depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
  // No byte at or above 0x80 may remain anywhere in the RTF.
  EXPECT_TRUE(std::none_of(rtf.begin(), rtf.end(),
                           [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
}

// ---- the views -------------------------------------------------------------

TEST(AmountFormTest, AddsCentsOnlyWithoutAPoint) {
  // "125" gains ".00". Any value holding a point, even "125.5" or ".5", is left as it is, and an
  // empty value becomes ".00".
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"125", "125.00"}, {"125.5", "125.5"}, {"0.25", "0.25"}, {"", ".00"}, {".5", ".5"}};
  for (const auto& [value, shown] : cases) EXPECT_EQ(AmountForm(value), shown) << value;
}

TEST(ClaimKindTest, ReadsTheClaimTypeByItsFirstWord) {
  EXPECT_EQ(ClaimKindOf("Professional"), ClaimKind::kProfessional);
  EXPECT_EQ(ClaimKindOf("INSTITUTIONAL CLAIM"), ClaimKind::kInstitutional);
  EXPECT_EQ(ClaimKindOf("dental"), ClaimKind::kDental);
  // "Prof" is not the whole first word "Professional", so it falls to kOther, as does an empty
  // type.
  EXPECT_EQ(ClaimKindOf("Prof"), ClaimKind::kOther);
  EXPECT_EQ(ClaimKindOf(""), ClaimKind::kOther);
}

TEST_F(ClaimReportTest, AUnitWithTwoClaimsShowsBothClaimParts) {
  LoadedPart part("837p_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  ASSERT_EQ(report.ClmCount(2), 2u);
  const std::vector<std::string> lines = Lines(report, 2, ClaimReportView::kData);
  // at gives the line's index, or lines.size() when the line is absent, so the last EXPECT_LT
  // below also checks that the second identifier line is there.
  const auto at = [&](std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  // Each claim part has its own heading, identifier and amount, in order.
  EXPECT_LT(at("   Claim : 1"), at("Claim ID : PCN-2001   Claim Amount : 150.5"));
  EXPECT_LT(at("Claim ID : PCN-2001   Claim Amount : 150.5"), at("   Claim : 2"));
  EXPECT_LT(at("   Claim : 2"), at("Claim ID : PCN-2002   Claim Amount : 75.00"));
  EXPECT_LT(at("Claim ID : PCN-2002   Claim Amount : 75.00"), static_cast<long>(lines.size()));
  // The second claim's own service lines.
  EXPECT_THAT(lines, Contains("      Procedure Code : 90686"));
  // A unit with one claim has no "Claim :" heading.
  EXPECT_THAT(Lines(report, 3, ClaimReportView::kData), Not(Contains(HasSubstr("Claim : "))));
  // Asked with one CLM (as a person's view change once did), the unit shows its first only.
  const std::vector<std::string> first = report.Build(2, ClaimReportView::kData, 1).ToVector();
  EXPECT_THAT(first, Contains("Claim ID : PCN-2001   Claim Amount : 150.5"));
  EXPECT_THAT(first, Not(Contains(HasSubstr("PCN-2002"))));
}

TEST_F(ClaimReportTest, AWholeFileOfTwoSetsReadsEveryClaimFromItsOwnSet) {
  // Loaded whole, the file's index counts the units through both sets while
  // each set numbers its own from 1.
  LoadedPart part("837p_two_sets.x12");
  // The index holds two units, one for each set.
  ASSERT_EQ(part.file.index.size(), 2u);
  ClaimReport report(part.file.list, part.file.index, "");
  // Claim 2 is read from the second set, even though that set numbers it 1.
  EXPECT_THAT(Lines(report, 1, ClaimReportView::kData),
              Contains("Claim ID : CLA-1   Claim Amount : 10.00"));
  EXPECT_THAT(Lines(report, 2, ClaimReportView::kData),
              Contains("Claim ID : CLA-2   Claim Amount : 20.00"));
  EXPECT_THAT(Lines(report, 2, ClaimReportView::kData), Contains("      PAT SECOND"));
  // The list handed in is left as it was.
  EXPECT_EQ(part.file.list.SetClaimNo(part.file.index[2]), 1u);
}

TEST_F(ClaimReportTest, SevenServiceLinesInTheDataViewSixInTheForm) {
  LoadedPart part("837p_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  const std::vector<std::string> data = Lines(report, 1, ClaimReportView::kData);
  for (int n = 1; n <= 7; ++n) {
    EXPECT_THAT(data, Contains("   Service Line " + std::to_string(n) + " : ")) << n;
  }
  EXPECT_THAT(data, Contains("        Service Line Amount : 299.25"));
  const std::vector<std::string> form = Lines(report, 1, ClaimReportView::kForm);
  for (int n = 1; n <= 6; ++n) EXPECT_THAT(form, Contains("Line " + std::to_string(n) + " :"));
  EXPECT_THAT(form, Not(Contains("Line 7 :")));
  EXPECT_THAT(form, Not(Contains(HasSubstr("90471"))));
}

TEST_F(ClaimReportTest, ProfessionalLoopAndFormViews) {
  LoadedPart part("837p_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  // Claim 2 of the professional fixture, line for line. The pay-to block has no id line because
  // LoopParty writes one only for a non-empty id, and the patient block follows the payer.
  EXPECT_THAT(
      Lines(report, 2, ClaimReportView::kLoops),
      ElementsAre("", "Loop 2000A : - Billing Pay-Provider Name",
                  "  -Loop 2010AA : -  Billing Provider : ", "         RIVERSIDE CLINIC",
                  "        12 RIVER RD", "         FLOOR 2", "",
                  "         HARRISBURG, PA 171110001", "         National Provider ID : 1234567893",
                  "     Employers Identification Number  :  231234567", "", "",
                  "  -Loop 2010AB : -  Pay To Provider : ", "         RIVERSIDE BILLING OFFICE",
                  "        PO BOX 77", "", "         HARRISBURG, PA 17112", "", "",
                  "  - Loop 2000BA : Subscriber", "      ROBERT BROWN", "      9 OAK AVE",
                  "      LANCASTER, PA 17601", "", " - Loop 2000BC : PAYER ",
                  "        BLUE RIDGE MUTUAL", "",
                  "- Loop 2000CA : Patient:", "      EMMA L. BROWN", "      9 OAK AVE",
                  "      LANCASTER, PA 17601", "", "Patient Relation to Subscriber : Child"));
  const std::vector<std::string> form = Lines(report, 2, ClaimReportView::kForm);
  ASSERT_GE(form.size(), 18u);
  // Only the last 18 lines of the form are compared: boxes 32 to 33B.
  const std::vector<std::string> tail(form.end() - 18, form.end());
  EXPECT_THAT(tail, ElementsAre("Box 32 : Service Facility", "                       ",
                                "                       ", "                         ", "",
                                "Box 33 : Billing Provider", "         RIVERSIDE CLINIC",
                                "         12 RIVER RD", "             FLOOR 2",
                                "         HARRISBURG, PA 171110001", "",
                                "Box 33A : Billing Provider Legacy Number",
                                "          Employers Identification Number  :  231234567", "",
                                "Box 33B : Billing Provider NPI", "           1234567893", "", ""));
  EXPECT_THAT(form, Contains("Box 25 : Federal Tax ID"));
  EXPECT_THAT(form, Contains("   EIN : 231234567"));
  EXPECT_THAT(form, Contains("            75 00"));  // Box 28: the last CLM's amount, split
}

TEST_F(ClaimReportTest, InstitutionalFormStartsAtLineOneAndDentalListsTheBoxes) {
  LoadedPart institutional("837i_report.x12");
  ClaimReport i(institutional.file.list, institutional.file.index, "");
  const std::vector<std::string> form = Lines(i, 1, ClaimReportView::kForm);
  ASSERT_FALSE(form.empty());
  // The institutional form begins directly with form locator 1.
  EXPECT_EQ(form[0], "Form Locator : 1 - Provider Name");
  EXPECT_THAT(form, Contains("                    39                                 "))
      << "FL 24-30: the twelve condition codes joined by three blanks";
  EXPECT_THAT(form, Contains("                    80   4   "));
  EXPECT_EQ(form.back(), "");

  LoadedPart dental("837d_report.x12");
  ClaimReport d(dental.file.list, dental.file.index, "");
  const std::vector<std::string> boxes = Lines(d, 1, ClaimReportView::kForm);
  // The dental form has exactly 54 lines, the last being box 58.
  ASSERT_EQ(boxes.size(), 1u + 51 + 2);
  EXPECT_EQ(boxes[1], "Box 1 : Type of Transaction ");
  EXPECT_EQ(boxes[13], "      TOOTHAKER, TINA R ");
  EXPECT_EQ(boxes.back(), "Box 58 : Additional Provider ID");
}

TEST_F(ClaimReportTest, DentalAndProfessionalLoopViewsAgreeOnTheSameData) {
  // The dental fixture's subscriber, written into a professional claim.
  std::string bytes = ReadBytes(Fixture("837d_report.x12"));
  // The 21-character SV3 is replaced by an SV1 of the same length, so only the claim type differs
  // between the two files.
  const std::size_t sv3 = bytes.find("SV3*AD:D2391*145****1");
  ASSERT_NE(sv3, std::string::npos);
  bytes.replace(sv3, 21, "SV1*HC:99213*145*UN*1");
  const x12::X12File professional = x12::LoadX12Bytes(bytes);
  LoadedPart dental("837d_report.x12");
  ClaimReport p(professional.list, professional.index, "");
  ClaimReport d(dental.file.list, dental.file.index, "");
  ASSERT_EQ(ClaimKindOf(p.ClaimType(1)), ClaimKind::kProfessional);
  ASSERT_EQ(ClaimKindOf(d.ClaimType(1)), ClaimKind::kDental);
  // Both claim kinds must give identical loop views of the same data.
  EXPECT_EQ(Lines(p, 1, ClaimReportView::kLoops), Lines(d, 1, ClaimReportView::kLoops));
}

TEST_F(ClaimReportTest, TwoBillingProvidersShowTheClaimLevelBlocks) {
  LoadedPart part("837i_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  const std::vector<std::string> lines = Lines(report, 2, ClaimReportView::kData);
  // The second argument starts the search at that index. A missing line gives lines.size().
  const auto find = [&](std::string_view text, long from = 0) {
    return std::find(lines.begin() + from, lines.end(), text) - lines.begin();
  };
  const long claim_level = find("   Claim Level");
  const long claim_provider = find("   Billing Provider : MERCY NORTH CAMPUS");
  const long batch_level = find("   Batch Level");
  const long batch_provider = find("   Billing Provider : MERCY GENERAL HOSPITAL");
  // The claim-level billing provider directly follows its heading and comes before the batch-level
  // block, which in turn is followed by its own provider.
  EXPECT_EQ(claim_provider, claim_level + 1);
  EXPECT_LT(claim_provider, batch_level);
  EXPECT_EQ(batch_provider, batch_level + 1);
  EXPECT_LT(batch_provider, static_cast<long>(lines.size()));
  // No batch-level pay-to block with two billing providers; the unit of
  // claim 1 holds its own pay-to provider.
  EXPECT_THAT(lines, Not(Contains(HasSubstr("PAYTO Provider"))));
  EXPECT_THAT(Lines(report, 1, ClaimReportView::kData),
              Contains("   PAYTO Provider : MERCY BUSINESS OFFICE"));
}

TEST_F(ClaimReportTest, AClaimTypeOutsideTheThreeGivesOneEmptyLineInViewsOneAndTwo) {
  std::string bytes = ReadBytes(Fixture("837d_report.x12"));
  // Renaming both service segments to SVX leaves no SV1, SV2 or SV3. CLAIMTYPE then reads the
  // doubled id "SSVX", which kClaimType turns into an empty type.
  for (std::string_view sv : {"SV3*AD:D2391*145****1", "SV3*AD:D1110*100****1"}) {
    const std::size_t at = bytes.find(sv);
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 3, "SVX");
  }
  const x12::X12File file = x12::LoadX12Bytes(bytes);
  ClaimReport report(file.list, file.index, "");
  EXPECT_EQ(ClaimKindOf(report.ClaimType(1)), ClaimKind::kOther);
  // Views 1 and 2 then hold a single empty line, while the data view still shows the claim.
  EXPECT_THAT(Lines(report, 1, ClaimReportView::kLoops), ElementsAre(""));
  EXPECT_THAT(Lines(report, 1, ClaimReportView::kForm), ElementsAre(""));
  const std::vector<std::string> data = Lines(report, 1, ClaimReportView::kData);
  EXPECT_THAT(data, Contains("Claim ID : DCN-5005   Claim Amount : 245.00"));
  EXPECT_THAT(data, Not(Contains(HasSubstr("Place of Sevice"))));
}

// ---- PDF ----------------------------------------------------------------

class ClaimsPdfTest : public ClaimReportTest {
 protected:
  static void Check(const fs::path& file) {
    // qpdf is optional: without it this check does nothing.
    if (testing::HaveProgram("qpdf")) {
      const testing::ProgramRun run = testing::RunProgram("qpdf", {"--check", file.string()});
      EXPECT_EQ(run.exit_code, 0) << run.output;
      EXPECT_THAT(run.output, HasSubstr("No syntax or stream encoding errors"));
    }
  }
  // The text of every page, as pdftotext reads it.
  static std::vector<std::string> Pages(const fs::path& file) {
    const testing::ProgramRun run =
        testing::RunProgram("pdftotext", {"-layout", file.string(), "-"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    std::vector<std::string> pages;
    // pdftotext ends pages with form feeds; the blank piece after the last one is dropped.
    for (std::string_view page : SplitPieces(run.output, '\f')) pages.emplace_back(page);
    if (!pages.empty() && TrimWhitespace(pages.back()).empty()) pages.pop_back();
    return pages;
  }
  static std::string FirstLine(const std::string& page) {
    // The page's first line, trimmed. A page with no newline is trimmed whole, since substr to
    // npos takes it all.
    return std::string(TrimWhitespace(page.substr(0, page.find('\n'))));
  }
  // Holds each test's output files.
  pdf_test::TempFolder folder_;
};

TEST_F(ClaimsPdfTest, EveryClaimStartsAPageHeadedWithItsNumber) {
  if (!testing::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  for (const char* fixture : {"837p_report.x12", "837i_report.x12", "837d_report.x12"}) {
    LoadedPart part(fixture);
    ClaimReport report(part.file.list, part.file.index, "");
    const fs::path file = folder_ / (std::string(fixture) + ".pdf");
    PdfWriter document(pdf_test::FixedTime);
    ASSERT_TRUE(document.Open(file).ok());
    ClaimsReportRequest request;
    request.mode = x12::DispatchMode::kReportPdf;
    request.document = &document;
    // With a document, the report draws into it and returns no text.
    const ClaimsReportResult result = ClaimsReport(report, request);
    EXPECT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(result.text, "");
    ASSERT_TRUE(document.Close().ok());
    Check(file);
    const std::vector<std::string> pages = Pages(file);
    // Claim c heads the first page of its own; its report lines follow.
    std::size_t claim = 0;
    for (const std::string& page : pages) {
      const std::string first = FirstLine(page);
      // Pages whose first line is not a claim heading continue the claim before them.
      if (first.rfind("Claim # :", 0) != 0) continue;
      ++claim;
      EXPECT_EQ(first, "Claim # :" + std::to_string(claim)) << fixture;
      EXPECT_THAT(page, HasSubstr("Subscriber:")) << fixture;
    }
    // Each claim heads exactly one page, and the headings are numbered in order.
    EXPECT_EQ(claim, report.ClaimCount()) << fixture;
    EXPECT_THAT(pages.back(), HasSubstr("Claim Type : ")) << fixture;
  }
}

TEST_F(ClaimsPdfTest, ALongClaimContinuesOnANewPage) {
  if (!testing::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  LoadedPart part("837p_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  const fs::path file = folder_ / "long.pdf";
  PdfWriter document(pdf_test::FixedTime);
  ASSERT_TRUE(document.Open(file).ok());
  // Draws claim 1 alone into the open document.
  ASSERT_TRUE(report.DrawPdf(1, document).ok());
  ASSERT_TRUE(document.Close().ok());
  // 129 lines after the heading: 57 on the first page (y 718 down to 46),
  // 60 on the second, the rest on the third.
  const std::vector<std::string> pages = Pages(file);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(FirstLine(pages[0]), "Claim # :1");
  EXPECT_THAT(pages[2], HasSubstr("Claim Type : Professional"));
  Check(file);
}

TEST_F(ClaimsPdfTest, IndividualClaimsGetAFileEachNamedByTheirIdentifier) {
  // Claim 2's identifier names a path; claim 3 has none.
  std::string bytes = ReadBytes(Fixture("837p_report.x12"));
  // The second unit's first CLM identifier becomes a path with a parent step and a colon. The
  // third unit's identifier is emptied.
  bytes.replace(bytes.find("CLM*PCN-2001"), 12, "CLM*../x:2001");
  bytes.replace(bytes.find("CLM*PCN-3001"), 12, "CLM*");
  const x12::X12File file = x12::LoadX12Bytes(bytes);
  ClaimReport report(file.list, file.index, "");
  ClaimsReportRequest request;
  request.mode = x12::DispatchMode::kReportPdf;
  request.individual_claims = true;
  // The folder is padded with blanks; the expected paths show they are trimmed.
  request.destination_folder = "  " + folder_.path().string() + " ";
  request.clock = pdf_test::FixedTime;
  const ClaimsReportResult result = ClaimsReport(report, request);
  EXPECT_FALSE(result.failed) << result.reason;
  // Each file is named after its unit's first CLM identifier, with the path characters replaced so
  // the file stays in the folder. It is named ClaimN when the identifier is empty.
  EXPECT_THAT(result.written, ElementsAre(folder_ / "PCN-1001.pdf", folder_ / "_._x_2001.pdf",
                                          folder_ / "Claim3.pdf"));
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  // The folder must hold only the three reports.
  EXPECT_THAT(names, ElementsAre("Claim3.pdf", "PCN-1001.pdf", "_._x_2001.pdf"))
      << "no scratch file is left behind";
  for (std::size_t i = 0; i < result.written.size(); ++i) {
    Check(result.written[i]);
    if (testing::HaveProgram("pdftotext")) {
      const std::vector<std::string> pages = Pages(result.written[i]);
      ASSERT_FALSE(pages.empty());
      // Each file's first page heads its own claim number.
      EXPECT_EQ(FirstLine(pages[0]), "Claim # :" + std::to_string(i + 1));
    }
  }
}

TEST_F(ClaimsPdfTest, FailuresAreReportedNotHidden) {
  LoadedPart part("837d_report.x12");
  ClaimReport report(part.file.list, part.file.index, "");
  ClaimsReportRequest request;
  request.mode = x12::DispatchMode::kReportPdf;
  // No document open.
  ClaimsReportResult result = ClaimsReport(report, request);
  EXPECT_TRUE(result.failed);
  // A folder that cannot be written: the destination is not a folder, and the
  // working folder does not exist.
  request.individual_claims = true;
  request.destination_folder = (folder_ / "missing").string();
  request.working_folder = folder_ / "missing";
  result = ClaimsReport(report, request);
  EXPECT_TRUE(result.failed);
  // The reason carries the open error and the name of the file it tried to write.
  EXPECT_THAT(result.reason, HasSubstr("Cfile <ERROR> FC-Open #"));
  EXPECT_THAT(result.reason, HasSubstr("DCN-5005.pdf"));
  // Nothing is reported as written.
  EXPECT_TRUE(result.written.empty());
}

// ---- the sample corpus ----------------------------------------------------------

// Every view of every claim, and the four report forms, of every 837 file of
// the shared sample corpus: no failure, sensible lines, RTF that opens no
// group and holds no raw byte above 0x7F, PDF documents that qpdf accepts.
TEST_F(ClaimsPdfTest, EveryViewAndFormOfEvery837SampleFile) {
  // ARDENTIX_SAMPLES_DIR comes from the build; the test is skipped when that folder is absent.
  const fs::path files = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(files)) GTEST_SKIP() << "sample folder " << files << " is absent";
  std::size_t checked = 0;
  for (const auto& entry : fs::directory_iterator(files)) {
    if (!entry.is_regular_file()) continue;
    const x12::X12File file = x12::LoadX12File(entry.path());
    // Only files whose ST header value begins with 837 are checked.
    if (x12::SetHeaderValue(file.list, file.list.size(), 1, 1, "ST").rfind("837", 0) != 0) continue;
    ++checked;
    const std::string name = entry.path().filename().string();
    ClaimReport report(file.list, file.index, "");
    for (std::size_t c = 1; c <= report.ClaimCount(); ++c) {
      const std::vector<std::string> data = Lines(report, c, ClaimReportView::kData);
      EXPECT_THAT(data, Contains("Subscriber:")) << name << " claim " << c;
      EXPECT_THAT(data, Contains(HasSubstr("Claim ID : "))) << name << " claim " << c;
      // Each data view ends with an empty line.
      EXPECT_EQ(data.back(), "") << name << " claim " << c;
      EXPECT_FALSE(Lines(report, c, ClaimReportView::kLoops).empty());
      EXPECT_FALSE(Lines(report, c, ClaimReportView::kForm).empty());
    }
    ClaimsReportRequest request;
    for (const x12::DispatchMode mode :
         {x12::DispatchMode::kReportText, x12::DispatchMode::kReportHtml,
          x12::DispatchMode::kReportRtf}) {
      request.mode = mode;
      const ClaimsReportResult result = ClaimsReport(report, request);
      EXPECT_FALSE(result.failed) << name;
      // Equal totals of LF and CR, as every line ends with a CR LF pair.
      EXPECT_EQ(std::count(result.text.begin(), result.text.end(), '\n'),
                std::count(result.text.begin(), result.text.end(), '\r'))
          << name;
      if (mode == x12::DispatchMode::kReportRtf) {
        int depth = 0;
        for (std::size_t i = 0; i < result.text.size(); ++i) {
          // Bytes above 0x7F fail the test. The byte after a backslash is skipped, as in the
          // escaping test, so escaped braces do not count toward the depth.
          const auto byte = static_cast<unsigned char>(result.text[i]);
          EXPECT_LT(byte, 0x80) << name;
          if (byte == '\\') ++i;
          depth += byte == '{' ? 1 : byte == '}' ? -1 : 0;
        }
        EXPECT_EQ(depth, 0) << name;
      }
    }
    const fs::path pdf = folder_ / (name + ".pdf");
    PdfWriter document(pdf_test::FixedTime);
    ASSERT_TRUE(document.Open(pdf).ok());
    request.mode = x12::DispatchMode::kReportPdf;
    request.document = &document;
    EXPECT_FALSE(ClaimsReport(report, request).failed) << name;
    ASSERT_TRUE(document.Close().ok()) << name;
    Check(pdf);
    // Each PDF is removed once checked, so the folder does not grow with the corpus.
    fs::remove(pdf);
  }
  // At least one 837 file must have been checked, so a corpus with none fails instead of passing
  // empty.
  EXPECT_GT(checked, 0u);
}

}  // namespace
}  // namespace ardentix::claims
