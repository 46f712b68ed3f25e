// The built program on the CMS-1500 type words: the PDF and text forms of a
// professional fixture, a source without professional claims, an existing
// output, and every professional file of the shared samples (qpdf checks
// each PDF; pdftotext finds every claim's patient, claim id and procedure
// codes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix::e2e;

fs::path PrintingFixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/printing" / name;
}

bool PdfChecks(const fs::path& pdf) {
  return std::system(("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

std::string PdfLayout(const fs::path& pdf) {
  return Capture("pdftotext -layout '" + pdf.string() + "' -");
}

TEST(PrintingE2e, FormsOfAProfessionalFileAsPdfAndText) {
  TempFolder dir;
  const Result pdf = RunProgram(
      {"CMS1500", PrintingFixture("837p_form.x12").string(), dir.path().string()}, dir.path());
  EXPECT_EQ(pdf.exit_code, 0) << pdf.err;
  const fs::path out = dir / "837p_form.1500.pdf";
  ASSERT_TRUE(fs::exists(out));
  const std::string log = Read(dir / "parse.log");
  EXPECT_TRUE(HasStep(log, " - Parse CMS1500.")) << log;
  EXPECT_TRUE(HasStep(log, " - CMS-1500 forms : 2 claims, 3 pages")) << log;
  if (Installed("qpdf")) {
    EXPECT_TRUE(PdfChecks(out));
  }
  if (Installed("pdftotext")) {
    const std::string text = PdfLayout(out);
    for (const char* expected : {"DOE, JOHN Q.", "ROE, TIMMY", "CLAIM001", "CLAIM002", "99211",
                                 "99218", "800 00", "HEALTH INSURANCE CLAIM FORM"}) {
      EXPECT_NE(text.find(expected), std::string::npos) << expected;
    }
  }

  const Result txt = RunProgram(
      {"CMS1500TXT", PrintingFixture("837p_form.x12").string(), dir.path().string()}, dir.path());
  EXPECT_EQ(txt.exit_code, 0) << txt.err;
  const std::string forms = Read(dir / "837p_form.1500.txt");
  EXPECT_EQ(Lines(forms).size(), 72u * 3);
  EXPECT_NE(forms.find("DOE, JOHN Q."), std::string::npos);

  // A second run without OW leaves the output as it is and says so.
  const Result again = RunProgram(
      {"CMS1500TXT", PrintingFixture("837p_form.x12").string(), dir.path().string()}, dir.path());
  EXPECT_EQ(again.exit_code, 3);
  EXPECT_EQ(Read(dir / "837p_form.1500.txt"), forms);
}

// A source without professional claims, a single file or a folder of such
// files, writes nothing and ends with status 3 for both words.
TEST(PrintingE2e, SourcesWithoutProfessionalClaimsWriteNothing) {
  const fs::path claims = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/claims";
  for (const char* word : {"CMS1500", "CMS1500TXT"}) {
    for (const bool folder : {false, true}) {
      SCOPED_TRACE(std::string(word) + (folder ? " on a folder" : " on a file"));
      TempFolder dir;
      const fs::path in = dir / "in";
      const fs::path out = dir / "out";
      fs::create_directories(in);
      fs::create_directories(out);
      fs::copy_file(claims / "837i_5010_icd10.x12", in / "837i_5010_icd10.x12");
      fs::copy_file(claims / "837d_5010_dental.x12", in / "837d_5010_dental.x12");
      const fs::path source = folder ? in : in / "837i_5010_icd10.x12";
      const Result run = RunProgram({word, source.string(), out.string()}, dir.path());
      EXPECT_EQ(run.exit_code, 3) << run.err;
      EXPECT_TRUE(fs::is_empty(out));
      const std::string log = Read(dir / "parse.log");
      EXPECT_TRUE(
          HasStep(log, " - No professional claims in : " + (in / "837i_5010_icd10.x12").string()))
          << log;
      if (folder) {
        EXPECT_TRUE(HasStep(
            log, " - No professional claims in : " + (in / "837d_5010_dental.x12").string()))
            << log;
        EXPECT_NE(run.err.find("0 files converted, 0 skipped (not X12 files), 2 failed"),
                  std::string::npos)
            << run.err;
      }
    }
  }
}

// The segments of an interchange, split into elements (a test's own reader).
std::vector<std::vector<std::string>> Segments(const std::string& bytes) {
  std::vector<std::vector<std::string>> segments;
  const std::size_t isa = bytes.find("ISA");
  if (isa == std::string::npos || bytes.size() < isa + 106) return segments;
  const char element = bytes[isa + 3];
  const char terminator = bytes[isa + 105];
  std::size_t start = isa;
  while (start < bytes.size()) {
    std::size_t end = bytes.find(terminator, start);
    if (end == std::string::npos) end = bytes.size();
    std::string segment = bytes.substr(start, end - start);
    segment.erase(0, segment.find_first_not_of("\r\n"));
    std::vector<std::string> elements;
    std::size_t from = 0;
    for (std::size_t at = segment.find(element);; at = segment.find(element, from)) {
      elements.push_back(segment.substr(from, at - from));
      if (at == std::string::npos) break;
      from = at + 1;
    }
    if (!segment.empty()) segments.push_back(std::move(elements));
    start = end + 1;
  }
  return segments;
}

// What the forms of a file must show: claim ids, procedure codes and the
// subscribers' last names.
std::vector<std::string> FormValues(const std::string& bytes) {
  const std::vector<std::vector<std::string>> segments = Segments(bytes);
  std::vector<std::string> values;
  if (segments.empty() || segments[0].size() < 17) return values;
  const char component = segments[0][16].empty() ? ':' : segments[0][16][0];
  bool subscriber_name = false;
  bool in_line = false;
  for (const std::vector<std::string>& e : segments) {
    if (e[0] == "HL" && e.size() > 3) subscriber_name = e[3] == "22";
    // Names of plain ASCII (pdftotext gives other bytes in its own encoding).
    if (e[0] == "NM1" && e.size() > 3 && e[1] == "IL" && subscriber_name) {
      const bool ascii = std::all_of(e[3].begin(), e[3].end(),
                                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      if (!e[3].empty() && ascii) values.push_back(e[3]);
      subscriber_name = false;
    }
    if (e[0] == "CLM" && e.size() > 1) {
      values.push_back(e[1]);
      in_line = false;
    }
    if (e[0] == "LX") in_line = true;
    // A service line is an LX with its SV1 (an SV1 without LX is none).
    if (e[0] == "SV1" && e.size() > 1 && in_line) {
      const std::size_t cut = e[1].find(component);
      if (cut != std::string::npos) {
        values.push_back(e[1].substr(cut + 1, e[1].find(component, cut + 1) - cut - 1));
      }
    }
  }
  return values;
}

TEST(PrintingE2e, EveryProfessionalSampleGivesACheckedPdf) {
  const fs::path samples = fs::path(ARDENTIX_SAMPLES_DIR);
  if (!fs::exists(samples / "MANIFEST.tsv")) GTEST_SKIP() << "no samples at " << samples;
  if (!Installed("qpdf") || !Installed("pdftotext")) GTEST_SKIP() << "qpdf or pdftotext missing";
  // The professional files of the manifest (column "kind" is 837P).
  std::vector<std::string> names;
  {
    const std::vector<std::string> rows = Lines(Read(samples / "MANIFEST.tsv"));
    for (std::size_t r = 1; r < rows.size(); ++r) {
      std::vector<std::string> cells;
      std::size_t start = 0;
      for (std::size_t tab = rows[r].find('\t');; tab = rows[r].find('\t', start)) {
        cells.push_back(rows[r].substr(start, tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
      }
      if (cells.size() > 15 && cells[15] == "837P") names.push_back(cells[0]);
    }
  }
  ASSERT_FALSE(names.empty());
  TempFolder dir;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path source = samples / "files" / name;
    const Result run =
        RunProgram({"CMS1500", source.string(), dir.path().string(), "OW"}, dir.path());
    const std::string base = name.substr(0, name.rfind('.'));
    const fs::path pdf = dir / (base + ".1500.pdf");
    if (run.exit_code == 3) {
      // Only a file whose claims are all without a professional service line.
      EXPECT_FALSE(fs::exists(pdf));
      EXPECT_NE(Read(dir / "parse.log").find("No professional claims"), std::string::npos);
      continue;
    }
    EXPECT_EQ(run.exit_code, 0) << run.err;
    ASSERT_TRUE(fs::exists(pdf));
    EXPECT_TRUE(PdfChecks(pdf));
    // Every claim id (CLM01), procedure code (SV101-2) and subscriber last
    // name (the first NM1*IL of each subscriber level) of the source is on
    // some page.
    const std::string text = PdfLayout(pdf);
    for (const std::string& value : FormValues(Read(source))) {
      EXPECT_NE(text.find(value), std::string::npos) << value;
    }
  }
}

}  // namespace
