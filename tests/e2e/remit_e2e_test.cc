// The built program on 835 remittances: exports (CSV with and without HO, SL
// rows, FILTER=, the FL loop layout, XML, dBASE), reports (TXT bytes, PDF
// pages), and 835 files (whole and per claim) checked by a small reader of
// our own that knows nothing of the program; then every 835 file of the
// shared samples.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix::e2e;

fs::path RemitFixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/remit" / name;
}

// Returns the stored golden text. When ARDENTIX_UPDATE_GOLDENS is set and the caller passes a
// non-empty actual text, that text is written first, so the comparison that follows passes and the
// golden is refreshed. Calls without an actual text only read.
std::string Golden(std::string_view name, const std::string& actual = {}) {
  const fs::path path = RemitFixture("golden") / name;
  if (std::getenv("ARDENTIX_UPDATE_GOLDENS") && !actual.empty()) {
    fs::create_directories(path.parent_path());
    Write(path, actual);
  }
  return Read(path);
}

// Always returns at least one piece. Empty text gives one empty string, and adjacent or trailing
// separators give empty pieces: "a**b*" split on '*' is "a", "", "b", "". The envelope checks rely
// on this so that element positions stay fixed.
std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(separator, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// Cents of an amount text ("-10", "120.5"); an amount that is not a plain
// decimal number makes `readable` false.
long long Cents(const std::string& amount, bool& readable) {
  // An empty amount is 0 and leaves `readable` unchanged. Digits after the second decimal are
  // dropped, not rounded: "1.239" gives 123.
  if (amount.empty()) return 0;
  const bool negative = amount[0] == '-';
  const std::string digits = negative ? amount.substr(1) : amount;
  long long whole = 0, fraction = 0;
  int decimals = -1;
  for (char c : digits) {
    // Only the first '.' switches to the fraction. A second one falls to the else branch and makes
    // the amount unreadable.
    if (c == '.' && decimals < 0) {
      decimals = 0;
    } else if (c >= '0' && c <= '9') {
      if (decimals < 0) {
        whole = whole * 10 + (c - '0');
      } else if (decimals < 2) {
        fraction = fraction * 10 + (c - '0');
        ++decimals;
      }
    } else {
      readable = false;
      return 0;
    }
  }
  // One decimal digit counts as tenths. For "120.5" the whole part is 120 and the fraction 5,
  // which becomes 50, so the result is 12050. "7." has a fraction of 0 and gives 700.
  if (decimals == 1) fraction *= 10;
  const long long cents = whole * 100 + fraction;
  return negative ? -cents : cents;
}

// An independent reading of an 835 interchange: its envelope checked, its
// CLP segments collected.
struct Interchange835 {
  // Messages for each failed envelope or balance check. An empty list means every check held.
  std::vector<std::string> problems;
  // Kept in file order, and rejoined with the file's own element separator so that texts from
  // different files compare equal.
  std::vector<std::string> claims;  // CLP segment texts
};

Interchange835 Check835(const std::string& text) {
  Interchange835 r;
  auto problem = [&r](std::string what) { r.problems.push_back(std::move(what)); };
  // ISA is fixed-width. Its element separator is the character at index 3 and the segment
  // terminator is the one at index 105, so anything shorter than 106 characters cannot be read
  // further.
  if (text.size() < 106 || text.compare(0, 3, "ISA") != 0) {
    problem("no ISA at the start");
    return r;
  }
  const char separator = text[3];
  const char terminator = text[105];
  const std::vector<std::string> isa = Split(text.substr(0, 105), separator);
  // Split on the separator, the ISA segment gives "ISA" plus ISA01 to ISA16, which is 17 pieces.
  // This also makes isa[13] the control number ISA13.
  if (isa.size() != 17) problem("ISA holds " + std::to_string(isa.size()) + " elements");
  std::vector<std::vector<std::string>> segments;
  std::string body = text;
  while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
  for (std::string s : Split(body, terminator)) {
    while (!s.empty() && (s.front() == '\r' || s.front() == '\n')) s.erase(0, 1);
    if (!s.empty()) segments.push_back(Split(s, separator));
  }
  // st_at is the index of the latest ST and sets counts ST segments for GE01. The CLP and PLB sums
  // and `readable` restart at each ST, so an unreadable amount skips only that set's balance
  // check.
  std::size_t st_at = 0, sets = 0;
  long long claims_paid = 0, plb = 0, bpr = 0;
  bool readable = true;
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const auto& s = segments[i];
    auto el = [&s](std::size_t n) { return n < s.size() ? s[n] : std::string(); };
    const std::string& id = s[0];
    if (id == "ST") {
      st_at = i;
      ++sets;
      claims_paid = plb = 0;
      readable = true;
    } else if (id == "BPR") {
      bpr = Cents(el(2), readable);
    } else if (id == "CLP") {
      claims_paid += Cents(el(4), readable);
      std::string joined;
      for (std::size_t k = 0; k < s.size(); ++k)
        joined += (k ? std::string(1, separator) : "") + s[k];
      r.claims.push_back(joined);
    } else if (id == "PLB") {
      // PLB amounts sit in every second element from PLB04 on (04, 06, 08, ...), each after its
      // reason element.
      for (std::size_t k = 4; k < s.size(); k += 2) plb += Cents(s[k], readable);
    } else if (id == "SE") {
      // SE01 counts the segments from ST through SE inclusive. ST at index 2 and SE at index 10
      // must give SE01 "9".
      if (std::to_string(i - st_at + 1) != el(1)) problem("SE01 " + el(1) + " is not the count");
      if (segments[st_at].size() < 3 || segments[st_at][2] != el(2)) problem("SE02 is not ST02");
      // The payment must balance. CLP04 amounts of 100.00 and 20.50 sum to 12050 cents, and with a
      // PLB total of 5.00 the BPR02 must be 115.50.
      if (readable && bpr != claims_paid - plb) {
        problem("BPR02 " + std::to_string(bpr) + " is not CLP04 less PLB " +
                std::to_string(claims_paid - plb));
      }
    } else if (id == "GE") {
      if (el(1) != std::to_string(sets)) problem("GE01 is not the number of sets");
      // GS is taken to be the segment right after ISA, so only that GS06 is compared with each
      // GE02.
      if (segments.size() > 1 && segments[1].size() > 6 && segments[1][6] != el(2)) {
        problem("GE02 is not GS06");
      }
    } else if (id == "IEA") {
      if (isa.size() > 13 && el(2) != isa[13]) problem("IEA02 is not ISA13");
    }
  }
  // The interchange must close with IEA as its last segment.
  if (segments.empty() || segments.back()[0] != "IEA") problem("no IEA at the end");
  return r;
}

// Per-claim outputs are named <claim>.835, while the whole-file output carries a double dot
// (remit3..835). The "..835" test keeps the whole file out of this list, and the length test
// excludes a bare ".835".
std::vector<fs::path> ClaimFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.size() > 4 && name.ends_with(".835") && !name.ends_with("..835")) {
      files.push_back(e.path());
    }
  }
  return files;
}

std::size_t Count(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  // Each search restarts one character after the last hit, so overlapping matches are counted too.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::uint32_t DbfRecords(const fs::path& table) {
  const std::string bytes = Read(table);
  if (bytes.size() < 8) return 0;
  // Bytes 4 to 7 of a dBASE header hold the record count in little-endian order. The top byte is
  // widened to 32 bits before the shift so that it does not shift into the sign bit of an int.
  // Files under 8 bytes count as 0.
  return static_cast<std::uint8_t>(bytes[4]) | static_cast<std::uint8_t>(bytes[5]) << 8 |
         static_cast<std::uint8_t>(bytes[6]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[7])) << 24;
}

// Each test gets a fresh folder holding remit3.835 and an empty out/. The program runs with that
// folder as its working directory, so the relative paths in arguments, and parse.log, resolve
// there.
class RemitE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(RemitFixture("remit3.835"), dir_ / "remit3.835");
    fs::create_directories(dir_ / "out");
  }
  Result Run(std::vector<std::string> args) { return RunProgram(args, dir_.path()); }
  std::string Log() { return Read(dir_ / "parse.log"); }
  TempFolder dir_;
};

TEST_F(RemitE2e, CommaSeparatedExports) {
  struct Case {
    const char* options;
    const char* golden;
  };
  // Every case writes the same out/remit.csv, so each needs OW, and every case is compared with
  // its own golden.
  const Case cases[] = {
      {"HO,OW", "csv_ho.csv"},    {"OW", "csv.csv"},
      {"HO,SL,OW", "csv_sl.csv"}, {"HO,OW,FILTER=CLAIMSTATUSCODE,2", "csv_filter.csv"},
      {"HO,FL,OW", "csv_fl.csv"},
  };
  for (const Case& c : cases) {
    const Result r = Run({"CSV", "remit3.835", "out/remit", c.options});
    EXPECT_EQ(r.exit_code, 0) << c.options << r.err;
    const std::string csv = Read(dir_ / "out/remit.csv");
    EXPECT_EQ(csv, Golden(c.golden, csv)) << c.options;
  }
  // SL: two rows for the claim of two lines, one for each other claim.
  EXPECT_EQ(Lines(Golden("csv_sl.csv")).size(), 5u);
  // The filter leaves the header and the one claim whose status code is 2.
  EXPECT_EQ(Lines(Golden("csv_filter.csv")).size(), 2u);
  EXPECT_NE(Log().find(" File Created out/remit.csv"), std::string::npos) << Log();
}

TEST_F(RemitE2e, XmlAndDbaseExports) {
  ASSERT_EQ(Run({"XML", "remit3.835", "out/remit", "OW"}).exit_code, 0);
  const std::string xml = Read(dir_ / "out/remit.xml");
  // remit3.835 holds three claims.
  EXPECT_EQ(Count(xml, "<CLAIM>\r\n"), 3u);
  // Every value is followed by a line end inside its element.
  EXPECT_NE(xml.find("<CLAIMPATCTL>A1\r\n</CLAIMPATCTL>\r\n"), std::string::npos);
  // An empty value still gets its line end inside the element.
  EXPECT_NE(xml.find("<CLAIMPATCTL>\r\n</CLAIMPATCTL>\r\n"), std::string::npos);
  // The XML is checked for well-formedness only where xmllint is installed.
  if (Installed("xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir_ / "out/remit.xml").string() + "'").c_str()),
              0);
  }
  ASSERT_EQ(Run({"DBF", "remit3.835", "out/remit", "OW"}).exit_code, 0);
  EXPECT_EQ(DbfRecords(dir_ / "out/remit.dbf"), 3u);
  // The fields are named by their number: F_000001 is CLAIMPATCTL, F_000002
  // CLAIMSTATUSCODE, F_000075 PROCEDURE01.
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0) {
    const std::string read =
        Capture("/usr/bin/python3 -c \"import dbfread; t=dbfread.DBF('" +
                (dir_ / "out/remit.dbf").string() +
                "', encoding='latin-1'); r=list(t); print(len(t.fields), r[0]['F_000001'], "
                "r[1]['F_000002'], r[0]['F_000075'])\" 2>&1");
    // Seen through the python dbfread reader, the table has 255 fields and these three values.
    EXPECT_EQ(read, "255 A1 22 99213\n");
  }
  if (Installed("ogrinfo")) {
    const std::string info =
        Capture("ogrinfo -ro -al -so '" + (dir_ / "out/remit.dbf").string() + "' 2>&1");
    EXPECT_NE(info.find("Feature Count: 3"), std::string::npos) << info;
  }
}

// ODBC: SQLRECID and the columns of the default map sized by the width
// table, into SQLite always and into PostgreSQL when a data source is given
// (ARDENTIX_PG_DSN, see tests/pg/start.sh).
TEST_F(RemitE2e, OdbcTables) {
  // This part runs only when an SQLite3 ODBC driver is registered and the sqlite3 shell is
  // present. The target is given as "database:table".
  if (Capture("odbcinst -q -d 2>/dev/null").find("[SQLite3]") != std::string::npos &&
      Installed("sqlite3")) {
    const std::string db = (dir_ / "remit.db").string();
    const Result r = Run({"ODBC", "remit3.835", db + ":remit", "OW"});
    ASSERT_EQ(r.exit_code, 0) << r.err << Log();
    EXPECT_EQ(Capture("sqlite3 " + db + " \"select count(*), max(CLAIMTOTALPAID) from remit\""),
              "3|120.50\n");
    EXPECT_EQ(Capture("sqlite3 " + db +
                      " \"select type from pragma_table_info('remit') where name='CLAIMPATCTL'\""),
              "CHAR(10)\n");
  }
  // PostgreSQL is tried only when a data source is named, and only the exit code is checked.
  if (const char* dsn = std::getenv("ARDENTIX_PG_DSN")) {
    const Result r = Run({"ODBC", "remit3.835", std::string(dsn) + ":remit835", "OW"});
    EXPECT_EQ(r.exit_code, 0) << r.err << Log();
  }
}

TEST_F(RemitE2e, LoopLayoutInXmlAndDbase) {
  // FL changes the layout but not the number of CLAIM elements.
  ASSERT_EQ(Run({"XML", "remit3.835", "out/remit", "FL,OW"}).exit_code, 0) << Log();
  const std::string xml = Read(dir_ / "out/remit.xml");
  EXPECT_EQ(xml, Golden("fl.xml", xml));
  EXPECT_EQ(Count(xml, "<CLAIM>\r\n"), 3u);
  if (Installed("xmllint")) {
    EXPECT_EQ(std::system(("xmllint --noout '" + (dir_ / "out/remit.xml").string() + "'").c_str()),
              0);
  }
  ASSERT_EQ(Run({"DBF", "remit3.835", "out/remit", "FL,OW"}).exit_code, 0) << Log();
  EXPECT_EQ(DbfRecords(dir_ / "out/remit.dbf"), 3u);
  if (std::system("/usr/bin/python3 -c 'import dbfread' 2>/dev/null") == 0) {
    // CLP in fields 1, 2, 4-10; the patient in 30-35; the first SVC in 75-80.
    const std::string read =
        Capture("/usr/bin/python3 -c \"import dbfread; t=dbfread.DBF('" +
                (dir_ / "out/remit.dbf").string() +
                "', encoding='latin-1'); r=list(t); print(r[0]['F_000001'], r[0]['F_000004'], "
                "r[0]['F_000031'], r[0]['F_000076'], r[1]['F_000011'])\" 2>&1");
    EXPECT_EQ(read, "A1 120.50 DOE 99213 CO\n");
  }
}

TEST_F(RemitE2e, Reports) {
  ASSERT_EQ(Run({"TXT", "remit3.835", "out/remit", "OW"}).exit_code, 0);
  // Text, HTML and RTF reports use a double-dot name, while the PDF below does not.
  const std::string text = Read(dir_ / "out/remit..txt");
  // The first block, up to the first run of three line ends after the tenth character, is compared
  // first so that a mismatch there shows a short diff. Both sides are cut at the position found in
  // the actual text.
  EXPECT_EQ(text.substr(0, text.find("\r\n\r\n\r\n", 10)),
            Golden("report.txt", text).substr(0, text.find("\r\n\r\n\r\n", 10)));
  EXPECT_EQ(text, Golden("report.txt", text));
  for (const char* type : {"HTM", "RTF"}) {
    EXPECT_EQ(Run({type, "remit3.835", "out/remit", "OW"}).exit_code, 0) << type;
  }
  const std::string html = Read(dir_ / "out/remit..htm");
  EXPECT_EQ(html, Golden("report.htm", html));
  const std::string rtf = Read(dir_ / "out/remit..rtf");
  EXPECT_EQ(rtf, Golden("report.rtf", rtf));
  // One remit heading per claim.
  EXPECT_EQ(Count(rtf, "Remit # :"), 3u);

  ASSERT_EQ(Run({"PDF", "remit3.835", "out/remit", "OW"}).exit_code, 0);
  const fs::path pdf = dir_ / "out/remit.pdf";
  // qpdf and pdftotext are optional. Without them only the exit code of the PDF run is checked.
  if (Installed("qpdf")) {
    EXPECT_EQ(std::system(("qpdf --check '" + pdf.string() + "' >/dev/null 2>&1").c_str()), 0);
  }
  if (Installed("pdftotext")) {
    const std::string pages = Capture("pdftotext '" + pdf.string() + "' -");
    for (const char* heading : {"Claim # :1", "Claim # :2", "Claim # :3"}) {
      EXPECT_NE(pages.find(heading), std::string::npos) << heading;
    }
  }
}

TEST_F(RemitE2e, WholeAndPerClaimFilesAreValidAndHoldEveryClaim) {
  // With IC the 835 target writes one file per claim into out/, and also the whole file
  // out/remit3..835.
  const Result r = Run({"835", "remit3.835", "out", "IC,OW"});
  ASSERT_EQ(r.exit_code, 0) << r.err << Log();
  const std::vector<fs::path> files = ClaimFiles(dir_ / "out");
  ASSERT_EQ(files.size(), 3u);
  EXPECT_TRUE(fs::exists(dir_ / "out/A1.835"));
  EXPECT_TRUE(fs::exists(dir_ / "out/B2.835"));
  EXPECT_TRUE(fs::exists(dir_ / "out/Claim3.835"));
  // Directory order is unspecified, so claims are compared as a multiset.
  std::multiset<std::string> claims;
  for (const fs::path& file : files) {
    const Interchange835 c = Check835(Read(file));
    // gtest evaluates the streamed message only on failure, so front() is reached only when
    // problems is non-empty.
    EXPECT_TRUE(c.problems.empty()) << file << ": " << c.problems.front();
    EXPECT_EQ(c.claims.size(), 1u) << file;
    claims.insert(c.claims.begin(), c.claims.end());
  }
  const Interchange835 source = Check835(Read(dir_ / "remit3.835"));
  EXPECT_EQ(claims, std::multiset<std::string>(source.claims.begin(), source.claims.end()));
  // The whole file: every claim, the PLB, and a balanced BPR.
  const Interchange835 whole = Check835(Read(dir_ / "out/remit3..835"));
  EXPECT_TRUE(whole.problems.empty()) << whole.problems.front();
  // The whole file keeps the source's claims in the same order.
  EXPECT_EQ(whole.claims, source.claims);
  EXPECT_TRUE(HasStep(Log(), " - Created out/A1.835")) << Log();
}

TEST_F(RemitE2e, ReversalAndCorrectionKeepBothFiles) {
  std::string text = Read(dir_ / "remit3.835");
  // Renaming the second claim B2 to A1 gives two claims the same id. The second one is expected in
  // A1_2.835, not over the first.
  const std::size_t at = text.find("CLP*B2*");
  text.replace(at, 7, "CLP*A1*");
  Write(dir_ / "remit3.835", text);
  ASSERT_EQ(Run({"835", "remit3.835", "out", "IC,OW"}).exit_code, 0) << Log();
  EXPECT_TRUE(fs::exists(dir_ / "out/A1.835"));
  EXPECT_TRUE(fs::exists(dir_ / "out/A1_2.835"));
  EXPECT_NE(Read(dir_ / "out/A1.835"), Read(dir_ / "out/A1_2.835"));
}

TEST_F(RemitE2e, ExistingFilesAndTheSourceAreNeverOverwritten) {
  // A claim file that exists stays without OW, and the run says so.
  Write(dir_ / "out/A1.835", "keep");
  // Without OW the run ends with exit code 3, and the existing file and its log line show it was
  // not written.
  const Result r = Run({"835", "remit3.835", "out", "IC"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(Read(dir_ / "out/A1.835"), "keep");
  EXPECT_NE(Log().find("Error: out/A1.835 File Exists"), std::string::npos) << Log();
  EXPECT_FALSE(HasStep(Log(), " - Created out/A1.835"));

  // The whole file of a second run without OW stays as it was.
  fs::remove(dir_ / "out/A1.835");
  ASSERT_EQ(Run({"835", "remit3.835", "out/whole", "OW"}).exit_code, 0) << Log();
  Write(dir_ / "out/whole..835", "first");
  // An empty option string means no OW.
  const Result again = Run({"835", "remit3.835", "out/whole", ""});
  EXPECT_EQ(again.exit_code, 3);
  EXPECT_EQ(Read(dir_ / "out/whole..835"), "first");
  EXPECT_NE(Log().find("Error: out/whole..835 File Exists"), std::string::npos) << Log();
  EXPECT_FALSE(HasStep(Log(), " - Created out/whole..835"));

  // A claim whose file would be the source itself: refused even with OW.
  std::string text = Read(dir_ / "remit3.835");
  // A claim id of "in" with the output folder "." names ./in.835, which is the source. That write
  // is refused even with OW, and the source stays byte for byte.
  text.replace(text.find("CLP*A1*"), 7, "CLP*in*");
  Write(dir_ / "in.835", text);
  const std::string before = Read(dir_ / "in.835");
  const Result same = Run({"835", "./in.835", ".", "IC,OW"});
  EXPECT_EQ(same.exit_code, 3);
  EXPECT_EQ(Read(dir_ / "in.835"), before);
  EXPECT_NE(Log().find("Error: Can not copy ./in.835 file onto itself"), std::string::npos)
      << Log();
}

TEST_F(RemitE2e, ClaimFileTypesAreRefused) {
  // Claim-side types such as 276 cannot be made from an 835 input.
  const Result r = Run({"276", "remit3.835", "out", "OW"});
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_NE(Log().find("276 cannot be created from an 835."), std::string::npos) << Log();
}

// Every 835 file of the shared samples: the exports, the report and the
// per-claim files run, with as many rows and files as the file has CLP
// segments.
TEST(RemitCorpus, EveryFileExportsReportsAndSplits) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "sample folder " << root << " is absent";
  const std::string manifest = Read(root / "MANIFEST.tsv");
  std::vector<std::string> header;
  std::size_t tried = 0;
  // The manifest may have CRLF line ends, so a trailing '\r' is dropped before the tab split.
  for (const std::string& raw : Split(manifest, '\n')) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::vector<std::string> cells = Split(line, '\t');
    if (header.empty()) {
      header = cells;
      continue;
    }
    std::map<std::string, std::string> row;
    for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
    // Only 835 rows with at least one interchange are run, since a set without ISA fails as a
    // non-X12 file.
    if (row["transaction_ST01"] != "835" || row["n_ISA"] == "0") continue;
    const std::string file = row["file"];
    const fs::path source = root / "files" / file;
    if (!fs::exists(source)) continue;
    // The manifest's CLP count is the expected number of CSV rows, XML claims, dBASE records and
    // per-claim files. stoul throws if the cell is not a number.
    const std::size_t clp = std::stoul(row["n_CLM_or_CLP"]);
    ++tried;
    TempFolder dir;
    fs::create_directories(dir / "claims");
    const std::string src = source.string();
    Result r = RunProgram({"CSV", src, "out", "HO,OW"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << file << r.err;
    // HO adds one header line to the CSV.
    EXPECT_EQ(Lines(Read(dir / "out.csv")).size(), clp + 1) << file;
    r = RunProgram({"XML", src, "out", "OW"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << file << r.err;
    EXPECT_EQ(Count(Read(dir / "out.xml"), "<CLAIM>"), clp) << file;
    r = RunProgram({"DBF", src, "out", "OW"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << file << r.err;
    EXPECT_EQ(DbfRecords(dir / "out.dbf"), clp) << file;
    r = RunProgram({"TXT", src, "out", "OW"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << file << r.err;
    r = RunProgram({"835", src, "claims", "IC,OW"}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << file << r.err << Read(dir / "parse.log");
    const std::vector<fs::path> files = ClaimFiles(dir / "claims");
    // One file per CLP, so repeated claim ids must each get their own file.
    EXPECT_EQ(files.size(), clp) << file;
    for (const fs::path& f : files) {
      const Interchange835 c = Check835(Read(f));
      EXPECT_TRUE(c.problems.empty()) << file << " " << f << ": " << c.problems.front();
    }
  }
  // At least six files must have been run, so a manifest that matches almost nothing does not pass
  // quietly.
  EXPECT_GT(tried, 5u);
}

}  // namespace
