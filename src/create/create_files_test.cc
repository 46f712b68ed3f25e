// The file-creation type words run through the parse driver: names, the
// overwrite rule of the acknowledgment and HL7 files, the logs, and CHECK's
// output and exit status.
#include "create/create_files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "common/files.h"
#include "common/test_folder.h"
#include "create/create_test_support.h"
#include "create/register.h"
#include "parse/driver.h"
#include "ui/headless.h"

namespace ardentix::create {
namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using namespace testing;

// The results of one driver run, gathered for assertions: exit status, timed log steps, created
// files, standard output and the whole log.
struct WordRun {
  int status = -1;
  std::vector<std::string> steps;  // " - ..." lines without their times
  std::vector<std::string> created;
  std::string out;
  std::string log;  // parse.log as written
};

// Each run gets a fresh registry and headless UI, so no file names or HL7 text carry over from
// another run.
WordRun RunWord(const fs::path& work, std::string type, std::string source,
                std::string destination = {}, std::string options = {}) {
  Registry registry;
  RegisterCreate(registry);
  ui::HeadlessUi ui(nullptr);
  std::ostringstream out;
  parse::ParseRequest request;
  request.type = std::move(type);
  request.source = std::move(source);
  request.destination = std::move(destination);
  request.options = std::move(options);
  request.working_folder = work;
  request.out = &out;
  const parse::ParseOutcome outcome = parse::RunParse(request, registry, ui);
  WordRun run{outcome.exit_status, {}, outcome.created, out.str(), outcome.log_text};
  // Log lines start with an HH:MM:SS time. Only lines whose rest begins with " - " are kept, with
  // the time and any trailing CR removed, so tests can compare them exactly.
  static const std::regex step("^[0-9]{2}:[0-9]{2}:[0-9]{2}( - .*)\r?$");
  std::smatch m;
  for (std::string_view line : SplitPieces(outcome.log_text, '\n')) {
    const std::string l(line);
    if (std::regex_match(l, m, step)) run.steps.push_back(m[1].str());
  }
  return run;
}

// "<missing>" makes a missing file fail content assertions with a readable value.
std::string Read(const fs::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

TEST(ClaimFilesRun, OneFilePerClaimUnitNamedAfterItsClaim) {
  TestFolder work, out;
  const fs::path source = work / "claims.837";
  WriteWholeFile(source, Interchange(FixtureBody()));
  const WordRun r = RunWord(work.path(), "837", source.string(), out.path().string());
  EXPECT_EQ(r.status, 0);
  // The files are named after each unit's claim ID, in unit order, inside the given destination
  // folder.
  EXPECT_THAT(r.created, ElementsAre((out / "C001.837").string(), (out / "C002.837").string(),
                                     (out / "C004.837").string()));
  EXPECT_THAT(r.steps, Contains(" - Created " + (out / "C004.837").string()));
  const std::string text = Read(out / "C004.837");
  // Each file ends with its IEA followed by the CR LF that CreateClaimFiles appends.
  EXPECT_TRUE(text.ends_with("IEA*1*000000042~\r\n"));
  ExpectValidInterchange(text, "C004.837");

  const WordRun requests = RunWord(work.path(), "276", source.string(), out.path().string());
  EXPECT_EQ(requests.status, 0);
  EXPECT_THAT(requests.created,
              ElementsAre((out / "C001.276").string(), (out / "C002.276").string(),
                          (out / "C004.276").string()));
}

TEST(ClaimFilesRun, NamesFromClaimDataAreSafeAndUnique) {
  TestFolder work;
  std::vector<std::string> body = FixtureBody();
  for (std::string& s : body) {
    // The CLM01 values cover name handling: a path-like "../X" used twice and one empty claim ID.
    if (s.starts_with("CLM*C001")) s = "CLM*../X*100***11:B:1*Y*A*Y*Y";
    if (s.starts_with("CLM*C002")) s = "CLM**50***11:B:1*Y*A*Y*Y";
    if (s.starts_with("CLM*C004")) s = "CLM*../X*75***11:B:1*Y*A*Y*Y";
  }
  const fs::path source = work / "claims.837";
  WriteWholeFile(source, Interchange(body));
  const WordRun r = RunWord(work.path(), "837", source.string(), work.path().string());
  EXPECT_EQ(r.status, 0);
  // Path characters are replaced so the name stays inside the folder; the empty claim ID falls
  // back to "Claim" plus its unit number 2, and the second "../X" gets "_2".
  EXPECT_THAT(r.created, ElementsAre((work / "_._X.837").string(), (work / "Claim2.837").string(),
                                     (work / "_._X_2.837").string()));
  EXPECT_THAT(r.steps, Contains(HasSubstr("_._X.837 is used twice, written as _._X_2.837")));
}

TEST(WholeFileRun, AcknowledgmentBesideTheSourceAndTheOverwriteRule) {
  TestFolder work;
  fs::create_directories(work / "in.box");
  const fs::path source = work / "in.box" / "claims.v2.837";
  WriteWholeFile(source, Interchange(FixtureBody()));
  const fs::path ack = work / "in.box" / "claims.997";  // cut at the file name's first "."

  // The type word "835" selects the acknowledgment mode, and with no destination the file goes
  // beside the source.
  WordRun r = RunWord(work.path(), "835", source.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.created, ElementsAre(ack.string()));
  // The fixture is a 5010 set, so a 999 is written.
  EXPECT_THAT(Read(ack), HasSubstr("ST*999*0001*005010X231A1~"));
  EXPECT_THAT(r.steps,
              Contains(HasSubstr("Acknowledgment of " + source.string() + " : no findings")));

  // A file already at the output path must survive a run without OW: status 3, nothing created and
  // no "Created" step.
  WriteWholeFile(ack, "kept");
  r = RunWord(work.path(), "835", source.string());
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.created.empty());
  EXPECT_THAT(r.steps, Contains(" - 997 Not Created " + ack.string()));
  for (const std::string& step : r.steps)
    EXPECT_THAT(step, ::testing::Not(::testing::StartsWith(" - Created")));
  EXPECT_EQ(Read(ack), "kept");

  // With OW the existing file is replaced by the acknowledgment.
  r = RunWord(work.path(), "835", source.string(), "", "OW");
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(Read(ack), HasSubstr("IK5*A~"));
}

TEST(WholeFileRun, FindingsGoToTempLog) {
  TestFolder work;
  const fs::path source = work / "bad.837";
  std::string text = Interchange(FixtureBody());
  // Changing SE01 from 54 to 50 gives a single finding, and the set is rejected with IK5*R*4.
  text.replace(text.find("SE*54*"), 6, "SE*50*");
  WriteWholeFile(source, text);
  const fs::path ack = work / "named.999";
  // The destination does not exist as a folder, so it is used as the acknowledgment's own file
  // path.
  const WordRun r = RunWord(work.path(), "835", source.string(), ack.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.created, ElementsAre(ack.string()));
  EXPECT_THAT(Read(ack), HasSubstr("IK5*R*4~"));
  // temp.log, collected into parse.log.
  EXPECT_THAT(r.log, HasSubstr(source.string() +
                               ": segment 56 (SE): SE01 says 50 segments; the set has 54\r\n"));
}

// One interchange of two sets: the second set's claims are named and
// built from their own set.
std::string TwoSets() {
  // Copies the set from its ST up to the GE and renames its claims from C to D. The copy's ST02
  // and SE02 change from 0001 to 0002, it goes in before the GE, and GE01 becomes 2.
  std::string text = Interchange(FixtureBody());
  const std::size_t st = text.find("ST*837*");
  const std::size_t ge = text.find("GE*1*7~");
  std::string second = text.substr(st, ge - st);
  for (const char* id : {"C001", "C002", "C003", "C004"}) {
    // id + 1 skips the leading "C", so "C001" becomes "D001".
    second.replace(second.find(id), 4, std::string("D") + (id + 1));
  }
  second.replace(second.find("ST*837*0001"), 11, "ST*837*0002");
  // The search starts at the SE, so only SE02 changes, not another "*0001~".
  second.replace(second.find("*0001~", second.find("SE*")), 6, "*0002~");
  text.insert(ge, second);
  text.replace(text.find("GE*1*7~"), 7, "GE*2*7~");
  return text;
}

TEST(ClaimFilesRun, EverySetOfAFile) {
  TestFolder work, out;
  const fs::path source = work / "two.837";
  WriteWholeFile(source, TwoSets());
  const WordRun r = RunWord(work.path(), "837", source.string(), out.path().string());
  EXPECT_EQ(r.status, 0);
  std::vector<std::string> names;
  for (const std::string& c : r.created) names.push_back(fs::path(c).filename().string());
  // The second set's units are named from that set's own claims, after the first set's.
  EXPECT_THAT(names,
              ElementsAre("C001.837", "C002.837", "C004.837", "D001.837", "D002.837", "D004.837"));
  const Parsed p = ExpectValidInterchange(Read(out / "D004.837"), "D004.837");
  EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAre("ST*837*0002*005010X222A1"));
  EXPECT_THAT(SegmentsOf(p, "CLM"), ElementsAre(HasSubstr("CLM*D004*75")));

  const WordRun hl7 = RunWord(work.path(), "HL7", source.string());
  EXPECT_EQ(hl7.status, 0);
  EXPECT_THAT(hl7.created, ElementsAre((work / "two.hl7").string()));
  const std::string text = Read(work / "two.hl7");
  // Message numbers run on across both sets' parts into the single two.hl7: an 8th message is
  // present and no 9th.
  EXPECT_THAT(text, HasSubstr("|DFT^P03^DFT_P03|8|P|2.5\r"));
  EXPECT_THAT(text, ::testing::Not(HasSubstr("|DFT^P03^DFT_P03|9|")));

  const WordRun ack = RunWord(work.path(), "835", source.string());
  EXPECT_EQ(ack.status, 0);
  // One AK2/IK5 pair per set, with AK9 counting both sets as received and accepted.
  EXPECT_THAT(Read(work / "two.997"), HasSubstr("AK2*837*0001*005010X222A1~IK5*A~AK2*837*0002*"
                                                "005010X222A1~IK5*A~AK9*A*2*2*2~"));
}

TEST(WholeFileRun, Hl7File) {
  TestFolder work;
  const fs::path source = work / "claims.837";
  WriteWholeFile(source, Interchange(FixtureBody()));
  const WordRun r = RunWord(work.path(), "HL7", source.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_THAT(r.created, ElementsAre((work / "claims.hl7").string()));
  const std::string text = Read(work / "claims.hl7");
  // Every HL7 segment ends in CR, so counting CRs counts segments.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 4 * 5 + 5 + 2);  // segments
  EXPECT_TRUE(text.starts_with("MSH|^~\\&|ARDENTIX|SENDERGS||RECEIVERGS|"));
}

TEST(CheckRun, FindingsOnStandardOutputAndTheExitStatus) {
  TestFolder work;
  const fs::path clean = work / "clean.837";
  WriteWholeFile(clean, Interchange(FixtureBody()));
  WordRun r = RunWord(work.path(), "CHECK", clean.string());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, clean.string() + ": no findings in 1 transaction set, 58 segments\n");

  std::vector<std::string> body = FixtureBody();
  // An unknown segment id yields one finding, reported with its segment number, and exit status 3.
  body.insert(body.begin() + 15, "ZZZ*1");
  const fs::path broken = work / "broken.837";
  WriteWholeFile(broken, Interchange(body));
  r = RunWord(work.path(), "CHECK", broken.string());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, broken.string() + ": segment 19 (ZZZ): \"ZZZ\" is not a segment of an 837\n" +
                       broken.string() + ": 1 finding in 1 transaction set, 59 segments\n");

  // A folder: every file, and status 3 because one has findings.
  r = RunWord(work.path(), "CHECK", work.path().string());
  // A folder source checks every file in it, and one file with findings makes the whole run exit
  // with status 3.
  EXPECT_EQ(r.status, 3);
  EXPECT_THAT(r.out, HasSubstr("clean.837: no findings"));
  EXPECT_THAT(r.out, HasSubstr("broken.837: 1 finding"));
}

}  // namespace
}  // namespace ardentix::create
