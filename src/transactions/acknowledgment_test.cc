/*
 * Checks the acknowledgment handler from parsing to display. The tests cover fixtures read into
 * header and error lines, one-segment cases spliced into a generated interchange, report text
 * against golden files, and PDF drawing. They also cover the window's label order and Print
 * action, the export failure, and ApplyAcknowledgment's matching, notes and summaries. Most tests
 * run a table of cases through the same steps and stream the fixture name or expected summary on
 * failure, so a failing row can be told apart.
 */
#include "transactions/acknowledgment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "print/pdf_writer.h"
#include "transactions/status_test_support.h"
#include "ui/scripted.h"

namespace ardentix::transactions {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using testing::LoadFixture;
using testing::LoadText;

// A fixture file and the exact header and error lines expected from it.
struct AckCase {
  const char* fixture;
  std::vector<std::string> header;
  std::vector<std::string> errors;
};

TEST(Acknowledgment, HeaderAndErrorListOfEachFixture) {
  const AckCase cases[] = {
      {"997_accepted.x12",
       {"Group Control Number :  1001", "Transaction Set Control Number :  0001",
        "Transaction Set Acknowledgement Code :  Accepted (Functional Group Response)",
        "Transaction Set Error Code :  ", "Interchange Acknowledgment Control Number :  ",
        "Interchange Acknowledgement Date-Time :  ", "Interchange Acknowledgement Code : ",
        "Interchange Acknowledgement Note :  ", "Acknowledgement Error Count :  0"},
       {""}},
      {"997_errors.x12",
       {"Group Control Number :  4001", "Transaction Set Control Number :  0001",
        "Transaction Set Acknowledgement Code :  Rejected Advised (Functional Group Response)",
        "Transaction Set Error Code :  One or more segments in error",
        "Interchange Acknowledgment Control Number :  000000021",
        "Interchange Acknowledgement Date-Time :  230101 1200",
        "Interchange Acknowledgement Code : Rejected",
        "Interchange Acknowledgement Note :  Invald Interchange Sender ID",
        "Acknowledgement Error Count :  2"},
       {"Rejected Advised (Functional Group Response)", "", "1) In Segment 10, Loop 2100D, the NM1",
        "   Segment has data element errors.", "2) In Segment 12, Loop 2200D, the STC",
        "   Segment has data element errors.", "   - Within this segment, element 4",
        "     which is element 1271 of the transaction,", "     has Invalid code value.", ""}},
      {"999_errors.x12",
       {"Group Control Number :  1003", "Transaction Set Control Number :  0001",
        "Transaction Set Acknowledgement Code :  Rejected Advised (Functional Group Response)",
        "Transaction Set Error Code :  Implementation One or More Segments in Error",
        "Interchange Acknowledgment Control Number :  ",
        "Interchange Acknowledgement Date-Time :  ", "Interchange Acknowledgement Code : ",
        "Interchange Acknowledgement Note :  ", "Acknowledgement Error Count :  2"},
       {"Rejected Advised (Functional Group Response)", "", "1) In Segment 22, Loop 2300, the CLM",
        "   Implementation Dependent Segment Missing.", "   Context : CTX*CLM01:PCN-77",
        "   - Within this segment, element 2", "     which is element 782 of the transaction,",
        "     has Implementation Pattern Match Failure.", "", "2) In Segment 30, Loop , the REF",
        "   Segment has data element errors.", "   Context : CTX*SITUATIONAL TRIGGER*CLM*22**5:3",
        "   - Within this segment, element 2", "     which is element 127 of the transaction,",
        "     has Invalid code value.", ""}},
  };
  for (const AckCase& c : cases) {
    const x12::X12File file = LoadFixture(c.fixture);
    // ASSERT ends the test on a load failure, so later expectations never run against an empty
    // list.
    ASSERT_TRUE(file.status.ok) << c.fixture;
    const AcknowledgmentData data = ReadAcknowledgment(file.list);
    EXPECT_THAT(AcknowledgmentHeaderLines(data), ElementsAreArray(c.header)) << c.fixture;
    EXPECT_THAT(AcknowledgmentErrorLines(data), ElementsAreArray(c.errors)) << c.fixture;
  }
}

// Case.line indexes the header lines: 2 is the acknowledgement code, 3 the set error, 6 and 7 the
// interchange code and note, 8 the error count.
TEST(Acknowledgment, SetVerdictsInterchangeAcknowledgmentsAndStrayElements) {
  struct Case {
    std::vector<std::string_view> segments;
    std::size_t line;
    std::string text;
  };
  const Case cases[] = {
      // A 999 reports its set from IK5 as a 997 does from AK5.
      {{"ST*999*1", "AK1*HC*7", "AK2*837*1", "IK5*A", "SE*5*1"},
       2,
       "Transaction Set Acknowledgement Code :  Accepted (Transaction Set Response)"},
      {{"ST*999*1", "AK1*HC*7", "AK2*837*1", "IK5*R*I6", "SE*5*1"},
       3,
       "Transaction Set Error Code :  Implementation Convention Not Supported"},
      {{"ST*999*1", "AK1*HC*7", "AK9*P*2*2*1", "SE*4*1"},
       2,
       "Transaction Set Acknowledgement Code :  Partially Accepted, At Least One Transaction Set "
       "Was Rejected (Functional Group Response)"},
      {{"ST*997*1", "AK1*HC*7", "AK2*837*1", "AK5*R*I6", "SE*5*1"},
       3,
       "Transaction Set Error Code :  "},
      {{"TA1*000000009*230102*0930*A*000"}, 6, "Interchange Acknowledgement Code : Accepted"},
      {{"TA1*000000009*230102*0930*A*000"}, 7, "Interchange Acknowledgement Note :  No Error"},
      {{"TA1*000000009*230102*0930*E*022"},
       7,
       "Interchange Acknowledgement Note :  Invalid Control Structure"},
      // An element error before any segment error counts no segment.
      {{"ST*997*1", "AK4*1*66*1", "SE*3*1"}, 8, "Acknowledgement Error Count :  0"},
  };
  for (const Case& c : cases) {
    // Each case's segments, each ended with "~", are spliced just before the IEA of an interchange
    // built with no segments, so they load inside a complete envelope.
    std::string bytes = testing::Interchange({});
    std::string body;
    for (std::string_view s : c.segments) body.append(s).append("~");
    bytes.insert(bytes.find("IEA*"), body);
    const x12::X12File file = x12::LoadX12Bytes(bytes);
    const std::vector<std::string> header =
        AcknowledgmentHeaderLines(ReadAcknowledgment(file.list));
    EXPECT_EQ(header[c.line], c.text);
  }
  // The expected list starts with two empty lines: the empty acknowledgement code text and its
  // separator. No numbered segment line follows, because the stray AK4 sits under a placeholder.
  const x12::X12File stray = LoadText({"ST*997*1", "AK4*1*66*1", "SE*3*1"});
  EXPECT_THAT(AcknowledgmentErrorLines(ReadAcknowledgment(stray.list)),
              ElementsAre("", "", "   - Within this segment, element 1",
                          "     which is element 66 of the transaction,",
                          "     has Mandatory data element missing.", ""));
}

// Only the PDF form needs a writer, so nullptr is passed. The report text is compared with the
// named golden file.
TEST(AcknowledgmentReport, MatchesTheGoldens) {
  struct Case {
    const char* fixture;
    ReportForm form;
    const char* golden;
  };
  const Case cases[] = {
      {"997_errors.x12", ReportForm::kText, "997.txt"},
      {"997_errors.x12", ReportForm::kHtml, "997.htm"},
      {"997_errors.x12", ReportForm::kRtf, "997.rtf"},
      {"999_errors.x12", ReportForm::kText, "999.txt"},
      {"999_errors.x12", ReportForm::kHtml, "999.htm"},
      {"999_errors.x12", ReportForm::kRtf, "999.rtf"},
  };
  for (const Case& c : cases) {
    const x12::X12File file = LoadFixture(c.fixture);
    const HandlerResult r = AcknowledgmentReport(ReadAcknowledgment(file.list), c.form, nullptr);
    EXPECT_FALSE(r.failed);
    EXPECT_EQ(r.text, testing::Golden(c.golden, r.text)) << c.golden;
  }
}

// In PDF form r.text holds only the header lines. So the returned text is checked for a header
// label, and the drawn file is checked for the error count and the second error line.
TEST(AcknowledgmentReport, DrawsHeaderAndErrorsIntoThePdf) {
  testing::ScratchFolder dir;
  for (const char* fixture : {"997_errors.x12", "999_errors.x12"}) {
    const x12::X12File file = LoadFixture(fixture);
    const std::string out = (dir / (std::string(fixture) + ".pdf")).string();
    // The writer gets a fixed date-time source, so the output does not depend on when the test
    // runs.
    PdfWriter pdf([] { return PdfDateTime{2023, 1, 2, 3, 4, 5}; });
    ASSERT_TRUE(pdf.Open(out).ok());
    const HandlerResult r =
        AcknowledgmentReport(ReadAcknowledgment(file.list), ReportForm::kPdf, &pdf);
    EXPECT_FALSE(r.failed);
    EXPECT_THAT(r.text, HasSubstr("Group Control Number :  "));
    ASSERT_TRUE(pdf.Close().ok());
    // pdftotext runs the blanks of a line together.
    EXPECT_EQ(testing::CheckPdf(out, {"Acknowledgement Error Count : 2", "2) In Segment"}), "");
  }
}

// Runs the handler in view mode with a scripted UI that clicks Print in the one dialog it plays.
TEST(AcknowledgmentWindow, ShowsTheValuesTopToBottomAndTheErrorList) {
  x12::X12File file = LoadFixture("997_errors.x12");
  ui::ScriptedUi ui;
  testing::QuietRun run(ui);
  x12::ParseSpec spec;
  int sheets = 0;
  HandlerInput input{.run = run.run,
                     .list = file.list,
                     .index = file.index,
                     .transaction_type = "997",
                     .mode = x12::DispatchMode::kView,
                     .spec = spec};
  // `sheets` goes up only when the action receives data with two segment errors. This shows the
  // window passes the data it was built from.
  input.actions.print_acknowledgment = [&](const AcknowledgmentData& data) {
    sheets += data.ErrorCount() == 2;
  };
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });
  EXPECT_EQ(AcknowledgmentHandler(input).text, "");
  EXPECT_EQ(sheets, 1);
  ASSERT_EQ(ui.opened().size(), 1u);
  const ui::DialogSnapshot& w = ui.opened()[0];
  EXPECT_EQ(w.title, "997/999 Acknowledgement");
  std::vector<std::string> labels;
  int last_y = -1;
  // Labels must appear at strictly increasing y, which checks the top-to-bottom order of the
  // window's label table. The list's title "Error Information" is expected as the last label.
  for (const ui::Control& c : w.controls) {
    if (c.kind != ui::ControlKind::kLabel) continue;
    EXPECT_GT(c.rect.y, last_y);
    last_y = c.rect.y;
    labels.push_back(c.text);
  }
  EXPECT_THAT(labels,
              ElementsAre("Acknowledgement Error Count :  2",
                          "Interchange Acknowledgment Control Number :  000000021",
                          "Interchange Acknowledgement Date-Time :  230101 1200",
                          "Interchange Acknowledgement Code : Rejected",
                          "Interchange Acknowledgement Note :  Invald Interchange Sender ID",
                          "Group Control Number :  4001", "Transaction Set Control Number :  0001",
                          "Transaction Set Acknowledgement Code :  Rejected Advised "
                          "(Functional Group Response)",
                          "Transaction Set Error Code :  One or more segments in error",
                          "Error Information"));
  EXPECT_EQ(w.Find("errors")->text, "Error Information");
  // Ten items: the code text, an empty line, two lines for each of the two segment errors, and
  // four for the one element error.
  EXPECT_EQ(w.Find("errors")->items.size(), 10u);
  EXPECT_FALSE(w.Find("view_data")->enabled);

  // The same input in export mode must fail with a note and open no second dialog.
  input.mode = x12::DispatchMode::kExport;
  const HandlerResult exported = AcknowledgmentHandler(input);
  EXPECT_TRUE(exported.failed);
  EXPECT_THAT(exported.notes, ElementsAre(HasSubstr("997 acknowledgments have no export")));
  EXPECT_EQ(ui.opened().size(), 1u);
}

// ---- loading an acknowledgment onto the part it answers --------------------------

x12::X12File ClaimPart() {
  // A claim part with group control number 1003. The CLM and REF are the records that AK302 values
  // 4 and 5 point at.
  return LoadText({"GS*HC*S*R*20230101*1200*1003*X*005010X222A1", "ST*837*0001*005010X222A1",
                   "BHT*0019*00*1*20230101*1200*CH", "HL*1**20*1", "CLM*PCN-77*100", "REF*D9*X",
                   "SE*6*0001", "GE*1*1003"});
}

// The second group (AK1*HC*9999) ends matching, so its BHT error is not noted. Its IK5*R*5 does
// not reach the summary, which comes from IK5*R*I5.
TEST(ApplyAcknowledgment, NotesTheRecordsOfTheMatchedSet) {
  x12::X12File part = ClaimPart();
  // ST is record 3: AK302 4 is the CLM (record 6), 5 the REF (record 7).
  const x12::X12File ack =
      LoadText({"ST*999*1", "AK1*HC*1003", "AK2*837*0001", "IK3*CLM*4**I6", "CTX*CLM01:PCN-77",
                "IK4*2*782*I12", "IK3*REF*5**8", "IK5*R*I5", "AK1*HC*9999", "AK2*837*0001",
                "IK3*BHT*2**8", "IK5*R*5", "SE*13*1"});
  const AckMatch m = ApplyAcknowledgment(part.list, ack.list);
  EXPECT_TRUE(m.found);
  EXPECT_EQ(m.control_number, "1003");
  EXPECT_EQ(m.summary, "Implementation One or More Segments in Error");
  // Three notes: the CLM segment, its IK4 element, and the REF segment. The CTX extends the CLM
  // note without being counted.
  EXPECT_EQ(m.notes, 3u);
  EXPECT_EQ(part.list.SegmentNote(6), "Implementation Dependent Segment Missing CLM01 PCN-77");
  EXPECT_EQ(part.list.ElementNote(6), "Implementation Pattern Match Failure");
  EXPECT_EQ(part.list.SegmentNote(7), "Segment has data element errors");
  EXPECT_EQ(part.list.SegmentNote(4), "");  // the other group's BHT error is not ours
}

// The cases cover: an AK5 verdict without a set error, an AK9 verdict without an AK5, a match
// through AK202 after a non-matching AK1, and a miss when neither AK102 nor AK202 is 1003.
TEST(ApplyAcknowledgment, VerdictsAndMisses) {
  struct Case {
    std::vector<std::string_view> ack;
    bool found;
    std::string summary;
  };
  const Case cases[] = {
      {{"ST*997*1", "AK1*HC*1003", "AK2*837*0001", "AK5*A", "AK9*A*1*1*1", "SE*6*1"},
       true,
       "Accepted Advised"},
      {{"ST*997*1", "AK1*HC*1003", "AK9*E*1*1*1", "SE*4*1"}, true, "Accepted with Errors"},
      {{"ST*997*1", "AK1*HC*55", "AK2*837*1003", "AK5*R*4", "SE*5*1"},
       true,
       "Segment count is off"},
      {{"ST*997*1", "AK1*HC*55", "AK2*837*0001", "AK5*R*4", "SE*5*1"},
       false,
       "The 997/999 for batch 1003 was not found in this file."},
  };
  for (const Case& c : cases) {
    x12::X12File part = ClaimPart();
    std::string bytes = testing::Interchange({});
    std::string body;
    for (std::string_view s : c.ack) body.append(s).append("~");
    bytes.insert(bytes.find("IEA*"), body);
    const x12::X12File ack = x12::LoadX12Bytes(bytes);
    const AckMatch m = ApplyAcknowledgment(part.list, ack.list);
    EXPECT_EQ(m.found, c.found) << c.summary;
    EXPECT_EQ(m.summary, c.summary);
  }
}

}  // namespace
}  // namespace ardentix::transactions
