/*
 * Tests the ODBC export writer and its helpers. First it checks how destinations are parsed and
 * how SQL names and record ids are handled. Then it runs the same export scenarios against a
 * SQLite file every time, and against PostgreSQL when ARDENTIX_PG_DSN names a data source. A small
 * raw ODBC Client reads back what each export left. The OdbcExport fixture connects in SetUp, and
 * Table() drops any leftover table of the same name. Each test then exports through
 * MakeOutputWriter("D"), where "D" is the ODBC format code, and inspects the rows, columns and
 * tables through the client.
 */
#include "export/odbc_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdlib>
#include <optional>
#include <regex>

#include "common/text.h"
#include "export/writer_test_support.h"
#include "export/writers.h"

namespace ardentix {
namespace {

using testing::Columns;
using testing::Export;
using ::testing::HasSubstr;
using testing::Rows;
using testing::TempDir;

// The source ends at the first colon, and any later colon stays in the table name. Dots are
// removed from the table, so a trailing "." or "..." disappears. sqlite_file is set for .db,
// .sqlite and .SQLite3 in any letter case, but not for .dbf. An empty source, an empty table, or a
// table made only of dots is refused.
TEST(OdbcDestination, SplitsAtTheFirstColonAndDropsDotsFromTheTable) {
  struct Case {
    std::string target;
    bool ok;
    std::string source, table;
    bool sqlite;
  };
  const std::vector<Case> cases = {
      {"CLAIMSDB:CLAIMS", true, "CLAIMSDB", "CLAIMS", false},
      {"CLAIMSDB:CLAIMS.", true, "CLAIMSDB", "CLAIMS", false},  // DESTINATIONFILE + "." + ""
      {"CLAIMSDB:dbo.claims:x", true, "CLAIMSDB", "dboclaims:x", false},
      {"/data/out.db:CLAIMS", true, "/data/out.db", "CLAIMS", true},
      {"/data/Out.SQLite3:CLAIMS", true, "/data/Out.SQLite3", "CLAIMS", true},
      {"/data/out.sqlite:T", true, "/data/out.sqlite", "T", true},
      {"/data/out.dbf:T", true, "/data/out.dbf", "T", false},
      {"NOCOLON", false, "", "", false},
      {":CLAIMS", false, "", "", false},
      {"DSN:", false, "", "", false},
      {"DSN:...", false, "", "", false},
  };
  for (const Case& c : cases) {
    std::string why;
    std::optional<OdbcDestination> d = ParseOdbcDestination(c.target, &why);
    // ASSERT stops the loop at the first mismatch, and `why` is printed so a wrong refusal shows
    // its reason.
    ASSERT_EQ(d.has_value(), c.ok) << c.target << ": " << why;
    if (!d) {
      // Every refusal must also fill `why`.
      EXPECT_FALSE(why.empty()) << c.target;
      continue;
    }
    EXPECT_EQ(d->source, c.source) << c.target;
    EXPECT_EQ(d->table, c.table) << c.target;
    EXPECT_EQ(d->sqlite_file, c.sqlite) << c.target;
  }
}

// Identifiers run up to 63 characters and start with a letter or underscore. RecidText pads to six
// digits, and wider numbers simply grow. RecidNumber ignores letter case and trailing blanks, but
// needs digits after the RECID prefix and nothing else.
TEST(OdbcNames, IdentifiersAndRecids) {
  EXPECT_TRUE(IsSqlIdentifier("SUBFNAME"));
  EXPECT_TRUE(IsSqlIdentifier("_x9"));
  EXPECT_TRUE(IsSqlIdentifier(std::string(63, 'A')));
  EXPECT_FALSE(IsSqlIdentifier(std::string(64, 'A')));
  EXPECT_FALSE(IsSqlIdentifier(""));
  EXPECT_FALSE(IsSqlIdentifier("1ST"));
  EXPECT_FALSE(IsSqlIdentifier("A;DROP TABLE CLAIMS"));
  EXPECT_FALSE(IsSqlIdentifier("A\"B"));

  EXPECT_EQ(RecidText(1), "RECID000001");
  EXPECT_EQ(RecidText(1000000), "RECID1000000");
  EXPECT_EQ(RecidNumber("RECID000042   "), 42u);
  EXPECT_EQ(RecidNumber("recid7"), 7u);
  EXPECT_EQ(RecidNumber("RECID"), std::nullopt);
  EXPECT_EQ(RecidNumber("RECID12X"), std::nullopt);
  EXPECT_EQ(RecidNumber("ID000001"), std::nullopt);
}

// ---- a small ODBC client for checking what the writer left ------------------

std::string Utf8(const std::u16string& s) {
  // Encodes each UTF-16 code unit as one to three UTF-8 bytes. For example, 0x20AC gives 0xE0|2,
  // then 0x80|0x02 and 0x80|0x2C, which is E2 82 AC.
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Owns one ODBC environment and one connection for the life of the object. Every call allocates
// its own statement handle and frees it before returning.
class Client {
 public:
  // `dsn` names a data source, or holds a whole connection string.
  explicit Client(const std::string& connect, bool connection_string) {
    // The ODBC 3 version must be set on the environment before a connection handle can be
    // allocated from it.
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
    // The ODBC calls take a non-const SQLCHAR*, so a writable copy is passed.
    std::string c = connect;
    SQLRETURN r;
    if (connection_string) {
      r = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(c.data()), SQL_NTS, nullptr, 0,
                           nullptr, SQL_DRIVER_NOPROMPT);
    } else {
      r = SQLConnect(dbc_, reinterpret_cast<SQLCHAR*>(c.data()), SQL_NTS, nullptr, 0, nullptr, 0);
    }
    // The destructor disconnects only when this succeeded. The handles are freed either way.
    ok_ = SQL_SUCCEEDED(r);
  }
  // The connection handle is freed before the environment it came from.
  ~Client() {
    if (ok_) SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  bool ok() const { return ok_; }

  bool Exec(const std::string& sql) {
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    std::string s = sql;
    // Reports only whether the statement ran; any result set is discarded with the handle.
    bool ok = SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS));
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return ok;
  }

  // Rows of UTF-8 texts, trailing blanks removed; nullopt when the query fails.
  std::optional<std::vector<std::vector<std::string>>> Query(const std::string& sql) {
    // Fetches every row, reading each column as UTF-16 first and as narrow text when that fails. A
    // SQL NULL reads as an empty string.
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    std::string s = sql;
    if (!SQL_SUCCEEDED(SQLExecDirect(st, reinterpret_cast<SQLCHAR*>(s.data()), SQL_NTS))) {
      SQLFreeHandle(SQL_HANDLE_STMT, st);
      return std::nullopt;
    }
    SQLSMALLINT cols = 0;
    SQLNumResultCols(st, &cols);
    std::vector<std::vector<std::string>> rows;
    while (SQL_SUCCEEDED(SQLFetch(st))) {
      std::vector<std::string> row;
      for (SQLSMALLINT i = 1; i <= cols; ++i) {
        // The size is passed in bytes. Longer values are cut to what fits, and the zero-filled
        // buffer keeps the copy loop below terminated.
        std::array<SQLWCHAR, 512> buf{};
        SQLLEN ind = 0;
        std::string text;
        if (SQL_SUCCEEDED(SQLGetData(st, static_cast<SQLUSMALLINT>(i), SQL_C_WCHAR, buf.data(),
                                     sizeof(buf), &ind))) {
          std::u16string wide;
          if (ind != SQL_NULL_DATA)
            for (std::size_t k = 0; buf[k] != 0; ++k) wide.push_back(buf[k]);
          text = Utf8(wide);
        } else {
          // A driver without UTF-16 (PostgreSQL ANSI) gives the database's UTF-8.
          std::array<char, 1024> narrow{};
          SQLGetData(st, static_cast<SQLUSMALLINT>(i), SQL_C_CHAR, narrow.data(), narrow.size(),
                     &ind);
          if (ind != SQL_NULL_DATA) text = narrow.data();
        }
        // Trimming lets padded CHAR values compare equal to the exported text.
        row.push_back(std::string(TrimRightBlanks(text)));
      }
      rows.push_back(row);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return rows;
  }

  // Column name (upper-cased) and size of a table, in order.
  std::vector<std::pair<std::string, int>> ColumnsOf(const std::string& table) {
    // The table argument of SQLColumns is a pattern in which "_" is a wildcard. Rows are therefore
    // filtered by the exact TABLE_NAME in result column 3. Column 4 is COLUMN_NAME and column 7 is
    // COLUMN_SIZE.
    std::vector<std::pair<std::string, int>> out;
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    std::string t = table;
    SQLColumns(st, nullptr, 0, nullptr, 0, reinterpret_cast<SQLCHAR*>(t.data()), SQL_NTS, nullptr,
               0);
    while (SQL_SUCCEEDED(SQLFetch(st))) {
      std::array<char, 256> table_name{}, name{};
      SQLINTEGER size = 0;
      SQLLEN ind = 0;
      SQLGetData(st, 3, SQL_C_CHAR, table_name.data(), table_name.size(), &ind);
      SQLGetData(st, 4, SQL_C_CHAR, name.data(), name.size(), &ind);
      SQLGetData(st, 7, SQL_C_SLONG, &size, 0, &ind);
      if (!EqualsNoCase(table_name.data(), table)) continue;
      out.emplace_back(ToUpper(name.data()), static_cast<int>(size));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
  }

  // Table names of the database, as listed.
  std::vector<std::string> Tables() {
    // Lists only objects of type TABLE. Result column 3 holds the name.
    std::vector<std::string> out;
    SQLHSTMT st;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &st);
    SQLCHAR type[] = "TABLE";
    SQLTables(st, nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS);
    while (SQL_SUCCEEDED(SQLFetch(st))) {
      std::array<char, 256> name{};
      SQLLEN ind = 0;
      SQLGetData(st, 3, SQL_C_CHAR, name.data(), name.size(), &ind);
      out.push_back(name.data());
    }
    SQLFreeHandle(SQL_HANDLE_STMT, st);
    return out;
  }

  std::size_t Count(const std::string& table_sql) {
    // Gives 0 when the query fails or returns no row. std::stoul throws on non-numeric text.
    auto rows = Query("SELECT COUNT(*) FROM " + table_sql);
    return rows && !rows->empty() ? std::stoul((*rows)[0][0]) : 0;
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  bool ok_ = false;
};

// ---- the same checks against SQLite (always) and PostgreSQL (when given) --------

enum class Backend { kSqlite, kPostgres };

// Parameterized by backend. Each test skips instead of failing when its database cannot be
// reached.
class OdbcExport : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::kSqlite) {
      // The source is the file path itself. Target() then forms "path:table", which
      // ParseOdbcDestination marks as a SQLite file.
      db_ = dir_ / "exports.db";
      std::string why;
      std::optional<std::string> conn = SqliteConnectionString(db_, &why);
      if (!conn) GTEST_SKIP() << "SQLite3 ODBC driver not available: " << why;
      client_ = std::make_unique<Client>(*conn, true);
      source_ = db_;
    } else {
      const char* dsn = std::getenv("ARDENTIX_PG_DSN");
      if (!dsn || !*dsn)
        GTEST_SKIP() << "no PostgreSQL server given: set ARDENTIX_PG_DSN to a data source of the "
                        "odbc.ini named by ODBCINI (tests/pg/start.sh prints both)";
      source_ = dsn;
      // For PostgreSQL the client connects by DSN name, not by a connection string.
      client_ = std::make_unique<Client>(source_, false);
    }
    // A failed ASSERT in SetUp ends the test before its body runs.
    ASSERT_TRUE(client_->ok()) << "cannot connect to " << source_;
  }

  // A table name of this test, dropped first so runs start clean.
  std::string Table(const std::string& suffix) {
    // Up to 20 characters of the test name plus the suffix keep tables of different tests apart.
    // Every non-alphanumeric character becomes "_".
    std::string name =
        "WT_" +
        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()).substr(0, 20) +
        "_" + suffix;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    Drop(name);
    return name;
  }
  void Drop(const std::string& name) {
    // Matches names without regard to case, then quotes the name exactly as listed. This lets it
    // drop a table whose name PostgreSQL folded to lower case.
    for (const std::string& t : client_->Tables())
      if (EqualsNoCase(t, name)) client_->Exec("DROP TABLE \"" + t + "\"");
  }
  std::string Target(const std::string& table) { return source_ + ":" + table; }
  // The table as listed (PostgreSQL folds unquoted names to lower case).
  std::string Listed(const std::string& table) {
    // Empty when no such table exists.
    for (const std::string& t : client_->Tables())
      if (EqualsNoCase(t, table)) return t;
    return {};
  }
  // Quoting the listed name makes the query match the stored case exactly.
  std::string Sql(const std::string& table) { return "\"" + Listed(table) + "\""; }

  TempDir dir_;
  std::string db_;
  std::string source_;
  std::unique_ptr<Client> client_;
};

TEST_P(OdbcExport, CreatesTheTableWithItsColumnsAndStoresValuesAsGiven) {
  const std::string table = Table("A");
  // Shows that a new table gets SQLRECID CHAR(16) ahead of the given columns. Text is stored as
  // given, including quotes and semicolons, and is cut only to the column width. The windows-1252
  // bytes are read back in their UTF-8 form.
  auto w = MakeOutputWriter("D");
  const auto columns = Columns({{"SUBLNAME", 35}, {"SUBFNAME", 10}, {"CLAIMID", 20}});
  const Rows rows = {
      {"SMITH'S; DROP TABLE X", "ABCDEFGHIJKLMNOP", "C1"},  // quote kept, value cut to 10
      {"JOS\xC9", "\x80UR", ""},                            // windows-1252 bytes
  };
  WriterStatus s = Export(*w, Target(table), columns, rows, {});
  ASSERT_TRUE(s) << s.reason;
  EXPECT_EQ(w->rows_written(), 2u);

  using Col = std::pair<std::string, int>;
  EXPECT_EQ(
      client_->ColumnsOf(Listed(table)),
      (std::vector<Col>{{"SQLRECID", 16}, {"SUBLNAME", 35}, {"SUBFNAME", 10}, {"CLAIMID", 20}}));
  auto got = client_->Query("SELECT SQLRECID, SUBLNAME, SUBFNAME, CLAIMID FROM " + Sql(table) +
                            " ORDER BY SQLRECID");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::vector<std::string>>{
                      {"RECID000001", "SMITH'S; DROP TABLE X", "ABCDEFGHIJ", "C1"},
                      {"RECID000002", "JOS\xC3\x89",
                       "\xE2\x82\xAC"
                       "UR",
                       ""}}));
}

TEST_P(OdbcExport, ASecondExportFindsTheTableInAnyCaseAndContinuesTheRecids) {
  const std::string table = Table("B");
  const auto columns = Columns({{"SUBLNAME", 35}});
  // The second export names the table in lower case and must reuse it rather than create another.
  // Its record id continues at 3.
  ASSERT_TRUE(Export(*MakeOutputWriter("D"), Target(table), columns, {{"ONE"}, {"TWO"}}, {}));
  auto w = MakeOutputWriter("D");
  WriterStatus s = Export(*w, Target(ToLower(table)), columns, {{"THREE"}}, {});
  ASSERT_TRUE(s) << s.reason;
  EXPECT_TRUE(EqualsNoCase(w->target(), table));

  int listed = 0;
  for (const std::string& t : client_->Tables()) listed += EqualsNoCase(t, table);
  EXPECT_EQ(listed, 1);
  auto got = client_->Query("SELECT SQLRECID, SUBLNAME FROM " + Sql(table) + " ORDER BY SUBLNAME");
  ASSERT_TRUE(got);
  // The order is by SUBLNAME, so THREE sorts between ONE and TWO.
  EXPECT_EQ(*got, (std::vector<std::vector<std::string>>{
                      {"RECID000001", "ONE"}, {"RECID000003", "THREE"}, {"RECID000002", "TWO"}}));

  // The highest number counts, not the highest text ("RECID999999" sorts last).
  ASSERT_TRUE(client_->Exec("INSERT INTO " + Sql(table) +
                            " (SQLRECID, SUBLNAME) VALUES ('RECID999999', 'X')"));
  ASSERT_TRUE(client_->Exec("INSERT INTO " + Sql(table) +
                            " (SQLRECID, SUBLNAME) VALUES ('RECID1000000', 'Y')"));
  // After RECID1000000 the next id is 1000001. It needs no padding because it is already wider
  // than six digits.
  s = Export(*MakeOutputWriter("D"), Target(table), columns, {{"Z"}}, {});
  ASSERT_TRUE(s) << s.reason;
  got = client_->Query("SELECT SQLRECID FROM " + Sql(table) + " WHERE SUBLNAME = 'Z'");
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::vector<std::string>>{{"RECID1000001"}}));
}

TEST_P(OdbcExport, NamesThatAreNotIdentifiersCannotReachTheDatabaseAsCommands) {
  const std::string claims = Table("C");
  const std::string evil = "A;DROP TABLE " + claims;
  ASSERT_TRUE(Export(*MakeOutputWriter("D"), Target(claims), Columns({{"SUBLNAME", 35}}),
                     {{"KEEP ME"}}, {}));

  // Into the existing table: the column is not there, nothing is added.
  auto w = MakeOutputWriter("D");
  // The existing table has no column with this name, so the export fails. One failure is counted
  // and the table keeps its single row.
  WriterStatus s = Export(*w, Target(claims), Columns({{"SUBLNAME", 35}, {evil.c_str(), 10}}),
                          {{"NEW", "X"}}, {});
  EXPECT_FALSE(s);
  EXPECT_THAT(s.reason, HasSubstr("no column \"" + evil + "\""));
  EXPECT_EQ(w->failures(), 1u);
  EXPECT_EQ(client_->Count(Sql(claims)), 1u);

  // Into a new table: the name is quoted and becomes just a column name.
  const std::string other = Table("D");
  // In a new table the name is quoted and becomes an ordinary column, third after SQLRECID and
  // SUBLNAME. ColumnsOf upper-cases names, hence ToUpper(evil), and the writer records a notice.
  w = MakeOutputWriter("D");
  s = Export(*w, Target(other), Columns({{"SUBLNAME", 35}, {evil.c_str(), 10}}), {{"NEW", "X"}},
             {});
  ASSERT_TRUE(s) << s.reason;
  EXPECT_FALSE(w->notices().empty());
  const auto cols = client_->ColumnsOf(Listed(other));
  ASSERT_EQ(cols.size(), 3u);
  EXPECT_EQ(cols[2], std::make_pair(ToUpper(evil), 10));

  // A table name of the same kind is quoted too.
  const std::string evil_table = "X;DROP TABLE " + claims;
  // The quoted table name is created as a separate table. The claims table still holds exactly one
  // row afterwards.
  Drop(evil_table);
  s = Export(*MakeOutputWriter("D"), Target(evil_table), Columns({{"SUBLNAME", 35}}), {{"Q"}}, {});
  ASSERT_TRUE(s) << s.reason;
  EXPECT_EQ(client_->Count("\"" + evil_table + "\""), 1u);
  EXPECT_EQ(client_->Count(Sql(claims)), 1u);
  Drop(evil_table);
}

// An existing table whose name holds the driver's quote character can be
// neither quoted nor used bare: it is refused before any SQL names it.
TEST_P(OdbcExport, AnExistingTableThatCannotBeQuotedIsRefused) {
  const std::string table = "WT_Q\"T";
  Drop(table);
  // The doubled quote inside the quoted name stores a single double quote in the table name.
  ASSERT_TRUE(
      client_->Exec("CREATE TABLE \"WT_Q\"\"T\" (SQLRECID CHAR(16) NOT NULL PRIMARY KEY, "
                    "SUBLNAME CHAR(35))"));
  ASSERT_EQ(Listed(table), table);
  auto w = MakeOutputWriter("D");
  const WriterStatus s = Export(*w, Target(table), Columns({{"SUBLNAME", 35}}), {{"X"}}, {});
  EXPECT_FALSE(s);
  EXPECT_THAT(s.reason, HasSubstr("cannot be named safely in SQL"));
  // No row was inserted before the refusal.
  EXPECT_EQ(client_->Count("\"WT_Q\"\"T\""), 0u);
  client_->Exec("DROP TABLE \"WT_Q\"\"T\"");
}

TEST_P(OdbcExport, AnInsertErrorGivesItsSqlstateAndKeepsNothingOfTheExport) {
  const std::string table = Table("E");
  // The CHECK constraint makes the second row fail. The name is unquoted, so PostgreSQL folds it
  // to lower case, and Sql() is used for every later query.
  ASSERT_TRUE(client_->Exec("CREATE TABLE " + table +
                            " (SQLRECID CHAR(16) NOT NULL PRIMARY KEY, SUBLNAME CHAR(35) "
                            "CHECK (SUBLNAME <> 'BAD'))"));
  auto w = MakeOutputWriter("D");
  WriterStatus s =
      Export(*w, Target(table), Columns({{"SUBLNAME", 35}}), {{"GOOD"}, {"BAD"}, {"LATER"}}, {});
  ASSERT_FALSE(s);
  // The reason must carry a five-character SQLSTATE in brackets and the number of the failing row.
  EXPECT_TRUE(std::regex_search(s.reason, std::regex(R"(\[[0-9A-Z]{5}\])"))) << s.reason;
  EXPECT_THAT(s.reason, HasSubstr("row 2"));
  EXPECT_EQ(w->failures(), 1u);
  // The whole export is undone, so GOOD from row 1 is not kept either.
  EXPECT_EQ(client_->Count(Sql(table)), 0u);
  // The failed writer stays failed and says why.
  EXPECT_EQ(w->WriteRow(std::vector<std::string>{"MORE"}).reason, s.reason);
}

TEST_P(OdbcExport, AnExistingTableCutsValuesToItsOwnColumnsAndMustHoldEveryColumn) {
  const std::string table = Table("F");
  // The existing CHAR(4) column sets the width: WASHINGTON is stored as WASH, whatever width the
  // export declared.
  ASSERT_TRUE(client_->Exec("CREATE TABLE " + table +
                            " (SQLRECID CHAR(16) NOT NULL PRIMARY KEY, SUBLNAME CHAR(4))"));
  WriterStatus s = Export(*MakeOutputWriter("D"), Target(table), Columns({{"SUBLNAME", 35}}),
                          {{"WASHINGTON"}}, {});
  ASSERT_TRUE(s) << s.reason;
  auto got = client_->Query("SELECT SUBLNAME FROM " + Sql(table));
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, (std::vector<std::vector<std::string>>{{"WASH"}}));

  // A column the table lacks fails the export, and the table still holds only its first row.
  s = Export(*MakeOutputWriter("D"), Target(table), Columns({{"SUBLNAME", 35}, {"SUBFNAME", 35}}),
             {{"A", "B"}}, {});
  EXPECT_FALSE(s);
  EXPECT_THAT(s.reason, HasSubstr("SUBFNAME"));
  EXPECT_EQ(client_->Count(Sql(table)), 1u);
}

TEST_P(OdbcExport, AnUnreachableSourceIsAnErrorWithItsSqlstate) {
  // A file in a folder that does not exist, or a DSN that is not defined, must fail with a
  // SQLSTATE in its reason.
  std::string target =
      GetParam() == Backend::kSqlite ? dir_ / "no/such/folder/x.db:T" : "ardentix_no_such_dsn:T";
  auto w = MakeOutputWriter("D");
  WriterStatus s = Export(*w, target, Columns({{"SUBLNAME", 35}}), {{"X"}}, {});
  ASSERT_FALSE(s);
  EXPECT_TRUE(std::regex_search(s.reason, std::regex(R"(\[[0-9A-Z]{5}\])"))) << s.reason;
}

INSTANTIATE_TEST_SUITE_P(Databases, OdbcExport,
                         ::testing::Values(Backend::kSqlite, Backend::kPostgres),
                         [](const auto& info) {
                           // Names the instances so that test names end in SQLite or PostgreSQL.
                           return info.param == Backend::kSqlite ? "SQLite" : "PostgreSQL";
                         });

TEST(OdbcDataSources, ListsTheSourcesOfTheOdbcIni) {
  std::string expected;
  TempDir dir;
  // Uses the PostgreSQL DSN only when ODBCINI is also set. Otherwise it writes a one-source
  // odbc.ini in a temporary folder and points ODBCINI at it. setenv changes the whole process, so
  // later tests see this ODBCINI too.
  if (const char* dsn = std::getenv("ARDENTIX_PG_DSN"); dsn && *dsn && std::getenv("ODBCINI")) {
    expected = dsn;
  } else {
    expected = "ardentix_list_test";
    testing::WriteBytes(dir.path() / "odbc.ini",
                        "[ardentix_list_test]\nDriver=SQLite3\nDatabase=" + (dir / "x.db") + "\n");
    setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
  }
  std::string why;
  std::vector<OdbcDataSource> sources = ListOdbcDataSources(&why);
  EXPECT_TRUE(why.empty()) << why;
  bool found = false;
  // Only the presence of the expected name is checked; other sources may also be listed.
  for (const OdbcDataSource& s : sources) found = found || s.name == expected;
  EXPECT_TRUE(found) << "no data source " << expected << " among " << sources.size();
}

}  // namespace
}  // namespace ardentix
