/*
 * Checks the segment dump from raw fixture bytes through to its destinations. DumpLines is
 * compared line by line with the expected 80-column texts and error notes. DumpText and DumpPages
 * are checked on small hand-made line lists. RunSegmentDump is driven through a scripted ui that
 * clicks a button in "Send to:" and answers the file chooser. The run tests share one request
 * built on the LF-terminated fixture, with a temporary folder where the chooser starts, so each
 * destination can be compared with DumpText of the same bytes.
 */
#include "viewer/segment_dump.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/scripted.h"
#include "viewer/test_support.h"
#include "x12/parts.h"
#include "x12/test_support.h"

namespace ardentix::viewer {
namespace {

using ::testing::ElementsAre;
using testing::FixtureBytes;
using testing::ViewerFixture;

// Appends " |" to a line that ends a segment, so one ElementsAre checks both the text and the rule
// flag.
std::vector<std::string> Texts(const std::vector<DumpLine>& lines) {
  std::vector<std::string> out;
  for (const DumpLine& l : lines) out.push_back(l.text + (l.rule_after ? " |" : ""));
  return out;
}

TEST(SegmentDumpTest, LinesOfEightyWithTheNotesOfTheirSegments) {
  // A submitter name long enough to wrap: the notes further down must still
  // land under their own segments.
  std::string bytes = FixtureBytes("two_groups.x12");
  // Replacing the 12 characters of FIRST CLINIC with 90 makes that NM1 longer than 80, so it must
  // wrap over two lines.
  const std::string long_name(90, 'N');
  bytes.replace(bytes.find("FIRST CLINIC"), 12, long_name);
  x12::X12File f = x12::LoadX12Bytes(bytes);
  f.list.SetSegmentNote(10, "Unexpected segment");  // SBR*P
  f.list.SetElementNote(11, "Bad qualifier");       // NM1*IL
  f.list.SetSegmentNote(11, "Wrong loop");
  const std::vector<DumpLine> lines = DumpLines(bytes, '~', f.list);
  // The ISA is longer than 80, so it fills one whole line and spills onto a second line with its
  // terminator; both lines carry only the "    > " prefix.
  const std::string isa(f.list.Text(1));
  const std::string nm1 = "NM1*41*2*" + long_name + "*****46*S1~";
  std::vector<std::string> texts = Texts(lines);
  ASSERT_GE(texts.size(), 16u);
  // Only the first 16 lines, up to the notes of record 11, are compared.
  texts.resize(16);
  // Numbers count dump lines, not records: the wrapped NM1 takes 3> and 4>, so record 10 (SBR, 8
  // in the listing) shows as 9>. Record 11 carries both marks and prints its segment note before
  // its element note.
  EXPECT_THAT(
      texts,
      ElementsAre("    > " + isa.substr(0, 80), "    > " + isa.substr(80) + "~ |",
                  "    > GS*HC*SUBMITTER*RECEIVER*20230101*1200*1*X*005010X222A1~ |",
                  "1> ST*837*0001*005010X222A1~ |", "2> BHT*0019*00*B0001*20230101*1200*CH~ |",
                  // the line break after BHT's terminator counts as column 1
                  "3> " + nm1.substr(0, 79), "4> " + nm1.substr(79) + " |",
                  "5> NM1*40*2*RECEIVER PLAN*****46*R1~ |", "6> HL*1**20*1~ |",
                  "7> NM1*85*2*BILLING ONE*****XX*1234567893~ |", "8> HL*2*1*22*0~ |",
                  "*9> SBR*P*18*******CI~ |", "          - Segment Error : Unexpected segment",
                  "**10> NM1*IL*1*DOE*JOHN****MI*DOE1~ |", "          - Segment Error : Wrong loop",
                  "               - Element Error : Bad qualifier"));
  EXPECT_EQ(lines.back().text, "38> IEA*2*000000007~");
  // Every line gets CR LF, the last one too, whatever its rule flag.
  EXPECT_EQ(DumpText({{"a", true}, {"b", false}}), "a\r\nb\r\n");
}

TEST(SegmentDumpTest, NotesOfACutSetFindTheirSegmentsInTheFile) {
  const std::string bytes = FixtureBytes("two_groups.x12");
  const x12::X12File f = x12::LoadX12Bytes(bytes);
  x12::SegmentList second = x12::ExtractSet(f.list, 2);
  std::size_t sbr = 0;
  for (std::size_t i = 1; i <= second.size() && sbr == 0; ++i) {
    if (second.Text(i).starts_with("SBR*S")) sbr = i;
  }
  second.SetElementNote(sbr, "Invalid code");
  std::vector<std::string> flagged;
  for (const std::string& line : Texts(DumpLines(bytes, '~', second))) {
    // Keeps only marked lines and note lines, so no other segment may carry a mark.
    if (line.starts_with("*") || line.find(" Error : ") != std::string::npos) {
      flagged.push_back(line);
    }
  }
  EXPECT_THAT(flagged, ElementsAre("*25> SBR*S*18*******MB~ |",
                                   "               - Element Error : Invalid code"));
}

TEST(SegmentDumpTest, LineFeedAsTerminatorGivesOneSegmentALine) {
  const std::string bytes = FixtureBytes("lf_terminator.x12");
  const x12::X12File f = x12::LoadX12Bytes(bytes);
  ASSERT_EQ(f.list.delimiters().terminator, '\n');
  ASSERT_EQ(f.list.size(), 8u);
  const std::string isa(f.list.Text(1));
  // With LF as the terminator, the LF is dropped and no terminator shows, yet each segment still
  // ends its own line and gets a rule.
  EXPECT_THAT(
      Texts(DumpLines(bytes, '\n', f.list)),
      ElementsAre("    > " + isa.substr(0, 80), "    > " + isa.substr(80) + " |",
                  "    > GS*BE*SUBMITTER*RECEIVER*20230101*1200*9*X*005010X220A1 |",
                  "1> ST*834*0001*005010X220A1 |", "2> INS*Y*18*030 |", "3> NM1*IL*1*DOE*JOHN |",
                  "4> SE*4*0001 |", "5> GE*1*9 |", "6> IEA*1*000000009 |"));
  // A last segment without terminator ends with the file, and no rule.
  EXPECT_THAT(Texts(DumpLines("ST*1~SE*2", '~', f.list)),
              ElementsAre("    > ST*1~ |", "    > SE*2"));
  // Empty bytes give no lines at all.
  EXPECT_TRUE(DumpLines("", '~', f.list).empty());
}

TEST(SegmentDumpTest, PrintedPagesCarryHeadersRulesAndFooters) {
  std::vector<DumpLine> lines;
  // 32 lines with every second one ending a segment: each pair and its rule take three rows, so 15
  // pairs fill rows 7 to 51 and L31 opens page 2.
  for (int k = 1; k <= 32; ++k) lines.push_back({"L" + std::to_string(k), k % 2 == 0});
  const std::vector<PrintPage> pages = DumpPages(lines, "/data/claims.x12", "05/04/12", "07:05:09");
  ASSERT_EQ(pages.size(), 2u);
  auto at = [](const PrintPage& page, int row, int column) {
    for (const PrintText& t : page.texts) {
      if (t.row == row && t.column == column) return t.text;
    }
    return std::string("<none>");
  };
  const PrintPage& first = pages[0];
  EXPECT_EQ(at(first, 0, 0), "ANSI X12 837 File Printing (80 column segment dump)");
  EXPECT_EQ(at(first, 1, 52), "      Page :  1");
  EXPECT_EQ(at(first, 2, 0), "  File : /data/claims.x12");
  EXPECT_EQ(at(first, 2, 52), "Print Time : 07:05:09");
  EXPECT_EQ(at(first, 3, 52), "Print Date : 05/04/12");
  EXPECT_EQ(at(first, 4, 0), std::string(80, '='));
  EXPECT_EQ(at(first, 7, 0), "L1");
  EXPECT_EQ(at(first, 8, 0), "L2");
  EXPECT_EQ(at(first, 9, 0), std::string(80, '-'));
  // Rows 7 to 50 hold 30 lines (every second one ruled); a rule may take
  // row 51.
  EXPECT_EQ(at(first, 50, 0), "L30");
  EXPECT_EQ(at(first, 51, 0), std::string(80, '-'));
  EXPECT_EQ(at(first, 55, 0), std::string(80, '='));
  EXPECT_EQ(at(first, 56, 50), "Continued on next page.");
  EXPECT_EQ(at(pages[1], 1, 52), "      Page :  2");
  EXPECT_EQ(at(pages[1], 7, 0), "L31");
  EXPECT_EQ(at(pages[1], 9, 0), std::string(80, '-'));
  EXPECT_EQ(at(pages[1], 56, 50), "End of X12 File Printing.");
}

class SegmentDumpRunTest : public ::testing::Test {
 protected:
  SegmentDumpRunTest() : file_(testing::LoadFixture("lf_terminator.x12")) {
    request_.file_name = ViewerFixture("lf_terminator.x12").string();
    request_.list = &file_.list;
    request_.terminator = '\n';
    request_.dialog_folder = dir_.path().string();
    request_.now = 0;
  }
  // The body the file and the clipboard must hold: DumpText of the same bytes, terminator and
  // list.
  std::string Expected() const {
    return DumpText(DumpLines(FixtureBytes("lf_terminator.x12"), '\n', file_.list));
  }
  // Scripts the next dialog to click the named button; Fire must report the click handled.
  void Send(const char* button) {
    ui_.PlayDialog([button](ui::Dialog& d) { EXPECT_TRUE(d.Fire(ui::Event::Click(button))); });
  }
  x12::X12File file_;
  x12::testing::TempDir dir_;
  DumpRequest request_;
  ui::ScriptedUi ui_;
};

TEST_F(SegmentDumpRunTest, FileAndClipboardGetTheLines) {
  Send("file");
  ui_.ChooseFileResult((dir_ / "dump.txt").string());
  RunSegmentDump(ui_, request_);
  ASSERT_EQ(ui_.file_choosers().size(), 1u);
  EXPECT_EQ(ui_.file_choosers()[0].title, "Destination File");
  EXPECT_EQ(ui_.file_choosers()[0].default_name, "x12data.txt");
  EXPECT_EQ(ui_.file_choosers()[0].folder, dir_.path().string());
  EXPECT_EQ(x12::testing::ReadBytes(dir_ / "dump.txt"), Expected());

  Send("clipboard");
  RunSegmentDump(ui_, request_);
  EXPECT_EQ(ui_.Clipboard(), Expected());
  EXPECT_EQ(ui_.opened().back().title, "Send to:");
}

TEST_F(SegmentDumpRunTest, PrinterGetsThePagesInAPreview) {
  std::vector<PrintJob> jobs;
  request_.printer = [&jobs](const PrintJob& job) {
    jobs.push_back(job);
    return true;
  };
  Send("printer");
  RunSegmentDump(ui_, request_);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].title, "Preview X12 File.");
  EXPECT_EQ(jobs[0].pages.size(), 1u);
  EXPECT_TRUE(ui_.HasLine("notice: Print X12 File....: Printing X12 File ...."))
      << ui_.transcript().back();

  // Without a printer the dump ends quietly.
  request_.printer = nullptr;
  Send("printer");
  RunSegmentDump(ui_, request_);
  // The recording lambda was replaced by an empty printer, so it receives no second job.
  EXPECT_EQ(jobs.size(), 1u);
}

TEST_F(SegmentDumpRunTest, CancelAndFailuresWriteNothing) {
  Send("cancel");
  RunSegmentDump(ui_, request_);
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::CloseBox()); });
  RunSegmentDump(ui_, request_);
  Send("file");
  ui_.ChooseFileResult(std::nullopt);
  RunSegmentDump(ui_, request_);
  // Only the run that chose "file" reached the chooser; ScriptDone shows that every scripted
  // dialog and answer was used.
  EXPECT_EQ(ui_.file_choosers().size(), 1u);
  EXPECT_TRUE(ui_.ScriptDone());

  // A destination that cannot be written is reported.
  const std::string target = (dir_ / "missing" / "dump.txt").string();
  Send("file");
  ui_.ChooseFileResult(target);
  RunSegmentDump(ui_, request_);
  // A folder that does not exist cannot be opened for writing, so the message carries the error
  // number and the path.
  EXPECT_TRUE(ui_.HasLine("message: Destination File: Cfile <ERROR> FC-Open # 2 " + target))
      << ui_.transcript().back();
}

}  // namespace
}  // namespace ardentix::viewer
