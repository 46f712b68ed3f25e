// The built program's reconciliation (RECON): a folder of our fixtures gives
// one row per claim and per unmatched payment chain and the summary page;
// existing outputs are kept without OW; a list file may name the files and
// a missing one fails the run after the rest is written; then every 837 and
// 835 file of the shared samples in one folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix::e2e;

const fs::path kFixtures = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/recon";

// The last cell of each data line (the final state), counted.
std::map<std::string, std::size_t> States(const std::string& csv) {
  std::map<std::string, std::size_t> states;
  const std::vector<std::string> lines = Lines(csv);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    ++states[lines[i].substr(lines[i].rfind(',') + 1)];
  }
  return states;
}

TEST(ReconE2e, AFolderGivesTheRowsAndTheSummary) {
  TempFolder dir;
  fs::create_directories(dir / "in");
  for (const auto& e : fs::directory_iterator(kFixtures)) {
    fs::copy_file(e.path(), dir / "in" / e.path().filename());
  }
  Write(dir / "in/readme.txt", "not an X12 file");
  Result r = RunProgram({"RECON", "in", "out", "OW"}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err << Read(dir / "parse.log");
  const std::string log = Read(dir / "parse.log");
  EXPECT_TRUE(HasStep(log, " - Parse RECON.")) << log;
  EXPECT_TRUE(HasStep(log, " - Not an X12 file : in/readme.txt")) << log;
  EXPECT_TRUE(HasStep(log, " - Created out.recon.csv")) << log;
  EXPECT_TRUE(HasStep(log, " - Created out.recon.htm")) << log;
  const std::string csv = Read(dir / "out.recon.csv");
  const std::map<std::string, std::size_t> want = {{"paid in full", 2},
                                                   {"paid partially", 1},
                                                   {"denied", 1},
                                                   {"reversed and re-paid", 1},
                                                   {"pending", 1},
                                                   {"rejected", 1},
                                                   {"no answer", 1},
                                                   {"not acknowledged", 1},
                                                   {"unmatched remittance", 1}};
  EXPECT_EQ(States(csv), want) << csv;
  EXPECT_NE(Read(dir / "out.recon.htm").find("<td>All</td><td>10</td>"), std::string::npos);

  // Without OW the outputs there are kept.
  Write(dir / "out.recon.csv", "KEEP");
  r = RunProgram({"RECON", "in", "out"}, dir.path());
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(Read(dir / "out.recon.csv"), "KEEP");
}

TEST(ReconE2e, AListOfFilesAndAMissingOne) {
  TempFolder dir;
  Write(dir / "files.lst", (kFixtures / "claims.837").string() + "\r\n" +
                               (kFixtures / "remit1.835").string() + "\r\nmissing.835\r\n");
  const Result r = RunProgram({"RECON", "files.lst", "", "OW"}, dir.path());
  EXPECT_EQ(r.exit_code, 3) << r.err;
  const std::string csv = Read(dir / "files.recon.csv");
  // Nine claims and Z9's payment; the missing file is named in the log.
  EXPECT_EQ(Lines(csv).size(), 11u) << csv;
  EXPECT_TRUE(HasStep(Read(dir / "parse.log"), "missing.835")) << Read(dir / "parse.log");
}

// A source without claims or payments says so and writes nothing.
TEST(ReconE2e, NothingToReconcileIsNotAnEmptyReport) {
  TempFolder dir;
  fs::create_directories(dir / "empty");
  Write(dir / "empty/readme.txt", "not an X12 file");
  const Result r = RunProgram({"RECON", "empty", "out", "OW"}, dir.path());
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_NE(r.err.find("empty holds no 837 claims or 835 payments to reconcile"), std::string::npos)
      << r.err;
  EXPECT_FALSE(fs::exists(dir / "out.recon.csv"));
  EXPECT_FALSE(fs::exists(dir / "out.recon.htm"));
}

// Every 837 and 835 file of the shared samples in one folder: the run ends
// well and its rows are the claims (as the samples' manifest counts them)
// plus the unmatched payment chains.
TEST(ReconCorpus, EverySample837And835InOneFolder) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "sample folder " << root << " is absent";
  TempFolder dir;
  fs::create_directories(dir / "in");
  std::size_t claims = 0, payments = 0, files = 0;
  std::vector<std::string> header;
  for (const std::string& line : Lines(Read(root / "MANIFEST.tsv"))) {
    std::vector<std::string> cells;
    std::size_t start = 0, at;
    while ((at = line.find('\t', start)) != std::string::npos) {
      cells.push_back(line.substr(start, at - start));
      start = at + 1;
    }
    cells.push_back(line.substr(start));
    if (header.empty()) {
      header = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    const std::string type = row["transaction_ST01"];
    if ((type != "835" && !type.starts_with("837")) || row["n_ISA"] == "0") continue;
    if (!fs::exists(root / "files" / row["file"])) continue;
    fs::copy_file(root / "files" / row["file"], dir / "in" / row["file"]);
    ++files;
    (type == "835" ? payments : claims) += std::stoul(row["n_CLM_or_CLP"]);
  }
  ASSERT_GT(files, 50u);
  const Result r = RunProgram({"RECON", "in", "all", "OW"}, dir.path(), std::chrono::seconds(300));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string csv = Read(dir / "all.recon.csv");
  const std::map<std::string, std::size_t> states = States(csv);
  const std::size_t unmatched =
      states.contains("unmatched remittance") ? states.at("unmatched remittance") : 0;
  EXPECT_EQ(Lines(csv).size() - 1, claims + unmatched);
  EXPECT_LE(unmatched, payments);
  EXPECT_GT(unmatched, 0u);
}

}  // namespace
