/*
 * Exercises the de-identifier from the output file name up to the command-line word. It checks
 * masking of whole files, including several interchanges that each use their own delimiters and
 * bytes after the last terminator. It checks that files which cannot be split into segments safely
 * are refused and leave no output. The interactive menu flow is checked through a scripted UI
 * transcript, and the DEID word through the parse driver. Each test works in TempDir folders and
 * compares file bytes, folder listings, permission bits, transcripts and logged steps.
 */
#include "utilities/deid.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "ui/headless.h"
#include "ui/scripted.h"
#include "utilities/test_support.h"

namespace ardentix::utilities {
namespace {

using namespace testing;

// A functional group with one transaction that the tests put after Header(). Most tests then
// append an IEA. Its name, member and address elements are what the masking tests expect to become
// X's and zeros.
const std::string kBody =
    "GS*HC*SUBMITTER*RECEIVER*20230101*1200*1*X*005010X222A1~ST*837*0001~"
    "NM1*IL*1*HOLMES*SHERLOCK****MI*MEM1001~N3*221B BAKER ST~SE*4*0001~GE*1*1~";

// Returns 0 when stat fails, so a missing output makes the mode comparisons fail rather than
// reading garbage.
unsigned Mode(const fs::path& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The output name is "DI_" plus the source's file name with ASCII letters upper-cased, while the
// folder keeps its case. For example, "/Data/In/Claims.x12" gives "/Data/In/DI_CLAIMS.X12". The
// byte \xFC passes through unchanged. A bare name stays folderless, and a given folder replaces
// the source's own.
TEST(Deid, OutputNamesKeepTheFolderAsGiven) {
  struct Case {
    const char* source;
    const char* folder;
    const char* output;
  };
  const Case cases[] = {
      {"/data/in/claims.x12", "", "/data/in/DI_CLAIMS.X12"},
      {"/Data/In/Claims.x12", "", "/Data/In/DI_CLAIMS.X12"},
      {"in/m\xFCller_1.x12", "", "in/DI_M\xFCLLER_1.X12"},
      {"claims.x12", "", "DI_CLAIMS.X12"},
      {"/claims.x12", "", "/DI_CLAIMS.X12"},
      {"/data/in/claims.x12", "/Out/Masked", "/Out/Masked/DI_CLAIMS.X12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DeidOutputPath(c.source, c.folder), fs::path(c.output)) << c.source;
  }
}

// The copy must match the expected fixture byte for byte. Only the output may be left in the
// folder, and a new output gets mode 0600. The progress callback must end at 100.
TEST(Deid, CopyOfAFileWithLineBreaksMatchesItsFixture) {
  TempDir folder;
  const fs::path output = folder.path() / "DI_OUT.X12";
  std::vector<int> percents;
  const DeidOutcome outcome = DeidentifyFile(DeidFixture("deid_837p_crlf.x12"), output,
                                             [&](int p) { percents.push_back(p); });
  ASSERT_TRUE(outcome.written()) << outcome.message;
  EXPECT_EQ(ReadBytes(output), ReadBytes(DeidFixture("deid_837p_crlf.expected.x12")));
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"DI_OUT.X12"});
  EXPECT_EQ(Mode(output), 0600u);
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  // Replacing an output keeps its mode.
  ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
  ASSERT_TRUE(DeidentifyFile(DeidFixture("deid_837p_crlf.x12"), output).written());
  EXPECT_EQ(Mode(output), 0640u);
}

// Header() is 106 bytes, so the body starts at byte 106. In "a segment without identifier",
// "GS*HC~" ends at 112, where "*ROE" begins. bad_terminator overwrites the header's last byte, its
// terminator. For each case, the earlier output must stay unchanged and no other file may appear.
TEST(Deid, FilesThatCannotBeCutSafelyAreRefusedAndNothingIsWritten) {
  const std::string good = Header();
  std::string bad_terminator = good;
  bad_terminator.back() = 'G';
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      // ISA16 followed by ">" and then "~": ">" is taken for the terminator,
      // and what follows does not begin with a segment identifier.
      {"misdetected terminator", good.substr(0, 105) + ">~" + kBody,
       "the text after the last segment terminator (at byte 106) does not begin with a segment "
       "identifier"},
      {"text before the header", "Claims of January\r\n" + good + kBody,
       "it does not begin with an interchange header (ISA)"},
      {"a letter where the terminator belongs", bad_terminator + "S" + kBody,
       "the interchange header at byte 0 has no usable segment terminator"},
      {"a header run into the last segment",
       good + kBody + "IEA*1*000000001" + Header('*', ':', '~') + kBody,
       "an interchange header is run into the segment at byte"},
      {"a header of other delimiters run into a segment",
       good + kBody + "IEA*1*000000001" + Header('|', '>', '!') + "GS|HC!",
       "an interchange header is run into the segment at byte"},
      {"no terminator within a MiB", good + "NTE*ADD*" + std::string(1 << 20, 'a'),
       "no segment terminator within 1 MiB after byte 106"},
      {"a segment without identifier", good + "GS*HC~*ROE*JANE~",
       "the segment at byte 112 does not begin with a segment identifier"},
      {"text after the last terminator that is not a segment", good + kBody + "Dr Watson, 221B",
       "the text after the last segment terminator (at byte"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const fs::path source = folder.Write("in.x12", c.bytes);
    const fs::path output = folder.Write("DI_IN.X12", "an earlier copy");
    const DeidOutcome outcome = DeidentifyFile(source, output);
    EXPECT_EQ(outcome.status, DeidOutcome::Status::kRefused);
    EXPECT_NE(outcome.message.find(c.reason), std::string::npos) << outcome.message;
    EXPECT_TRUE(outcome.message.starts_with(source.string() + " was not de-identified: "));
    EXPECT_EQ(ReadBytes(output), "an earlier copy");
    EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"DI_IN.X12", "in.x12"}));
  }
}

// The second interchange uses '|', '>' and '!'. The copy has the same size as the source, so
// masking keeps lengths. Letters become X and digits 0, as in MEM1001 becoming XXX0000. The birth
// date keeps its year and becomes 19810101, and the "~\n" between interchanges survives.
TEST(Deid, EveryInterchangeIsMaskedWithItsOwnDelimiters) {
  TempDir folder;
  const std::string second = Header('|', '>', '!') +
                             "GS|HC|S|R|20230101|1200|2|X|005010X222A1!"
                             "NM1|IL|1|ROE|JANE||||MI|MEM2002!DMG|D8|19810214|F!GE|1|2!"
                             "IEA|1|000000002!";
  const fs::path source = folder.Write("two.x12", Header() + kBody + "IEA*1*000000001~\n" + second);
  const fs::path output = folder.path() / "DI_TWO.X12";
  ASSERT_TRUE(DeidentifyFile(source, output).written());
  const std::string copy = ReadBytes(output);
  EXPECT_EQ(copy.size(), fs::file_size(source));
  EXPECT_NE(copy.find("NM1*IL*1*XXXXXX*XXXXXXXX****MI*XXX0000~"), std::string::npos);
  EXPECT_NE(copy.find("NM1|IL|1|XXX|XXXX||||MI|XXX0000!DMG|D8|19810101|F!"), std::string::npos);
  EXPECT_NE(copy.find("~\n" + Header('|', '>', '!')), std::string::npos);
}

// The unterminated IEA at the end is still masked with the same rules, letters to X and digits to
// 0. The separators and the CRLF are kept.
TEST(Deid, BytesAfterTheLastTerminatorAreMasked) {
  TempDir folder;
  const fs::path source = folder.Write("tail.x12", Header() + kBody + "IEA*1*000000001\r\n");
  const fs::path output = folder.path() / "DI_TAIL.X12";
  ASSERT_TRUE(DeidentifyFile(source, output).written());
  const std::string copy = ReadBytes(output);
  EXPECT_TRUE(copy.ends_with("GE*1*1~XXX*0*000000000\r\n")) << copy;
}

// Checks RunDeidentifier against the scripted transcript. Cancelling gives kMissing with only the
// chooser line, and the chooser uses mask "*.*" in the given folder. A new output runs from meter
// open to percent 100 and close. For an existing output, the question's answer decides between
// kDeclined and replacement. A refused file is shown in a message box and writes nothing.
TEST(Deid, TheMenuItemChoosesAsksAndReports) {
  TempDir folder;
  const fs::path source = folder.Write("claims.x12", Header() + kBody + "IEA*1*000000001~");
  const fs::path output = folder.path() / "DI_CLAIMS.X12";
  const std::string chooser = "file chooser: Select X12 File: " + source.string();
  const std::string meter = "meter open: Parsing File " + source.string() + " | Please Wait..";
  const std::string question =
      "question: WARNING File Exists: Replace " + output.string() + "? -> ";

  // Cancelling the chooser does nothing.
  {
    ui::ScriptedUi ui;
    ui.ChooseFileResult(std::nullopt);
    EXPECT_EQ(RunDeidentifier(ui, folder.path()).status, DeidOutcome::Status::kMissing);
    EXPECT_EQ(ui.transcript(), std::vector<std::string>{"file chooser: Select X12 File: (cancel)"});
    ASSERT_EQ(ui.file_choosers().size(), 1u);
    EXPECT_EQ(ui.file_choosers()[0].masks, std::vector<std::string>{"*.*"});
    EXPECT_EQ(ui.file_choosers()[0].folder, folder.path().string());
  }
  // A new output is written under the meter, without a question.
  {
    ui::ScriptedUi ui;
    ui.ChooseFileResult(source.string());
    EXPECT_TRUE(RunDeidentifier(ui, folder.path()).written());
    const std::vector<std::string>& t = ui.transcript();
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0], chooser);
    EXPECT_EQ(t[1], meter);
    EXPECT_EQ(t[t.size() - 2], "meter percent: 100");
    EXPECT_EQ(t.back(), "meter close");
    EXPECT_NE(ReadBytes(output).find("XXXXXX*XXXXXXXX"), std::string::npos);
  }
  // An existing output: No keeps it, Yes replaces it.
  WriteWholeFile(output, "kept");
  {
    ui::ScriptedUi ui;
    ui.ChooseFileResult(source.string());
    ui.AnswerYesNo(false);
    EXPECT_EQ(RunDeidentifier(ui, folder.path()).status, DeidOutcome::Status::kDeclined);
    EXPECT_EQ(ui.transcript(),
              (std::vector<std::string>{chooser, meter, question + "No", "meter close"}));
    EXPECT_EQ(ReadBytes(output), "kept");
  }
  {
    ui::ScriptedUi ui;
    ui.ChooseFileResult(source.string());
    ui.AnswerYesNo(true);
    EXPECT_TRUE(RunDeidentifier(ui, folder.path()).written());
    EXPECT_TRUE(ui.HasLine(question + "Yes"));
    EXPECT_NE(ReadBytes(output).find("XXXXXX*XXXXXXXX"), std::string::npos);
  }
  // A refused file is reported in a message box.
  {
    const fs::path text = folder.Write("notes.txt", "Dr Watson\r\n");
    ui::ScriptedUi ui;
    ui.ChooseFileResult(text.string());
    EXPECT_EQ(RunDeidentifier(ui, folder.path()).status, DeidOutcome::Status::kRefused);
    EXPECT_TRUE(ui.HasLine("message: X12 File De-Identifier: " + text.string() +
                           " was not de-identified: it does not begin with an interchange "
                           "header (ISA)"));
    EXPECT_FALSE(FileExists(folder.path() / "DI_NOTES.TXT"));
  }
  // A missing source ends without a message.
  {
    ui::ScriptedUi ui;
    ui.ChooseFileResult((folder.path() / "gone.x12").string());
    EXPECT_EQ(RunDeidentifier(ui, folder.path()).status, DeidOutcome::Status::kMissing);
    EXPECT_EQ(ui.transcript().size(), 3u);  // chooser, meter open, meter close
  }
}

// The type word DEID through the parse driver.
TEST(Deid, CommandLineRunsOverAFolder) {
  TempDir in, out, work;
  in.Write("a.x12", Header() + kBody + "IEA*1*000000001~");
  in.Write("B.x12", Header() + kBody + "IEA*1*000000001~");
  in.Write("readme.txt", "not X12");
  const std::string a = (out.path() / "DI_A.X12").string();
  const std::string b = (out.path() / "DI_B.X12").string();
  const std::string readme = (in.path() / "readme.txt").string();
  ui::HeadlessUi ui(nullptr);

  WordRun r = RunWord(ui, work.path(), "DEID", in.path().string(), out.path().string());
  EXPECT_EQ(r.status, 3);  // the text file was not processed
  EXPECT_EQ(r.created, (std::vector<std::string>{a, b}));
  EXPECT_TRUE(HasStep(r.steps, " - Parse DEID."));
  for (const std::string& line :
       {" - Created " + a, " - Created " + b, " - Not an X12 file : " + readme}) {
    EXPECT_TRUE(HasStep(r.steps, line)) << line;
  }
  EXPECT_EQ(Names(out.path()), (std::vector<std::string>{"DI_A.X12", "DI_B.X12"}));
  // The output names of a folder run are not the driver's base names.
  for (const std::string& line : r.steps) EXPECT_EQ(line.find("Output Name"), std::string::npos);

  // Again without OW: the question takes its default (No), nothing is replaced.
  WriteWholeFile(a, "kept");
  // Without OW, the existing DI_A.X12 is kept and the declined reason is logged. Status 3 is
  // returned even though no other file failed.
  r = RunWord(ui, work.path(), "DEID", (in.path() / "a.x12").string(), out.path().string());
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.created.empty());
  EXPECT_TRUE(HasStep(r.steps, " - DEID Not Created " + a +
                                   " : the output exists and was not replaced (OW replaces it)"));
  EXPECT_EQ(ReadBytes(a), "kept");

  // With OW it is replaced; beside the source when no destination is given.
  r = RunWord(ui, work.path(), "DEID", (in.path() / "a.x12").string(), "", "OW");
  EXPECT_EQ(r.status, 0);
  const std::string beside = (in.path() / "DI_A.X12").string();
  EXPECT_EQ(r.created, std::vector<std::string>{beside});
  EXPECT_NE(ReadBytes(beside).find("XXXXXX*XXXXXXXX"), std::string::npos);

  // A single file that is not X12 is refused and nothing is written.
  r = RunWord(ui, work.path(), "DEID", readme, "", "OW");
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(HasStep(r.steps, " - Not an X12 file : " + readme));
  EXPECT_FALSE(FileExists(in.path() / "DI_README.TXT"));

  // An X12 file that cannot be cut safely is refused with its reason.
  const std::string bad = in.Write("bad.x12", Header().substr(0, 105) + ">~" + kBody).string();
  r = RunWord(ui, work.path(), "DEID", bad, "", "OW");
  EXPECT_EQ(r.status, 3);
  const std::string refused = " - DEID Not Created " + (in.path() / "DI_BAD.X12").string() + " : " +
                              bad + " was not de-identified: ";
  EXPECT_TRUE(std::any_of(r.steps.begin(), r.steps.end(),
                          [&](const std::string& line) { return line.starts_with(refused); }));
  EXPECT_FALSE(FileExists(in.path() / "DI_BAD.X12"));
}

// A missing source logs two steps and ends with 3. A destination that is not a folder fails before
// any output path is used, so the source folder still holds only a.x12. MO among the options must
// remove the meter line.
TEST(Deid, CommandLineMissingPlacesAndMeters) {
  TempDir in, work;
  const fs::path source = in.Write("a.x12", Header() + kBody + "IEA*1*000000001~");
  ui::HeadlessUi quiet(nullptr);
  const std::string gone = (in.path() / "gone").string();
  WordRun r = RunWord(quiet, work.path(), "DEID", gone);
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(HasStep(r.steps, " - The source does Not exist."));
  EXPECT_TRUE(HasStep(r.steps, " - Source : " + gone));
  // A destination that is not a folder: nothing is written anywhere.
  r = RunWord(quiet, work.path(), "DEID", source.string(), gone);
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(HasStep(r.steps, " - DEID Not Created the destination " + gone + " is not a folder"));
  EXPECT_EQ(Names(in.path()), std::vector<std::string>{"a.x12"});

  // The meter shows unless MO turns it off.
  const std::string meter = "meter open: Parsing File " + source.string() + " | Please Wait..";
  for (const bool off : {false, true}) {
    ui::ScriptedUi ui;
    r = RunWord(ui, work.path(), "DEID", source.string(), "", off ? "OW,MO" : "OW");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(ui.HasLine(meter), !off) << "MO " << off;
  }
}

}  // namespace
}  // namespace ardentix::utilities
