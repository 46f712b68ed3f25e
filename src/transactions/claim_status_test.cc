/*
 * Exercises the 277 presentation over a StatusLookup: StatusRows builds the listing rows,
 * StatusDetailLines the detail of one claim, StatusReport the text, HTML, RTF and PDF reports, and
 * ClaimStatusHandler the windows and report modes. FieldLists carries optional screen
 * configuration in parallel lists matched by position: field names, widths and, for the detail,
 * rows and columns. The window tests run the handler against a scripted UI whose queued dialog
 * scripts fire events in the order the dialogs open. They then inspect snapshots of the opened and
 * closed dialogs and the notes left on the shared segment list.
 */
#include "transactions/claim_status.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

TEST(StatusRows, OneRowPerSubscriberLevel) {
  const x12::X12File file = LoadFixture("277_three_claims.x12");
  const StatusLookup lookup(file.list);
  // By default a row is the claim number, the subscriber name with the middle initial followed by
  // ". ", the total amount and the claim id, each padded so the columns line up.
  EXPECT_THAT(StatusRows(lookup, nullptr),
              ElementsAre("1     SMITH FRED Q.                   150.00    PCN-1",
                          "2     JONES MARY                      75.50     PCN-2",
                          "3     MANN JOHN                       200.00    PCN-3"));
  // [X12837VIEWER] fields: each cut or padded to its width and a blank.
  FieldLists lists;
  // lists[0] holds the field names and lists[1] their widths by position. SUBLNAME cut to 3 gives
  // JON, TRACEID is padded to 20 and then given a blank, and the width-0 field comes out as F3F
  // followed by a blank.
  lists[0] = {"SUBLNAME", "CLAIMSTATUSCODE1", "TRACEID"};
  lists[1] = {"3", "0", "20"};
  EXPECT_EQ(StatusRows(lookup, &lists)[1], "2     JON F3F CLAIM-TWO            ");
  lists[0] = {"X"};  // a first name of one character configures nothing
  EXPECT_EQ(StatusRows(lookup, &lists)[0], StatusRows(lookup, nullptr)[0]);
}

TEST(StatusRows, PatientNamesHealthLevelErrorsAndEmptyParts) {
  // A claim without an NM1*IL takes its row name from the patient's NM1*QC. With no amount and no
  // claim id, the row ends after the padded name column.
  const x12::X12File patient = LoadText(
      {"ST*277*1", "HL*1**22*1", "HL*2*1*23", "NM1*QC*1*ROE*TIM*J", "STC*A1:20*X**5", "SE*6*1"});
  EXPECT_THAT(StatusRows(StatusLookup(patient.list), nullptr),
              ElementsAre("1     ROE TIM J.                      "));
  // A claim acknowledgment lists its patient levels.
  const x12::X12File acknowledgment =
      LoadText({"ST*277*1", "HL*1**20*1", "HL*2*1*21*1", "HL*3*2*19*1", "HL*4*3*PT",
                "NM1*QC*1*PATIENT*ONE", "STC*A2:20*X*WQ*125", "HL*5*3*PT", "NM1*QC*1*PATIENT*TWO",
                "STC*A3:21*X*U*80", "DTP*472*D8*20110311", "SE*12*1"});
  // Each PT level under the level-19 provider is a claim of its own, so two patients give two
  // rows.
  const StatusLookup ca(acknowledgment.list);
  EXPECT_THAT(StatusRows(ca, nullptr), ElementsAre("1     PATIENT ONE                     ",
                                                   "2     PATIENT TWO                     "));
  EXPECT_EQ(ca.Value(1, "CLAIMSTATUS1"), "Acknowledgement Accepted into adjudication system");
  // The DTP*472 follows the second patient, so it belongs to claim 2 only.
  EXPECT_EQ(ca.Value(1, "DATEOFSERVICE"), "");
  EXPECT_EQ(ca.Value(2, "DATEOFSERVICE"), "03/11/2011");
  // A subscriber level with no name segment still counts as a claim; its row shows an empty name
  // and Health Level Error.
  const x12::X12File nameless = LoadText({"ST*277*1", "HL*1**22*0", "SE*3*1"});
  EXPECT_THAT(StatusRows(StatusLookup(nameless.list), nullptr),
              ElementsAre("1      Health Level Error"));
  // A part whose only HL is the level-20 source has no claims and lists one fixed row.
  const x12::X12File empty = LoadText({"ST*277*1", "HL*1**20*1", "SE*3*1"});
  EXPECT_THAT(StatusRows(StatusLookup(empty.list), nullptr), ElementsAre("No Response Detected"));
}

TEST(StatusDetail, FixedLayoutOfAClaim) {
  const x12::X12File file = LoadFixture("277_three_claims.x12");
  const StatusLookup lookup(file.list);
  // Only present values get their labelled lines. The status text and its description each take a
  // line of their own, and each service line prints its code, amount and payment amount, numbered
  // from 1.
  EXPECT_THAT(
      StatusDetailLines(lookup, 1, nullptr),
      ElementsAre(
          "Subscriber:", "      Subscriber ID Code : 123456789A", "      FRED Q. SMITH",
          "         ACME HEALTH", "", "      Check Number : CHK12345",
          "      Check Date: 01/10/2023 ", "      Payment Method : CHK ",
          "      Claim Status : ", "      Finalized Denied",
          "       Entity not eligible for benefits for submitted dates of service. ",
          "      Claim Status Entity : Patient", "      Claim Trace Reference ID : CLAIM-ONE",
          "      Date of Service : 01/01/2023", "      Service Line Code 1: 99213",
          "      Service Line Amount 1 : 150.00", "      Service Line Payment Amount 1 : 0.00"));
  // Claim 2 has no date of service and no check number, so those labelled lines are left out
  // entirely rather than printed empty.
  const std::vector<std::string> second = StatusDetailLines(lookup, 2, nullptr);
  EXPECT_THAT(second, Contains("      Finalized Forward"));
  EXPECT_THAT(second, Contains("      One or more originally submitted procedure codes have been "
                               "combined."));
  EXPECT_THAT(second, Not(Contains(HasSubstr("Date of Service"))));
  EXPECT_THAT(second, Not(Contains(HasSubstr("Check Number"))));
  const std::vector<std::string> third = StatusDetailLines(lookup, 3, nullptr);
  // Claim 3 has a patient loop, which adds an indented Patient heading and the name as first then
  // last.
  EXPECT_THAT(third, Contains("  Patient:"));
  EXPECT_THAT(third, Contains("      JOSEPH MANN"));
  EXPECT_THAT(third, Contains("      20 F2 Industry Status Code Not Found"));
  EXPECT_THAT(third, Contains("      Date of Service : 01/01/2023-01/05/2023"));
  // A claim past ClaimCount yields one empty line.
  EXPECT_THAT(StatusDetailLines(lookup, 4, nullptr), ElementsAre(""));
}

TEST(StatusDetail, ScreenFieldsAreLaidOutOnTheirRows) {
  const x12::X12File file = LoadFixture("277_three_claims.x12");
  const StatusLookup lookup(file.list);
  FieldLists lists;
  // lists[4] holds names, lists[5] widths, lists[6] rows and lists[7] columns, with rows and
  // columns counted from 1: row 2 lands in lines[1] and column 3 starts at index 2.
  lists[4] = {"SUBLNAME", "SUBFNAME", "CLAIMSTATUS1", "TRACEID", "TRACEID", "TRACEID"};
  lists[5] = {"10", "3", "40", "9", "0", "9"};
  lists[6] = {"2", "2", "4", "61", "5", "5"};
  lists[7] = {"3", "10", "1", "1", "1", "0"};
  const std::vector<std::string> lines = StatusDetailLines(lookup, 1, &lists);
  // A configured detail is a fixed screen of 64 lines, whatever fields are placed on it.
  ASSERT_EQ(lines.size(), 64u);
  // SMITH padded to width 10 from index 2 is overwritten from index 9 by SUBFNAME cut to FRE, so
  // the later field wins. Trailing blanks are dropped, as lines[3] shows for width 40.
  EXPECT_EQ(lines[1], "  SMITH  FRE");
  EXPECT_EQ(lines[3], "Finalized Denied");
  EXPECT_EQ(lines[4], "");  // width 0 and column 0 place nothing
  // The TRACEID given row 61 leaves lines[60] empty, as do the rows that no field names.
  for (std::size_t i : {0u, 2u, 59u, 60u, 63u}) EXPECT_EQ(lines[i], "") << i;
}

TEST(StatusReport, MatchesTheGoldens) {
  const x12::X12File file = LoadFixture("277_three_claims.x12");
  const StatusLookup lookup(file.list);
  struct Case {
    ReportForm form;
    const char* golden;
  };
  // Each form's whole report text is compared with its stored golden file.
  for (const Case& c : {Case{ReportForm::kText, "277.txt"}, Case{ReportForm::kHtml, "277.htm"},
                        Case{ReportForm::kRtf, "277.rtf"}}) {
    const HandlerResult r = StatusReport(lookup, c.form, nullptr, nullptr);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text, testing::Golden(c.golden, r.text)) << c.golden;
  }
  const std::string html = StatusReport(lookup, ReportForm::kHtml, nullptr, nullptr).text;
  // HTML wraps each listing row in H3 and ends the report with a rule.
  EXPECT_THAT(html, HasSubstr("<H3>3     MANN JOHN                       200.00    PCN-3</H3>"));
  EXPECT_EQ(html.substr(html.size() - 4), "<HR>");
}

TEST(StatusReport, DrawsAPagePerClaimIntoThePdf) {
  testing::ScratchFolder dir;
  const x12::X12File file = LoadFixture("277_three_claims.x12");
  // The writer's clock is fixed, so the PDF content does not depend on when the test runs.
  PdfWriter pdf([] { return PdfDateTime{2023, 1, 2, 3, 4, 5}; });
  ASSERT_TRUE(pdf.Open(dir / "277.pdf").ok());
  const HandlerResult r = StatusReport(StatusLookup(file.list), ReportForm::kPdf, &pdf, nullptr);
  EXPECT_FALSE(r.failed);
  // In PDF form the returned text holds only the per-claim page headings, each ended by CR LF.
  EXPECT_EQ(r.text, "Claim # :1\r\nClaim # :2\r\nClaim # :3\r\n");
  ASSERT_TRUE(pdf.Close().ok());
  EXPECT_EQ(testing::CheckPdf(dir / "277.pdf", {"Finalized Forward", "Claim # :3"}), "");
}

class StatusWindowTest : public ::testing::Test {
 protected:
  // Builds the handler input from the fixture state on each call. file_ is shared between calls,
  // so the notes that a 997 load writes to its segment list stay visible to the test afterwards.
  HandlerResult Run(x12::DispatchMode mode = x12::DispatchMode::kView) {
    HandlerInput input{.run = run_.run,
                       .list = file_.list,
                       .index = file_.index,
                       .transaction_type = "277",
                       .mode = mode,
                       .spec = spec_,
                       .actions = actions_};
    return ClaimStatusHandler(input);
  }
  x12::X12File file_ = LoadFixture("277_three_claims.x12");
  ui::ScriptedUi ui_;
  testing::QuietRun run_{ui_};
  x12::ParseSpec spec_;
  WindowActions actions_;
};

TEST_F(StatusWindowTest, ListingWithItsButtonsAndTheDetail) {
  std::vector<std::string> printed;
  actions_.print_listing = [&](std::string_view title, const std::vector<std::string>&) {
    printed.emplace_back(title);
  };
  // Scripts run in the order dialogs open. The listing prints, then activating row 2 (counted from
  // 0, so claim 3) opens the detail, which takes the second script and prints too.
  ui_.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Click("print"));
    d.Fire(ui::Event::Activate("rows", 2));
  });
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });
  Run();
  ASSERT_EQ(ui_.opened().size(), 2u);
  const ui::DialogSnapshot& listing = ui_.opened()[0];
  EXPECT_EQ(listing.title, "View X12 277");
  EXPECT_EQ(listing.Find("rows")->text, "Response");
  EXPECT_EQ(listing.Find("rows")->items.size(), 3u);
  // ack shows the acknowledgment state before any 997 is loaded.
  EXPECT_EQ(listing.Find("ack")->text, "997 Not Loaded");
  for (const char* id : {"exit", "select", "print", "view_data", "export", "format", "load_997"}) {
    ASSERT_NE(listing.Find(id), nullptr) << id;
  }
  // The format button is present but disabled for a 277.
  EXPECT_FALSE(listing.Find("format")->enabled);
  const ui::DialogSnapshot& detail = ui_.opened()[1];
  EXPECT_EQ(detail.title, " Response Data ");
  EXPECT_EQ(detail.Find("detail")->text, "Claim Data");
  EXPECT_THAT(detail.Find("detail")->items, Contains("      JOSEPH MANN"));
  // print_listing receives the listing title first and the detail title second, matching the two
  // print clicks.
  EXPECT_THAT(printed, ElementsAre("X12 277 Batch Listing", "X12 277 Response Data"));
}

TEST_F(StatusWindowTest, LoadingAnAcknowledgmentNotesTheRecordsAndShowsItsVerdict) {
  // Two file choices are queued and are consumed by the two load_997 clicks in order.
  ui_.ChooseFileResult(testing::FixturePath("997_accepted.x12").string());
  ui_.ChooseFileResult(testing::FixturePath("997_errors.x12").string());
  ui_.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Click("load_997"));
    // The first file does not match this batch, so the acknowledgment text stays unchanged and a
    // message is shown instead.
    EXPECT_EQ(d.Text("ack"), "997 Not Loaded");
    d.Fire(ui::Event::Click("load_997"));
  });
  Run();
  EXPECT_TRUE(
      ui_.HasLine("message: 997/999: The 997/999 for batch 4001 was not found in this file."));
  EXPECT_EQ(ui_.closed()[0].Find("ack")->text, "One or more segments in error");
  // AK302 10 and 12 count from the ST (record 3): the NM1*IL and the STC.
  EXPECT_EQ(file_.list.Id(12), "NM1");
  EXPECT_EQ(file_.list.SegmentNote(12), "Segment has data element errors");
  EXPECT_EQ(file_.list.Id(14), "STC");
  EXPECT_EQ(file_.list.SegmentNote(14), "Segment has data element errors");
  EXPECT_EQ(file_.list.ElementNote(14), "Invalid code value");
  // The NM1 carries only a segment note; the element note is set on the STC alone.
  EXPECT_EQ(file_.list.ElementNote(12), "");
}

TEST_F(StatusWindowTest, ReportModesOpenNothing) {
  // A report mode returns the report text and opens no dialog; the first row is followed directly
  // by that claim's detail lines.
  EXPECT_THAT(
      Run(x12::DispatchMode::kReportText).text,
      HasSubstr("1     SMITH FRED Q.                   150.00    PCN-1\r\nSubscriber:\r\n"));
  // kClaimFiles gives no text for a 277.
  EXPECT_EQ(Run(x12::DispatchMode::kClaimFiles).text, "");
  EXPECT_TRUE(Run(x12::DispatchMode::kReportPdf).failed);  // no document open
  // None of the three runs touched the UI.
  EXPECT_TRUE(ui_.transcript().empty());
}

}  // namespace
}  // namespace ardentix::transactions
