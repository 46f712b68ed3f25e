/*
 * Reads and writes a dBASE table in place through a raw file descriptor. Open takes an exclusive
 * non-blocking flock, then Check validates the header, field descriptors, record length and file
 * size before the layout is stored, so Read, Update, Append and Delete only work on a table that
 * passed. Each record sits at header_length + index * record_length, and writes go through
 * RecordBytes, which fits each value to its field. Failures return false and leave their reason in
 * error_ for the browse to show; DbfTableProblem runs the same check read-only and without a lock.
 */
#include "viewers/dbf_table.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/files.h"
#include "common/text.h"

namespace ardentix::viewers {

namespace {

// Size of the file header and of each field descriptor.
constexpr std::size_t kDescriptor = 32;

// What is wrong with the table open at `fd`, or empty; the layout in `out`.
std::string Check(int fd, DbfLayout& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (!S_ISREG(st.st_mode)) return "not a file";
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // The 32-byte header and at least the terminator byte must be present.
  if (size < kDescriptor + 1) return "the file is too short for a dBASE table";
  std::string head(kDescriptor, '\0');
  if (ReadAllAt(fd, 0, head.data(), head.size()) != static_cast<long long>(head.size()))
    return "the header cannot be read";
  // The header length is the little-endian 16-bit value in bytes 8 and 9; it must cover the
  // 32-byte header plus a terminator and fit inside the file before the whole header is read.
  const std::size_t header_length =
      static_cast<unsigned char>(head[8]) | (static_cast<unsigned char>(head[9]) << 8);
  if (header_length < kDescriptor + 1 || header_length > size)
    return "the header length " + std::to_string(header_length) + " does not fit the file";
  head.resize(header_length);
  if (ReadAllAt(fd, 0, head.data(), head.size()) != static_cast<long long>(head.size()))
    return "the header cannot be read";
  std::string why;
  std::optional<DbfLayout> layout = ParseDbfLayout(head, &why);
  if (!layout) return why;
  // The terminator sits right after the descriptors: with 3 fields at 32 + 3 * 32 = 128, inside a
  // header of at least 129 bytes.
  const std::size_t terminator = kDescriptor + kDescriptor * layout->fields.size();
  if (terminator >= header_length || head[terminator] != '\x0D')
    return "the field descriptors do not end with the terminator byte";
  // Starts at 1 for the deletion flag byte: fields of 10, 20 and 8 bytes need a record length of
  // 39.
  std::size_t sum = 1;
  for (const DbfField& f : layout->fields) {
    if (f.length <= 0) return "field " + f.name + " has no length";
    sum += static_cast<std::size_t>(f.length);
  }
  if (sum != layout->record_length)
    return "the record length " + std::to_string(layout->record_length) +
           " is not 1 plus the field lengths (" + std::to_string(sum) + ")";
  // With a 129-byte header and 3 records of 39 bytes the file must be 246 bytes, or 247 when that
  // last byte is the end byte; any other size is refused.
  const std::uint64_t expected =
      header_length + std::uint64_t{layout->record_count} * layout->record_length;
  if (size < expected)
    return "the file is shorter than its " + std::to_string(layout->record_count) + " records";
  if (size > expected + 1) return "the file holds more bytes than its records";
  if (size == expected + 1) {
    char end = 0;
    if (ReadAllAt(fd, expected, &end, 1) != 1 || end != static_cast<char>(kDbfEndOfFile))
      return "the file does not end with the end byte";
  }
  // out is assigned only when every check has passed.
  out = std::move(*layout);
  return {};
}

// Numeric fields (N and F) are trimmed and right-aligned, all others left-aligned, and longer
// values are cut to the field width: "7" in an 8-byte N field becomes seven blanks then 7, and a
// 25-character name in a 20-byte field keeps its first 20 characters.
std::string Fit(std::string value, const DbfField& field) {
  const auto width = static_cast<std::size_t>(field.length);
  const bool number = field.type == 'N' || field.type == 'F';
  if (number) value = std::string(TrimBlanks(value));
  if (value.size() > width) value.resize(width);
  return number ? PadLeft(value, width) : PadRight(value, width);
}

}  // namespace

std::string DbfTableProblem(const std::filesystem::path& path) {
  // Opened read-only and without a lock, so this check does not change the file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return path.string() + ": " + std::strerror(errno);
  DbfLayout layout;
  std::string problem = Check(fd, layout);
  ::close(fd);
  return problem;
}

DbfTableFile::~DbfTableFile() { Close(); }

void DbfTableFile::Close() {
  if (fd_ >= 0) ::close(fd_);  // the lock goes with the descriptor
  fd_ = -1;
}

bool DbfTableFile::Fail(const std::string& why) {
  error_ = why;
  return false;
}

bool DbfTableFile::Open(const std::filesystem::path& path) {
  // Closing first releases any table and lock this object already holds.
  Close();
  error_.clear();
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return Fail(path.string() + ": " + std::strerror(errno));
  // LOCK_NB makes a second opener fail at once instead of waiting for the holder to close.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    Close();
    return Fail(path.string() + " is in use by another program");
  }
  // The check runs only after the lock is taken; on failure the descriptor is closed again before
  // anything has been written.
  const std::string problem = Check(fd_, layout_);
  if (!problem.empty()) {
    Close();
    return Fail(path.string() + " is damaged and was not opened: " + problem);
  }
  // count_ is kept apart from the layout because Append grows it.
  count_ = layout_.record_count;
  return true;
}

bool DbfTableFile::Read(std::size_t index, std::vector<std::string>& values, bool* deleted) {
  if (fd_ < 0 || index >= count_) return Fail("no such record");
  std::string record(layout_.record_length, ' ');
  const std::uint64_t at = layout_.header_length + std::uint64_t{index} * layout_.record_length;
  if (ReadAllAt(fd_, at, record.data(), record.size()) != static_cast<long long>(record.size()))
    return Fail(std::string("a record cannot be read: ") + std::strerror(errno));
  // The first byte is the deletion flag, an asterisk meaning deleted; values are returned as
  // stored, padding included.
  if (deleted) *deleted = record[0] == '*';
  values.resize(layout_.fields.size());
  for (std::size_t i = 0; i < layout_.fields.size(); ++i)
    values[i] =
        record.substr(layout_.offsets[i], static_cast<std::size_t>(layout_.fields[i].length));
  return true;
}

// Values beyond the field count are ignored and missing ones become blank fields.
std::string DbfTableFile::RecordBytes(const std::vector<std::string>& values, char flag) const {
  std::string record(1, flag);
  for (std::size_t i = 0; i < layout_.fields.size(); ++i)
    record += Fit(i < values.size() ? values[i] : std::string(), layout_.fields[i]);
  return record;
}

bool DbfTableFile::Update(std::size_t index, const std::vector<std::string>& values) {
  if (fd_ < 0 || index >= count_) return Fail("no such record");
  const std::uint64_t at = layout_.header_length + std::uint64_t{index} * layout_.record_length;
  // The flag is written as a blank, so updating a deleted record also stores it as not deleted.
  if (!WriteAllAt(fd_, at, RecordBytes(values, ' ')))
    return Fail(std::string("the record cannot be written: ") + std::strerror(errno));
  return true;
}

bool DbfTableFile::Append(const std::vector<std::string>& values) {
  if (fd_ < 0) return Fail("the table is not open");
  // The header's record count is 32 bits wide, as DbfCountBytes takes a uint32_t.
  if (count_ >= UINT32_MAX) return Fail("the table is full");
  // The new record starts where the old end byte is, overwriting it, and a fresh end byte is
  // written after the record.
  const std::uint64_t at = layout_.header_length + std::uint64_t{count_} * layout_.record_length;
  std::string bytes = RecordBytes(values, ' ');
  bytes += static_cast<char>(kDbfEndOfFile);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The record goes first, then the header date at byte 1 and the count at byte 4; count_ is
  // raised only when all three writes succeed.
  if (!WriteAllAt(fd_, at, bytes) ||
      !WriteAllAt(fd_, 1, DbfDateBytes(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday)) ||
      !WriteAllAt(fd_, 4, DbfCountBytes(static_cast<std::uint32_t>(count_ + 1)))) {
    // errno is saved before the cleanup writes below can change it.
    const std::string why = std::strerror(errno);
    // The table stays as it was: the old end and count.
    const char end = static_cast<char>(kDbfEndOfFile);
    WriteAllAt(fd_, at, std::string_view(&end, 1));
    (void)::ftruncate(fd_, static_cast<off_t>(at + 1));
    WriteAllAt(fd_, 4, DbfCountBytes(static_cast<std::uint32_t>(count_)));
    return Fail("the record cannot be added: " + why);
  }
  ++count_;
  return true;
}

bool DbfTableFile::Delete(std::size_t index) {
  if (fd_ < 0 || index >= count_) return Fail("no such record");
  const std::uint64_t at = layout_.header_length + std::uint64_t{index} * layout_.record_length;
  // Only the flag byte at the record's start is rewritten; the record count stays the same.
  if (!WriteAllAt(fd_, at, "*"))
    return Fail(std::string("the record cannot be deleted: ") + std::strerror(errno));
  return true;
}

}  // namespace ardentix::viewers
