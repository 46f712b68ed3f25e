// Reports of 837 files through the built program: every 837 sample file of
// ../shared/x12-samples gives its text, HTML, RTF and PDF report, and the
// PDFs are sound for an independent reader.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

using namespace ardentix::e2e;

struct Sample {
  std::string file;
  int interchanges = 0;
  int claims = 0;
};

// The samples whose MANIFEST.tsv row says ST01 837.
std::vector<Sample> Samples837(const fs::path& root) {
  std::vector<Sample> out;
  std::ifstream manifest(root / "MANIFEST.tsv");
  std::string line;
  std::getline(manifest, line);  // the column names
  while (std::getline(manifest, line)) {
    std::vector<std::string> cells;
    std::stringstream row(line);
    std::string cell;
    while (std::getline(row, cell, '\t')) cells.push_back(cell);
    if (cells.size() < 13 || cells[6].rfind("837", 0) != 0) continue;
    out.push_back({cells[0], std::atoi(cells[10].c_str()), std::atoi(cells[12].c_str())});
  }
  return out;
}

TEST(ReportProgram, EverySample837GivesItsFourReports) {
  const fs::path root = fs::path(ARDENTIX_SAMPLES_DIR);
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "no sample folder at " << root;
  const std::vector<Sample> samples = Samples837(root);
  ASSERT_FALSE(samples.empty());
  const bool qpdf = Installed("qpdf");
  for (const Sample& sample : samples) {
    TempFolder work;
    for (const char* type : {"TXT", "HTM", "RTF", "PDF"}) {
      const Result run = RunProgram({type, (root / "files" / sample.file).string(), "report", "OW"},
                                    work.path(), std::chrono::seconds(60));
      ASSERT_FALSE(run.timed_out) << sample.file << " " << type;
      if (sample.interchanges == 0) {
        // A bare set without an envelope is not an X12 file to us.
        EXPECT_EQ(run.exit_code, 3) << sample.file << " " << type;
        continue;
      }
      EXPECT_EQ(run.exit_code, 0) << sample.file << " " << type << "\n" << run.err;
    }
    if (sample.interchanges == 0) continue;
    for (const char* name : {"report..txt", "report..htm", "report..rtf", "report.pdf"}) {
      EXPECT_TRUE(fs::exists(work / name)) << sample.file << " " << name;
    }
    if (sample.claims > 0) {
      EXPECT_NE(Read(work / "report..txt").find("Claim # :1"), std::string::npos) << sample.file;
    }
    if (qpdf) {
      const std::string check =
          Capture("qpdf --check '" + (work / "report.pdf").string() + "' 2>&1; echo rc=$?");
      EXPECT_NE(check.find("rc=0"), std::string::npos) << sample.file << "\n" << check;
    }
  }
}

}  // namespace
