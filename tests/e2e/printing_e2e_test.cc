// The built program on the CMS-1500 type words: the PDF and text forms of a
// professional fixture, a source without professional claims, an existing
// output, and every professional file of the shared samples (qpdf checks
// each PDF; pdftotext finds every claim's patient, claim id and procedure
// codes).
#include <gtest/gtest.h>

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

TEST(PrintingE2e, AFileWithoutProfessionalClaimsWritesNothing) {
  TempFolder dir;
  const fs::path source = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/claims/837i_5010_icd10.x12";
  const Result run = RunProgram({"CMS1500", source.string(), dir.path().string()}, dir.path());
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_FALSE(fs::exists(dir / "837i_5010_icd10.1500.pdf"));
  EXPECT_TRUE(
      HasStep(Read(dir / "parse.log"), " - No professional claims in : " + source.string()));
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
    // Every claim id (CLM01) and procedure code (SV101-2) of the source is
    // on some page.
    const std::string text = PdfLayout(pdf);
    const std::string bytes = Read(source);
    const char element = bytes.size() > 3 ? bytes[bytes.find("ISA") + 3] : '*';
    const char component = bytes.size() > 104 ? bytes[bytes.find("ISA") + 104] : ':';
    std::size_t at = 0;
    while ((at = bytes.find(std::string("CLM") + element, at)) != std::string::npos) {
      const std::size_t begin = at + 4;
      const std::string id = bytes.substr(begin, bytes.find(element, begin) - begin);
      EXPECT_NE(text.find(id.substr(0, 20)), std::string::npos) << "claim " << id;
      at = begin;
    }
    // The subscriber's (or patient's) last name stands in box 2 or box 4.
    at = 0;
    while ((at = bytes.find(std::string("NM1") + element + "IL" + element + "1" + element, at)) !=
           std::string::npos) {
      const std::size_t begin = at + 9;
      const std::string last = bytes.substr(begin, bytes.find(element, begin) - begin);
      EXPECT_NE(text.find(last), std::string::npos) << "insured " << last;
      at = begin;
    }
    at = 0;
    while ((at = bytes.find(std::string("SV1") + element, at)) != std::string::npos) {
      const std::size_t begin = bytes.find(component, at) + 1;
      std::size_t end = begin;
      while (end < bytes.size() && std::isalnum(static_cast<unsigned char>(bytes[end]))) ++end;
      const std::string code = bytes.substr(begin, end - begin);
      EXPECT_NE(text.find(code), std::string::npos) << "procedure " << code;
      at = begin;
    }
  }
}

}  // namespace
