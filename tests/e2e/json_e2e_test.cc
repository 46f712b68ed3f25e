// The built program's JSON Lines exports: for the same source and options
// the JSON file holds the rows of the comma-separated export, object for
// row and field for field, checked by a reader of our own in python3
// (tests/e2e/json_matches_csv.py) and by jq; MF adds to the file; then every
// file of the shared samples.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix::e2e;

const fs::path kChecker = fs::path(ARDENTIX_SOURCE_DIR) / "tests/e2e/json_matches_csv.py";

std::string Quote(const fs::path& p) {
  std::string out = "'";
  for (char c : p.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the checker on pairs of files; its report, empty when they match.
std::string Mismatches(const std::vector<std::pair<fs::path, fs::path>>& pairs) {
  std::string command = "python3 " + Quote(kChecker);
  for (const auto& [csv, json] : pairs) command += " " + Quote(csv) + " " + Quote(json);
  return Capture(command + " 2>&1 || echo FAILED");
}

// jq reads every line of the file as one object; the number of objects.
std::string JqCount(const fs::path& json) {
  return Capture("jq -c 'objects' " + Quote(json) + " | wc -l");
}

struct Case {
  const char* source;  // a fixture
  const char* options;
};

TEST(JsonE2e, TheSameRowsAsTheCommaSeparatedExport) {
  TempFolder dir;
  fs::copy_file(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/remit/remit3.835", dir / "remit3.835");
  fs::copy_file(Fixture("sample837p.x12"), dir / "sample837p.x12");
  fs::copy_file(Fixture("multi_set.x12"), dir / "multi_set.x12");
  const Case cases[] = {
      {"remit3.835", "HO,OW"},
      {"remit3.835", "HO,SL,OW"},
      {"remit3.835", "HO,OW,FILTER=CLAIMSTATUSCODE,2"},
      {"sample837p.x12", "HO,OW"},
      {"multi_set.x12", "HO,OW"},
  };
  for (const Case& c : cases) {
    Result r = RunProgram({"CSV", c.source, "out", c.options}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << c.source << " " << c.options << r.err;
    r = RunProgram({"JSON", c.source, "out", c.options}, dir.path());
    ASSERT_EQ(r.exit_code, 0) << c.source << " " << c.options << r.err;
    EXPECT_TRUE(HasStep(Read(dir / "parse.log"), " - Parse JSON.")) << Read(dir / "parse.log");
    EXPECT_EQ(Mismatches({{dir / "out.csv", dir / "out.jsonl"}}), "") << c.source << c.options;
    const std::size_t rows = Lines(Read(dir / "out.csv")).size() - 1;
    EXPECT_GT(rows, 0u) << c.source;
    if (Installed("jq")) {
      EXPECT_EQ(JqCount(dir / "out.jsonl"), std::to_string(rows) + "\n");
    }
  }
}

TEST(JsonE2e, MergeAddsToTheFileAndFlIsRefused) {
  TempFolder dir;
  fs::copy_file(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/remit/remit3.835", dir / "remit3.835");
  ASSERT_EQ(RunProgram({"JSON", "remit3.835", "all.jsonl", "MF,OW"}, dir.path()).exit_code, 0);
  const std::string once = Read(dir / "all.jsonl");
  ASSERT_EQ(RunProgram({"JSON", "remit3.835", "all.jsonl", "MF,OW"}, dir.path()).exit_code, 0);
  EXPECT_EQ(Read(dir / "all.jsonl"), once + once);

  const Result r = RunProgram({"JSON", "remit3.835", "fl", "FL,OW"}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_FALSE(fs::exists(dir / "fl.jsonl"));
}

// Every file of the shared samples in one folder run of each type word: the
// same outputs, and each JSON file the rows of its CSV file.
TEST(JsonCorpus, EverySampleExportMatchesItsCsv) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "sample folder " << root << " is absent";
  TempFolder dir;
  fs::create_directories(dir / "csv");
  fs::create_directories(dir / "json");
  const std::string files = (root / "files").string();
  const Result csv = RunProgram({"CSV", files, (dir / "csv").string(), "HO,OW"}, dir.path(),
                                std::chrono::seconds(300));
  const Result json = RunProgram({"JSON", files, (dir / "json").string(), "HO,OW"}, dir.path(),
                                 std::chrono::seconds(300));
  EXPECT_EQ(csv.exit_code, json.exit_code) << csv.err << json.err;
  std::vector<std::pair<fs::path, fs::path>> pairs;
  for (const std::string& name : Files(dir / "csv")) {
    const fs::path stem = fs::path(name).stem();
    pairs.emplace_back(dir / "csv" / name, dir / "json" / (stem.string() + ".jsonl"));
    EXPECT_TRUE(fs::exists(pairs.back().second)) << pairs.back().second;
  }
  EXPECT_EQ(Files(dir / "json").size(), pairs.size());
  EXPECT_GT(pairs.size(), 50u);
  EXPECT_EQ(Mismatches(pairs), "");
  if (Installed("jq")) {
    for (const auto& [c, j] : pairs) {
      EXPECT_EQ(JqCount(j), std::to_string(Lines(Read(c)).size() - 1) + "\n") << j;
    }
  }
}

}  // namespace
