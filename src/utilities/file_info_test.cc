/*
 * Checks the X12 file information pass in three ways: through its text form, through its window,
 * and through the INFO type word. Fixture bytes are written into temporary folders. Each is run
 * through WriteFileInfo and compared line by line with the expected tree and figures. The window
 * tests drive a scripted UI: they set the chooser's answer before each "select" click, then read
 * the labels and call the tree source directly. The file is deleted partway through to show which
 * nodes need the file. The last test runs INFO through RunWord on a folder and on single files and
 * checks the status, the steps and the printed text.
 */
#include "utilities/file_info.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "ui/headless.h"
#include "ui/scripted.h"
#include "utilities/test_support.h"

namespace ardentix::utilities {
namespace {

using namespace testing;

// Splits on '\n' and drops only one trailing empty piece, since every written line ends in "\n".
// For example, "a\nb\n" gives {"a", "b"}, while an empty line inside the text (the one between two
// files of a folder) stays.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : SplitPieces(text, '\n')) lines.emplace_back(line);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The text form of a file without its first line (the file name).
std::vector<std::string> InfoLines(const fs::path& file, InfoScan* scan = nullptr) {
  std::ostringstream out;
  const InfoScan s = WriteFileInfo(file, out);
  // Copies the scan out so a test can check messages and figures alongside the printed text.
  if (scan != nullptr) *scan = s;
  std::vector<std::string> lines = Lines(out.str());
  // The first printed line is always the root, the file name, so it is checked and removed; the
  // expected tables then begin at the first indented level.
  EXPECT_FALSE(lines.empty());
  if (!lines.empty()) {
    EXPECT_EQ(lines.front(), file.string());
    lines.erase(lines.begin());
  }
  return lines;
}

using V = std::vector<std::string>;

const V kTwoClaims = {
    "  INTERCHANGE CONTROL HEADER          1",
    "  ISA",
    "    Batch",
    "    ST_         1",
    "      Subscriber",
    "      SBR",
    "        CLM CLM",
    "        CLM PATACCT1",
    "        CLM 100.00",
    "        CLM ",
    "        CLM ",
    "        CLM 11:B:1",
    "        CLM Y",
    "        CLM A",
    "        CLM Y",
    "        CLM Y",
    "        100.00",
    "        CLM CLM",
    "        CLM PATACCT2",
    "        CLM 50.50",
    "        CLM ",
    "        CLM ",
    "        CLM 11:B:1",
    "        CLM Y",
    "        CLM A",
    "        CLM Y",
    "        CLM Y",
    "        50.50",
    "    SE",
    "  IEA",
    "Batches: 1",
    "Claims: 2",
    "CLM Total: 150.50",
    "SL Total: 150.50",
};

// Putting CR LF after every terminator must change nothing in the tree or the figures.
TEST(FileInfo, TwoClaimsGiveTheirTreeAndFiguresWithOrWithoutLineBreaks) {
  TempDir folder;
  const std::string bytes = ReadBytes(DeidFixture("info_two_claims.x12"));
  const fs::path plain = folder.Write("plain.x12", bytes);
  const fs::path broken = folder.Write("crlf.x12", ReplaceAll(bytes, "~", "~\r\n"));
  EXPECT_EQ(InfoLines(plain), kTwoClaims);
  EXPECT_EQ(InfoLines(broken), kTwoClaims);
}

TEST(FileInfo, RulesOnSmallFiles) {
  const std::string env = Header() + "GS*HC*S*R*20230101*1200*1*X*005010X222A1~";
  const std::string end = "GE*1*1~IEA*1*000000001~";
  // One small file and the text expected below its root; `Header()` and the GS segment in `env`
  // open an interchange and a group without adding nodes of their own.
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;  // the tree below the root, then the figures
  };
  // Worked cases. A second ISA while one is open adds no interchange nodes, so both sets go under
  // the first ISA and Batches is 2. Lower-case identifiers match no rule, so only the zero figures
  // print. For the institutional and dental case, CLM02 gives 10.5 + 1 = 11.50 and SV203 + SV302
  // give 7.25 + 3.25 = 10.50; claim nodes keep "10.5" as written while the figures print two
  // decimals. After IEA, the set "ST_ 2" goes under the root.
  const Case cases[] = {
      {"a remittance has no claims",
       env + "ST*835*0001~BPR*I*100*C~CLP*ACCT1*1*100*80~SVC*HC:99213*100*80~SE*5*0001~" + end,
       R"(  INTERCHANGE CONTROL HEADER          1
  ISA
    Batch
    ST_         1
    SE
  IEA
Batches: 1
Claims: 0
CLM Total: 0.00
SL Total: 0.00
)"},
      {"a second header before the first ends makes no nodes",
       env + "ST*837*1~SE*2*1~" + Header() + "ST*837*2~SE*2*2~" + end,
       R"(  INTERCHANGE CONTROL HEADER          1
  ISA
    Batch
    ST_         1
    SE
    Batch
    ST_         2
    SE
  IEA
Batches: 2
Claims: 0
CLM Total: 0.00
SL Total: 0.00
)"},
      {"identifiers in small letters are not recognised",
       "isa*00*          *00*          *zz*s              *zz*r              *230101*1200*^*00501*"
       "000000001*0*p*:~st*837*1~clm*a*10~se*3*1~iea*1*1~",
       R"(Batches: 0
Claims: 0
CLM Total: 0.00
SL Total: 0.00
)"},
      // The subscriber's claims, then an other-subscriber loop (no nodes),
      // then a patient level whose claims go under the subscriber before it.
      {"institutional and dental lines, another subscriber loop, a patient level",
       env +
           "ST*837*1~HL*1**20*1~HL*2*1*22*1~SBR*P~CLM*A*10.5~SV2*0450*HC:1*7.25~SBR*S~"
           "HL*3*2*23*0~CLM*B*1~SV3*AD:D0120*3.25~SE*10*1~" +
           end,
       R"(  INTERCHANGE CONTROL HEADER          1
  ISA
    Batch
    ST_         1
      Subscriber
      SBR
        CLM CLM
        CLM A
        CLM 10.5
        10.5
        CLM CLM
        CLM B
        CLM 1
        1
    SE
  IEA
Batches: 1
Claims: 2
CLM Total: 11.50
SL Total: 10.50
)"},
      {"a claim before any subscriber goes under its set", env + "ST*837*1~CLM*A*1~SE*3*1~" + end,
       R"(  INTERCHANGE CONTROL HEADER          1
  ISA
    Batch
    ST_         1
      CLM CLM
      CLM A
      CLM 1
      1
    SE
  IEA
Batches: 1
Claims: 1
CLM Total: 1.00
SL Total: 0.00
)"},
      // Nodes whose parent has ended go under the nearest open one, so the
      // tree keeps the order of the file.
      {"segments after their set and interchange ended",
       env + "ST*837*1~SE*2*1~HL*1**22*0~SBR*P~CLM*A*2~GE*1*1~IEA*1*1~ST*837*2~CLM*B*3~",
       R"(  INTERCHANGE CONTROL HEADER          1
  ISA
    Batch
    ST_         1
    SE
    Subscriber
    SBR
      CLM CLM
      CLM A
      CLM 2
      2
  IEA
  Batch
  ST_         2
    CLM CLM
    CLM B
    CLM 3
    3
Batches: 2
Claims: 2
CLM Total: 5.00
SL Total: 0.00
)"},
      {"a second interchange with other delimiters",
       env + "ST*837*1~HL*1**22*0~SBR*P~CLM*A*2~SE*5*1~" + end + "\n" + Header('|', '>', '!') +
           "ST|837|2!HL|1||22|0!SBR|P!CLM|B|3!SV1|HC>1|3!SE|6|2!IEA|1|000000002!",
       R"(  INTERCHANGE CONTROL HEADER          1
  ISA
    Batch
    ST_         1
      Subscriber
      SBR
        CLM CLM
        CLM A
        CLM 2
        2
    SE
  IEA
  INTERCHANGE CONTROL HEADER          2
  ISA
    Batch
    ST_         2
      Subscriber
      SBR
        CLM CLM
        CLM B
        CLM 3
        3
    SE
  IEA
Batches: 2
Claims: 2
CLM Total: 5.00
SL Total: 3.00
)"},
  };
  // Each case gets its own folder, and SCOPED_TRACE names the case on failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const fs::path file = folder.Write("in.x12", c.bytes);
    EXPECT_EQ(InfoLines(file), Lines(c.text));
  }
}

TEST(FileInfo, ASegmentWithoutTerminatorIsReportedAndSkipped) {
  TempDir folder;
  const std::string head = Header() + "ST*837*1~HL*1**22*0~SBR*P~";
  // The NTE segment holds 1 << 20 letters with no terminator, which exceeds the 1 MiB limit; the
  // scan resumes at the "~" after it.
  const fs::path file = folder.Write("long.x12", head + "NTE*ADD*" + std::string(1 << 20, 'a') +
                                                     "~CLM*A*2~SV1*HC:1*2~SE*6*1~IEA*1*1~");
  InfoScan scan;
  const V lines = InfoLines(file, &scan);
  ASSERT_EQ(scan.messages.size(), 1u);
  // The reported byte is head.size(), where the NTE segment starts.
  EXPECT_EQ(scan.messages[0], "No segment terminator within 1 MiB after byte " +
                                  std::to_string(head.size()) +
                                  "; the bytes up to the next terminator are skipped");
  // The CLM and SV1 after the skipped bytes still count: one claim and a line total of 2.
  EXPECT_EQ(scan.figures.claims, 1u);
  EXPECT_EQ(scan.figures.line_total, Decimal::FromInteger(2));
  EXPECT_EQ(lines.back(), "SL Total: 2.00");
}

TEST(FileInfo, TheWindowShowsTheSameTreeAndReadsClaimsOnlyWhenOpened) {
  TempDir folder;
  const fs::path file = folder.Write("claims.x12", ReadBytes(DeidFixture("info_two_claims.x12")));
  ui::ScriptedUi ui;
  std::vector<std::string> titles;
  auto dialog = BuildFileInfoDialog(ui, folder.path(),
                                    [&](const std::string& text) { titles.push_back(text); });
  EXPECT_EQ(dialog->title(), "X12 File Information");
  EXPECT_EQ(dialog->Text("select"), "Select a File");
  EXPECT_EQ(dialog->Text("exit"), "Exit");
  EXPECT_EQ(dialog->Text("batches_caption"), "Batches: ");
  EXPECT_EQ(dialog->Text("sl_total_caption"), "SL Total: ");

  // Cancelling the chooser leaves one root node with an empty text.
  ui.ChooseFileResult(std::nullopt);
  ASSERT_TRUE(dialog->Fire(ui::Event::Click("select")));
  EXPECT_EQ(ui::TreeLines(dialog->At("tree")), V{""});
  EXPECT_EQ(dialog->Text("claims"), "0");
  EXPECT_EQ(dialog->Text("clm_total"), "0.00");

  ui.ChooseFileResult(file.string());
  ASSERT_TRUE(dialog->Fire(ui::Event::Click("select")));
  EXPECT_TRUE(ui.HasLine("meter open: Parsing File " + file.string() + " | Please Wait.."));
  EXPECT_TRUE(ui.HasLine("meter percent: 100"));
  EXPECT_EQ(dialog->Text("batches"), "1");
  EXPECT_EQ(dialog->Text("claims"), "2");
  EXPECT_EQ(dialog->Text("clm_total"), "150.50");
  EXPECT_EQ(dialog->Text("sl_total"), "150.50");
  V expected{file.string()};
  // The window tree matches the text form without its last four lines, because the figures go to
  // the labels instead.
  expected.insert(expected.end(), kTwoClaims.begin(), kTwoClaims.end() - 4);
  EXPECT_EQ(ui::TreeLines(dialog->At("tree")), expected);

  // The root and the interchange show opened; a claim's nodes come from
  // the file only when their subscriber is opened.
  const ui::TreeSource& source = dialog->At("tree").tree_source;
  // Tree shape: source(0) gives the root, whose children are the interchange, "ISA" and "IEA".
  // Under "ISA", set[1] is "ST_"; its children are "Subscriber" and "SBR".
  const std::vector<ui::TreeItem> top = source(0);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_TRUE(top[0].expanded);
  const std::vector<ui::TreeItem> root = source(top[0].id);
  ASSERT_EQ(root.size(), 3u);
  EXPECT_TRUE(root[1].expanded);
  const std::vector<ui::TreeItem> set = source(root[1].id);
  const std::vector<ui::TreeItem> subscriber = source(set[1].id);
  ASSERT_EQ(subscriber.size(), 2u);
  EXPECT_EQ(subscriber[1].text, "SBR");
  // With the file gone, envelope nodes still list from memory. Opening "SBR" reads the claims
  // again and now gives two items, the first carrying the read error.
  fs::remove(file);
  EXPECT_EQ(source(root[1].id).size(), 3u);  // envelope nodes need no reading
  const std::vector<ui::TreeItem> claims = source(subscriber[1].id);
  ASSERT_EQ(claims.size(), 2u);
  EXPECT_TRUE(claims[0].text.starts_with("Cfile <ERROR> FC-Fread #")) << claims[0].text;

  // Selecting a node passes its text to `on_select`; "exit" then closes with result 0.
  ASSERT_TRUE(dialog->Fire(ui::Event::Select("tree", -1, "ST_         1")));
  EXPECT_EQ(titles, V{"ST_         1"});
  ASSERT_TRUE(dialog->Fire(ui::Event::Click("exit")));
  EXPECT_TRUE(dialog->closed());
  EXPECT_EQ(dialog->result(), 0);
}

TEST(FileInfo, AFileThatCannotBeOpenedCountsAsEmpty) {
  TempDir folder;
  ui::ScriptedUi ui;
  auto dialog = BuildFileInfoDialog(ui, folder.path());
  // A folder cannot be opened as a file: a message is shown, the tree keeps just the root with the
  // chosen path, and the figures stay 0.
  ui.ChooseFileResult(folder.path().string());  // a folder
  ASSERT_TRUE(dialog->Fire(ui::Event::Click("select")));
  EXPECT_TRUE(ui.HasLine("message: X12 File Information: Cfile <ERROR> FC-Open #21"));
  EXPECT_EQ(ui::TreeLines(dialog->At("tree")), V{folder.path().string()});
  EXPECT_EQ(dialog->Text("batches"), "0");
}

// The type word INFO through the parse driver.
TEST(FileInfo, CommandLineListsEveryFileOfAFolder) {
  // Status 3 comes from c.txt, while both X12 files still print: a first, then b, separated by an
  // empty line, and nothing is created.
  TempDir folder, work;
  const fs::path a = folder.Write("a.x12", ReadBytes(DeidFixture("info_two_claims.x12")));
  const fs::path b = folder.Write("b.x12", Header() + "ST*835*1~SE*2*1~IEA*1*1~");
  const fs::path text = folder.Write("c.txt", "notes");
  ui::HeadlessUi ui(nullptr);
  std::ostringstream out;
  const WordRun r = RunWord(ui, work.path(), "INFO", folder.path().string(), "", "", &out);
  EXPECT_EQ(r.status, 3);  // c.txt is not an X12 file
  for (const std::string& line :
       {std::string(" - Parse INFO."), " - Information : " + a.string(),
        " - Information : " + b.string(), " - Not an X12 file : " + text.string()}) {
    EXPECT_TRUE(HasStep(r.steps, line)) << line;
  }
  EXPECT_TRUE(r.created.empty());
  V expected{a.string()};
  expected.insert(expected.end(), kTwoClaims.begin(), kTwoClaims.end());
  expected.insert(expected.end(), {"", b.string(), "  INTERCHANGE CONTROL HEADER          1",
                                   "  ISA", "    Batch", "    ST_         1", "    SE", "  IEA",
                                   "Batches: 1", "Claims: 0", "CLM Total: 0.00", "SL Total: 0.00"});
  EXPECT_EQ(Lines(out.str()), expected);

  std::ostringstream single;
  // A single file gives status 0 and prints its name then its tree; a missing path gives 3.
  EXPECT_EQ(RunWord(ui, work.path(), "INFO", b.string(), "", "", &single).status, 0);
  EXPECT_TRUE(single.str().starts_with(b.string() + "\n  INTERCHANGE")) << single.str();
  EXPECT_EQ(
      RunWord(ui, work.path(), "INFO", (folder.path() / "gone").string(), "", "", &single).status,
      3);
  // A run without a standard output (the parse dialog's) cannot print.
  const WordRun none = RunWord(ui, work.path(), "INFO", b.string());
  EXPECT_EQ(none.status, 3);
  EXPECT_TRUE(HasStep(none.steps,
                      " - INFO Not Created INFO prints on standard output, which this run does "
                      "not have"));
}

}  // namespace
}  // namespace ardentix::utilities
