/*
 * Runs unattended exports of 277 and 271 fixtures through the claim status and eligibility
 * handlers into a scratch folder. It checks the comma-separated, XML, dBASE, ODBC and loop-layout
 * outputs against goldens or literal text. The fixture's Export fills the ParseSpec and run
 * options for each call, reads any qv.ini from the folder and picks the handler from the loaded
 * file. A map written to qv271.xml changes the 271 field list for later exports in the same test.
 * Checks that need xmllint, Python with dbfread, sqlite3 or an SQLite ODBC driver are skipped when
 * those are missing.
 */
#include "transactions/status_export.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/dbf.h"
#include "export/map.h"
#include "export/map_file.h"
#include "export/odbc_writer.h"
#include "transactions/claim_status.h"
#include "transactions/eligibility.h"
#include "transactions/status_test_support.h"
#include "ui/headless.h"
#include "ui/meter.h"

namespace ardentix::transactions {
namespace {

using testing::FixturePath;
using ::testing::HasSubstr;
using testing::LoadFixture;
using ::testing::Not;

// Unattended exports (mode 109) of the fixtures through the handlers, with a
// scratch working folder as destination.
class StatusExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Meters are switched off so the headless run shows no progress.
    headless_.meters().SetOff(true);
    // The scratch folder is the working folder, so maps such as qv271.xml and logs such as
    // qvmap.log and temp.log are read and written there.
    run_.run.working_folder = dir_.path();
  }

  HandlerResult Export(const std::string& fixture, const std::string& type,
                       const std::string& options, const std::string& name = "out",
                       const std::string& destination = {}) {
    // The file is kept in a member because the input passes its list and index to the handler by
    // reference.
    file_ = LoadFixture(fixture);
    spec_.parse_type = type;
    spec_.source_file = FixturePath(fixture).string();
    spec_.destination_folder = destination.empty() ? dir_.path().string() : destination;
    spec_.parse_options = options;
    spec_.destination_file = name;
    run_.run.options = ScanRunOptions(options);
    // A folder without qv.ini gives an empty ini.
    run_.run.ini = ReadWholeFile(dir_ / "qv.ini").value_or("");
    const std::string st01(file_.list.Element(3, 1));
    HandlerInput input{.run = run_.run,
                       .list = file_.list,
                       .index = file_.index,
                       .transaction_type = st01,
                       .mode = x12::DispatchMode::kExport,
                       .spec = spec_,
                       .file_name = spec_.source_file,
                       .dialog_folder = "DLG"};
    // The element read at (3, 1) picks the handler: "277" goes to the claim status handler, and
    // any other value goes to the eligibility handler.
    return st01 == "277" ? ClaimStatusHandler(input) : EligibilityHandler(input);
  }
  std::string Read(const std::string& name) const {
    // A missing file reads as "<missing name>", so a failed comparison names the absent file.
    return ReadWholeFile(dir_ / name).value_or("<missing " + name + ">");
  }
  void Write(const std::string& name, std::string_view bytes) {
    ASSERT_TRUE(WriteWholeFile(dir_ / name, bytes));
  }

  testing::ScratchFolder dir_;
  ui::HeadlessUi headless_{nullptr};
  testing::QuietRun run_{headless_};
  x12::X12File file_;
  x12::ParseSpec spec_;
};

TEST_F(StatusExportTest, CommaSeparatedWithHeaderMatchesTheGoldens) {
  HandlerResult r = Export("277_three_claims.x12", "CSV", "HO,OW");
  ASSERT_FALSE(r.failed) << ::testing::PrintToString(r.notes);
  const std::string status = Read("out.csv");
  EXPECT_EQ(status, testing::Golden("277_HO.csv", status));
  EXPECT_THAT(Read("qvmap.log"), HasSubstr("Maptype = 277 "));
  EXPECT_THAT(Read("temp.log"), HasSubstr(" Claim Count = 3"));

  // The default list of the 271 is its three catalogue fields.
  r = Export("271_three_subscribers.x12", "CSV", "HO");
  ASSERT_FALSE(r.failed);
  EXPECT_EQ(Read("out.csv"),
            "SUBFNAME,SUBLNAME,SUBMI\r\nJOHN,SMITH,Q\r\nJANE,DOE,\r\nRICHARD,ROE,\r\n");

  // A map may name any field the three 271 lookups know: subscriber values
  // first, then the part's, then the benefits'.
  Write("qv271.xml",
        XmlMapText({"SUBLNAME", "INFORMATIONRECEIVERNAME", "TRACEREFID", "SERVICETYPE2", "AMOUNT2",
                    "DEPLNAME", "REQVALRESPONSECODE", "NOSUCHFIELD"}));
  r = Export("271_three_subscribers.x12", "CSV", "HO");
  ASSERT_FALSE(r.failed);
  const std::string eligibility = Read("out.csv");
  EXPECT_EQ(eligibility, testing::Golden("271_map_HO.csv", eligibility));
  // The eight map names give eight values. DEPLNAME, REQVALRESPONSECODE and NOSUCHFIELD are empty
  // here, hence ",,," before the line end. The benefit's comma seen in the XML test reads as a
  // blank in "Medical Care  Chiropractic".
  EXPECT_THAT(eligibility, HasSubstr("SMITH,BONE & JOINT CLINIC,TRACE-1,Medical Care  Chiropractic,"
                                     "10.00,,,\r\n"));
}

TEST_F(StatusExportTest, XmlIsWellFormedWithOneRecordPerUnit) {
  // The map is written before the loop, so the 271 pass exports these three fields.
  Write("qv271.xml", XmlMapText({"SUBLNAME", "SERVICETYPE2", "REQVALRESPONSECODE"}));
  for (const char* fixture : {"277_three_claims.x12", "271_three_subscribers.x12"}) {
    const HandlerResult r = Export(fixture, "XML", "OW");
    ASSERT_FALSE(r.failed) << fixture;
    const std::string xml = Read("out.xml");
    EXPECT_TRUE(
        xml.starts_with("<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<EXPORTDATA>"));
    // Without xmllint, only the prolog check runs for each fixture.
    if (!testing::HaveProgram("xmllint")) continue;
    const std::string out = testing::Quote((dir_ / "out.xml").string());
    const testing::CommandResult lint = testing::Shell("xmllint --noout " + out);
    EXPECT_EQ(lint.status, 0) << lint.output;
    const testing::CommandResult count =
        testing::Shell("xmllint --xpath 'count(/EXPORTDATA/CLAIM)' " + out);
    // Both fixtures must give three CLAIM records, so 271 subscriber records use the same element
    // name.
    EXPECT_EQ(TrimWhitespace(count.output), "3") << fixture;
  }
  // 271: subscriber values end with a line end inside the element, benefit
  // values stand on one line, an empty value closes at once.
  const std::string xml = Read("out.xml");
  EXPECT_THAT(xml, HasSubstr("<SUBLNAME>SMITH\r\n</SUBLNAME>\r\n"
                             "<SERVICETYPE2>Medical Care, Chiropractic</SERVICETYPE2>\r\n"
                             "<REQVALRESPONSECODE></REQVALRESPONSECODE>\r\n"));
  Export("277_three_claims.x12", "XML", "OW");
  EXPECT_THAT(Read("out.xml"), HasSubstr("<SUBLNAME>SMITH\r\n</SUBLNAME>\r\n"));
  EXPECT_THAT(Read("out.xml"), HasSubstr("<PATFNAME></PATFNAME>\r\n"));
}

TEST_F(StatusExportTest, DbaseTablesHoldTheWholeCatalogue) {
  struct Case {
    const char* fixture;
    std::size_t fields;
    std::string first_record;
  };
  // The 277 catalogue gives 33 fields and the 271 gives 3. Each first_record is the first record's
  // first three fields, blanks trimmed, each followed by "|".
  const Case cases[] = {
      {"277_three_claims.x12", 33, "FRED|SMITH|Q|"},
      {"271_three_subscribers.x12", 3, "JOHN|SMITH|Q|"},
  };
  for (const Case& c : cases) {
    // A name beginning with a digit gets "a_".
    const HandlerResult r = Export(c.fixture, "DBF", "OW", "7out");
    ASSERT_FALSE(r.failed) << ::testing::PrintToString(r.notes);
    const fs::path table = dir_ / "a_7out.dbf";
    std::string why;
    const std::optional<DbfTable> ours = ReadDbfTable(table, &why);
    ASSERT_TRUE(ours) << why;
    ASSERT_EQ(ours->fields.size(), c.fields);
    EXPECT_EQ(ours->fields[0].name, "F_000001");
    EXPECT_EQ(ours->fields[0].length, 35);
    ASSERT_EQ(ours->records.size(), 3u);
    std::string first;
    for (std::size_t i = 0; i < 3; ++i)
      first += std::string(TrimRightBlanks(ours->records[0][i])) + "|";
    EXPECT_EQ(first, c.first_record);

    std::string python;
    for (const char* candidate : {"/usr/bin/python3", "python3"})
      if (python.empty() &&
          testing::Shell(std::string(candidate) + " -c 'import dbfread'").status == 0)
        python = candidate;
    if (python.empty()) {
      std::printf("python3-dbfread not installed: that reader is skipped\n");
    } else {
      const testing::CommandResult read = testing::Shell(
          python +
          " -c 'import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding=\"latin-1\")\n"
          "r=list(t)\nprint(len(t.fields),len(r),\"|\".join(str(v) for v in "
          "list(r[0].values())[:3]))' " +
          testing::Quote(table.string()));
      ASSERT_EQ(read.status, 0) << read.output;
      // The Python reader prints the field count, the record count and the first three values
      // joined by "|", so the trailing "|" is dropped; the 277 case expects "33 3 FRED|SMITH|Q".
      std::string expected = std::to_string(c.fields) + " 3 " + c.first_record;
      expected.pop_back();
      EXPECT_EQ(TrimWhitespace(read.output), expected);
    }
    // The table is removed so the next case reads only what its own export wrote.
    fs::remove(table);
  }
}

TEST_F(StatusExportTest, LoopLayoutHoldsNoClaims) {
  ASSERT_FALSE(Export("271_three_subscribers.x12", "CSV", "FL,HO").failed);
  // The three 271 names are written with the third left out, each followed by a comma.
  EXPECT_EQ(Read("out.csv"), "SUBFNAME,SUBLNAME,\r\n");
  ASSERT_FALSE(Export("277_three_claims.x12", "CSV", "FL,OW").failed);
  // Without HO, the comma-separated loop layout is an empty file.
  EXPECT_EQ(Read("out.csv"), "");
  ASSERT_FALSE(Export("277_three_claims.x12", "XML", "FL,OW").failed);
  EXPECT_EQ(Read("out.xml"),
            "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<EXPORTDATA>\r\n</EXPORTDATA>");
  ASSERT_FALSE(Export("277_three_claims.x12", "DBF", "FL,OW").failed);
  // The name out has no leading digit, so it gets no a_ prefix.
  const std::optional<DbfTable> table = ReadDbfTable(dir_ / "out.dbf");
  ASSERT_TRUE(table);
  EXPECT_EQ(table->fields.size(), 33u);
  EXPECT_TRUE(table->records.empty());
}

TEST_F(StatusExportTest, ARejectionHasNothingToExport) {
  const HandlerResult r = Export("271_reject.x12", "CSV", "HO");
  EXPECT_FALSE(r.failed);
  // A rejection yields exactly one note and no failure, and no file is created.
  EXPECT_THAT(r.notes, ::testing::ElementsAre(HasSubstr("nothing was exported")));
  EXPECT_FALSE(fs::exists(dir_ / "out.csv"));
}

TEST_F(StatusExportTest, OdbcTableHasEveryCatalogueColumn) {
  std::string why;
  if (!SqliteConnectionString("x.db", &why)) GTEST_SKIP() << "no SQLite3 ODBC driver: " << why;
  if (!testing::HaveProgram("sqlite3")) GTEST_SKIP() << "sqlite3 not installed";
  const std::string db = (dir_ / "status.db").string();
  // The destination names the database file and, after the colon, the table.
  const HandlerResult r = Export("277_three_claims.x12", "ODBC", "MF", "out", db + ":STATUS277");
  ASSERT_FALSE(r.failed) << ::testing::PrintToString(r.notes);
  const testing::CommandResult columns = testing::Shell(
      "sqlite3 " + testing::Quote(db) + " 'SELECT count(*) FROM pragma_table_info(\"STATUS277\")'");
  EXPECT_EQ(TrimWhitespace(columns.output), "34");  // SQLRECID and 33 fields
  const testing::CommandResult rows =
      testing::Shell("sqlite3 " + testing::Quote(db) +
                     " 'SELECT SQLRECID, SUBLNAME, CLAIMSTATUS1 FROM STATUS277'");
  // SQLRECID numbers the rows in claim order with six digits, starting at RECID000001.
  EXPECT_EQ(rows.output,
            "RECID000001|SMITH|Finalized Denied\nRECID000002|JONES|Finalized Forward\n"
            "RECID000003|MANN|Acknowledgement Receipt\n");
}

}  // namespace
}  // namespace ardentix::transactions
