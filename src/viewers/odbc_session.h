// One connection to an ODBC data source for the ODBC viewer: its tables,
// a table's fields and record count, a record by its position, and the two
// destructive actions (DROP TABLE and DELETE FROM), with the table name
// always quoted with the driver's quote character.
//
// A source is a data source name from odbc.ini or, as for the ODBC writer,
// the path of an SQLite file (".db", ".sqlite", ".sqlite3"). Records are
// read through one statement with a static cursor, fetched by absolute
// position; a driver without scrollable cursors is read forward from the
// first record instead.
#ifndef ARDENTIX_VIEWERS_ODBC_SESSION_H_
#define ARDENTIX_VIEWERS_ODBC_SESSION_H_

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ardentix::viewers {

struct OdbcField {
  std::string name;
  char type = 'C';  // C character, N number, D date, L logical, ? anything else
  long long length = 0;
};

// "1  > CLAIMID" padded to 28, then " Type=C Len=20".
std::string FieldLine(std::size_t number, const OdbcField& field);

class OdbcSession {
 public:
  OdbcSession();
  ~OdbcSession();
  OdbcSession(const OdbcSession&) = delete;
  OdbcSession& operator=(const OdbcSession&) = delete;

  // Connects to `source` (closing any earlier connection). False with the
  // reason in error().
  bool Connect(const std::string& source);
  bool connected() const;
  const std::string& source() const { return source_; }

  // The source's tables (no views), in the driver's order.
  std::optional<std::vector<std::string>> Tables();
  std::optional<std::vector<OdbcField>> Fields(const std::string& table);
  std::optional<long long> RecordCount(const std::string& table);
  // Record `number` (from 1) of `table`: one text per field as the viewer
  // shows it (dates as MM/DD/YY, numbers and characters without trailing
  // blanks, other types empty). nullopt when there is no such record.
  std::optional<std::vector<std::string>> Record(const std::string& table, long long number);
  // DROP TABLE; false with the reason.
  bool DropTable(const std::string& table);
  // DELETE FROM the table; the number of records removed, or nullopt.
  std::optional<long long> DeleteAll(const std::string& table);

  const std::string& error() const { return error_; }

 private:
  struct Handles;
  std::unique_ptr<Handles> h_;
  std::string source_;
  std::string error_;
};

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_ODBC_SESSION_H_
