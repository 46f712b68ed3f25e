// The built program on eligibility (270/271), claim status (276/277),
// acknowledgment (997/999) and text message (864) files: reports in the four
// forms, the 271 and 277 exports with their options, the types that have
// no export, folders of mixed types, and every such file of the shared
// samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix::e2e;

fs::path StatusFixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/status" / name;
}
fs::path Golden(std::string_view name) { return StatusFixture("golden") / name; }

// The text pdftotext finds in a PDF (empty without the program).
std::string PdfText(const fs::path& pdf) { return Capture("pdftotext '" + pdf.string() + "' -"); }

bool PdfChecks(const fs::path& pdf) {
  return std::system(("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

// The value of a one-line Python expression over the dBASE table `t`.
std::string DbfRead(const fs::path& table, const std::string& expression) {
  return Capture("/usr/bin/python3 -c \"import dbfread; t=dbfread.DBF('" + table.string() +
                 "', encoding='latin-1'); r=list(t); print(" + expression + ")\" 2>&1");
}
bool HaveDbfRead() { return std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0; }

// The report the driver writes for `base`: base + "." + ".txt" (".htm",
// ".rtf"); a PDF document is base + ".pdf", or base + "." + ".pdf" in a
// folder run.
std::string ReportFile(const std::string& base, std::string_view type, bool folder_run = false) {
  std::string extension(type);
  for (char& ch : extension) ch = static_cast<char>(std::tolower(ch));
  if (type == "PDF" && !folder_run) return base + ".pdf";
  return base + ".." + extension;
}

// xmllint's count of CLAIM records.
std::string ClaimRecords(const fs::path& xml) {
  std::string count = Capture("xmllint --xpath 'count(/EXPORTDATA/CLAIM)' '" + xml.string() + "'");
  while (!count.empty() && (count.back() == '\n' || count.back() == '\r')) count.pop_back();
  return count;
}

// The first segment-listing line of a set (HTML escapes its ">"): the
// listing follows every report.
std::string_view ListingStart(std::string_view type) {
  return type == "HTM" ? "     1&gt; - ST*" : "     1> - ST*";
}

class StatusProgram : public ::testing::Test {
 protected:
  void Copy(std::string_view fixture, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(StatusFixture(fixture), to, fs::copy_options::overwrite_existing);
  }
  Result Run(const std::vector<std::string>& args) { return RunProgram(args, work_.path()); }
  std::string Log() const { return Read(work_ / "parse.log"); }
  TempFolder work_;
};

TEST_F(StatusProgram, ReportsOfEveryTypeInTheFourForms) {
  struct Case {
    const char* fixture;
    const char* marker;  // what the type's own report shows (in text and in the PDF)
    const char* html;    // the same as the HTML report writes it
  };
  // 276 and 864 reports hold the segment listing alone.
  const Case cases[] = {
      {"270_inquiry.x12", "Member Number : 123456789",
       "Information Receiver  : BONE &amp; JOINT CLINIC<BR>"},
      {"271_three_subscribers.x12", "Member Number : 123456789",
       "<B>1 SMITH Q. JOHN</B><BR>Response<BR>"},
      {"276_request.x12", "- NM1*IL*1*SMITH*FRED****MI*123456789A",
       "- NM1*IL*1*SMITH*FRED****MI*123456789A<BR>"},
      {"277_three_claims.x12", "Finalized Denied", "<H3>1     SMITH FRED Q."},
      {"997_errors.x12", "Interchange Acknowledgement Code : Rejected",
       "Interchange Acknowledgement Code : Rejected<BR>"},
      {"999_errors.x12", "Transaction Set Acknowledgement Code :",
       "Transaction Set Acknowledgement Code :  Rejected Advised"},
      {"864_message.x12", "- MIT*A2*CLAIMS SYSTEM NOTICE", "- MIT*A2*CLAIMS SYSTEM NOTICE<BR>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Copy(c.fixture, work_ / "in.x12");
    for (const char* type : {"TXT", "HTM", "RTF", "PDF"}) {
      const Result run = Run({type, "in.x12", "", "OW"});
      ASSERT_EQ(run.exit_code, 0) << type << "\n" << run.err << Log();
      const fs::path out = work_ / ReportFile("in", type);
      EXPECT_TRUE(HasStep(Log(), " - Created " + out.filename().string())) << Log();
      const std::string bytes = Read(out);
      if (std::string_view(type) == "PDF") {
        if (!Installed("qpdf") || !Installed("pdftotext")) continue;
        EXPECT_TRUE(PdfChecks(out));
        const std::string text = PdfText(out);
        EXPECT_NE(text.find(c.marker), std::string::npos) << text;
        EXPECT_NE(text.find("1> - ST*"), std::string::npos) << text;
        continue;
      }
      EXPECT_NE(bytes.find(std::string_view(type) == "HTM" ? c.html : c.marker), std::string::npos)
          << type << "\n"
          << bytes;
      EXPECT_NE(bytes.find(ListingStart(type)), std::string::npos) << type;
    }
  }
  // The message of an 864 is reported by its segment listing, not as a title.
  EXPECT_EQ(Read(work_ / ReportFile("in", "TXT")).find("Message Title"), std::string::npos);
}

// With IC the segment listing is left out: the report is exactly the
// handler's, as the goldens hold it; without IC the listing follows it.
TEST_F(StatusProgram, ReportGoldens) {
  struct Case {
    const char* fixture;
    const char* golden;  // without extension
  };
  const Case cases[] = {{"271_three_subscribers.x12", "271"},
                        {"277_three_claims.x12", "277"},
                        {"997_errors.x12", "997"},
                        {"999_errors.x12", "999"}};
  for (const Case& c : cases) {
    Copy(c.fixture, work_ / "in.x12");
    for (const char* type : {"TXT", "HTM", "RTF"}) {
      std::string extension = type;
      for (char& ch : extension) ch = static_cast<char>(std::tolower(ch));
      const std::string golden = Read(Golden(std::string(c.golden) + "." + extension));
      const fs::path out = work_ / ReportFile("in", type);
      ASSERT_EQ(Run({type, "in.x12", "", "OW,IC"}).exit_code, 0) << c.fixture << type << Log();
      EXPECT_EQ(Read(out), golden) << c.fixture << " " << type;
      ASSERT_EQ(Run({type, "in.x12", "", "OW"}).exit_code, 0) << c.fixture << type;
      const std::string full = Read(out);
      EXPECT_TRUE(full.starts_with(golden)) << c.fixture << " " << type;
      EXPECT_NE(full.find(ListingStart(type), golden.size()), std::string::npos);
    }
  }
}

TEST_F(StatusProgram, CommaSeparatedExportGoldens) {
  Copy("277_three_claims.x12", work_ / "status.x12");
  ASSERT_EQ(Run({"CSV", "status.x12", "", "HO,OW"}).exit_code, 0) << Log();
  EXPECT_EQ(Read(work_ / "status.csv"), Read(Golden("277_HO.csv")));
  EXPECT_NE(Log().find(" File Type = 277"), std::string::npos) << Log();

  // A 271 map may name any field the eligibility lookups know.
  Copy("271_three_subscribers.x12", work_ / "elig.x12");
  Write(work_ / "qv271.xml",
        "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION>\r\n"
        "<FIELD>SUBLNAME</FIELD>\r\n<FIELD>INFORMATIONRECEIVERNAME</FIELD>\r\n"
        "<FIELD>TRACEREFID</FIELD>\r\n<FIELD>SERVICETYPE2</FIELD>\r\n<FIELD>AMOUNT2</FIELD>\r\n"
        "<FIELD>DEPLNAME</FIELD>\r\n<FIELD>REQVALRESPONSECODE</FIELD>\r\n"
        "<FIELD>NOSUCHFIELD</FIELD>\r\n</CONFIGURATION>\r\n");
  ASSERT_EQ(Run({"CSV", "elig.x12", "", "HO,OW"}).exit_code, 0) << Log();
  EXPECT_EQ(Read(work_ / "elig.csv"), Read(Golden("271_map_HO.csv")));
}

TEST_F(StatusProgram, XmlAndDbaseExportsReadByIndependentReaders) {
  Copy("277_three_claims.x12", work_ / "status.x12");
  Copy("271_three_subscribers.x12", work_ / "elig.x12");
  for (const char* name : {"status", "elig"}) {
    SCOPED_TRACE(name);
    const std::string source = std::string(name) + ".x12";
    ASSERT_EQ(Run({"XML", source, "", "OW"}).exit_code, 0) << Log();
    const fs::path xml = work_ / (std::string(name) + ".xml");
    EXPECT_TRUE(HasStep(Log(), " - Created " + xml.filename().string())) << Log();
    if (Installed("xmllint")) {
      EXPECT_EQ(std::system(("xmllint --noout '" + xml.string() + "'").c_str()), 0) << Read(xml);
      EXPECT_EQ(ClaimRecords(xml), "3");
    }
    ASSERT_EQ(Run({"DBF", source, "", "OW"}).exit_code, 0) << Log();
    if (!HaveDbfRead()) continue;
    const fs::path dbf = work_ / (std::string(name) + ".dbf");
    // 277: all 33 catalogue columns; 271: its three.
    EXPECT_EQ(DbfRead(dbf, "len(t.fields), len(r), r[0]['F_000002'].strip()"),
              std::string(name) == "status" ? "33 3 SMITH\n" : "3 3 SMITH\n");
  }
}

// A file of two 277 sets, and one of two interchanges, give one output each
// holding every claim status level, with one header line.
TEST_F(StatusProgram, SetsAndInterchangesJoinIntoOneOutput) {
  const std::string one = Read(StatusFixture("277_three_claims.x12"));
  const std::size_t st = one.find("ST*277");
  const std::size_t ge = one.find("GE*");
  ASSERT_NE(st, std::string::npos);
  ASSERT_NE(ge, std::string::npos);
  Write(work_ / "sets.x12", one.substr(0, ge) + one.substr(st, ge - st) + one.substr(ge));
  Write(work_ / "isas.x12", one + one);
  for (const char* name : {"sets", "isas"}) {
    SCOPED_TRACE(name);
    const std::string source = std::string(name) + ".x12";
    ASSERT_EQ(Run({"CSV", source, "", "HO,OW"}).exit_code, 0) << Log();
    const std::vector<std::string> lines = Lines(Read(work_ / (std::string(name) + ".csv")));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[0].starts_with("SUBFNAME,SUBLNAME,"));
    EXPECT_TRUE(lines[4].starts_with("FRED,SMITH,Q,"));
    ASSERT_EQ(Run({"XML", source, "", "OW"}).exit_code, 0) << Log();
    if (Installed("xmllint")) {
      EXPECT_EQ(ClaimRecords(work_ / (std::string(name) + ".xml")), "6");
    }
    ASSERT_EQ(Run({"TXT", source, "", "OW"}).exit_code, 0) << Log();
    const std::string report = Read(work_ / ReportFile(name, "TXT"));
    EXPECT_NE(report.find("6     MANN JOHN"), std::string::npos) << report;
  }
  for (const std::string& name : Files(work_.path())) {
    EXPECT_EQ(name.find("_ST"), std::string::npos) << name;
    EXPECT_EQ(name.find("_ISA"), std::string::npos) << name;
  }
}

// MF merges a folder's 277 files into one table; MAP= names the maps of 837
// and 835 only and FILTER= selects 835 payments only, so neither changes a
// 277 or 271 export.
TEST_F(StatusProgram, MergeMapAndFilterOptions) {
  Copy("277_three_claims.x12", work_ / "in" / "a.x12");
  Copy("277_three_claims.x12", work_ / "in" / "b.x12");
  Result run = Run({"DBF", "in", "all.dbf", "MF"});
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  run = Run({"DBF", "in/a.x12", "all.dbf", "MF"});
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  if (HaveDbfRead()) {
    EXPECT_EQ(DbfRead(work_ / "all.dbf", "len(r)"), "9\n");
  }

  Copy("277_three_claims.x12", work_ / "status.x12");
  ASSERT_EQ(Run({"CSV", "status.x12", "plain", "HO,OW"}).exit_code, 0);
  Write(work_ / "other.xml",
        "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION>\r\n"
        "<FIELD>TRACEID</FIELD>\r\n</CONFIGURATION>\r\n");
  run = Run({"CSV", "status.x12", "options", "HO,OW,MAP=other.xml,FILTER=SUBLNAME,JONES"});
  ASSERT_EQ(run.exit_code, 0) << run.err << Log();
  EXPECT_TRUE(HasStep(Log(), " - Map is being set using MAP="));
  EXPECT_EQ(Read(work_ / "options.csv"), Read(work_ / "plain.csv"));
  EXPECT_EQ(Lines(Read(work_ / "plain.csv")).size(), 4u);
}

TEST_F(StatusProgram, WhatCannotBeExportedSaysWhy) {
  struct Case {
    const char* fixture;
    const char* type;
    const char* line;  // the step that says why nothing was written
  };
  const Case cases[] = {
      {"270_inquiry.x12", "CSV", " - X12 270 eligibility inquiries have no export"},
      {"276_request.x12", "XML", " - X12 276 status requests have no export"},
      {"997_errors.x12", "DBF", " - X12 997 acknowledgments have no export"},
      {"999_errors.x12", "CSV", " - X12 999 acknowledgments have no export"},
      {"864_message.x12", "CSV", " - X12 864 text messages have no export"},
      {"271_reject.x12", "CSV", " - No 271 subscriber levels in in.x12: nothing was exported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Copy(c.fixture, work_ / "in.x12");
    const Result run = Run({c.type, "in.x12", "", "HO,OW"});
    EXPECT_EQ(run.exit_code, 3) << run.err;
    const std::string log = Log();
    EXPECT_TRUE(HasStep(log, c.line)) << log;
    EXPECT_TRUE(HasStep(log, " Not Created")) << log;
    EXPECT_NE(run.err.find("parse.log"), std::string::npos) << run.err;
    for (const char* extension : {".csv", ".xml", ".dbf"}) {
      EXPECT_FALSE(fs::exists(work_ / (std::string("in") + extension))) << extension;
    }
  }
}

// A folder of 837, 835, 271 and 999 files gives one report per file. The 837
// and 835 files are reported by their segment listing until their own
// reports are registered; the 271 and 999 reports begin with their own text.
TEST_F(StatusProgram, AFolderOfMixedTypesGivesOneReportEach) {
  const fs::path in = work_ / "in";
  fs::create_directories(in);
  fs::copy_file(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse/sample837p.x12",
                in / "claims.x12");
  fs::copy_file(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/x12/835_three_claims.x12",
                in / "remit.x12");
  Copy("271_three_subscribers.x12", in / "elig.x12");
  Copy("999_errors.x12", in / "ack.x12");
  for (const char* type : {"TXT", "HTM", "RTF", "PDF"}) {
    SCOPED_TRACE(type);
    const fs::path out = work_ / (std::string("out_") + type);
    fs::create_directories(out);
    const Result run = Run({type, "in", out.string(), "OW"});
    ASSERT_EQ(run.exit_code, 0) << run.err << Log();
    const std::vector<std::string> names{
        ReportFile("ack", type, true), ReportFile("claims", type, true),
        ReportFile("elig", type, true), ReportFile("remit", type, true)};
    EXPECT_EQ(Files(out), names);
    if (std::string_view(type) == "PDF") {
      for (const std::string& name : names) {
        if (Installed("qpdf")) {
          EXPECT_TRUE(PdfChecks(out / name)) << name;
        }
      }
      if (Installed("pdftotext")) {
        EXPECT_NE(PdfText(out / names[2]).find("Member Number : 123456789"), std::string::npos);
      }
      continue;
    }
    EXPECT_TRUE(Read(out / names[0]).starts_with("Group Control Number :  1003"));
    EXPECT_NE(Read(out / names[1]).find("ST*837*"), std::string::npos);
    EXPECT_TRUE(Read(out / names[2])
                    .starts_with(std::string_view(type) == "HTM" ? "<B>1 SMITH Q. JOHN</B><BR>"
                                                                 : "1 SMITH Q. JOHN"));
    EXPECT_NE(Read(out / names[3]).find("ST*835*"), std::string::npos);
  }
}

// Every eligibility, claim status and acknowledgment file of the shared
// samples, as text and as comma-separated output: 0, or 3 with a line that
// says why nothing was exported; never a run-time error, never a hang.
TEST_F(StatusProgram, EverySampleStatusFileEndsCleanly) {
  const fs::path samples = fs::path(ARDENTIX_SAMPLES_DIR);
  const std::string manifest = Read(samples / "MANIFEST.tsv");
  if (manifest == "<missing>") GTEST_SKIP() << "no samples at " << samples;
  int files = 0;
  for (const std::string& line : Lines(manifest)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::string name = line.substr(0, tab);
    std::vector<std::string> cells;
    for (std::size_t at = 0; at != std::string::npos;) {
      const std::size_t next = line.find('\t', at);
      cells.push_back(line.substr(at, next == std::string::npos ? next : next - at));
      at = next == std::string::npos ? next : next + 1;
    }
    const std::string st01 = cells.size() > 6 ? cells[6].substr(0, 3) : "";
    if (st01 != "270" && st01 != "271" && st01 != "276" && st01 != "277" && st01 != "997" &&
        st01 != "999") {
      continue;
    }
    ++files;
    const fs::path file = samples / "files" / name;
    for (const char* type : {"TXT", "CSV"}) {
      TempFolder work;
      const Result run =
          RunProgram({type, file.string(), "out", "HO,OW"}, work.path(), std::chrono::seconds(60));
      const std::string log = Read(work / "parse.log");
      EXPECT_FALSE(run.timed_out) << name << " " << type;
      EXPECT_FALSE(fs::exists(work / "Error.log")) << name << " " << type;
      if (std::string_view(type) == "TXT") {
        EXPECT_EQ(run.exit_code, 0) << name << "\n" << run.err << log;
      } else if (st01 == "271" || st01 == "277") {
        // A response without subscriber levels has nothing to export.
        EXPECT_TRUE(run.exit_code == 0 ||
                    (run.exit_code == 3 && HasStep(log, ": nothing was exported")))
            << name << " " << run.exit_code << "\n"
            << run.err << log;
      } else {
        EXPECT_EQ(run.exit_code, 3) << name;
        EXPECT_TRUE(HasStep(log, " have no export: nothing was written")) << name << log;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
