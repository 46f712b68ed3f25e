/*
 * Writes export rows into a table reached through ODBC, either a named data source or an SQLite
 * file opened by connection string. Opening builds the column list (SQLRECID first, repeated names
 * made unique), connects, reads the driver's identifier quote, finds the table by name regardless
 * of case or creates it, reads the highest existing RECID, turns autocommit off and prepares one
 * bound insert. Each row refills the bound buffers and executes that insert, switching once from
 * UTF-16 to UTF-8 parameters if the driver refuses UTF-16 on the first row. Finishing commits
 * everything as one transaction, and any failure rolls back and disconnects. Two free functions
 * list data sources and build SQLite connection strings with their own environment.
 */
#include "export/odbc_writer.h"

#include <locale.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <set>

#include "common/text.h"
#include "export/writers.h"
#include "export/xml_writer.h"

namespace ardentix {

namespace {

// Words that an SQL database may refuse as a bare column or table name.
constexpr std::array<std::string_view, 96> kReservedWords = {
    "ALL",          "ALTER",        "AND",
    "ANY",          "AS",           "ASC",
    "BETWEEN",      "BOTH",         "BY",
    "CASE",         "CAST",         "CHECK",
    "COLLATE",      "COLUMN",       "CONSTRAINT",
    "CREATE",       "CROSS",        "CURRENT",
    "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
    "CURRENT_USER", "DEFAULT",      "DEFERRABLE",
    "DELETE",       "DESC",         "DISTINCT",
    "DO",           "DROP",         "ELSE",
    "END",          "ESCAPE",       "EXCEPT",
    "EXISTS",       "FALSE",        "FETCH",
    "FOR",          "FOREIGN",      "FROM",
    "FULL",         "GRANT",        "GROUP",
    "HAVING",       "IN",           "INDEX",
    "INNER",        "INSERT",       "INTERSECT",
    "INTO",         "IS",           "JOIN",
    "KEY",          "LEADING",      "LEFT",
    "LIKE",         "LIMIT",        "NATURAL",
    "NOT",          "NULL",         "OFFSET",
    "ON",           "ONLY",         "OR",
    "ORDER",        "OUTER",        "PLACING",
    "PRIMARY",      "REFERENCES",   "RETURNING",
    "RIGHT",        "ROW",          "SELECT",
    "SESSION_USER", "SET",          "SOME",
    "TABLE",        "THEN",         "TO",
    "TRAILING",     "TRUE",         "UNION",
    "UNIQUE",       "UPDATE",       "USER",
    "USING",        "VALUES",       "VIEW",
    "WHEN",         "WHERE",        "WINDOW",
    "WITH",         "ANALYSE",      "ANALYZE",
    "ARRAY",        "ASYMMETRIC",   "SYMMETRIC"};

// Upper-cases the name first, so "select" and "Select" both match; a linear search over the 96
// entries.
bool IsReservedWord(std::string_view name) {
  const std::string upper = ToUpper(name);
  return std::find(kReservedWords.begin(), kReservedWords.end(), upper) != kReservedWords.end();
}

// Needs a NUL-terminated buffer; every caller passes a zero-initialised array that the driver
// filled.
std::string Text(const SQLCHAR* s) { return reinterpret_cast<const char*>(s); }

// Every diagnostic record of a handle: "[SQLSTATE] message; ...".
std::string Diagnostics(SQLSMALLINT type, SQLHANDLE handle) {
  std::string out;
  // Reads at most 10 records and stops at the first call that does not succeed, which is how the
  // end of the records shows.
  for (SQLSMALLINT i = 1; i <= 10; ++i) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    std::array<SQLCHAR, 1024> message{};
    SQLSMALLINT length = 0;
    SQLRETURN r = SQLGetDiagRec(type, handle, i, state, &native, message.data(),
                                static_cast<SQLSMALLINT>(message.size()), &length);
    if (!SQL_SUCCEEDED(r)) break;
    if (!out.empty()) out += "; ";
    out += "[" + Text(state) + "] " + std::string(TrimWhitespace(Text(message.data())));
  }
  // A fallback text so that every failure message carries some reason even when the driver
  // recorded none.
  if (out.empty()) out = "[HY000] the driver gave no reason";
  return out;
}

// Owns one ODBC environment handle. ok() is false when allocation failed, and copying is deleted
// so the handle is freed exactly once.
class Env {
 public:
  Env() {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_))) {
      env_ = SQL_NULL_HENV;
      return;
    }
    // ODBC requires the version attribute to be set on the environment before any connection
    // handle is allocated from it.
    SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  }
  ~Env() {
    if (env_ != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }
  Env(const Env&) = delete;
  Env& operator=(const Env&) = delete;
  SQLHENV get() const { return env_; }
  bool ok() const { return env_ != SQL_NULL_HENV; }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
};

// Whether the driver manager has a driver registered under `name`.
bool DriverRegistered(SQLHENV env, std::string_view name) {
  // Walks the driver list from the first entry onward and compares each description regardless of
  // case. It returns false at the end of the list or on any error.
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    std::array<SQLCHAR, 256> desc{};
    std::array<SQLCHAR, 1024> attrs{};
    SQLSMALLINT desc_len = 0, attrs_len = 0;
    SQLRETURN r =
        SQLDrivers(env, direction, desc.data(), static_cast<SQLSMALLINT>(desc.size()), &desc_len,
                   attrs.data(), static_cast<SQLSMALLINT>(attrs.size()), &attrs_len);
    if (!SQL_SUCCEEDED(r)) return false;
    if (EqualsNoCase(Text(desc.data()), name)) return true;
    direction = SQL_FETCH_NEXT;
  }
}

// Looks for the SQLite ODBC library when no driver is registered under "SQLite3". Each directory
// under /usr/lib is inserted at the front, so its odbc subfolder is tried before the fixed paths.
std::optional<std::string> SqliteDriverLibrary() {
  namespace fs = std::filesystem;
  std::vector<fs::path> candidates = {"/usr/lib/odbc/libsqlite3odbc.so",
                                      "/usr/lib64/libsqlite3odbc.so",
                                      "/usr/local/lib/libsqlite3odbc.so"};
  // Errors are only collected here: an unreadable /usr/lib leaves just the fixed candidates, and
  // an exists() error counts as not found.
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator("/usr/lib", ec))
    candidates.insert(candidates.begin(), e.path() / "odbc" / "libsqlite3odbc.so");
  for (const fs::path& p : candidates)
    if (fs::exists(p, ec)) return p.string();
  return std::nullopt;
}

std::optional<std::string> ConnectionStringFor(SQLHENV env, std::string_view path,
                                               std::string* error) {
  auto fail = [&](std::string why) -> std::optional<std::string> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // These characters would end or escape the Database attribute in the connection string, so a
  // name such as "a;b.db" is refused before any connection.
  for (unsigned char c : path)
    if (c < 32 || c == ';' || c == '{' || c == '}')
      return fail("the SQLite file name \"" + std::string(path) +
                  "\" holds a character that a connection string cannot carry");
  std::error_code ec;
  // An absolute path keeps the driver from resolving the file against some other working
  // directory; if that fails, the path is used as given.
  std::filesystem::path absolute = std::filesystem::absolute(std::string(path), ec);
  if (ec) absolute = std::string(path);
  std::string driver;
  // The registered driver name is preferred; otherwise the library path itself becomes the DRIVER
  // value.
  if (DriverRegistered(env, "SQLite3")) {
    driver = "{SQLite3}";
  } else if (std::optional<std::string> lib = SqliteDriverLibrary()) {
    driver = *lib;
  } else {
    return fail("the SQLite3 ODBC driver is not installed (Debian package libsqliteodbc)");
  }
  // For example, "out.db" in /tmp gives "DRIVER={SQLite3};Database=/tmp/out.db;".
  return "DRIVER=" + driver + ";Database=" + absolute.string() + ";";
}

// One statement handle, freed on scope exit.
class Statement {
 public:
  // Allocates a statement on the connection; ok() is false when that fails.
  explicit Statement(SQLHDBC dbc) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt_))) stmt_ = SQL_NULL_HSTMT;
  }
  ~Statement() {
    if (stmt_ != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  SQLHSTMT get() const { return stmt_; }
  bool ok() const { return stmt_ != SQL_NULL_HSTMT; }

 private:
  SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

// Some drivers (the PostgreSQL Unicode driver) turn UTF-16 values into text
// through the C library's multibyte conversion, which in the "C" locale
// knows ASCII only. The insert therefore runs with a UTF-8 character type
// for this thread; nothing else of the program's locale changes.
class Utf8CharacterType {
 public:
  // Only the character-type category is switched, and only for this thread through uselocale. If
  // "C.UTF-8" is unavailable, nothing changes; the destructor restores the previous thread locale
  // and frees the new one.
  Utf8CharacterType() {
    utf8_ = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (utf8_) old_ = uselocale(utf8_);
  }
  ~Utf8CharacterType() {
    if (utf8_) {
      uselocale(old_);
      freelocale(utf8_);
    }
  }
  Utf8CharacterType(const Utf8CharacterType&) = delete;
  Utf8CharacterType& operator=(const Utf8CharacterType&) = delete;

 private:
  locale_t utf8_ = nullptr;
  locale_t old_ = nullptr;
};

// The UTF-8 character type is in force only for the duration of the execute call.
SQLRETURN Execute(SQLHSTMT stmt) {
  Utf8CharacterType utf8;
  return SQLExecute(stmt);
}

// Reads column `n` of the current row as text ("" when NULL).
std::string ColumnText(SQLHSTMT stmt, SQLUSMALLINT n) {
  // A value longer than 511 bytes comes back cut, since a truncating SQLGetData still counts as
  // succeeded; failure and NULL both give "".
  std::array<char, 512> buf{};
  SQLLEN ind = 0;
  SQLRETURN r = SQLGetData(stmt, n, SQL_C_CHAR, buf.data(), static_cast<SQLLEN>(buf.size()), &ind);
  if (!SQL_SUCCEEDED(r) || ind == SQL_NULL_DATA) return {};
  return buf.data();
}

struct OdbcColumn {
  std::string name;  // as the export names it (after renaming duplicates)
  std::string sql;   // as written in SQL
  int length = 0;    // values are cut to this many characters
};

// The lifecycle is OpenTarget, then WriteValues once per row, then FinishTarget. Abandon and the
// destructor roll back whatever is still open.
class OdbcWriter : public OutputWriter {
 public:
  OdbcWriter() : OutputWriter("ODBC writer", "ODBC table") {}
  ~OdbcWriter() override { Disconnect(false); }

 protected:
  WriterStatus OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                          const WriterOptions& options) override;
  WriterStatus WriteValues(std::span<const std::string> values,
                           std::span<const ValueMark> marks) override;
  WriterStatus FinishTarget() override;
  void Abandon() override { Disconnect(false); }

 private:
  // Failures record the reason only: the connection is closed by the caller
  // (Open, WriteRow, Close) once every statement of the step is gone.
  WriterStatus OdbcFailed(std::string_view action, SQLSMALLINT type, SQLHANDLE handle) {
    return Failed("ODBC error while " + std::string(action) + ": " + Diagnostics(type, handle));
  }
  WriterStatus OpenConnected(const OdbcDestination& dest, std::span<const WriterColumn> columns,
                             const WriterOptions& options);
  // The SQL form of a name for a new table: bare or quoted; nullopt when
  // neither is safe.
  std::optional<std::string> SqlName(std::string_view name) const;
  std::optional<std::string> Quoted(std::string_view name) const;
  bool FindTable(std::string& listed, std::string& why);
  WriterStatus UseExistingColumns(const std::string& listed);
  WriterStatus CreateTable();
  WriterStatus ReadHighestRecid(std::uint64_t& highest);
  WriterStatus PrepareInsert();
  WriterStatus BindValues();
  void PutValue(std::size_t i, std::string_view value);
  void Disconnect(bool commit);

  Env env_;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
  // Separates an allocated connection handle from a live connection, so Disconnect only rolls back
  // and disconnects after a successful connect.
  bool connected_ = false;
  // The prepared insert; it is always freed before the connection ends or the transaction is
  // committed.
  std::unique_ptr<Statement> insert_;
  // Empty when the driver reports no quote character, and then Quoted refuses every name.
  std::string quote_;
  std::string table_sql_;
  std::vector<OdbcColumn> columns_;  // [0] is SQLRECID
  std::size_t input_columns_ = 0;
  // One buffer per parameter: UTF-16 units, or UTF-8 bytes for drivers that
  // take no UTF-16 parameters.
  bool wide_ = true;
  std::vector<std::vector<unsigned char>> buffers_;
  std::vector<SQLLEN> lengths_;
  // One past the highest RECID already in the table, advanced only after a row is inserted.
  std::uint64_t next_recid_ = 1;
  // Rows executed in this transaction. It limits the UTF-8 fallback to the first row and numbers
  // rows in error messages.
  std::uint64_t inserted_ = 0;
};

// The name must be non-empty, within kMaxSqlIdentifier, printable ASCII and free of the quote
// character, so no escaping is ever needed. For example, with quote_ "\"", CLAIM ID becomes "CLAIM
// ID" in quotes.
std::optional<std::string> OdbcWriter::Quoted(std::string_view name) const {
  if (quote_.empty() || name.empty() || name.size() > kMaxSqlIdentifier) return std::nullopt;
  for (unsigned char c : name)
    if (c < 32 || c >= 127) return std::nullopt;
  if (name.find(quote_) != std::string_view::npos) return std::nullopt;
  return quote_ + std::string(name) + quote_;
}

// A plain identifier that is not reserved stays bare; anything else, such as SELECT or a name with
// a space, is quoted or refused.
std::optional<std::string> OdbcWriter::SqlName(std::string_view name) const {
  if (IsSqlIdentifier(name) && !IsReservedWord(name)) return std::string(name);
  return Quoted(name);
}

// Lists every table of type TABLE across all catalogs and schemas; column 3 is the table name. The
// first match regardless of case is kept, but fetching continues to the end so that a fetch error
// is still noticed. Finding nothing returns true with listed empty.
bool OdbcWriter::FindTable(std::string& listed, std::string& why) {
  Statement st(dbc_);
  if (!st.ok()) {
    why = Diagnostics(SQL_HANDLE_DBC, dbc_);
    return false;
  }
  SQLCHAR type[] = "TABLE";
  SQLRETURN r = SQLTables(st.get(), nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS);
  if (!SQL_SUCCEEDED(r)) {
    why = Diagnostics(SQL_HANDLE_STMT, st.get());
    return false;
  }
  std::string found;
  while (SQL_SUCCEEDED(r = SQLFetch(st.get()))) {
    std::string name = ColumnText(st.get(), 3);
    if (found.empty() && EqualsNoCase(name, target_)) found = name;
  }
  if (r != SQL_NO_DATA) {
    why = Diagnostics(SQL_HANDLE_STMT, st.get());
    return false;
  }
  listed = found;
  return true;
}

// Matches the export's columns against the table's columns: column 3 of the SQLColumns result is
// the table name, 4 the column name and 7 its size.
WriterStatus OdbcWriter::UseExistingColumns(const std::string& listed) {
  Statement st(dbc_);
  if (!st.ok()) return OdbcFailed("reading the columns of " + listed, SQL_HANDLE_DBC, dbc_);
  std::string name = listed;
  SQLRETURN r = SQLColumns(st.get(), nullptr, 0, nullptr, 0,
                           reinterpret_cast<SQLCHAR*>(name.data()), SQL_NTS, nullptr, 0);
  if (!SQL_SUCCEEDED(r))
    return OdbcFailed("reading the columns of " + listed, SQL_HANDLE_STMT, st.get());
  struct Existing {
    std::string name;
    long size;
  };
  std::vector<Existing> existing;
  while (SQL_SUCCEEDED(r = SQLFetch(st.get()))) {
    // The table name is a search pattern ("_" matches any character): keep
    // the columns of this very table only.
    if (ColumnText(st.get(), 3) != listed) continue;
    SQLINTEGER size = 0;
    SQLLEN ind = 0;
    // A size given as NULL, or not given, stays 0, which leaves the export's width in place below.
    SQLGetData(st.get(), 7, SQL_C_SLONG, &size, 0, &ind);
    existing.push_back({ColumnText(st.get(), 4), ind == SQL_NULL_DATA ? 0L : long{size}});
  }
  if (r != SQL_NO_DATA)
    return OdbcFailed("reading the columns of " + listed, SQL_HANDLE_STMT, st.get());
  // The name as the database lists it reaches the SQL text only quoted or
  // as a plain identifier; any other name is refused.
  std::optional<std::string> table = Quoted(listed);
  if (!table) table = SqlName(listed);
  if (!table) {
    return Failed("table \"" + listed +
                  "\" cannot be named safely in SQL; nothing was added to it");
  }
  table_sql_ = *table;
  // Every export column must exist in the table, matched regardless of case. Table columns the
  // export lacks are simply not named in the insert.
  for (OdbcColumn& c : columns_) {
    auto it = std::find_if(existing.begin(), existing.end(),
                           [&](const Existing& e) { return EqualsNoCase(e.name, c.name); });
    if (it == existing.end())
      return Failed("table " + listed + " has no column \"" + c.name +
                    "\"; nothing was added to it");
    std::optional<std::string> sql = Quoted(it->name);
    if (!sql) sql = SqlName(it->name);
    if (!sql)
      return Failed("column \"" + it->name + "\" of table " + listed +
                    " cannot be named safely in SQL; nothing was added");
    c.sql = *sql;
    // The table's size replaces the export width only when it is between 1 and 1,048,576
    // exclusive, so a missing or huge size keeps the export width.
    if (it->size > 0 && it->size < 1 << 20) c.length = static_cast<int>(it->size);
  }
  return WriterStatus::Ok();
}

// Every column becomes CHAR of its width, and the first one, SQLRECID, is NOT NULL PRIMARY KEY.
// For example: CREATE TABLE T (SQLRECID CHAR(w) NOT NULL PRIMARY KEY, A CHAR(10)).
WriterStatus OdbcWriter::CreateTable() {
  std::optional<std::string> table = SqlName(target_);
  if (!table) return Failed("\"" + target_ + "\" cannot be used as a table name");
  table_sql_ = *table;
  std::string sql = "CREATE TABLE " + table_sql_ + " (";
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    OdbcColumn& c = columns_[i];
    std::optional<std::string> name = SqlName(c.name);
    if (!name)
      return Failed("\"" + c.name + "\" cannot be used as a column name; table " + target_ +
                    " was not created");
    // Tells the user when a column had to be quoted, since its SQL spelling then differs from the
    // export name.
    if (*name != c.name)
      notices_.push_back("column \"" + c.name + "\" is written as " + *name + " in SQL");
    c.sql = *name;
    if (i > 0) sql += ", ";
    sql += c.sql + " CHAR(" + std::to_string(c.length) + ")";
    if (i == 0) sql += " NOT NULL PRIMARY KEY";
  }
  sql += ")";
  Statement st(dbc_);
  if (!st.ok()) return OdbcFailed("creating table " + target_, SQL_HANDLE_DBC, dbc_);
  if (!SQL_SUCCEEDED(SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
    return OdbcFailed("creating table " + target_, SQL_HANDLE_STMT, st.get());
  return WriterStatus::Ok();
}

// Scans the RECID of every row and keeps the largest that RecidNumber parses, ignoring the rest.
// An empty table gives 0, so the first new row gets 1.
WriterStatus OdbcWriter::ReadHighestRecid(std::uint64_t& highest) {
  highest = 0;
  Statement st(dbc_);
  if (!st.ok()) return OdbcFailed("reading the RECIDs of " + target_, SQL_HANDLE_DBC, dbc_);
  std::string sql = "SELECT " + columns_[0].sql + " FROM " + table_sql_;
  SQLRETURN r = SQLExecDirect(st.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS);
  if (!SQL_SUCCEEDED(r))
    return OdbcFailed("reading the RECIDs of " + target_, SQL_HANDLE_STMT, st.get());
  while (SQL_SUCCEEDED(r = SQLFetch(st.get()))) {
    if (std::optional<std::uint64_t> n = RecidNumber(ColumnText(st.get(), 1)))
      highest = std::max(highest, *n);
  }
  if (r != SQL_NO_DATA)
    return OdbcFailed("reading the RECIDs of " + target_, SQL_HANDLE_STMT, st.get());
  return WriterStatus::Ok();
}

// One marker per column, SQLRECID included. For example, columns SQLRECID, A and B give INSERT
// INTO T (SQLRECID, A, B) VALUES (?, ?, ?).
WriterStatus OdbcWriter::PrepareInsert() {
  std::string sql = "INSERT INTO " + table_sql_ + " (";
  std::string markers;
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (i > 0) {
      sql += ", ";
      markers += ", ";
    }
    sql += columns_[i].sql;
    markers += "?";
  }
  sql += ") VALUES (" + markers + ")";
  insert_ = std::make_unique<Statement>(dbc_);
  if (!insert_->ok()) return OdbcFailed("preparing the insert", SQL_HANDLE_DBC, dbc_);
  SQLHSTMT st = insert_->get();
  if (!SQL_SUCCEEDED(SQLPrepare(st, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)))
    return OdbcFailed("preparing the insert", SQL_HANDLE_STMT, st);
  return BindValues();
}

// Resets the old parameters first so a second call, made after wide_ changes, replaces the earlier
// bindings. The buffers are sized here and never resized afterwards, because the driver keeps
// their addresses until the statement is freed.
WriterStatus OdbcWriter::BindValues() {
  SQLHSTMT st = insert_->get();
  SQLFreeStmt(st, SQL_RESET_PARAMS);
  buffers_.assign(columns_.size(), {});
  lengths_.assign(columns_.size(), 0);
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    // A width of at least 1; for a width of 10, the buffer is 22 bytes in UTF-16 or 33 bytes in
    // UTF-8.
    const int length = std::max(columns_[i].length, 1);
    // Room for the characters and a terminator: 2 bytes each in UTF-16, up
    // to 3 in UTF-8 (windows-1252 has nothing beyond the 16-bit range).
    buffers_[i].assign((static_cast<std::size_t>(length) + 1) * (wide_ ? 2 : 3), 0);
    SQLRETURN r = SQLBindParameter(
        st, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, wide_ ? SQL_C_WCHAR : SQL_C_CHAR,
        wide_ ? SQL_WVARCHAR : SQL_VARCHAR, static_cast<SQLULEN>(length), 0, buffers_[i].data(),
        static_cast<SQLLEN>(buffers_[i].size()), &lengths_[i]);
    if (!SQL_SUCCEEDED(r)) return OdbcFailed("binding the insert's values", SQL_HANDLE_STMT, st);
  }
  return WriterStatus::Ok();
}

// Each input byte is one windows-1252 character, so the value is cut to the column length in input
// bytes and then encoded. In UTF-8 a code point 0xE9 gives C3 A9, and one at 0x800 or above takes
// three bytes.
void OdbcWriter::PutValue(std::size_t i, std::string_view value) {
  std::vector<unsigned char>& buf = buffers_[i];
  const std::size_t chars =
      std::min(value.size(), static_cast<std::size_t>(std::max(columns_[i].length, 1)));
  std::size_t at = 0;
  for (std::size_t k = 0; k < chars; ++k) {
    const char32_t cp = Cp1252CodePoint(static_cast<unsigned char>(value[k]));
    if (wide_) {
      const SQLWCHAR unit = static_cast<SQLWCHAR>(cp);
      std::memcpy(buf.data() + at, &unit, sizeof unit);
      at += sizeof unit;
    } else if (cp < 0x80) {
      buf[at++] = static_cast<unsigned char>(cp);
    } else if (cp < 0x800) {
      buf[at++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
      buf[at++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    } else {
      buf[at++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
      buf[at++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
      buf[at++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    }
  }
  // The terminator is written but not counted, since lengths_ holds the byte count. An empty value
  // therefore becomes a zero-length string, not NULL.
  buf[at] = 0;
  if (wide_) buf[at + 1] = 0;
  lengths_[i] = static_cast<SQLLEN>(at);
}

// Frees the statement before the connection, and rolls back unless committing. It can be called
// again at any time, because a null connection handle returns at once.
void OdbcWriter::Disconnect(bool commit) {
  insert_.reset();
  if (dbc_ == SQL_NULL_HDBC) return;
  if (connected_) {
    if (!commit) SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    SQLDisconnect(dbc_);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  dbc_ = SQL_NULL_HDBC;
  connected_ = false;
}

// The table name is set before connecting so that every later message can name it. Any failure
// from OpenConnected disconnects, leaving no half-open connection.
WriterStatus OdbcWriter::OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                                    const WriterOptions& options) {
  std::string why;
  std::optional<OdbcDestination> dest = ParseOdbcDestination(target, &why);
  if (!dest) return Failed(why);
  target_ = dest->table;
  if (!env_.ok()) return Failed("the ODBC driver manager could not be started");
  WriterStatus s = OpenConnected(*dest, columns, options);
  if (!s) Disconnect(false);
  return s;
}

WriterStatus OdbcWriter::OpenConnected(const OdbcDestination& dest,
                                       std::span<const WriterColumn> columns,
                                       const WriterOptions& options) {
  std::string why;
  // The columns: SQLRECID, then the export's, a repeated name made unique.
  input_columns_ = columns.size();
  // A column limit of 0, or one at or above the column count, keeps every column; a limit of 3
  // over 5 columns keeps the first 3.
  const std::size_t n = options.column_limit > 0 && options.column_limit < columns.size()
                            ? options.column_limit
                            : columns.size();
  columns_.clear();
  columns_.push_back({std::string(kRecidColumn), "", kRecidWidth});
  std::set<std::string> seen = {std::string(kRecidColumn)};
  for (std::size_t i = 0; i < n; ++i) {
    std::string name = columns[i].name;
    // Duplicates are detected regardless of case, SQLRECID included. With AMT then amt, the second
    // becomes amt_2, or amt_3 if AMT_2 is already taken.
    if (seen.count(ToUpper(name))) {
      std::string unique;
      for (int k = 2;; ++k) {
        unique = name + "_" + std::to_string(k);
        if (!seen.count(ToUpper(unique))) break;
      }
      notices_.push_back("column \"" + name + "\" appears more than once; this one is named " +
                         unique);
      name = unique;
    }
    seen.insert(ToUpper(name));
    // A column without a width is refused before any connection is made.
    if (columns[i].width < 1) return Failed("column \"" + name + "\" has no width");
    columns_.push_back({name, "", columns[i].width});
  }

  // Connect.
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_.get(), &dbc_))) {
    // A null handle tells Disconnect there is nothing to free.
    dbc_ = SQL_NULL_HDBC;
    return Failed("ODBC error while connecting: " + Diagnostics(SQL_HANDLE_ENV, env_.get()));
  }
  SQLRETURN r;
  // An SQLite file connects by connection string without prompting; any other source is a data
  // source name used with no user or password.
  if (dest.sqlite_file) {
    std::optional<std::string> conn = ConnectionStringFor(env_.get(), dest.source, &why);
    if (!conn) return Failed(why);
    std::array<SQLCHAR, 1024> out{};
    SQLSMALLINT out_len = 0;
    r = SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(conn->data()), SQL_NTS,
                         out.data(), static_cast<SQLSMALLINT>(out.size()), &out_len,
                         SQL_DRIVER_NOPROMPT);
  } else {
    std::string dsn = dest.source;
    r = SQLConnect(dbc_, reinterpret_cast<SQLCHAR*>(dsn.data()), SQL_NTS, nullptr, 0, nullptr, 0);
  }
  if (!SQL_SUCCEEDED(r)) return OdbcFailed("connecting to " + dest.source, SQL_HANDLE_DBC, dbc_);
  connected_ = true;

  std::array<SQLCHAR, 8> quote{};
  SQLSMALLINT quote_len = 0;
  // If the call fails, quote_ stays empty. A blank reply, which is how ODBC reports that quoting
  // is unsupported, trims to empty as well.
  if (SQL_SUCCEEDED(SQLGetInfo(dbc_, SQL_IDENTIFIER_QUOTE_CHAR, quote.data(),
                               static_cast<SQLSMALLINT>(quote.size()), &quote_len)))
    quote_ = std::string(TrimBlanks(Text(quote.data())));

  // The table: found by its name without regard to case, or created.
  std::string listed;
  if (!FindTable(listed, why)) return Failed("ODBC error while listing the tables: " + why);
  WriterStatus s = listed.empty() ? CreateTable() : UseExistingColumns(listed);
  if (!s) return s;
  // The existing table's own spelling is used from here on in SQL and in messages.
  if (!listed.empty()) target_ = listed;

  std::uint64_t highest = 0;
  if (!(s = ReadHighestRecid(highest))) return s;
  next_recid_ = highest + 1;

  // Autocommit is turned off only after the table is created, so CREATE TABLE commits on its own
  // while all rows form one transaction that a failure rolls back.
  if (!SQL_SUCCEEDED(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT,
                                       reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0)))
    return OdbcFailed("starting a transaction", SQL_HANDLE_DBC, dbc_);
  if (!(s = PrepareInsert())) return s;
  return WriterStatus::Ok();
}

WriterStatus OdbcWriter::WriteValues(std::span<const std::string> values,
                                     std::span<const ValueMark>) {
  // Column 0 is SQLRECID, so export value i-1 goes to column i. The values must cover every kept
  // column, and the marks are not used.
  PutValue(0, RecidText(next_recid_));
  for (std::size_t i = 1; i < columns_.size(); ++i) PutValue(i, values[i - 1]);
  SQLRETURN r = Execute(insert_->get());
  // The fallback applies only while UTF-16 is in use, only on the first row, and only when the
  // first diagnostic is HYC00. It rebinds with UTF-8 buffers, refills them and retries once.
  if (!SQL_SUCCEEDED(r) && wide_ && inserted_ == 0 &&
      Diagnostics(SQL_HANDLE_STMT, insert_->get()).rfind("[HYC00]", 0) == 0) {
    // The driver takes no UTF-16 parameters (the driver refuses before
    // sending anything): hand it UTF-8 text instead.
    wide_ = false;
    notices_.push_back("the ODBC driver takes no UTF-16 values; values are sent as UTF-8");
    if (WriterStatus s = BindValues(); !s) {
      Disconnect(false);
      return s;
    }
    PutValue(0, RecidText(next_recid_));
    for (std::size_t i = 1; i < columns_.size(); ++i) PutValue(i, values[i - 1]);
    r = Execute(insert_->get());
  }
  if (!SQL_SUCCEEDED(r)) {
    WriterStatus s = OdbcFailed("adding row " + std::to_string(inserted_ + 1) + " to " + target_ +
                                    " (nothing of this export was kept)",
                                SQL_HANDLE_STMT, insert_->get());
    Disconnect(false);
    return s;
  }
  // Both counters advance only after a successful insert, so a failed row leaves them unchanged.
  ++next_recid_;
  ++inserted_;
  return WriterStatus::Ok();
}

// The statement is freed before the commit. If the commit fails, the work is rolled back, and
// Disconnect(true) skips the rollback after a successful commit.
WriterStatus OdbcWriter::FinishTarget() {
  insert_.reset();
  if (!SQL_SUCCEEDED(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT))) {
    WriterStatus s = OdbcFailed("committing the rows to " + target_, SQL_HANDLE_DBC, dbc_);
    Disconnect(false);
    return s;
  }
  Disconnect(true);
  return WriterStatus::Ok();
}

}  // namespace

// Uses its own environment. The end of the list stops normally; a failure sets error and returns
// the sources read so far. On success, error is left untouched.
std::vector<OdbcDataSource> ListOdbcDataSources(std::string* error) {
  std::vector<OdbcDataSource> out;
  Env env;
  if (!env.ok()) {
    if (error) *error = "the ODBC driver manager could not be started";
    return out;
  }
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    std::array<SQLCHAR, SQL_MAX_DSN_LENGTH + 1> name{};
    std::array<SQLCHAR, 512> desc{};
    SQLSMALLINT name_len = 0, desc_len = 0;
    SQLRETURN r =
        SQLDataSources(env.get(), direction, name.data(), static_cast<SQLSMALLINT>(name.size()),
                       &name_len, desc.data(), static_cast<SQLSMALLINT>(desc.size()), &desc_len);
    if (r == SQL_NO_DATA) break;
    if (!SQL_SUCCEEDED(r)) {
      if (error) *error = Diagnostics(SQL_HANDLE_ENV, env.get());
      break;
    }
    out.push_back({Text(name.data()), Text(desc.data())});
    direction = SQL_FETCH_NEXT;
  }
  return out;
}

// A public wrapper that builds the SQLite connection string with a short-lived environment.
std::optional<std::string> SqliteConnectionString(std::string_view path, std::string* error) {
  Env env;
  if (!env.ok()) {
    if (error) *error = "the ODBC driver manager could not be started";
    return std::nullopt;
  }
  return ConnectionStringFor(env.get(), path, error);
}

std::unique_ptr<OutputWriter> MakeOdbcWriter() { return std::make_unique<OdbcWriter>(); }
bool OdbcWriterAvailable() { return true; }

}  // namespace ardentix
