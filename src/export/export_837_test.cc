/*
 * Tests the 837 export family end to end, from a loaded X12 fixture through ExportDialog or the
 * dispatcher to the files, tables and logs it writes. Export837Test gives every test its own
 * temporary working folder, a UTC time zone and a fixed clock, so that timestamps in outputs are
 * reproducible. Golden837 compares each format's bytes with a stored file and then checks the
 * output with outside readers (xmllint, python dbfread, ogrinfo), skipping any that are not
 * installed. Odbc837 writes to SQLite or PostgreSQL through ODBC, and Dispatch837 registers the
 * family beside a stub listing handler to see which modes reach which handler.
 */
#include "export/export_837.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/dbf.h"
#include "common/files.h"
#include "common/test_folder.h"
#include "common/text.h"
#include "export/export_dialog.h"
#include "export/map.h"
#include "export/odbc_writer.h"
#include "export/output_session.h"
#include "logs/logs.h"
#include "ui/headless.h"
#include "ui/scripted.h"
#include "ui/ui.h"
#include "x12/dispatch.h"
#include "x12/loader.h"

namespace ardentix {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Golden files live here too, so ARDENTIX_UPDATE_GOLDENS writes into the source tree.
fs::path Fixture(const std::string& name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/export" / name;
}

struct CommandResult {
  int status = -1;
  std::string output;
};
// Runs a command through /bin/sh with stderr merged into the output; status is -1 when popen fails
// or the process ends without a normal exit, such as by a signal.
CommandResult Shell(const std::string& command) {
  CommandResult r;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}
// "command -v" exits 0 only when the shell finds the program.
bool Have(const std::string& program) {
  return Shell("command -v " + program + " >/dev/null").status == 0;
}
// Single-quotes a word for the shell; each embedded quote closes, escapes and reopens, so a'b
// becomes 'a'\''b'.
std::string Quote(const std::string& s) { return "'" + ReplaceAll(s, "'", "'\\''") + "'"; }

// The number of CLM segments of a fixture: the rows an export must have.
std::size_t ClaimsIn(const std::string& fixture) {
  const x12::X12File f = x12::LoadX12File(Fixture(fixture));
  std::size_t n = 0;
  // IdIs gives a bool, added as 0 or 1 per record.
  for (std::size_t i = 1; i <= f.list.size(); ++i) n += f.list.IdIs(i, "CLM");
  return n;
}

class Export837Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // TZ is set and tzset called so that local time formatting matches on every machine.
    setenv("TZ", "UTC", 1);
    tzset();
    run_.clock = [] { return std::time_t{1796985723}; };
    run_.working_folder = dir_;
    run_.base_folder = "BASE";
  }
  void Write(const std::string& name, std::string_view bytes) {
    ASSERT_TRUE(WriteWholeFile(dir_ / name, bytes)) << name;
  }
  std::string Read(const std::string& name) const {
    return ReadWholeFile(dir_ / name).value_or("<missing>");
  }

  // An unattended export of a fixture (mode 109) with the working folder
  // as destination; the output is named "out" + extension.
  ExportDialogResult Export(const std::string& fixture, const std::string& type,
                            const std::string& options, const std::string& destination = {}) {
    file_ = std::make_unique<x12::X12File>(x12::LoadX12File(Fixture(fixture)));
    spec_.parse_type = type;
    spec_.source_file = Fixture(fixture).string();
    spec_.destination_folder = destination.empty() ? dir_.string() : destination;
    spec_.parse_options = options;
    // With a destination given, such as the ODBC "source:CLAIMS837", the same text serves as both
    // folder and file name.
    spec_.destination_file = destination.empty() ? "out" : destination;
    const ExportPart part{file_->list, file_->index, "837", x12::DispatchMode::kExport, spec_, 3};
    ExportDialogRequest request;
    request.file_name = spec_.source_file;
    request.dialog_folder = "DLG";
    run_.options = ScanRunOptions(options);
    // qv.ini is reread on every export, so a test that writes it first changes the run; a missing
    // file reads as empty.
    run_.ini = ReadWholeFile(dir_ / "qv.ini").value_or("");
    return ExportDialog(run_, Claims837(), part, request);
  }

  TestFolder folder_;
  const fs::path dir_ = folder_.path();
  ui::HeadlessUi headless_{nullptr};
  SilentReporter reporter_;
  RunContext run_{headless_, reporter_};
  std::unique_ptr<x12::X12File> file_;
  x12::ParseSpec spec_;
};

// ---- rows and values -----------------------------------------------------------

TEST_F(Export837Test, OneRowPerClaimWithTheSubscriberRepeatedAndParseSpecNames) {
  // The map names the columns in order: NOSUCHNAME gives an empty column, while SOURCEFILE and
  // X12TYPE are filled by ParseSpecValue, which CSV rows use.
  Write("qv837p.csv", "CLAIMID, SUBLNAME, PATFNAME, SOURCEFILE, NOSUCHNAME, X12TYPE, CLAIMAMT\r\n");
  const ExportDialogResult r = Export("837p_two_subscribers.x12", "CSV", "HO");
  ASSERT_TRUE(r.outcome && r.outcome->written()) << (r.outcome ? r.outcome->reason : "");
  // Units are the two subscriber levels; the rows are the three claims, with SMITH & JONES
  // repeated on both claims of the first.
  EXPECT_EQ(r.units, 2u);
  const std::string src = Fixture("837p_two_subscribers.x12").string();
  EXPECT_EQ(Read("out.csv"),
            "CLAIMID,SUBLNAME,PATFNAME,SOURCEFILE,NOSUCHNAME,X12TYPE,CLAIMAMT\r\n"
            "C1,SMITH & JONES,," +
                src +
                ",,837,100\r\n"
                "C2,SMITH & JONES,," +
                src +
                ",,837,250.5\r\n"
                "C3,ROE,TIM\xC9," +
                src + ",,837,75\r\n");
  // The log's Claim Count reports units (2), not rows (3).
  EXPECT_THAT(Read("temp.log"), HasSubstr(" File Type = 837 \r\n Claim Count = 2\r\n"));
  EXPECT_TRUE(Read("qvmap.log").starts_with("Maptype = Professional\r\n"));
}

// ---- golden outputs and independent readers ---------------------------------------

struct GoldenCase {
  const char* golden;  // in tests/data/export
  const char* fixture;
  const char* type;
  const char* options;
  const char* ini;        // qv.ini, or empty
  const char* separator;  // separate.dat, or nullptr
};

// The ini text is written as qv.ini only when non-empty, and the separator as separate.dat only
// when non-null.
const GoldenCase kGoldenCases[] = {
    {"837p_ho.csv", "837p_two_subscribers.x12", "CSV", "HO", "", nullptr},
    {"837p.csv", "837p_two_subscribers.x12", "CSV", "", "", nullptr},
    {"837p_separator.csv", "837p_two_subscribers.x12", "CSV", "HO", "", "|\r\n"},
    {"837p.xml", "837p_two_subscribers.x12", "XML", "", "", nullptr},
    {"837p_drop_empty.xml", "837p_two_subscribers.x12", "XML", "", "XML=DROPEMPTYFIELDS\r\n",
     nullptr},
    {"837p_utf8.xml", "837p_two_subscribers.x12", "XML", "", "xmlencoding=UTF-8\r\n", nullptr},
    {"837p.dbf", "837p_two_subscribers.x12", "DBF", "", "", nullptr},
    {"837i_ho.csv", "837i_one_claim.x12", "CSV", "HO", "", nullptr},
    {"837i.xml", "837i_one_claim.x12", "XML", "", "", nullptr},
    {"837i.dbf", "837i_one_claim.x12", "DBF", "", "dbffieldcount=400\r\n", nullptr},
    {"837d_ho.csv", "837d_one_claim.x12", "CSV", "HO", "", nullptr},
    {"837d.xml", "837d_one_claim.x12", "XML", "", "", nullptr},
    {"837d.dbf", "837d_one_claim.x12", "DBF", "", "", nullptr},
};

class Golden837 : public Export837Test, public ::testing::WithParamInterface<GoldenCase> {
 protected:
  // Exports the case and returns the output's path.
  fs::path Produce() {
    const GoldenCase& c = GetParam();
    if (*c.ini) Write("qv.ini", c.ini);
    if (c.separator) Write("separate.dat", c.separator);
    const ExportDialogResult r = Export(c.fixture, c.type, c.options);
    EXPECT_TRUE(r.outcome && r.outcome->written()) << (r.outcome ? r.outcome->reason : "none");
    // The output is "out." plus the lower-cased type, such as out.csv for CSV.
    return dir_ / ("out." + ToLower(c.type));
  }
};

// The date of the last update is today's: it is left out of the comparison.
std::string WithoutDbfDate(std::string bytes) {
  // Bytes 1 to 3 of a dBASE header hold the last-update date, so they are zeroed on both sides
  // before comparing.
  if (bytes.size() > 4) bytes.replace(1, 3, "\0\0\0", 3);
  return bytes;
}

TEST_P(Golden837, WritesTheDocumentedBytes) {
  const GoldenCase& c = GetParam();
  const fs::path out = Produce();
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(out, bytes));
  const fs::path golden = Fixture(c.golden);
  // With the variable set, the current output becomes the golden (DBF with its date zeroed), so
  // the comparison below always passes.
  if (std::getenv("ARDENTIX_UPDATE_GOLDENS")) {
    ASSERT_TRUE(
        WriteWholeFile(golden, std::string(c.type) == "DBF" ? WithoutDbfDate(bytes) : bytes));
  }
  std::string expected;
  ASSERT_TRUE(ReadWholeFile(golden, expected)) << golden;
  if (std::string(c.type) == "DBF") {
    EXPECT_EQ(WithoutDbfDate(bytes), WithoutDbfDate(expected));
  } else {
    EXPECT_EQ(bytes, expected);
  }
}

TEST_P(Golden837, IndependentReadersAgree) {
  const GoldenCase& c = GetParam();
  const fs::path out = Produce();
  const std::size_t claims = ClaimsIn(c.fixture);
  const std::string type = c.type;
  if (type == "CSV") {
    // Every claim is a line (after the header line).
    const std::string text = ReadWholeFile(out).value_or("");
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    // One CRLF per claim, plus the header line that the HO option writes.
    EXPECT_EQ(lines, claims + (std::string(c.options) == "HO" ? 1 : 0));
    // The first LF must be the one closing the first CRLF: no bare LF comes before it.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    return;
  }
  if (type == "XML") {
    // GTEST_SKIP returns from the test, so no XML check runs without xmllint.
    if (!Have("xmllint")) GTEST_SKIP() << "xmllint not installed (libxml2-utils)";
    const CommandResult r = Shell("xmllint --noout " + Quote(out.string()));
    EXPECT_EQ(r.status, 0) << r.output;
    const CommandResult count =
        Shell("xmllint --xpath 'count(/EXPORTDATA/CLAIM)' " + Quote(out.string()));
    EXPECT_EQ(TrimWhitespace(count.output), std::to_string(claims));
    return;
  }
  // dBASE: what our reader sees is what both outside readers see.
  std::string why;
  const std::optional<DbfTable> table = ReadDbfTable(out, &why);
  ASSERT_TRUE(table) << why;
  ASSERT_EQ(table->records.size(), claims);
  // A canonical text of the table: field count, name and length of each field, record count, then
  // every value right-trimmed and followed by '|'.
  std::string ours = std::to_string(table->fields.size()) + "\n";
  for (const DbfField& f : table->fields) ours += f.name + " " + std::to_string(f.length) + "\n";
  ours += std::to_string(table->records.size()) + "\n";
  for (const auto& record : table->records)
    for (const std::string& v : record) ours += std::string(TrimRightBlanks(v)) + "|";
  ours += "\n";

  std::string python;
  // /usr/bin/python3 is tried before the python3 on PATH; the first that can import dbfread is
  // kept.
  for (const char* candidate : {"/usr/bin/python3", "python3"})
    if (python.empty() && Shell(std::string(candidate) + " -c 'import dbfread'").status == 0)
      python = candidate;
  if (python.empty()) {
    // A missing dbfread only prints a note; the ogrinfo check still runs.
    std::printf("python3-dbfread not installed: that reader is skipped\n");
  } else {
    // Prints the same canonical text as ours; raw=True keeps values as bytes, and rstrip of spaces
    // matches TrimRightBlanks.
    const std::string script =
        "import dbfread,sys\n"
        "t=dbfread.DBF(sys.argv[1],encoding='latin-1',raw=True)\n"
        "o=sys.stdout.buffer\n"
        "o.write(b'%d\\n'%len(t.fields))\n"
        "for f in t.fields: o.write(b'%s %d\\n'%(f.name.encode(),f.length))\n"
        "recs=list(t)\n"
        "o.write(b'%d\\n'%len(recs))\n"
        "for r in recs:\n"
        "  for v in r.values(): o.write(v.rstrip(b' ')+b'|')\n"
        "o.write(b'\\n')\n";
    Write("read.py", script);
    const CommandResult r =
        Shell(python + " " + Quote((dir_ / "read.py").string()) + " " + Quote(out.string()));
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output, ours);
  }
  // Skipping here keeps any failure already recorded by the python reader.
  if (!Have("ogrinfo")) GTEST_SKIP() << "ogrinfo not installed (gdal-bin)";
  const CommandResult r = Shell("ogrinfo -ro -al -so " + Quote(out.string()));
  ASSERT_EQ(r.status, 0) << r.output;
  // ogrinfo's summary must count one feature per claim and list each field as a String of its
  // length.
  EXPECT_THAT(r.output, HasSubstr("Feature Count: " + std::to_string(claims) + "\n"));
  for (const DbfField& f : table->fields) {
    EXPECT_THAT(r.output, HasSubstr(f.name + ": String (" + std::to_string(f.length) + ".0)"));
  }
}

INSTANTIATE_TEST_SUITE_P(Exports, Golden837, ::testing::ValuesIn(kGoldenCases),
                         [](const auto& info) {
                           // The golden name with every non-alphanumeric character replaced by
                           // '_', so 837p_ho.csv becomes 837p_ho_csv.
                           std::string name = info.param.golden;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// ---- ODBC against real databases -------------------------------------------------

enum class Database { kSqlite, kPostgres };

class Odbc837 : public Export837Test, public ::testing::WithParamInterface<Database> {
 protected:
  void SetUp() override {
    Export837Test::SetUp();
    if (GetParam() == Database::kSqlite) {
      std::string why;
      if (!SqliteConnectionString("x.db", &why)) GTEST_SKIP() << "no SQLite3 ODBC driver: " << why;
      if (!Have("sqlite3")) GTEST_SKIP() << "sqlite3 not installed";
      db_ = (dir_ / "claims.db").string();
      source_ = db_;
    } else {
      // PostgreSQL runs only when ARDENTIX_PG_DSN and ARDENTIX_PG_DIR are non-empty and ODBCINI is
      // set; the folder is passed to psql as its -h host.
      const char* dsn = std::getenv("ARDENTIX_PG_DSN");
      const char* folder = std::getenv("ARDENTIX_PG_DIR");
      if (!dsn || !*dsn || !folder || !*folder || !std::getenv("ODBCINI"))
        GTEST_SKIP() << "no PostgreSQL server: run the tests under eval \"$(tests/pg/start.sh)\"";
      if (!Have("psql")) GTEST_SKIP() << "psql not installed";
      source_ = dsn;
      // -X skips psqlrc, -q quiets notices and -At prints unaligned tuples only, so the output is
      // the bare values.
      psql_ = "psql -X -q -At -h " + Quote(folder) + " -U postgres -d ardentix_test -c ";
    }
    // Each test starts with no claims837 table.
    Sql("DROP TABLE IF EXISTS claims837");
  }
  std::string Sql(const std::string& sql) {
    const CommandResult r = GetParam() == Database::kSqlite
                                ? Shell("sqlite3 " + Quote(db_) + " " + Quote(sql))
                                : Shell(psql_ + Quote(sql));
    // Every statement must succeed; its output is returned for comparison.
    EXPECT_EQ(r.status, 0) << sql << ": " << r.output;
    return r.output;
  }
  // "NAME CHAR(width)" per column, in order.
  std::string Columns() {
    if (GetParam() == Database::kSqlite) {
      std::string out;
      const std::string info = Sql("PRAGMA table_info(CLAIMS837)");
      for (std::string_view line : SplitPieces(info, '\n')) {
        if (line.empty()) continue;
        out += ToUpper(Piece(line, '|', 2)) + " " + std::string(Piece(line, '|', 3)) + "\n";
      }
      return out;
    }
    // PostgreSQL folds unquoted names to lower case, hence the lower-case table name and
    // upper(column_name).
    return Sql(
        "SELECT upper(column_name) || ' CHAR(' || character_maximum_length || ')' FROM "
        "information_schema.columns WHERE table_name = 'claims837' ORDER BY ordinal_position");
  }

  std::string db_, source_, psql_;
};

TEST_P(Odbc837, ColumnsWidthsRecidsAndNamesThatAreNotIdentifiers) {
  Write("qv837p.csv", "SUBLNAME,CLAIMID,CLAIMAMT,NOSUCH,SOURCEFILE\r\n");
  const std::string target = source_ + ":CLAIMS837";
  // The second run adds to the table rather than replacing it, so its rows get RECID000004 to
  // RECID000006.
  for (int run = 0; run < 2; ++run) {
    const ExportDialogResult r = Export("837p_two_subscribers.x12", "ODBC", "", target);
    ASSERT_TRUE(r.outcome && r.outcome->written()) << (r.outcome ? r.outcome->reason : "");
    EXPECT_EQ(r.outcome->rows, 3u);
  }
  // DESTINATIONFILE + "." + the empty extension of ODBC (the dot leaves the table name).
  EXPECT_THAT(Read("temp.log"), HasSubstr(" File Created " + target + ".\r\n"));
  // The widths of the ODBC width table; 14 for names it does not know.
  EXPECT_EQ(Columns(),
            "SQLRECID CHAR(16)\nSUBLNAME CHAR(35)\nCLAIMID CHAR(20)\nCLAIMAMT CHAR(16)\n"
            "NOSUCH CHAR(14)\nSOURCEFILE CHAR(14)\n");
  EXPECT_EQ(Sql("SELECT trim(SQLRECID) || '|' || trim(CLAIMID) || '|' || "
                "coalesce(trim(SOURCEFILE), '') FROM claims837 ORDER BY SQLRECID"),
            "RECID000001|C1|\nRECID000002|C2|\nRECID000003|C3|\n"
            "RECID000004|C1|\nRECID000005|C2|\nRECID000006|C3|\n");

  // A map name that is SQL: the table stays as it was and the error is logged.
  Write("qv837p.csv", "SUBLNAME,A;DROP TABLE CLAIMS837\r\n");
  fs::remove(dir_ / "temp.log");
  const ExportDialogResult r = Export("837p_two_subscribers.x12", "ODBC", "", target);
  ASSERT_TRUE(r.outcome);
  EXPECT_TRUE(r.outcome->failed());
  EXPECT_EQ(TrimWhitespace(Sql("SELECT count(*) FROM claims837")), "6");
  const std::string log = Read("temp.log");
  EXPECT_THAT(log, HasSubstr(" File Not Created " + target));
  EXPECT_THAT(log, HasSubstr(" ODBC <ERROR> "));
  EXPECT_THAT(log, HasSubstr("A;DROP TABLE CLAIMS837"));
  EXPECT_THAT(log, Not(HasSubstr("File Created")));
}

INSTANTIATE_TEST_SUITE_P(Databases, Odbc837,
                         ::testing::Values(Database::kSqlite, Database::kPostgres),
                         [](const auto& info) {
                           return info.param == Database::kSqlite ? "SQLite" : "PostgreSQL";
                         });

// ---- the dispatcher's mode 109 -------------------------------------------------------

class Dispatch837 : public Export837Test {
 protected:
  void SetUp() override {
    Export837Test::SetUp();
    RegisterClaims837(registry_);
    // The stub stands in for the listing of report modes: it counts its calls and returns the
    // mode's number, so tests can see which modes reach it rather than the export family.
    registry_.AddHandler({"837"}, x12::kReportModes, [this](x12::DispatchContext& context) {
      ++listing_calls_;
      return x12::PartOutcome::Done("listing " + std::to_string(x12::ModeNumber(context.mode)));
    });
    run_.handlers = &registry_.handlers();
  }
  // The file through the dispatcher, its parts joined by one output session
  // as the driver does.
  x12::OpenResult Open(const std::string& x12_fixture, x12::ParseSpec& spec,
                       x12::DispatchMode mode = x12::DispatchMode::kExport) {
    x12::OpenRequest request;
    request.file = (fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/x12" / x12_fixture).string();
    request.dialog_folder = dir_.string();
    request.mode = mode;
    request.spec = &spec;
    spec.source_file = request.file;
    run_.options = ScanRunOptions(spec.parse_options);
    std::optional<OutputSession> session;
    // A session exists only when the parse type names an export format; it collects every part's
    // rows, and a failed commit fails the run.
    if (const std::optional<ExportFormat> format = FormatFromParseType(spec.parse_type)) {
      session.emplace(*format, spec, run_.options,
                      SessionSettings{true, run_.options.Has(OptionWord::kHO)});
      run_.output = &*session;
    }
    x12::OpenResult result = x12::OpenX12File(request, run_);
    if (session) {
      std::string reason;
      if (result.failed || !session->Commit(&reason)) result.failed = true;
      run_.output = nullptr;
    }
    return result;
  }
  static x12::ParseSpec Spec(const std::string& type, const std::string& folder,
                             const std::string& options, const std::string& file) {
    x12::ParseSpec spec;
    spec.parse_type = type;
    spec.destination_folder = folder;
    spec.parse_options = options;
    spec.destination_file = file;
    return spec;
  }

  Registry registry_;
  int listing_calls_ = 0;
};

TEST_F(Dispatch837, SetsOfOneFileBecomeOneOutputPerFormat) {
  x12::ParseSpec csv = Spec("CSV", dir_.string(), "HO", "joined");
  Write("qv837p.csv", "CLAIMID\r\n");
  x12::OpenResult result = Open("837p_three_sets.x12", csv);
  EXPECT_FALSE(result.failed);
  const std::string text = Read("joined.csv");
  EXPECT_TRUE(text.starts_with("CLAIMID\r\n")) << text;
  std::size_t lines = 0;
  for (std::size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  // One header line, then the six claims of the three sets.
  EXPECT_EQ(lines, 1u + 6u);  // the header once, then the six claims of the three sets

  x12::ParseSpec dbf = Spec("DBF", dir_.string(), "", "joined");
  result = Open("837p_three_sets.x12", dbf);
  EXPECT_FALSE(result.failed);
  const std::optional<DbfTable> table = ReadDbfTable(dir_ / "joined.dbf");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->records.size(), 6u);
  // The number of fields in the professional catalogue.
  EXPECT_EQ(table->fields.size(), 230u);  // the professional catalogue
  // No per-set file (a name containing "_ST") is written; the sets share one output.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename().string().find("_ST"), std::string::npos) << entry.path();
  }
  EXPECT_THAT(Read("temp.log"), HasSubstr(" File Type = 837 \r\n"));
  EXPECT_EQ(listing_calls_, 0);
}

TEST_F(Dispatch837, AFailedExportFailsTheRunAndOtherModesReachTheListing) {
  // The destination folder does not exist, so the export cannot be created and the run fails.
  x12::ParseSpec spec = Spec("XML", (dir_ / "missing/out.xml").string(), "MF", "out");
  const x12::OpenResult result = Open("837p_one_billing_three_subscribers.x12", spec);
  EXPECT_TRUE(result.failed);
  EXPECT_THAT(Read("temp.log"), HasSubstr(" File Not Created " + spec.destination_folder));

  x12::ParseSpec report = Spec("TXT", dir_.string(), "IC", "out");
  const x12::OpenResult text =
      Open("837p_one_billing_three_subscribers.x12", report, x12::DispatchMode::kReportText);
  // A text report of an 837 file reaches the stub listing, which answers with the mode's number.
  EXPECT_EQ(text.text, "listing 100");
  EXPECT_EQ(listing_calls_, 1);
}

}  // namespace
}  // namespace ardentix
