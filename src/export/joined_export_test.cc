// The sets of one file exported through the dispatcher into one joined
// output. The joined output must be what joining each set's own export by
// the documented rules gives (a slow reference written out below): the
// comma-separated parts from their first byte that is not a blank, tab or
// line break (later parts without their first line with HO), the XML
// records of every part in one declaration and root, and the dBASE records
// of every part in one table. A set that cannot be joined fails the run and
// leaves nothing behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "common/dbf.h"
#include "common/files.h"
#include "common/test_folder.h"
#include "export/export_837.h"
#include "export/map.h"
#include "export/output_session.h"
#include "logs/logs.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "x12/dispatch.h"

namespace ardentix {
namespace {

namespace fs = std::filesystem;

std::string X12Fixture(const std::string& folder, const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data" / folder / name, bytes))
      << name;
  return bytes;
}

// Three professional sets and, with `institutional`, a fourth set of an
// institutional claim (other dBASE fields).
std::string ThreeSets(bool institutional) {
  std::string bytes = X12Fixture("x12", "837p_three_sets.x12");
  if (institutional) {
    const std::string other = X12Fixture("export", "837i_one_claim.x12");
    const std::size_t st = other.find("ST*837");
    const std::size_t ge = other.find("GE*");
    bytes.insert(bytes.find("GE*3"), other.substr(st, ge - st));
  }
  return bytes;
}

struct Case {
  const char* name;
  const char* type;     // PARSETYPE
  const char* options;  // PARSEOPTIONS
  const char* map;      // qv837p.csv; empty: the default map
  const char* separator;
  bool institutional = false;
  bool fails = false;  // the joining of a set fails (dBASE fields differ)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"CsvHeader", "CSV", "HO,OW", "", ""},
    {"CsvNoHeader", "CSV", "OW", "", ""},
    // Rows that begin with a blank: the joiner drops leading blanks of a part.
    {"CsvLeadingBlanks", "CSV", "HO,OW", "NOSUCHNAME, CLAIMID\r\n", " ;"},
    // Rows of one empty value: every set after the first adds nothing.
    {"CsvBlankRows", "CSV", "HO,OW", "NOSUCHNAME\r\n", ""},
    {"Xml", "XML", "OW", "", ""},
    // An element named like the root: the last closing root tag ends a part.
    {"XmlRootNamedField", "XML", "OW", "EXPORTDATA, CLAIMID\r\n", ""},
    {"Dbf", "DBF", "OW", "", ""},
    {"DbfOtherFields", "DBF", "OW", "", "", true, true},
};

// The documented join of one comma-separated part: leading blanks, tabs and
// line breaks removed (and, with `drop_header`, the first line and what
// follows it of those), trailing blanks removed, ending in a line break.
std::string CsvPartBody(std::string_view content, bool drop_header) {
  auto lead = [&](std::size_t p) {
    while (p < content.size() &&
           std::string_view(" \t\r\n").find(content[p]) != std::string_view::npos)
      ++p;
    return p;
  };
  std::size_t begin = lead(0);
  if (drop_header) {
    const std::size_t eol = content.find_first_of("\r\n", begin);
    if (eol == std::string_view::npos) return {};
    begin = lead(eol);
  }
  std::size_t end = content.size();
  while (end > begin && content[end - 1] == ' ') --end;
  if (end == begin) return {};
  std::string body(content.substr(begin, end - begin));
  if (body.back() != '\n') body += "\r\n";
  return body;
}

// The documented join of one XML part: the text between its first
// "<EXPORTDATA>" and its last "</EXPORTDATA>", white space around removed,
// ending in CR LF.
std::string XmlPartBody(std::string_view content) {
  const std::size_t open = content.find("<EXPORTDATA>");
  const std::size_t close = content.rfind("</EXPORTDATA>");
  if (open == std::string_view::npos || close == std::string_view::npos) return {};
  std::size_t begin = open + 12, end = close;
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (begin < end && space(content[begin])) ++begin;
  while (end > begin && space(content[end - 1])) --end;
  if (end == begin) return {};
  return std::string(content.substr(begin, end - begin)) + "\r\n";
}

// The file with only set `n` of its sets (n from 1).
std::string OneSet(const std::string& bytes, int n) {
  const std::size_t first = bytes.find("ST*837");
  const std::size_t ge = bytes.find("GE*");
  std::vector<std::size_t> starts;
  for (std::size_t at = first; at < ge; at = bytes.find("ST*837", at + 1)) starts.push_back(at);
  starts.push_back(ge);
  return bytes.substr(0, first) + bytes.substr(starts[n - 1], starts[n] - starts[n - 1]) +
         bytes.substr(ge);
}

class JoinedExport : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    RegisterClaims837(registry_);
    run_.clock = [] { return std::time_t{1796985723}; };
    run_.working_folder = dir_;
    run_.handlers = &registry_.handlers();
    const Case& c = GetParam();
    if (*c.map) WriteWholeFile(dir_ / "qv837p.csv", c.map);
    if (*c.separator) WriteWholeFile(dir_ / "separate.dat", c.separator);
    run_.separator = ExportSeparator(dir_);
  }

  // One export of `bytes` through the dispatcher into the output "name",
  // its parts joined by one output session as the driver does. Returns
  // whether it failed.
  bool Export(const std::string& bytes, const std::string& name) {
    const Case& c = GetParam();
    const fs::path source = dir_ / (name + ".x12");
    WriteWholeFile(source, bytes);
    x12::ParseSpec spec{c.type, source.string(), dir_.string(), c.options, name};
    run_.options = ScanRunOptions(c.options);
    OutputSession session(*FormatFromParseType(c.type), spec, run_.options,
                          SessionSettings{true, run_.options.Has(OptionWord::kHO)});
    run_.output = &session;
    x12::OpenRequest request;
    request.file = source.string();
    request.dialog_folder = dir_.string();
    request.mode = x12::DispatchMode::kExport;
    request.spec = &spec;
    const x12::OpenResult result = x12::OpenX12File(request, run_);
    run_.output = nullptr;
    std::string reason;
    return result.failed || !session.Commit(&reason);
  }

  std::string Read(const std::string& name) const {
    return ReadWholeFile(dir_ / name).value_or("<missing>");
  }
  std::string Extension() const {
    const std::string type = GetParam().type;
    return type == "CSV" ? "csv" : type == "XML" ? "xml" : "dbf";
  }
  // The files of the folder that are not sources, maps or logs.
  std::vector<std::string> Outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string n = entry.path().filename().string();
      if (n.ends_with("." + Extension()) && !n.starts_with("qv")) names.push_back(n);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TestFolder folder_;
  const fs::path dir_ = folder_.path();
  Registry registry_;
  ui::HeadlessUi headless_{nullptr};
  SilentReporter reporter_;
  RunContext run_{headless_, reporter_};
};

TEST_P(JoinedExport, TheJoinedOutputIsTheDocumentedJoinOfTheSetsOwnExports) {
  const Case& c = GetParam();
  const std::string whole = ThreeSets(c.institutional);
  const int sets = c.institutional ? 4 : 3;
  const bool failed = Export(whole, "out");
  EXPECT_EQ(failed, c.fails);
  const std::string joined = "out." + Extension();
  if (c.fails) {
    // Nothing of a failed run is left: no joined output, no part file.
    EXPECT_TRUE(Outputs().empty()) << Outputs().front();
    return;
  }
  ASSERT_EQ(Outputs(), std::vector<std::string>{joined});

  // The reference: each set exported on its own, joined by the rules.
  std::vector<std::string> parts;
  for (int n = 1; n <= sets; ++n) {
    const std::string name = "part" + std::to_string(n);
    ASSERT_FALSE(Export(OneSet(whole, n), name)) << name;
    parts.push_back(name + "." + Extension());
  }
  const std::string type = c.type;
  if (type == "CSV") {
    std::string expected;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      expected += CsvPartBody(Read(parts[i]), i > 0 && run_.options.Has(OptionWord::kHO));
    }
    EXPECT_EQ(Read(joined), expected);
  } else if (type == "XML") {
    std::string expected = "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<EXPORTDATA>\r\n";
    for (const std::string& part : parts) expected += XmlPartBody(Read(part));
    EXPECT_EQ(Read(joined), expected + "</EXPORTDATA>");
  } else {
    const std::optional<DbfTable> table = ReadDbfTable(dir_ / joined);
    ASSERT_TRUE(table);
    std::vector<std::vector<std::string>> expected;
    for (const std::string& part : parts) {
      const std::optional<DbfTable> one = ReadDbfTable(dir_ / part);
      ASSERT_TRUE(one);
      EXPECT_EQ(one->fields.size(), table->fields.size());
      expected.insert(expected.end(), one->records.begin(), one->records.end());
    }
    EXPECT_EQ(table->records, expected);
  }
  // temp.log names every part as a part of the joined output.
  const std::string log = Read("temp.log");
  EXPECT_NE(
      log.find(" Part 1 of " + std::to_string(sets) + " Written To " + (dir_ / joined).string()),
      std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(Exports, JoinedExport, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ardentix
