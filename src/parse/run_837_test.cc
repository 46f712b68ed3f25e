// The parse driver with the real 837 export family: what a billing analyst
// gets from whole files and from files read in blocks.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "claims/field_names.h"
#include "common/files.h"
#include "common/test_folder.h"
#include "common/text.h"
#include "export/export_837.h"
#include "export/map_file.h"
#include "export/registry.h"
#include "parse/driver.h"
#include "ui/headless.h"

namespace ardentix::parse {
namespace {

fs::path Sample(std::string_view name) { return fs::path(ARDENTIX_SAMPLES_DIR) / "files" / name; }

std::string Read(const fs::path& file) { return ReadWholeFile(file).value_or("<missing>"); }

std::size_t Count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + what.size())) {
    ++n;
  }
  return n;
}

class Run837 : public ::testing::Test {
 protected:
  void SetUp() override { RegisterClaims837(registry_); }

  ParseOutcome Parse(const std::string& type, const fs::path& source,
                     const std::string& destination, const std::string& options) {
    ParseRequest r;
    r.type = type;
    r.source = source.string();
    r.destination = destination;
    r.options = options;
    r.working_folder = dir_;
    r.base_folder = dir_.string();
    return RunParse(r, registry_, headless_);
  }
  void BlockSize(std::uint64_t size) {
    ASSERT_TRUE(WriteWholeFile(dir_ / "qv.ini", "[X12PARSER]\r\nFILEREADBLOCK=" +
                                                    std::to_string(size) + "\r\nCOMMAND=0\r\n"));
  }

  TestFolder folder_;
  const fs::path dir_ = folder_.path();
  ui::HeadlessUi headless_{nullptr};
  Registry registry_;
};

// Every sample file exported whole and in blocks of three sizes gives the
// same bytes and the same exit status: no claim is lost, none is exported
// with another set's catalogue. XML takes the default map; a dBASE table
// holds every name of the catalogue, so it also shows values that scan a
// claim unit to its end.
TEST_F(Run837, BlockOutputEqualsTheWholeFileOnEverySample) {
  const fs::path samples = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(samples)) GTEST_SKIP() << "no sample folder at " << samples;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(samples)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  int compared = 0;
  for (const fs::path& file : files) {
    for (const auto& [type, extension] : {std::pair<std::string, std::string>{"XML", ".xml"},
                                          std::pair<std::string, std::string>{"DBF", ".dbf"}}) {
      // Nothing of the file before may stand for a missing output (and a
      // table that exists is added to).
      for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
      const ParseOutcome whole = Parse(type, file, (dir_ / "whole").string(), "OW");
      const std::string expected = Read(dir_ / ("whole" + extension));
      for (const std::uint64_t size : {700u, 3000u, 50000u}) {
        if (fs::file_size(file) <= size) continue;  // read whole anyway
        BlockSize(size);
        const std::string name = "blocks" + std::to_string(size);
        const ParseOutcome blocks = Parse(type, file, (dir_ / name).string(), "OW");
        const std::string label =
            type + " " + file.filename().string() + " in blocks of " + std::to_string(size);
        EXPECT_EQ(blocks.exit_status, whole.exit_status) << label << "\n" << blocks.log_text;
        EXPECT_TRUE(Read(dir_ / (name + extension)) == expected) << label;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

// Header-level names (the set's header, submitter, receiver, the billing and
// pay-to provider of the set) answer from the set even in a block that
// begins inside it. The fixture is a sample whose first set gains two more
// billing-provider levels of other names, so blocks begin under them.
TEST_F(Run837, HeaderNamesInBlocksComeFromTheSet) {
  const fs::path sample = Sample("imsweb__x12_complex.txt");
  if (!fs::exists(sample)) GTEST_SKIP() << "no sample " << sample;
  std::string text = Read(sample);
  const std::size_t level = text.find("HL*1**20*");
  const std::size_t end = text.find("\nSE*");  // segments end in "~" and a line break
  ASSERT_TRUE(level != std::string::npos && end != std::string::npos && level < end);
  const std::string billing_level = text.substr(level, end + 1 - level);
  std::string more;
  for (const char* name : {"SECOND GROUP", "THIRD GROUP"}) {
    std::string copy = billing_level;
    const std::size_t at = copy.find("NM1*85*2*MEDICAL GROUP");
    ASSERT_NE(at, std::string::npos);
    copy.replace(at, 22, std::string("NM1*85*2*") + name);
    more += copy;
  }
  text.insert(end + 1, more);
  const fs::path file = dir_ / "three_levels.txt";
  ASSERT_TRUE(WriteWholeFile(file, text));

  std::string map = "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\n<CONFIGURATION>\n";
  for (const char* name :
       {"CLAIMID", "TSCONTROLNUMBER", "BHTREFID", "SUBMITTERNAME", "RECEIVERNAME",
        "BILLINGPROVIDERNAME", "BILLINGPROVIDERCITY", "BILLINGPROVIDERID",
        "BILLINGPROVIDERSECONDARYID1", "PAYTOPROVIDERNAME", "PAYTOPROVIDERID"}) {
    map += std::string("<FIELD>") + name + "</FIELD>\n";
  }
  ASSERT_TRUE(WriteWholeFile(dir_ / "Header.xml", map + "</CONFIGURATION>\n"));
  const std::string options = "HO,OW,MAP=" + (dir_ / "Header.xml").string();
  const ParseOutcome whole = Parse("CSV", file, (dir_ / "whole").string(), options);
  ASSERT_EQ(whole.exit_status, 0) << whole.log_text;
  const std::string expected = Read(dir_ / "whole.csv");
  ASSERT_EQ(Count(expected, ",MEDICAL GROUP,"), 12u) << expected;
  for (const std::uint64_t size : {700u, 1500u, 3000u}) {
    BlockSize(size);
    const std::string name = "blocks" + std::to_string(size);
    const ParseOutcome blocks = Parse("CSV", file, (dir_ / name).string(), options);
    EXPECT_EQ(blocks.exit_status, 0) << blocks.log_text;
    EXPECT_EQ(Read(dir_ / (name + ".csv")), expected) << "blocks of " << size;
  }
}

// Each claim's billing-provider level (read from the level that holds the
// claim, carried in front of a block that begins inside it) gives the whole
// file's values in blocks of any size. A unit runs up to the next unit, so
// the billing-provider level in front of the next subscriber's belongs to
// the unit before it: the claim billing provider (the NM1*85 of the unit's
// first HL, a subscriber level here) is not read from it, whole or in blocks.
TEST_F(Run837, BillingLevelValuesInBlocks) {
  const fs::path file = Sample("imsweb__x12_many_claims.txt");
  if (!fs::exists(file)) GTEST_SKIP() << "no sample " << file;
  ASSERT_TRUE(
      WriteWholeFile(dir_ / "Provider.xml",
                     "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\n<CONFIGURATION>\n"
                     "<FIELD>CLAIMID</FIELD>\n<FIELD>HIERARCHIALCLAIMBILLINGPROVIDERADDR1</FIELD>\n"
                     "<FIELD>HIERARCHIALCLAIMBILLINGPROVIDERCITY</FIELD>\n"
                     "<FIELD>CLAIMBILLINGPROVIDERADDR1</FIELD>\n</CONFIGURATION>\n"));
  const std::string options = "HO,OW,MAP=" + (dir_ / "Provider.xml").string();
  const ParseOutcome whole = Parse("CSV", file, (dir_ / "whole").string(), options);
  ASSERT_EQ(whole.exit_status, 0) << whole.log_text;
  const std::string expected = Read(dir_ / "whole.csv");
  ASSERT_EQ(Count(expected, ",3901 CALVERTON BLVD,CALVERTON,\r\n"), 820u)
      << expected.substr(0, 400);
  for (const std::uint64_t size : {700u, 10000u, 50000u}) {
    BlockSize(size);
    const std::string name = "blocks" + std::to_string(size);
    const ParseOutcome blocks = Parse("CSV", file, (dir_ / name).string(), options);
    EXPECT_EQ(blocks.exit_status, 0) << blocks.log_text;
    EXPECT_TRUE(Read(dir_ / (name + ".csv")) == expected) << "blocks of " << size;
  }
}

// The file of the report: 1,000 claims, some of whose subscriber levels
// begin with a claim that has no claim type of its own.
TEST_F(Run837, ManyClaimsInBlocksKeepEveryClaim) {
  const fs::path file = Sample("imsweb__x12_many_claims.txt");
  if (!fs::exists(file)) GTEST_SKIP() << "no sample " << file;
  BlockSize(50000);
  const ParseOutcome run = Parse("XML", file, (dir_ / "blk").string(), "OW");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  const std::string xml = Read(dir_ / "blk.xml");
  const std::string source = Read(file);
  EXPECT_EQ(Count(xml, "<CLAIM>"), Count(source, "~CLM*") + Count(source, "\nCLM*"));
  EXPECT_EQ(Count(xml, "<ERROR>"), 0u);
}

// A set whose first claim has only line 2 takes its claim type from ST03 or
// GS08 and says so; a set naming no 837 implementation anywhere is refused.
TEST_F(Run837, ClaimTypeFromTheImplementationReference) {
  const fs::path file = Sample("imsweb__x12_missing_required_loop_in_one_repeat.txt");
  if (!fs::exists(file)) GTEST_SKIP() << "no sample " << file;
  ParseOutcome run = Parse("CSV", file, (dir_ / "out").string(), "HO,OW");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  const std::string csv = Read(dir_ / "out.csv");
  EXPECT_TRUE(csv.starts_with("SUBLNAME,SUBFNAME,")) << csv.substr(0, 200);
  EXPECT_TRUE(
      std::regex_search(run.log_text, std::regex(" Claim Type PROFESSIONAL taken from (ST03|GS08) "
                                                 "[0-9A-Z]*X222")))
      << run.log_text;

  // The same claims under envelopes that name no implementation.
  std::string bytes = Read(file);
  bytes = std::regex_replace(bytes, std::regex("X222A1"), "");
  ASSERT_TRUE(WriteWholeFile(dir_ / "anonymous.x12", bytes));
  ASSERT_TRUE(WriteWholeFile(dir_ / "kept.csv", "yesterday\r\n"));
  run = Parse("CSV", dir_ / "anonymous.x12", (dir_ / "kept").string(), "HO,OW");
  EXPECT_EQ(run.exit_status, 3) << run.log_text;
  EXPECT_NE(run.note.find("claim type"), std::string::npos) << run.note;
  EXPECT_EQ(Read(dir_ / "kept.csv"), "yesterday\r\n");
  EXPECT_EQ(run.log_text.find(" - Created"), std::string::npos) << run.log_text;
}

}  // namespace
}  // namespace ardentix::parse

namespace ardentix::parse {
namespace {

// Files written by this process may not grow past `bytes` while it lives,
// as on a nearly full disk: a write past the limit fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A block that cannot be written fails the run: the old output stays, no
// scratch file is left, nothing is logged as created.
TEST_F(Run837, FullDiskDuringBlocksRenamesNothing) {
  const fs::path source = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse/sample837p.x12";
  BlockSize(300);
  ASSERT_TRUE(WriteWholeFile(dir_ / "out.xml", "yesterday's export"));
  ParseOutcome run;
  {
    // The export is some 16 kB; the logs stay below the limit.
    const FileSizeLimit limit(8000);
    run = Parse("XML", source, (dir_ / "out").string(), "OW");
  }
  EXPECT_EQ(run.exit_status, 3) << run.log_text;
  EXPECT_EQ(Read(dir_ / "out.xml"), "yesterday's export");
  EXPECT_EQ(run.log_text.find(" - Created"), std::string::npos) << run.log_text;
  EXPECT_NE(run.log_text.find(" - XML Not Created "), std::string::npos);
  EXPECT_EQ(Names(dir_), (std::vector<std::string>{".ardentix.lock", "out.xml", "parse.log",
                                                   "qv.ini", "qvmap.log", "temp.log"}));
}

// Logs that cannot be written are told on stderr and end the run with 3.
TEST_F(Run837, LogsThatCannotBeWrittenAreReported) {
  const fs::path source = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse/sample837p.x12";
  ASSERT_TRUE(WriteWholeFile(dir_ / "one.xml", "<FIELD>CLAIMID</FIELD>"));
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* err = open_memstream(&text, &size);
  ParseRequest r;
  r.type = "CSV";
  r.source = source.string();
  r.destination = (dir_ / "out").string();
  r.options = "OW,MAP=one.xml";
  r.working_folder = dir_;
  r.err = err;
  ParseOutcome run;
  {
    // The export (four claim ids) fits; temp.log and parse.log do not.
    const FileSizeLimit limit(120);
    run = RunParse(r, registry_, headless_);
  }
  std::fclose(err);
  const std::string said(text, size);
  std::free(text);
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_EQ(Read(dir_ / "out.csv"), "PATACCT1001\r\nPATACCT1002\r\nPATACCT1003\r\nPATACCT2001\r\n");
  EXPECT_NE(said.find("ardentix: temp.log could not be written: File too large"), std::string::npos)
      << said;
  EXPECT_NE(said.find("ardentix: parse.log could not be written: File too large"),
            std::string::npos)
      << said;
}

// Claims with more service lines than the map asks for are counted and
// told once per export; a map that yields no name exports nothing.
TEST_F(Run837, WhatTheMapCannotHoldIsTold) {
  const fs::path source = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse/sample837p.x12";
  ASSERT_TRUE(WriteWholeFile(dir_ / "lines.xml", "<FIELD>CLAIMID</FIELD><FIELD>PROC1</FIELD>"));
  ParseOutcome run = Parse("CSV", source, (dir_ / "out").string(), "OW,MAP=lines.xml");
  EXPECT_EQ(run.exit_status, 0) << run.log_text;
  const std::string warning =
      "2 claims have more service lines than the map's 1; lines past 1 were not exported";
  EXPECT_EQ(Count(Read(dir_ / "temp.log"), warning), 1u) << Read(dir_ / "temp.log");
  EXPECT_NE(run.log_text.find(" - " + warning), std::string::npos);

  ASSERT_TRUE(WriteWholeFile(dir_ / "broken.xml", "<CONFIGURATION>\r\n<FIELD>CLAIMID\r\n"));
  ASSERT_TRUE(WriteWholeFile(dir_ / "out.csv", "kept\r\n"));
  run = Parse("CSV", source, (dir_ / "out").string(), "OW,MAP=broken.xml");
  EXPECT_EQ(run.exit_status, 3) << run.log_text;
  EXPECT_NE(run.log_text.find("broken.xml is broken (line 2: <FIELD> is not closed"),
            std::string::npos)
      << run.log_text;
  EXPECT_NE(run.note.find("the map names no field"), std::string::npos) << run.note;
  EXPECT_EQ(Read(dir_ / "out.csv"), "kept\r\n");
}

}  // namespace
}  // namespace ardentix::parse

namespace ardentix::parse {
namespace {

// The example maps shipped in maps/ read cleanly, name only fields the
// lookup knows, and fill the billing columns they are for.
TEST_F(Run837, ShippedMapsReadCleanlyAndFillTheirColumns) {
  const fs::path maps = fs::path(ARDENTIX_SOURCE_DIR) / "maps";
  const struct {
    const char* map;
    fs::path source;
    std::vector<std::string> filled;  // columns no claim of the source leaves empty
  } cases[] = {
      {"qv837p.xml",
       fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse/sample837p.x12",
       {"CLAIMID", "FREQUENCYCODE", "BILLINGPROVIDERID", "RENID", "PAYERID", "SUBGROUPID",
        "PROC1"}},
      {"qv837i.xml",
       Sample("linuxforhealth__demo.837i"),
       {"CLAIMID", "TYPEOFBILL", "FREQUENCYCODE", "BILLINGPROVIDERID", "PAYERID", "IREVCODE1"}},
  };
  for (const auto& c : cases) {
    const MapText map = ParseXmlMap(Read(maps / c.map));
    ASSERT_TRUE(map.ok() && map.broken.empty()) << c.map << map.error << map.broken;
    for (const std::string& name : map.names) {
      EXPECT_GE(claims::FindFieldNameEntry(name), 0) << c.map << ": " << name;
    }
    if (!fs::exists(c.source)) continue;
    ASSERT_TRUE(WriteWholeFile(dir_ / c.map, Read(maps / c.map)));
    const ParseOutcome run = Parse("CSV", c.source, (dir_ / "out").string(), "HO,OW");
    ASSERT_EQ(run.exit_status, 0) << run.log_text;
    const std::string csv = Read(dir_ / "out.csv");
    const std::vector<std::string_view> lines = SplitPieces(csv, '\n');
    ASSERT_GE(lines.size(), 3u);
    const std::vector<std::string_view> header = SplitPieces(TrimWhitespace(lines[0]), ',');
    EXPECT_EQ(header.size(), map.names.size()) << c.map;
    for (std::size_t row = 1; row + 1 < lines.size(); ++row) {
      const std::vector<std::string_view> values = SplitPieces(lines[row], ',');
      for (const std::string& column : c.filled) {
        const auto at = std::find(header.begin(), header.end(), column);
        ASSERT_NE(at, header.end()) << column;
        EXPECT_FALSE(TrimWhitespace(values[at - header.begin()]).empty())
            << c.map << " row " << row << " " << column;
      }
    }
    fs::remove(dir_ / c.map);
  }
}

}  // namespace
}  // namespace ardentix::parse
