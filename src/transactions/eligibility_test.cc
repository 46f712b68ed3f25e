/*
 * Tests the eligibility output built on EligibilityLookup. EligibilityRows gives the listing rows
 * or the rejection reason, EligibilityDetailLines spells out one subscriber (or, at c 0, the
 * part), and EligibilityReport renders all subscribers as text, HTML, RTF or PDF pages.
 * EligibilityHandler is driven by mode through dialogs scripted in advance. Inline cases are made
 * by inserting segments into the text of testing::Interchange, while other cases read whole
 * fixture files.
 */
#include "transactions/eligibility.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "print/pdf_writer.h"
#include "transactions/status_test_support.h"
#include "ui/scripted.h"

namespace ardentix::transactions {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LoadFixture;
using testing::LoadText;
using ::testing::Not;

// One listing case. Segments are used only when fixture is null, and type selects 270 or 271
// wording.
struct RowsCase {
  const char* what;
  std::vector<std::string_view> segments;  // empty: the fixture
  const char* fixture;
  const char* type;
  std::vector<std::string> rows;
};

TEST(EligibilityRows, ListTheSubscribersOrTheReason) {
  // A subscriber row is the number, surname, the middle initial with a period when present, then
  // the first name. A rejection gives the AAA03 code on one line and its description on the next.
  // A blank code gives "Code Blank " over a two-space line, and an unknown code gives an empty
  // description line.
  const RowsCase cases[] = {
      {"three subscribers give three rows",
       {},
       "271_three_subscribers.x12",
       "271",
       {"1 SMITH Q. JOHN", "2 DOE JANE", "3 ROE RICHARD"}},
      {"a rejected inquiry gives the reason and its text",
       {},
       "271_reject.x12",
       "271",
       {"  Reject Reason = 72", "    Invalid Missing Subscriber Insured ID"}},
      {"a 270 lists its inquiries", {}, "270_inquiry.x12", "270", {"1 SMITH JOHN"}},
      {"a blank reason",
       {"ST*271*1", "AAA*N***C", "SE*3*1"},
       nullptr,
       "271",
       {"  Reject Reason Code Blank ", "  "}},
      {"a reason not in the list",
       {"ST*271*1", "AAA*N**ZZ*C", "SE*3*1"},
       nullptr,
       "271",
       {"  Reject Reason = ZZ", "    "}},
      {"a 270 without inquiries", {"ST*270*1", "SE*2*1"}, nullptr, "270", {"No Requests Detected"}},
  };
  for (const RowsCase& c : cases) {
    // value_or("") turns an unreadable fixture into empty bytes instead of an exception, so that
    // case fails on its rows.
    std::string bytes = c.fixture ? ReadWholeFile(testing::FixturePath(c.fixture)).value_or("")
                                  : testing::Interchange({});
    if (!c.fixture) {
      std::string body;
      for (std::string_view s : c.segments) body.append(s).append("~");
      // The segments, each ended by ~, go in front of the first "IEA*", inside the envelope made
      // by Interchange({}).
      bytes.insert(bytes.find("IEA*"), body);
    }
    const x12::X12File file = x12::LoadX12Bytes(bytes);
    const EligibilityLookup lookup(file.list);
    EXPECT_EQ(EligibilityRows(lookup, c.type), c.rows) << c.what;
  }
}

class EligibilityDetail : public ::testing::Test {
 protected:
  x12::X12File file_ = LoadFixture("271_three_subscribers.x12");
  EligibilityLookup lookup_{file_.list};
};

TEST_F(EligibilityDetail, SpellsOutTheSubscriberInWords) {
  struct Case {
    std::size_t c;
    std::string line;
    bool present;
  };
  // Contains compares whole lines, so the leading spaces are part of each expectation. Only
  // subscriber 3 has a Dependent section, and the sub-ID lines differ by qualifier (Member Number,
  // Mutually Defined, ID).
  const Case cases[] = {
      {1, "Response", true},
      {1, "Subscriber:", true},
      {1, "     SMITH Q. JOHN", true},
      {1, "          Member Number : 123456789", true},
      {1, "          Group or Policy Number : GRP-555", true},
      {1, "          Date of Birth : 19630519", true},
      {1, "          Gender : Male", true},
      {1, "Payer  : ACME HEALTH", true},
      {1, "Information Receiver  : BONE & JOINT CLINIC", true},
      {1, "       National Provider ID : 1234567893", true},
      {1, "Trace Reference ID  : TRACE-1", true},
      {1, " Eligibility Date : 20230101", true},
      {1, "Service Type  : Medical Care, Chiropractic", true},
      {1, "Monetary Amount : 10.00", true},
      {1, "Monetary Amount : 0", false},  // EB07 of 0 gives no amount line
      {1, "Dependent:", false},
      {2, "          Mutually Defined : A100", true},
      {2, "          Gender : Female", true},
      {3, "          ID : 111223333", true},
      {3, "Dependent:", true},
      {3, "     ROE A. BABY", true},
      {3, "     Dependent MI :  111223333A", true},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = EligibilityDetailLines(lookup_, c.c, "271");
    if (c.present) {
      EXPECT_THAT(lines, Contains(c.line)) << c.c;
    } else {
      EXPECT_THAT(lines, Not(Contains(c.line))) << c.c;
    }
  }
}

TEST_F(EligibilityDetail, BenefitsFollowInSegmentOrderSeparatedByOneEmptyLine) {
  const std::vector<std::string> lines = EligibilityDetailLines(lookup_, 1, "271");
  std::vector<std::string> benefits;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The prefix is 33 characters long, so substr(33) leaves the EB01 description.
    if (lines[i].starts_with("Benefit Eligability Information :")) {
      benefits.push_back(lines[i].substr(33));
      // Asserted before reading lines[i - 1], so a benefit on the first line cannot index below
      // zero.
      ASSERT_GT(i, 0u);
      EXPECT_EQ(lines[i - 1], "") << "each benefit group follows an empty line";
    }
  }
  EXPECT_THAT(benefits, ElementsAre("Active Coverage", "Co-Payment", "Deductable"));
  // adjacent_find returns end only when no pair of neighbouring lines is empty on both sides.
  EXPECT_EQ(std::adjacent_find(
                lines.begin(), lines.end(),
                [](const std::string& a, const std::string& b) { return a.empty() && b.empty(); }),
            lines.end())
      << "no two empty lines in a row";
  // The detail ends with an empty line after the last benefit group.
  EXPECT_EQ(lines.back(), "");
}

TEST(EligibilityDetailOfARejection, ShowsTheReasonOfThePart) {
  const x12::X12File file = LoadFixture("271_reject.x12");
  const EligibilityLookup lookup(file.list);
  // c 0 stands for the part: the AAA codes and the payer are shown, but no subscriber section. The
  // reject reason code is followed by two spaces and its description.
  const std::vector<std::string> lines = EligibilityDetailLines(lookup, 0, "271");
  EXPECT_THAT(lines, Contains("Requested Valid Response Code  : N"));
  EXPECT_THAT(lines, Contains("Requested Valid Reject Reason Code  : 72  Invalid Missing "
                              "Subscriber Insured ID"));
  EXPECT_THAT(lines, Contains("Requested Valid Follow Up Action Code  : C"));
  EXPECT_THAT(lines, Contains("Payer  : ACME HEALTH"));
  EXPECT_THAT(lines, Not(Contains("Subscriber:")));
}

// ---- report text -------------------------------------------------------------

struct FormCase {
  ReportForm form;
  const char* golden;
};

TEST(EligibilityReport, MatchesTheGoldens) {
  const x12::X12File file = LoadFixture("271_three_subscribers.x12");
  const EligibilityLookup lookup(file.list);
  for (const FormCase& c :
       {FormCase{ReportForm::kText, "271.txt"}, FormCase{ReportForm::kHtml, "271.htm"},
        FormCase{ReportForm::kRtf, "271.rtf"}}) {
    // Non-PDF forms get no PdfWriter, so nullptr is passed.
    const HandlerResult r = EligibilityReport(lookup, "271", c.form, nullptr);
    EXPECT_FALSE(r.failed);
    // Each form is compared with its named golden file.
    EXPECT_EQ(r.text, testing::Golden(c.golden, r.text)) << c.golden;
  }
  const x12::X12File reject = LoadFixture("271_reject.x12");
  const HandlerResult r =
      EligibilityReport(EligibilityLookup(reject.list), "271", ReportForm::kText, nullptr);
  EXPECT_EQ(r.text, testing::Golden("271_reject.txt", r.text));
}

TEST(EligibilityReport, EscapesDataInHtmlAndRtf) {
  const x12::X12File file = LoadText({"ST*271*1", "HL*1**22*0", "NM1*IL*1*<B>&{X}\\*JO", "SE*4*1"});
  const EligibilityLookup lookup(file.list);
  const std::string html = EligibilityReport(lookup, "271", ReportForm::kHtml, nullptr).text;
  // HTML escapes <, > and &, but leaves braces and backslashes as they are.
  EXPECT_THAT(html, HasSubstr("<B>1 &lt;B&gt;&amp;{X}\\ JO</B><BR>"));
  // The report's own <B> is followed by the row number, so "<B>&" could only come from unescaped
  // data.
  EXPECT_THAT(html, Not(HasSubstr("<B>&")));
  const std::string rtf = EligibilityReport(lookup, "271", ReportForm::kRtf, nullptr).text;
  EXPECT_THAT(rtf, HasSubstr("1 <B>&\\{X\\}\\\\ JO\\par\r\n"));
}

TEST(EligibilityReport, DrawsAPagePerSubscriberIntoThePdf) {
  testing::ScratchFolder dir;
  const x12::X12File file = LoadFixture("271_three_subscribers.x12");
  const EligibilityLookup lookup(file.list);
  // A fixed clock keeps the PDF's date the same on every run.
  PdfWriter pdf([] { return PdfDateTime{2023, 1, 2, 3, 4, 5}; });
  ASSERT_TRUE(pdf.Open(dir / "271.pdf").ok());
  const HandlerResult r = EligibilityReport(lookup, "271", ReportForm::kPdf, &pdf);
  EXPECT_FALSE(r.failed);
  // With a PdfWriter the returned text is only one "Claim # :n" line per subscriber; the content
  // goes to the pages, one per subscriber.
  EXPECT_EQ(r.text, "Claim # :1\r\nClaim # :2\r\nClaim # :3\r\n");
  EXPECT_EQ(pdf.page_count(), 3);
  ASSERT_TRUE(pdf.Close().ok());
  // CheckPdf is expected to report nothing, and the listed texts come from different subscribers'
  // pages.
  EXPECT_EQ(testing::CheckPdf(dir / "271.pdf", {"Claim # :2", "Member Number : 123456789",
                                                "Mutually Defined : A100"}),
            "");
}

// ---- the handler by mode -------------------------------------------------------

class EligibilityHandlerTest : public ::testing::Test {
 protected:
  HandlerResult Run(x12::DispatchMode mode, std::string type = "271") {
    // The designated initializers must follow HandlerInput's member order. list and index come
    // from file_ at call time, so a test may reassign file_ before calling Run.
    HandlerInput input{.run = run_.run,
                       .list = file_.list,
                       .index = file_.index,
                       .transaction_type = std::move(type),
                       .mode = mode,
                       .spec = spec_,
                       .file_name = "elig.x12",
                       .actions = actions_};
    return EligibilityHandler(input);
  }
  x12::X12File file_ = LoadFixture("271_three_subscribers.x12");
  ui::ScriptedUi ui_;
  testing::QuietRun run_{ui_};
  x12::ParseSpec spec_;
  WindowActions actions_;
};

// Text, HTML, RTF, 835 and HL7 modes succeed without opening a dialog. Claim-file and
// status-request modes fail with a note and empty text, and a 270 export fails. The empty opened()
// and transcript() show that no dialog was opened.
TEST_F(EligibilityHandlerTest, UnattendedModesOpenNoWindow) {
  for (x12::DispatchMode mode :
       {x12::DispatchMode::kReportText, x12::DispatchMode::kReportHtml,
        x12::DispatchMode::kReportRtf, x12::DispatchMode::kOutput835, x12::DispatchMode::kHl7}) {
    const HandlerResult r = Run(mode);
    EXPECT_FALSE(r.failed) << x12::ModeNumber(mode);
  }
  EXPECT_THAT(Run(x12::DispatchMode::kReportText).text,
              HasSubstr("1 SMITH Q. JOHN\r\nResponse\r\n"));
  EXPECT_THAT(Run(x12::DispatchMode::kReportRtf).text, HasSubstr("2 DOE JANE\\par\r\nResponse"));
  for (x12::DispatchMode mode :
       {x12::DispatchMode::kClaimFiles, x12::DispatchMode::kStatusRequests}) {
    const HandlerResult r = Run(mode);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.text, "");
    EXPECT_THAT(r.notes, ElementsAre("270 or 271 cannot be created from a 835."));
  }
  const HandlerResult inquiry = Run(x12::DispatchMode::kExport, "270");
  EXPECT_TRUE(inquiry.failed);
  EXPECT_THAT(inquiry.notes, ElementsAre(HasSubstr("270 eligibility inquiries have no export")));
  EXPECT_TRUE(ui_.opened().empty());
  EXPECT_TRUE(ui_.transcript().empty());
}

TEST_F(EligibilityHandlerTest, ListingOpensTheDetailOfTheSelectedSubscriber) {
  std::vector<std::pair<std::string, std::vector<std::string>>> printed;
  actions_.print_listing = [&](std::string_view title, const std::vector<std::string>& lines) {
    printed.emplace_back(std::string(title), lines);
  };
  // Scripts are played in the order the dialogs open. Selecting row index 1, the second row, then
  // clicking select opens the detail of subscriber 2, whose dialog is then printed.
  ui_.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Select("rows", 1));
    d.Fire(ui::Event::Click("select"));
  });
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });
  const HandlerResult r = Run(x12::DispatchMode::kView);
  EXPECT_EQ(r.text, "");
  ASSERT_EQ(ui_.opened().size(), 2u);
  const ui::DialogSnapshot& listing = ui_.opened()[0];
  EXPECT_EQ(listing.title, "View X12 271");
  EXPECT_EQ(listing.Find("rows")->text, "Eligibility Response");
  EXPECT_THAT(listing.Find("rows")->items,
              ElementsAre("1 SMITH Q. JOHN", "2 DOE JANE", "3 ROE RICHARD"));
  for (const char* id : {"exit", "select", "view_data", "export"}) {
    EXPECT_NE(listing.Find(id), nullptr) << id;
  }
  EXPECT_FALSE(listing.Find("view_data")->enabled);  // no segment listing given
  EXPECT_TRUE(listing.Find("export")->enabled);
  const ui::DialogSnapshot& detail = ui_.opened()[1];
  EXPECT_EQ(detail.title, " Eligibility Data ");
  EXPECT_EQ(detail.Find("detail")->text, "Eligibility Data Detail");
  EXPECT_THAT(detail.Find("detail")->items, Contains("     DOE JANE"));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].first, "Eligibility");
  // print_listing receives exactly the lines shown in the detail dialog.
  EXPECT_EQ(printed[0].second, detail.Find("detail")->items);
}

TEST_F(EligibilityHandlerTest, AnInquiryListingHasNothingToExport) {
  // Reassigning file_ before Run makes the handler read the 270 fixture.
  file_ = LoadFixture("270_inquiry.x12");
  // Fire returns false because the 270 listing has nothing to export.
  ui_.PlayDialog([](ui::Dialog& d) { EXPECT_FALSE(d.Fire(ui::Event::Click("export"))); });
  Run(x12::DispatchMode::kView, "270");
  ASSERT_EQ(ui_.opened().size(), 1u);
  EXPECT_EQ(ui_.opened()[0].Find("rows")->text, "Eligibility Request");
}

}  // namespace
}  // namespace ardentix::transactions
