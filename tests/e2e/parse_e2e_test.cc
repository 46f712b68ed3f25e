// The built program run the way a scheduled job runs it: no display, no
// terminal (stdin from /dev/null), in a temporary folder, on our fixtures
// and on the shared sample files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace ardentix::e2e;

// The claim ids the sample fixtures are expected to carry. ClaimsIn looks only for these, and
// kAllClaims repeats them in this order, so comparing with kAllClaims asks for each id exactly
// once, in this order.
const char* const kClaims[] = {"PATACCT1001", "PATACCT1002", "PATACCT1003", "PATACCT2001"};

// The claim ids found in an output, in order of appearance.
std::vector<std::string> ClaimsIn(const std::string& text) {
  // Each hit is kept with its offset so the ids can be put back in text order. Example: text
  // "…1002…1001…" is searched for 1001 first, but sorting by offset lists 1002 before it.
  std::vector<std::pair<std::size_t, std::string>> found;
  for (const char* id : kClaims) {
    // Restarting at at + 1 finds every repeat of an id. An id printed twice, such as a second
    // header row, appears twice in the result and makes a comparison with kAllClaims fail.
    for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at + 1)) {
      found.emplace_back(at, id);
    }
  }
  // Pairs sort by offset first. No two ids can share an offset, because all are eleven characters
  // and distinct, so the order is by position alone.
  std::sort(found.begin(), found.end());
  std::vector<std::string> ids;
  for (auto& f : found) ids.push_back(f.second);
  return ids;
}
const std::vector<std::string> kAllClaims(std::begin(kClaims), std::end(kClaims));

// Each test gets a fresh TempFolder as the program's working folder. Fixtures are copied into it,
// and the program's parse.log is read back from it.
class ParseProgram : public ::testing::Test {
 protected:
  // Parent folders are created first, and an existing file is replaced. The destination is
  // returned so a test can read the source again later.
  fs::path Copy(std::string_view fixture, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(Fixture(fixture), to, fs::copy_options::overwrite_existing);
    return to;
  }
  std::string Log() const { return Read(work_ / "parse.log"); }
  TempFolder work_;
};

TEST_F(ParseProgram, CsvFromAFileWithAndWithoutHeader) {
  Copy("sample837p.x12", work_ / "claims.x12");
  // Arguments are type word, source, destination and option words. HO turns the header on and OW
  // allows overwriting, as the log lines checked elsewhere show. Destination "out" yields out.csv
  // in the working folder.
  Result run = RunProgram({"CSV", "claims.x12", "out", "HO,OW"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  const std::string with_header = Read(work_ / "out.csv");
  std::vector<std::string> lines = Lines(with_header);
  // Five lines: one header plus the four claims.
  ASSERT_EQ(lines.size(), 5u) << with_header;
  EXPECT_EQ(lines[0].find("PATACCT"), std::string::npos) << "first line is the header";
  EXPECT_EQ(ClaimsIn(with_header), kAllClaims);
  // The exact summary the program prints on standard error for one converted file.
  EXPECT_EQ(run.err, "ardentix: 1 file converted, 0 skipped (not X12 files), 0 failed\n");

  // Same output again, now without HO. OW lets it replace out.csv, and the first line is then the
  // first claim instead of a header.
  run = RunProgram({"CSV", "claims.x12", "out", "OW"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  lines = Lines(Read(work_ / "out.csv"));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[0].find("PATACCT1001"), std::string::npos);
}

TEST_F(ParseProgram, ReRunsReplaceExportsAndAskOnlyAboutTheDestinationTheyTest) {
  Copy("sample837p.x12", work_ / "claims.x12");
  // Comma-separated, dBASE and ODBC outputs test the base name ("claims"),
  // not the file they write: a scheduled re-run replaces claims.csv.
  Write(work_ / "claims.csv", "yesterday\r\n");
  // An empty destination names the output after the source's base name. There is no OW, yet
  // claims.csv is still replaced.
  Result run = RunProgram({"CSV", "claims.x12", "", "HO"}, work_.path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ClaimsIn(Read(work_ / "claims.csv")), kAllClaims);
  EXPECT_FALSE(HasStep(Log(), "already exists"));
  // XML tests its destination; in an existing folder, the output in it.
  fs::create_directories(work_ / "out");
  Write(work_ / "out" / "claims.xml", "keep");
  // No OW and stdin at /dev/null, so the overwrite question gets no answer. The log records the
  // answer as No, the file is kept, and the status is 3.
  run = RunProgram({"XML", "claims.x12", "out", ""}, work_.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(Read(work_ / "out" / "claims.xml"), "keep");
  const std::string log = Log();
  EXPECT_TRUE(HasStep(log, "out/claims.xml already exists. Overwrite it? -> No")) << log;
  EXPECT_TRUE(HasStep(log, " - XML Not Created "));
  // Standard error points to parse.log for the details.
  EXPECT_NE(run.err.find("parse.log"), std::string::npos) << run.err;
  // With OW the same run replaces the kept file with a real export.
  const Result again = RunProgram({"XML", "claims.x12", "out", "OW"}, work_.path());
  EXPECT_EQ(again.exit_code, 0);
  EXPECT_NE(Read(work_ / "out" / "claims.xml").find("<EXPORTDATA>"), std::string::npos);
}

TEST_F(ParseProgram, FolderRunsToEveryFormat) {
  const fs::path in = work_ / "in";
  Copy("sample837p.x12", in / "sample.x12");
  Copy("multi_set.x12", in / "sets.x12");
  Copy("notes.txt", in / "notes.txt");
  // One folder run per type. Each writes into its own fresh out_ folder, so listings don't mix.
  for (const char* type : {"CSV", "XML", "DBF"}) {
    const fs::path out = work_ / (std::string("out_") + type);
    fs::create_directories(out);
    const Result run = RunProgram({type, "in", out.string(), "HO,OW"}, work_.path());
    EXPECT_EQ(run.exit_code, 3) << type << run.err;  // notes.txt is not X12
    const std::string log = Log();
    EXPECT_TRUE(HasStep(log, " - Not an X12 file : in/notes.txt")) << log;
    EXPECT_TRUE(HasStep(log, " - Reading File : in/sample.x12"));
    // The output extension is the type word in lower case, e.g. DBF gives sample.dbf.
    std::string ext = type;
    for (char& c : ext) c = static_cast<char>(std::tolower(c));
    // notes.txt produces no output; only the two X12 sources do.
    EXPECT_EQ(Files(out), (std::vector<std::string>{"sample." + ext, "sets." + ext})) << type;
  }
}

TEST_F(ParseProgram, JoinedOutputsOfSetsAndInterchanges) {
  // One fixture holds several transaction sets, the other several interchanges. Each must come out
  // as one joined output per format.
  Copy("multi_set.x12", work_ / "sets.x12");
  Copy("multi_isa.x12", work_ / "isas.x12");
  for (const char* name : {"sets", "isas"}) {
    const std::string source = std::string(name) + ".x12";
    ASSERT_EQ(RunProgram({"CSV", source, "", "HO,OW"}, work_.path()).exit_code, 0) << name;
    const std::string csv = Read(work_ / (std::string(name) + ".csv"));
    EXPECT_EQ(ClaimsIn(csv), kAllClaims) << name;
    // Five lines means a single header; one header per set or interchange would give more.
    EXPECT_EQ(Lines(csv).size(), 5u) << "one header line: " << csv;

    ASSERT_EQ(RunProgram({"XML", source, "", "OW"}, work_.path()).exit_code, 0) << name;
    const fs::path xml = work_ / (std::string(name) + ".xml");
    EXPECT_EQ(ClaimsIn(Read(xml)), kAllClaims) << name;
    // A well-formedness check with xmllint, run only when the tool is installed.
    if (Installed("xmllint")) {
      EXPECT_EQ(std::system(("xmllint --noout " + xml.string()).c_str()), 0) << Read(xml);
    }

    ASSERT_EQ(RunProgram({"DBF", source, "", "OW"}, work_.path()).exit_code, 0) << name;
    const std::string dbf = Read(work_ / (std::string(name) + ".dbf"));
    ASSERT_GT(dbf.size(), 8u);
    // In the dBASE header, byte 4 is the low byte of the little-endian record count. One record
    // per claim gives 4.
    EXPECT_EQ(static_cast<unsigned char>(dbf[4]), 4u) << "record count";
    EXPECT_EQ(ClaimsIn(dbf), kAllClaims);
  }
  // No part outputs are left behind.
  for (const std::string& name : Files(work_.path())) {
    // Per-set (_ST) and per-interchange (_ISA) intermediate files must not remain after joining.
    EXPECT_EQ(name.find("_ST"), std::string::npos) << name;
    EXPECT_EQ(name.find("_ISA"), std::string::npos) << name;
  }
}

TEST_F(ParseProgram, DbfReadByAnIndependentReader) {
  // Skips unless the system python3 can import dbfread.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") != 0) {
    GTEST_SKIP() << "python3-dbfread is not installed";
  }
  Copy("sample837p.x12", work_ / "claims.x12");
  ASSERT_EQ(RunProgram({"DBF", "claims.x12", "", "OW"}, work_.path()).exit_code, 0);
  // A second reader of the table; its record count printed on stdout must be 4.
  const std::string count =
      Capture("/usr/bin/python3 -c \"import dbfread; print(len(list(dbfread.DBF('" +
              (work_ / "claims.dbf").string() + "', encoding='latin-1'))))\"");
  EXPECT_EQ(count, "4\n");
}

TEST_F(ParseProgram, MergeIntoDbfAndMaintainedNames) {
  Copy("sample837p.x12", work_ / "in" / "a.x12");
  Copy("multi_isa.x12", work_ / "in" / "b.x12");
  // MF: every file of the folder goes into the one table, an existing one
  // included, without a question. (A destination "all" names the output
  // all.dbf; an existing all.dbf is the table itself.)
  ASSERT_EQ(RunProgram({"DBF", "in/a.x12", "all", "OW"}, work_.path()).exit_code, 0);
  // MF with destination all.dbf adds every file of the folder to the table the previous run made.
  // Records: 4 from that run, plus 4 from a.x12, plus 4 from b.x12, gives 12, with no overwrite
  // question.
  const Result merged = RunProgram({"DBF", "in", "all.dbf", "MF"}, work_.path());
  EXPECT_EQ(merged.exit_code, 0) << merged.err << Log();
  const std::string dbf = Read(work_ / "all.dbf");
  ASSERT_GT(dbf.size(), 8u);
  EXPECT_EQ(static_cast<unsigned char>(dbf[4]), 12u);
  // MN: a folder run to CSV names each output after the whole file name.
  fs::create_directories(work_ / "mn");
  // MN names each CSV output after the whole source name, so a.x12 in mn holds CSV text.
  ASSERT_EQ(RunProgram({"CSV", "in", "mn", "MN,OW"}, work_.path()).exit_code, 0);
  EXPECT_EQ(Files(work_ / "mn"), (std::vector<std::string>{"a.x12", "b.x12"}));
  EXPECT_EQ(ClaimsIn(Read(work_ / "mn" / "a.x12")), kAllClaims);
}

TEST_F(ParseProgram, OdbcIntoAnSqliteFileAndMerged) {
  // Skips unless odbcinst lists a SQLite3 driver and the sqlite3 command exists.
  if (Capture("odbcinst -q -d 2>/dev/null").find("[SQLite3]") == std::string::npos ||
      !Installed("sqlite3")) {
    GTEST_SKIP() << "the SQLite3 ODBC driver (libsqliteodbc) or sqlite3 is not installed";
  }
  Copy("sample837p.x12", work_ / "in" / "a.x12");
  Copy("multi_set.x12", work_ / "in" / "b.x12");
  const std::string db = (work_ / "claims.db").string();
  // An ODBC destination is "database:table". The first run creates the table with the four claims
  // of a.x12.
  Result run = RunProgram({"ODBC", "in/a.x12", db + ":claims", "OW"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  EXPECT_TRUE(HasStep(Log(), " - Created " + db + ":claims"));
  EXPECT_EQ(Capture("sqlite3 " + db + " 'select count(*) from claims'"), "4\n");
  // MF over the folder appends both files to the existing table: 4 + 4 + 4 = 12 rows.
  run = RunProgram({"ODBC", "in", db + ":claims", "MF"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  EXPECT_EQ(Capture("sqlite3 " + db + " 'select count(*) from claims'"), "12\n");
}

TEST_F(ParseProgram, MapOptionExistingAndMissing) {
  Copy("sample837p.x12", work_ / "claims.x12");
  Copy("Owners.xml", work_ / "Owners.xml");
  Result run = RunProgram({"CSV", "claims.x12", "mapped", "HO,OW,MAP=Owners.xml"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = Lines(Read(work_ / "mapped.csv"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], "PATACCT1001,HOLMES");
  EXPECT_TRUE(HasStep(Log(), " - Map is being set using MAP="));
  // OW inside the map's name is no option word.
  run = RunProgram({"CSV", "claims.x12", "mapped", "HO,MAP=Owners.xml"}, work_.path());
  // Status 0 without OW, since a CSV export replaces its own output.
  EXPECT_EQ(run.exit_code, 0);
  // Option words are matched whole, so the text of the MAP= value does not switch overwriting on.
  EXPECT_FALSE(HasStep(Log(), " - Overwrite Files Set to Yes."));

  // A missing map file is logged, and the run falls back to the default map instead of failing.
  run = RunProgram({"CSV", "claims.x12", "default", "HO,OW,MAP=Missing.xml"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(HasStep(Log(), " - Map File Not Found : Missing.xml"));
  lines = Lines(Read(work_ / "default.csv"));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_GT(std::count(lines[1].begin(), lines[1].end(), ','), 100);  // the default map
}

TEST_F(ParseProgram, MultipleLogsGetTheirOwnNames) {
  Copy("sample837p.x12", work_ / "claims.x12");
  // ML gives the log a name of its own in place of parse.log.
  ASSERT_EQ(RunProgram({"CSV", "claims.x12", "", "OW,ML"}, work_.path()).exit_code, 0);
  std::vector<std::string> logs;
  for (const std::string& name : Files(work_.path())) {
    // PARSE followed by twelve digits and .LOG. Exactly one such file must exist after one run.
    if (std::regex_match(name, std::regex("PARSE[0-9]{12}\\.LOG"))) logs.push_back(name);
  }
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_FALSE(fs::exists(work_ / "parse.log"));
  EXPECT_TRUE(HasStep(Read(work_ / logs[0]), " - Multiple Parse Logs."));
}

TEST_F(ParseProgram, TypeIsaOnThreeInterchangesWithATestOneInTheMiddle) {
  const fs::path source = Copy("three_isa_test_middle.x12", work_ / "three.x12");
  // The ISA type word with no destination writes each output beside the source as
  // three.x12_ISA<n>.837.
  const Result run = RunProgram({"ISA", "three.x12"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string first = Read(work_ / "three.x12_ISA1.837");
  const std::string second = Read(work_ / "three.x12_ISA2.837");
  EXPECT_FALSE(fs::exists(work_ / "three.x12_ISA3.837"));
  // Only two outputs, and together they reproduce the source byte for byte, so no interchange is
  // lost or altered.
  EXPECT_EQ(first + second, Read(source));
  // The interchange marked T is held in the first output.
  EXPECT_NE(first.find("*T*:~"), std::string::npos);
}

TEST_F(ParseProgram, DestinationFolderThatDoesNotExist) {
  Copy("sample837p.x12", work_ / "claims.x12");
  // "out.c" names no existing folder. The run stops with 3 and writes no output.
  const Result run = RunProgram({"CSV", "claims.x12", "out.c", "HO,OW"}, work_.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_TRUE(HasStep(Log(), " - The Destination Folder does Not exist."));
  // Only the lock file, the source and the two logs remain.
  EXPECT_EQ(Files(work_.path()),
            (std::vector<std::string>{".ardentix.lock", "claims.x12", "parse.log", "qvmap.log"}));
}

TEST_F(ParseProgram, UsageErrorsEndWithTwo) {
  Copy("sample837p.x12", work_ / "claims.x12");
  // Usage errors end with 2 and are logged: an unknown type word, CSVTO837I, and an empty first
  // parameter.
  EXPECT_EQ(RunProgram({"XLS", "claims.x12"}, work_.path()).exit_code, 2);
  EXPECT_TRUE(HasStep(Log(), " - Unknown Output Type : XLS"));
  EXPECT_EQ(RunProgram({"CSVTO837I", "claims.x12"}, work_.path()).exit_code, 2);
  EXPECT_TRUE(HasStep(Log(), " - Parse CSV to 837I."));
  EXPECT_EQ(RunProgram({"", "claims.x12"}, work_.path()).exit_code, 2);
  EXPECT_TRUE(HasStep(Log(), " - Parameter 1 empty. "));
}

TEST_F(ParseProgram, BlockModeEqualsTheWholeFile) {
  Copy("sample837p.x12", work_ / "claims.x12");
  ASSERT_EQ(RunProgram({"XML", "claims.x12", "whole", "OW"}, work_.path()).exit_code, 0);
  // FILEREADBLOCK=300 in qv.ini switches to reading in 300-byte blocks, as the log line confirms.
  Write(work_ / "qv.ini", "[X12PARSER]\r\nFILEREADBLOCK=300\r\nCOMMAND=0\r\n");
  const Result run = RunProgram({"XML", "claims.x12", "blocks", "OW"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  EXPECT_TRUE(HasStep(Log(), " - Reading in blocks of 300 bytes."));
  const std::string whole = Read(work_ / "whole.xml");
  EXPECT_EQ(ClaimsIn(whole), kAllClaims);
  // Block reading must give the same XML as reading the whole file.
  EXPECT_EQ(Read(work_ / "blocks.xml"), whole);
  for (const std::string& name : Files(work_.path())) {
    // No scratch files from block reading may remain.
    EXPECT_FALSE(name.starts_with("tmp")) << name;
    EXPECT_FALSE(name.starts_with(".ardentix-block")) << name;
  }
}

TEST_F(ParseProgram, ParseLogOrderAndBytes) {
  Copy("sample837p.x12", work_ / "claims.x12");
  ASSERT_EQ(RunProgram({"CSV", "claims.x12", "", "HO,OW"}, work_.path()).exit_code, 0);
  const std::string log = Log();
  // CR LF after every line, nothing else.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::count(log.begin(), log.end(), '\r'));
  // Each (.*\r\n)* stretch accepts any lines between the fixed parts. Under ECMAScript rules '.'
  // stops at CR and LF, so every line still ends in CR LF.
  const std::regex shape(
      "Qorvane Software Model QVK0M318 X12 Parser Log\r\n"
      "Started [0-9]{2}/[0-9]{2}/[0-9]{2}  [0-9:]{8}\r\n"
      "Parser Version Number :  1\\.18H-20\r\n"
      "   Sub Version Number :  1\\.18H-20\r\n"
      "     Operating System : Linux [^\r\n]+\r\n"
      "     Compiler Version : [^\r\n]+\r\n"
      "\r\n"
      "[0-9:]{8} - Header On File Set to Yes\\.\r\n"
      "[0-9:]{8} - Overwrite Files Set to Yes\\.\r\n"
      "[0-9:]{8} - The source is a file\\.\r\n"
      "[0-9:]{8} - File : claims\\.x12\r\n"
      "[0-9:]{8} -  Destination Control : 1\r\n"
      "[0-9:]{8} - Parse CSV\\.\r\n"
      "[0-9:]{8} - Summary : 1 file converted, 0 skipped \\(not X12 files\\), 0 failed\r\n"
      " File Type = 837 \r\n"
      " Claim Count = [^\r\n]*\r\n"
      "(.*\r\n)*"
      "\r\n\r\n"
      "\r\nEnded   [0-9]{2}/[0-9]{2}/[0-9]{2}  [0-9:]{8}\r\n"
      "\r\nElapsed [0-9]+\\.[0-9]{2} seconds\\.\r\n"
      "Current Operating Directory:\r\n   /[^\r\n]*\r\n\r\n"
      "Command Array:\r\n  1 CSV\r\n  2 claims\\.x12\r\n  3 \r\n  4 HO,OW\r\n  5 claims\r\n"
      "\r\nMap Log Data\\.\r\nMaptype = Professional\r\n(.*\r\n)*\r\n");
  // regex_match must cover the whole log, so nothing may come before the title or after the map
  // section.
  EXPECT_TRUE(std::regex_match(log, shape)) << log;
}

// The type words DEID and INFO: a file, a folder, a re-run without OW.
TEST_F(ParseProgram, DeidAndInfoOnFilesAndFolders) {
  const fs::path deid_data = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/deid";
  const fs::path in = work_ / "in";
  fs::create_directories(in);
  // The DEID fixtures live in the source tree, with a matching .expected file.
  fs::copy_file(deid_data / "deid_837p_crlf.x12", in / "claims.x12");
  fs::copy_file(deid_data / "info_two_claims.x12", in / "two.x12");
  Copy("notes.txt", in / "notes.txt");

  // Without a destination, DEID writes DI_ plus the upper-cased file name beside the source, e.g.
  // claims.x12 gives DI_CLAIMS.X12.
  Result run = RunProgram({"DEID", "in/claims.x12"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  EXPECT_EQ(Read(in / "DI_CLAIMS.X12"), Read(deid_data / "deid_837p_crlf.expected.x12"));
  EXPECT_TRUE(HasStep(Log(), " - Created in/DI_CLAIMS.X12"));
  // A re-run without OW keeps the output (no one to ask) and ends with 3.
  Write(in / "DI_CLAIMS.X12", "kept");
  run = RunProgram({"DEID", "in/claims.x12"}, work_.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(Read(in / "DI_CLAIMS.X12"), "kept");
  EXPECT_NE(run.err.find("OW replaces it"), std::string::npos) << run.err;
  // The log names the kept output, followed by a reason.
  EXPECT_TRUE(HasStep(Log(), " - DEID Not Created in/DI_CLAIMS.X12 : ")) << Log();

  // A folder into a destination folder: the text files are not X12.
  fs::create_directories(work_ / "out");
  // The folder now also holds DI_CLAIMS.X12 with the text "kept". That file and notes.txt are
  // refused as not X12, so the status is 3, while both X12 sources are still copied into out.
  run = RunProgram({"DEID", "in", "out", "OW"}, work_.path());
  EXPECT_EQ(run.exit_code, 3) << run.err;
  EXPECT_TRUE(HasStep(Log(), " - Not an X12 file : in/notes.txt"));
  EXPECT_TRUE(HasStep(Log(), " - Not an X12 file : in/DI_CLAIMS.X12"));
  EXPECT_EQ(Files(work_ / "out"), (std::vector<std::string>{"DI_CLAIMS.X12", "DI_TWO.X12"}));
  EXPECT_EQ(Read(work_ / "out" / "DI_CLAIMS.X12"), Read(deid_data / "deid_837p_crlf.expected.x12"));

  // --help lists both words, available.
  const Result help = RunProgram({"--help"}, work_.path());
  // --help must list both type words with these exact descriptions.
  EXPECT_NE(help.out.find("\n  DEID       de-identified copy DI_NAME beside each source or in "
                          "DESTINATION\n"),
            std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("\n  INFO       structure and figures of each source on standard "
                          "output\n"),
            std::string::npos);

  // INFO prints the tree and the figures of each file on standard output.
  run = RunProgram({"INFO", "in/two.x12"}, work_.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_GT(lines.size(), 6u) << run.out;
  EXPECT_EQ(lines.front(), "in/two.x12");
  // The last four lines of INFO output are the totals of two.x12.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
            (std::vector<std::string>{"Batches: 1", "Claims: 2", "CLM Total: 150.50",
                                      "SL Total: 150.50"}));
  EXPECT_TRUE(HasStep(Log(), " - Information : in/two.x12"));
  // Over the folder, only claims.x12 and two.x12 are X12. That gives two figure blocks, one blank
  // line between them, and status 3 for the text files.
  run = RunProgram({"INFO", "in"}, work_.path());
  EXPECT_EQ(run.exit_code, 3);  // the text files
  lines = Lines(run.out);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), ""), 1) << "a blank line between files";
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.starts_with("Batches: "); }),
            2);
}

// DEID over the folder of shared samples: every file is either copied, with
// its length, or named in the log as refused; nothing else is left behind.
TEST_F(ParseProgram, DeidOverEverySampleFileCopiesOrRefusesEachCleanly) {
  const fs::path samples = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(samples)) GTEST_SKIP() << "no sample folder at " << samples;
  fs::create_directories(work_ / "out");
  // A folder run of every sample with a 120-second limit. OW replaces the copies of earlier runs.
  const Result run = RunProgram({"DEID", samples.string(), "out", "OW,MO"}, work_.path(),
                                std::chrono::seconds(120));
  ASSERT_TRUE(run.exit_code == 0 || run.exit_code == 3) << run.exit_code << run.err;
  const std::string log = Log();
  int copied = 0, refused = 0;
  for (const auto& entry : fs::directory_iterator(samples)) {
    const std::string name = entry.path().filename().string();
    std::string upper = "DI_" + name;
    // The cast to unsigned char keeps toupper defined for bytes above 0x7F.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const fs::path copy = work_ / "out" / upper;
    if (fs::exists(copy)) {
      ++copied;
      // A de-identified copy keeps the length of its source.
      EXPECT_EQ(fs::file_size(copy), entry.file_size()) << name;
      EXPECT_TRUE(HasStep(log, " - Created out/" + upper)) << name;
    } else {
      ++refused;
      // A refused file is named in the log either as not created or as not X12.
      EXPECT_TRUE(HasStep(log, " - DEID Not Created out/" + upper + " : ") ||
                  HasStep(log, " - Not an X12 file : " + entry.path().string()))
          << name;
    }
  }
  EXPECT_GT(copied, 150);
  // Status 0 exactly when no sample was refused; any refusal must give 3.
  EXPECT_EQ(run.exit_code == 0, refused == 0);
  for (const std::string& name : Files(work_ / "out")) EXPECT_TRUE(name.starts_with("DI_")) << name;
  EXPECT_FALSE(fs::exists(work_ / "Error.log"));
}

// Every shared sample file converted to CSV ends on its own within a minute,
// with 0 or 3 and no run-time error report.
TEST_F(ParseProgram, EverySampleFileEndsCleanly) {
  const fs::path samples = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(samples)) GTEST_SKIP() << "no sample folder at " << samples;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(samples)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    TempFolder work;
    // Each sample runs in its own TempFolder, so outputs and logs never mix. The run is limited to
    // 60 seconds.
    const Result run = RunProgram({"CSV", entry.path().string(), "out", "HO,OW"}, work.path(),
                                  std::chrono::seconds(60));
    const std::string name = entry.path().filename().string();
    EXPECT_FALSE(run.timed_out) << name;
    EXPECT_TRUE(run.exit_code == 0 || run.exit_code == 3) << name << ": " << run.exit_code << "\n"
                                                          << run.err;
    // Standard error must carry no undefined-behaviour or sanitizer report.
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << name << run.err;
    EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << name << run.err;
    EXPECT_FALSE(fs::exists(work / "Error.log")) << name;
  }
  EXPECT_GT(files, 0);
}

// The text of many claims: the sample's subscriber levels repeated.
std::string ManyClaims(int copies) {
  const std::string sample = Read(Fixture("sample837p.x12"));
  // The body to repeat runs from the first subscriber level (HL*2*) up to the first SE. Header and
  // trailer are kept once.
  const std::size_t first = sample.find("HL*2*");
  const std::size_t end = sample.find("SE*");
  std::string body;
  // With copies = 3 the text is header + body×3 + trailer, i.e. three times the sample's claims.
  for (int i = 0; i < copies; ++i) body += sample.substr(first, end - first);
  return sample.substr(0, first) + body + sample.substr(end);
}

// Ctrl-C in the middle of a conversion: the output in progress is dropped,
// yesterday's output stays whole, the log says so and the status is 130.
TEST_F(ParseProgram, InterruptedRunKeepsTheOldOutput) {
  // 20000 copies make the conversion last long enough to be interrupted mid-write. out.csv holds
  // the output of a previous run.
  Write(work_ / "big.x12", ManyClaims(20000));
  Write(work_ / "out.csv", "yesterday\r\n");
  // Start launches the program without waiting; its standard error goes to work_/err.
  const Started run = Start({"CSV", "big.x12", "out", "HO,OW"}, work_.path(), work_ / "err");
  // Interrupt once the export has begun writing its scratch file.
  bool begun = false;
  // Polls for a .part scratch file, at most 6000 × 5 ms = 30 seconds.
  for (int i = 0; i < 6000 && !begun; ++i) {
    for (const std::string& name : Files(work_.path())) begun = begun || name.ends_with(".part");
    if (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(begun) << "the export never began";
  ::kill(run.pid, SIGINT);
  // 130 is the shell convention 128 + SIGINT (2).
  EXPECT_EQ(Wait(run), 130) << Read(work_ / "err");
  // The interrupted run must not touch the previous output.
  EXPECT_EQ(Read(work_ / "out.csv"), "yesterday\r\n");
  EXPECT_TRUE(HasStep(Log(), " - Interrupted")) << Log();
  for (const std::string& name : Files(work_.path())) {
    EXPECT_FALSE(name.ends_with(".part")) << name;
  }
}

// Two runs from different working folders adding to one table take turns:
// every row of both is kept.
TEST_F(ParseProgram, TwoRunsAddingToOneTableKeepBothRows) {
  Copy("sample837p.x12", work_ / "claims.x12");
  fs::create_directories(work_ / "a");
  fs::create_directories(work_ / "b");
  const std::string table = (work_ / "all.dbf").string();
  const std::string source = (work_ / "claims.x12").string();
  for (int round = 1; round <= 5; ++round) {
    // Two runs from folders a and b appending the same source to one table at the same time.
    const Started one = Start({"DBF", source, table, "MF"}, work_ / "a", work_ / "err_a");
    const Started two = Start({"DBF", source, table, "MF"}, work_ / "b", work_ / "err_b");
    EXPECT_EQ(Wait(one), 0) << Read(work_ / "err_a");
    EXPECT_EQ(Wait(two), 0) << Read(work_ / "err_b");
    const std::string dbf = Read(table);
    ASSERT_GT(dbf.size(), 8u);
    // Bytes 4 and 5 are the low and high bytes of the record count, enough for the 40 records of
    // round 5.
    const unsigned records =
        static_cast<unsigned char>(dbf[4]) | (static_cast<unsigned char>(dbf[5]) << 8);
    // Each run adds the sample's 4 claims, so after round n the table holds 8n, e.g. 24 after
    // round 3.
    EXPECT_EQ(records, 8u * round) << "round " << round;
  }
}

// A type word with nothing to answer the file's type says so plainly.
TEST_F(ParseProgram, TypesWithNothingToAnswerThemSaySo) {
  std::string claims = Read(Fixture("sample837p.x12"));
  // Each pass restarts at the replaced spot. "ST*123" no longer matches, so the search moves on
  // and the loop ends after the last set.
  for (std::size_t at = claims.find("ST*837"); at != std::string::npos;
       at = claims.find("ST*837", at)) {
    claims.replace(at, 6, "ST*123");
  }
  Write(work_ / "other.x12", claims);
  const Result run = RunProgram({"CSV", "other.x12", "", "OW"}, work_.path());
  EXPECT_EQ(run.exit_code, 3);
  // Standard error names the type word and the file type with no export, and the status is 3.
  EXPECT_NE(run.err.find("CSV exports of 123 files are not available in this version"),
            std::string::npos)
      << run.err;
}

// A run that must wait for another one in the same folder says so.
TEST_F(ParseProgram, ASecondRunSaysItWaits) {
  Copy("sample837p.x12", work_ / "claims.x12");
  // Holds the exclusive flock on the working folder's lock file, as a running program would.
  const int held = ::open((work_ / ".ardentix.lock").c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Started while the lock is held, so it must report that it waits instead of failing.
  const Started run = Start({"CSV", "claims.x12", "out", "OW"}, work_.path(), work_ / "err");
  bool said = false;
  // Polls standard error for the waiting message, at most 2000 × 5 ms = 10 seconds.
  for (int i = 0; i < 2000 && !said; ++i) {
    said = Read(work_ / "err").find("waiting for it to end") != std::string::npos;
    if (!said) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(said) << Read(work_ / "err");
  ::flock(held, LOCK_UN);
  ::close(held);
  // Once the lock is released, the waiting run proceeds and finishes normally.
  EXPECT_EQ(Wait(run), 0) << Read(work_ / "err");
  EXPECT_EQ(ClaimsIn(Read(work_ / "out.csv")), kAllClaims);
}

}  // namespace
