// A dBASE table opened for the table browse: checked before anything is
// read, locked while it is open, and changed one record at a time.
//
// The check refuses a table whose version byte is not one the reader knows,
// whose header is not 32 bytes plus 32 per field plus the terminator 0x0D,
// whose fields have no length, whose record length is not 1 plus the sum of
// the field lengths, or whose size is not the header plus the records the
// header counts (and at most the end byte 0x1A). A refused table is never
// written to. An open table holds an exclusive lock (flock), so two
// browses, or a browse and a run of ours adding to the table, never write
// it at once.
//
// Changes are written in place: a record's bytes, the deletion flag, or a
// new record with the end byte after it and then the record count and the
// date of the header.
#ifndef ARDENTIX_VIEWERS_DBF_TABLE_H_
#define ARDENTIX_VIEWERS_DBF_TABLE_H_

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/dbf.h"

namespace ardentix::viewers {

// Empty when the table at `path` passes the check; otherwise what is wrong,
// in words.
std::string DbfTableProblem(const std::filesystem::path& path);

class DbfTableFile {
 public:
  DbfTableFile() = default;
  ~DbfTableFile();
  DbfTableFile(const DbfTableFile&) = delete;
  DbfTableFile& operator=(const DbfTableFile&) = delete;

  // Checks, opens for update and locks the table. False with the reason in
  // error() (a damaged table, a table another program has locked, a file
  // that cannot be opened).
  bool Open(const std::filesystem::path& path);
  void Close();

  const std::vector<DbfField>& fields() const { return layout_.fields; }
  std::size_t record_count() const { return count_; }

  // Record `index` (0-based): one value per field as stored.
  bool Read(std::size_t index, std::vector<std::string>& values, bool* deleted = nullptr);
  // Writes the values of record `index` (each cut or padded to its field:
  // numbers to the right, everything else to the left).
  bool Update(std::size_t index, const std::vector<std::string>& values);
  // Adds a record at the end.
  bool Append(const std::vector<std::string>& values);
  // Marks record `index` deleted.
  bool Delete(std::size_t index);

  const std::string& error() const { return error_; }

 private:
  std::string RecordBytes(const std::vector<std::string>& values, char flag) const;
  bool Fail(const std::string& why);
  int fd_ = -1;
  DbfLayout layout_;
  std::size_t count_ = 0;
  std::string error_;
};

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_DBF_TABLE_H_
