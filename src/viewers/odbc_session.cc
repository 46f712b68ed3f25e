/*
 * Wraps the ODBC C API for the viewer. The constructor allocates an environment set to ODBC 3.
 * Connect then opens one connection, either by DSN or, for an SQLite file path, by a driver
 * connection string, and asks the driver for its identifier quote. Tables, Fields, RecordCount,
 * DropTable and DeleteAll each use a Statement that is freed when they return. Record keeps a
 * cursor in Handles and reuses it across calls for the same table. DropTable, DeleteAll and
 * Disconnect close that cursor. Failures put a "[state] message" text into error_.
 */
#include "viewers/odbc_session.h"

#include <sql.h>
#include <sqlext.h>

#include <array>

#include "common/text.h"
#include "export/odbc_writer.h"

namespace ardentix::viewers {

namespace {

// Relies on the buffer being NUL-terminated, which is why every buffer passed here is
// zero-initialised.
std::string Text(const SQLCHAR* s) { return reinterpret_cast<const char*>(s); }

// Reads only the first diagnostic record. The state is five characters plus a NUL, hence six
// bytes, and the result has the form "[state] trimmed message".
std::string Reason(SQLSMALLINT type, SQLHANDLE handle) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  std::array<SQLCHAR, 512> message{};
  SQLSMALLINT length = 0;
  if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message.data(),
                                   static_cast<SQLSMALLINT>(message.size()), &length)))
    return "the driver gave no reason";
  return "[" + Text(state) + "] " + std::string(TrimWhitespace(Text(message.data())));
}

// Maps a driver SQL type code to the viewer's letter. Time, timestamp, binary and any other
// unlisted types become '?', which Record shows as an empty value.
char TypeLetter(SQLSMALLINT type) {
  switch (type) {
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_LONGVARCHAR:
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
      return 'C';
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_SMALLINT:
    case SQL_INTEGER:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_TINYINT:
    case SQL_BIGINT:
      return 'N';
    case SQL_TYPE_DATE:
    case SQL_DATE:
      return 'D';
    case SQL_BIT:
      return 'L';
    default:
      return '?';
  }
}

// "YYYY-MM-DD..." as the program's date text MM/DD/YY.
std::string DateText(std::string_view value) {
  // Text shorter than 10 characters, or without dashes at offsets 4 and 7, comes back unchanged.
  // For example, "2024-03-15" becomes "03" + "/" + "15" + "/" + "24" = "03/15/24".
  if (value.size() < 10 || value[4] != '-' || value[7] != '-') return std::string(value);
  return std::string(value.substr(5, 2)) + "/" + std::string(value.substr(8, 2)) + "/" +
         std::string(value.substr(2, 2));
}

}  // namespace

// For field 3 named NAME, "3" is padded to "3  ", giving "3  > NAME" (9 characters). That is
// padded with 19 spaces to 28, then " Type=C Len=30" is appended.
std::string FieldLine(std::size_t number, const OdbcField& field) {
  std::string line = PadRight(std::to_string(number), 3) + "> " + field.name;
  return PadRight(line, 28) + " Type=" + std::string(1, field.type) +
         " Len=" + std::to_string(field.length);
}

// Lives behind a unique_ptr, so odbc_session.h never needs the ODBC headers for these handle
// types.
struct OdbcSession::Handles {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  bool connected = false;
  // This is the fallback quote. Connect replaces it only when the driver reports exactly one
  // non-blank character.
  std::string quote = "\"";
  // The open cursor over one table's records.
  SQLHSTMT cursor = SQL_NULL_HSTMT;
  std::string cursor_table;
  // True when the driver accepted a static cursor for the current query. It is cleared when an
  // absolute fetch fails, and from then on the cursor is read forward.
  bool scrollable = false;
  // This is the count of rows fetched in forward mode. It stays 0 while absolute fetches are used.
  long long position = 0;  // the record the forward cursor stands on

  // Resetting position to 0 makes the next forward read start again from the first row. scrollable
  // is left alone because Record recomputes it whenever it opens a cursor.
  void CloseCursor() {
    if (cursor != SQL_NULL_HSTMT) SQLFreeHandle(SQL_HANDLE_STMT, cursor);
    cursor = SQL_NULL_HSTMT;
    cursor_table.clear();
    position = 0;
  }
  // The cursor is freed before the connection it belongs to. connected guards SQLDisconnect
  // because a connection handle can be allocated but never connected when Connect fails part way.
  void Disconnect() {
    CloseCursor();
    if (dbc != SQL_NULL_HDBC) {
      if (connected) SQLDisconnect(dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    dbc = SQL_NULL_HDBC;
    connected = false;
  }
  // Frees in dependency order: cursor, then connection, then environment.
  ~Handles() {
    Disconnect();
    if (env != SQL_NULL_HENV) SQLFreeHandle(SQL_HANDLE_ENV, env);
  }
};

// A statement handle freed on scope exit.
class Statement {
 public:
  // If allocation fails, the handle stays null and ok() reports false. Every caller checks ok()
  // before using get().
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

// The ODBC version attribute has to be set on the environment before any connection handle is
// allocated from it. If the environment itself cannot be allocated, env stays null and every
// Connect fails with the driver-manager message.
OdbcSession::OdbcSession() : h_(std::make_unique<Handles>()) {
  if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &h_->env))) {
    SQLSetEnvAttr(h_->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  } else {
    h_->env = SQL_NULL_HENV;
  }
}

OdbcSession::~OdbcSession() = default;

bool OdbcSession::connected() const { return h_->connected; }

bool OdbcSession::Connect(const std::string& source) {
  // Freeing any earlier connection and cursor comes first, so a failed attempt never leaves the
  // old connection open. source_ is recorded even when the connect fails, but connected() stays
  // false.
  h_->Disconnect();
  source_ = source;
  error_.clear();
  if (h_->env == SQL_NULL_HENV) {
    error_ = "the ODBC driver manager cannot be used";
    return false;
  }
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, h_->env, &h_->dbc))) {
    h_->dbc = SQL_NULL_HDBC;
    error_ = Reason(SQL_HANDLE_ENV, h_->env);
    return false;
  }
  SQLRETURN r;
  // An SQLite file path is turned into a driver connection string. If that fails, error_ already
  // holds the reason, and the allocated connection handle is freed by the next Disconnect or by
  // the destructor.
  if (IsSqliteFilePath(source)) {
    std::optional<std::string> conn = SqliteConnectionString(source, &error_);
    if (!conn) return false;
    std::array<SQLCHAR, 1024> out{};
    SQLSMALLINT out_len = 0;
    r = SQLDriverConnect(h_->dbc, nullptr, reinterpret_cast<SQLCHAR*>(conn->data()), SQL_NTS,
                         out.data(), static_cast<SQLSMALLINT>(out.size()), &out_len,
                         SQL_DRIVER_NOPROMPT);
  } else {
    // The DSN is copied because SQLConnect takes a non-const SQLCHAR pointer.
    std::string dsn = source;
    r = SQLConnect(h_->dbc, reinterpret_cast<SQLCHAR*>(dsn.data()), SQL_NTS, nullptr, 0, nullptr,
                   0);
  }
  if (!SQL_SUCCEEDED(r)) {
    // The diagnostics are read before Disconnect frees the handle they belong to.
    error_ = Reason(SQL_HANDLE_DBC, h_->dbc);
    h_->Disconnect();
    return false;
  }
  h_->connected = true;
  std::array<SQLCHAR, 8> quote{};
  SQLSMALLINT quote_len = 0;
  // A driver without identifier quoting reports a blank, which trims to empty. The default double
  // quote is then kept.
  if (SQL_SUCCEEDED(SQLGetInfo(h_->dbc, SQL_IDENTIFIER_QUOTE_CHAR, quote.data(),
                               static_cast<SQLSMALLINT>(quote.size()), &quote_len))) {
    const std::string q(TrimBlanks(Text(quote.data())));
    if (q.size() == 1) h_->quote = q;
  }
  return true;
}

std::optional<std::vector<std::string>> OdbcSession::Tables() {
  if (!h_->connected) return std::nullopt;
  Statement s(h_->dbc);
  SQLCHAR type[] = "TABLE";
  if (!s.ok() ||
      !SQL_SUCCEEDED(SQLTables(s.get(), nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS))) {
    error_ = s.ok() ? Reason(SQL_HANDLE_STMT, s.get()) : "no statement";
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::array<SQLCHAR, 512> name{};
  SQLLEN len = 0;
  while (SQL_SUCCEEDED(SQLFetch(s.get()))) {
    if (SQL_SUCCEEDED(SQLGetData(s.get(), 3, SQL_C_CHAR, name.data(), name.size(), &len)) &&
        len != SQL_NULL_DATA)
      names.push_back(Text(name.data()));
  }
  return names;
}

namespace {

// The quoted name, or nullopt when the quote character is inside it.
std::optional<std::string> Quoted(const std::string& name, const std::string& quote) {
  // A name is refused when it is empty, contains the quote character, or contains a control
  // character below 32. Any accepted name can be wrapped and put into SQL text as it is. For
  // example, odd name with " becomes "odd name".
  if (name.empty() || name.find(quote) != std::string::npos) return std::nullopt;
  for (unsigned char c : name)
    if (c < 32) return std::nullopt;
  return quote + name + quote;
}

}  // namespace

std::optional<std::vector<OdbcField>> OdbcSession::Fields(const std::string& table) {
  if (!h_->connected) return std::nullopt;
  const auto name = Quoted(table, h_->quote);
  if (!name) {
    error_ = "the table name " + table + " cannot be quoted";
    return std::nullopt;
  }
  Statement s(h_->dbc);
  // The false condition returns no rows, but the result set still describes every column of the
  // table.
  std::string sql = "SELECT * FROM " + *name + " WHERE 1=0";
  if (!s.ok() ||
      !SQL_SUCCEEDED(SQLExecDirect(s.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
    error_ = s.ok() ? Reason(SQL_HANDLE_STMT, s.get()) : "no statement";
    return std::nullopt;
  }
  SQLSMALLINT columns = 0;
  // If the column count cannot be read, columns stays 0 and the field list is empty.
  SQLNumResultCols(s.get(), &columns);
  std::vector<OdbcField> fields;
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columns); ++i) {
    std::array<SQLCHAR, 256> col{};
    SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(s.get(), i, col.data(), static_cast<SQLSMALLINT>(col.size()), &name_len, &type,
                   &size, &digits, &nullable);
    fields.push_back({Text(col.data()), TypeLetter(type), static_cast<long long>(size)});
  }
  return fields;
}

std::optional<long long> OdbcSession::RecordCount(const std::string& table) {
  if (!h_->connected) return std::nullopt;
  const auto name = Quoted(table, h_->quote);
  if (!name) return std::nullopt;
  Statement s(h_->dbc);
  std::string sql = "SELECT COUNT(*) FROM " + *name;
  // COUNT(*) is read as a signed 64-bit integer, and no rows are fetched beyond the single result
  // row.
  SQLBIGINT count = 0;
  SQLLEN len = 0;
  if (!s.ok() ||
      !SQL_SUCCEEDED(SQLExecDirect(s.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS)) ||
      !SQL_SUCCEEDED(SQLFetch(s.get())) ||
      !SQL_SUCCEEDED(SQLGetData(s.get(), 1, SQL_C_SBIGINT, &count, 0, &len))) {
    error_ = s.ok() ? Reason(SQL_HANDLE_STMT, s.get()) : "no statement";
    return std::nullopt;
  }
  return static_cast<long long>(count);
}

std::optional<std::vector<std::string>> OdbcSession::Record(const std::string& table,
                                                            long long number) {
  // Records are numbered from 1, so 0 or a negative number gives nullopt straight away.
  if (!h_->connected || number < 1) return std::nullopt;
  const auto name = Quoted(table, h_->quote);
  if (!name) return std::nullopt;
  Handles& h = *h_;
  // A forward cursor cannot go back, so a request at or before the current row re-runs the query.
  // For example, at position 3 a request for record 2 reopens the cursor and fetches twice.
  const bool backwards = !h.scrollable && number <= h.position;
  if (h.cursor == SQL_NULL_HSTMT || h.cursor_table != table || backwards) {
    h.CloseCursor();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, h.dbc, &h.cursor))) {
      h.cursor = SQL_NULL_HSTMT;
      return std::nullopt;
    }
    // Whether the static cursor was accepted decides between absolute fetching and the forward
    // loop.
    h.scrollable = SQL_SUCCEEDED(SQLSetStmtAttr(
        h.cursor, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0));
    std::string sql = "SELECT * FROM " + *name;
    if (!SQL_SUCCEEDED(SQLExecDirect(h.cursor, reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
      error_ = Reason(SQL_HANDLE_STMT, h.cursor);
      h.CloseCursor();
      return std::nullopt;
    }
    h.cursor_table = table;
  }
  SQLRETURN r = SQL_ERROR;
  if (h.scrollable) {
    r = SQLFetchScroll(h.cursor, SQL_FETCH_ABSOLUTE, static_cast<SQLLEN>(number));
    // Past the last record the absolute fetch gives SQL_NO_DATA, not SQL_ERROR. That leads to
    // nullopt without falling back.
    if (r == SQL_ERROR) h.scrollable = false;  // try the forward way below
  }
  if (!h.scrollable) {
    // In this mode position is always below number, either because the cursor was just reopened at
    // 0 or because backwards was false. So r always comes from at least one fetch. From position
    // 1, record 3 takes two fetches.
    while (h.position < number) {
      r = SQLFetch(h.cursor);
      // A failed fetch, such as one past the end, leaves position at the last row actually read.
      if (!SQL_SUCCEEDED(r)) break;
      ++h.position;
    }
  }
  if (!SQL_SUCCEEDED(r)) return std::nullopt;
  SQLSMALLINT columns = 0;
  SQLNumResultCols(h.cursor, &columns);
  std::vector<std::string> values;
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(columns); ++i) {
    std::array<SQLCHAR, 256> col{};
    SQLSMALLINT name_len = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    SQLDescribeCol(h.cursor, i, col.data(), static_cast<SQLSMALLINT>(col.size()), &name_len, &type,
                   &size, &digits, &nullable);
    const char letter = TypeLetter(type);
    std::string value;
    std::array<char, 4096> piece{};
    SQLLEN len = 0;
    while (true) {
      // Each piece comes back NUL-terminated. SQL_SUCCESS_WITH_INFO means the value was truncated
      // and more remains. A NULL column yields an empty value.
      const SQLRETURN g = SQLGetData(h.cursor, i, SQL_C_CHAR, piece.data(), piece.size(), &len);
      if (!SQL_SUCCEEDED(g) || len == SQL_NULL_DATA) break;
      value += piece.data();
      // Reading stops once the text passes 65536 characters, so a huge value is cut short.
      if (g != SQL_SUCCESS_WITH_INFO || value.size() > 65536) break;
    }
    // Character values lose only trailing blanks. Numbers and logicals are trimmed on both sides.
    // Dates are trimmed and then reformatted, and '?' types become empty.
    switch (letter) {
      case 'C':
        values.emplace_back(TrimRightBlanks(value));
        break;
      case 'N':
      case 'L':
        values.emplace_back(TrimBlanks(value));
        break;
      case 'D':
        values.push_back(DateText(TrimBlanks(value)));
        break;
      default:
        values.emplace_back();
    }
  }
  return values;
}

bool OdbcSession::DropTable(const std::string& table) {
  if (!h_->connected) return false;
  const auto name = Quoted(table, h_->quote);
  if (!name) {
    error_ = "the table name " + table + " cannot be quoted";
    return false;
  }
  // The kept cursor is closed first, so no later Record call reads through a statement opened on a
  // dropped table.
  h_->CloseCursor();
  Statement s(h_->dbc);
  std::string sql = "DROP TABLE " + *name;
  if (!s.ok() ||
      !SQL_SUCCEEDED(SQLExecDirect(s.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
    error_ = s.ok() ? Reason(SQL_HANDLE_STMT, s.get()) : "no statement";
    return false;
  }
  return true;
}

std::optional<long long> OdbcSession::DeleteAll(const std::string& table) {
  if (!h_->connected) return std::nullopt;
  const auto name = Quoted(table, h_->quote);
  if (!name) {
    error_ = "the table name " + table + " cannot be quoted";
    return std::nullopt;
  }
  // The kept cursor is closed so the next Record re-runs its query and sees the emptied table.
  h_->CloseCursor();
  Statement s(h_->dbc);
  std::string sql = "DELETE FROM " + *name;
  if (!s.ok() ||
      !SQL_SUCCEEDED(SQLExecDirect(s.get(), reinterpret_cast<SQLCHAR*>(sql.data()), SQL_NTS))) {
    error_ = s.ok() ? Reason(SQL_HANDLE_STMT, s.get()) : "no statement";
    return std::nullopt;
  }
  SQLLEN rows = 0;
  // The affected-row count from the DELETE is returned. If SQLRowCount fails, the result is 0.
  SQLRowCount(s.get(), &rows);
  return static_cast<long long>(rows);
}

}  // namespace ardentix::viewers
