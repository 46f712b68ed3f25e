/*
 * Writes export rows as a dBASE III table of character fields, one field per column up to the
 * column limit. OpenTarget checks widths and record size, then does one of three things: it
 * appends to an existing table whose header lists the same fields, it starts a new file with a
 * zero-record header, or it formats records in memory. It also fixes where each field begins in a
 * record. WriteRecord and AppendRows add fixed-length records and count them. FinishTarget must
 * come last: it adds the end mark and patches the date and record count into the header.
 */
#include "export/dbf_writer.h"

#include <cstring>
#include <ctime>

#include "common/files.h"
#include "common/text.h"
#include "export/writer_file.h"
#include "export/writers.h"

namespace ardentix {

namespace {

class DbfWriter : public OutputWriter {
 public:
  DbfWriter() : OutputWriter("dBASE writer", "dBASE table") { rows_file_ = &file_; }

 protected:
  WriterStatus OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                          const WriterOptions& options) override;
  WriterStatus WriteValues(std::span<const std::string> values,
                           std::span<const ValueMark>) override {
    return WriteRecord(values, {});
  }
  WriterStatus WriteValuesSkipping(std::span<const std::string> values, std::span<const ValueMark>,
                                   std::span<const EmptyColumns> empty) override {
    return WriteRecord(values, empty);
  }
  WriterStatus FinishTarget() override;
  void Abandon() override { file_.Abort(); }
  WriterStatus AppendRows(std::string_view bytes, std::size_t rows) override;

 private:
  WriterStatus WriteRecord(std::span<const std::string> values,
                           std::span<const EmptyColumns> empty);
  // Used once a file may be open: the file is aborted along with the failure, unlike plain Failed,
  // which OpenTarget uses before anything is opened.
  WriterStatus Abandon(std::string why) {
    file_.Abort();
    return Failed(std::move(why));
  }

  WriterFile file_;
  std::vector<DbfField> fields_;
  std::size_t columns_ = 0;
  // Records in the table, including existing ones when appending; it is patched into the header at
  // the end, so it must fit in 32 bits.
  std::uint32_t count_ = 0;
  int year_ = 0, month_ = 0, day_ = 0;
  std::size_t record_length_ = 0;
  std::vector<std::size_t> field_at_;  // where each field begins in a record
};

WriterStatus DbfWriter::OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                                   const WriterOptions& options) {
  if (TrimBlanks(target).empty() && !options.rows_in_memory) return Failed("no output file name");
  bool prefixed = false;
  target_ = DbfOutputPath(target, options.prefix_digit_names, &prefixed);
  if (prefixed && FileExists(target_)) return Failed(std::string(kDbfDigitNameError));

  columns_ = columns.size();
  // A column limit of 0, or one not below the column count, keeps every column; columns past the
  // limit get no field.
  const std::size_t n = options.column_limit > 0 && options.column_limit < columns.size()
                            ? options.column_limit
                            : columns.size();
  if (n == 0) return Failed("a dBASE table needs at least one field");
  fields_.clear();
  // Every record starts with one byte before its fields, which WriteRecord leaves blank (the dBASE
  // deletion mark).
  std::size_t record_length = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const int w = columns[i].width;
    if (w < 1 || w > 254)
      return Failed("field " + std::to_string(i + 1) + " (" + columns[i].name + ") has width " +
                    std::to_string(w) + "; a dBASE character field holds 1 to 254");
    fields_.push_back({DbfFieldName(i + 1), 'C', w, 0});
    record_length += static_cast<std::size_t>(w);
  }
  // A 32-byte table header, 32 bytes per field descriptor and one closing byte: 10 fields need 353
  // header bytes.
  if (32 * n + 33 > kDbfMaxHeader || record_length > kDbfMaxRecord)
    return Failed("a dBASE table cannot hold " + std::to_string(n) + " fields of " +
                  std::to_string(record_length - 1) + " bytes");

  // A date given in the options wins over the clock, so the run's date is the one that lands in
  // the header.
  if (options.date_year > 0) {
    year_ = options.date_year;
    month_ = options.date_month;
    day_ = options.date_day;
  } else {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    year_ = tm.tm_year + 1900;
    month_ = tm.tm_mon + 1;
    day_ = tm.tm_mday;
  }

  bool missing = false;
  if (options.rows_in_memory) {
    file_.OpenMemory();  // records only: the table's writer keeps the header and count
    count_ = 0;
  } else if (!options.fresh_table && file_.OpenUpdate(target_, &missing)) {
    // An existing table gets further records, once its fields are ours.
    std::string head;
    if (!file_.ReadAt(0, 32, head)) return Abandon(file_.error());
    if (head.size() < 32 || static_cast<unsigned char>(head[0]) != kDbfVersion3)
      return Abandon(target_ + " exists and is not a dBASE III table; nothing was appended");
    // Header length, little-endian in bytes 8 and 9 of the first 32.
    const std::size_t header_length =
        static_cast<unsigned char>(head[8]) | (static_cast<unsigned char>(head[9]) << 8);
    if (header_length < 33 || !file_.ReadAt(0, header_length, head))
      return Abandon(file_.error().empty() ? target_ + " has a damaged header" : file_.error());
    std::string why;
    const std::optional<DbfLayout> layout = ParseDbfLayout(head, &why);
    if (!layout) return Abandon(target_ + ": " + why + "; nothing was appended");
    const std::vector<DbfField>& existing = layout->fields;
    const std::uint32_t count = layout->record_count;
    const std::size_t rec_length = layout->record_length;
    const std::string diff = DbfFieldDifference(existing, fields_);
    if (!diff.empty())
      return Abandon("the fields of " + target_ + " do not match this export (" + diff +
                     "); nothing was appended");
    // The records are taken to end right after the header plus count records, and new records
    // start at that offset: a 97-byte header with 5 records of 21 bytes gives 202.
    const std::uint64_t data_end =
        static_cast<std::uint64_t>(header_length) + std::uint64_t{count} * rec_length;
    if (rec_length != record_length || data_end > file_.original_size())
      return Abandon(target_ +
                     " is damaged (its record count does not fit its size); "
                     "nothing was appended");
    if (!file_.StartAt(data_end)) return Abandon(file_.error());
    count_ = count;
  } else if (missing && options.joined_part) {
    return Failed("the joined output " + target_ + " does not exist");
  } else if (missing || options.fresh_table) {
    if (!file_.OpenReplace(target_)) return Failed(file_.error());
    count_ = 0;
    if (!file_.Append(DbfHeader(fields_, 0, year_, month_, day_))) return Abandon(file_.error());
  } else {
    // The table exists but could not be opened for update.
    return Failed(file_.error());
  }
  record_length_ = record_length;
  field_at_.clear();
  std::size_t at = 1;
  for (const DbfField& f : fields_) {
    field_at_.push_back(at);
    at += static_cast<std::size_t>(f.length);
  }
  return WriterStatus::Ok();
}

WriterStatus DbfWriter::WriteRecord(std::span<const std::string> values,
                                    std::span<const EmptyColumns> empty) {
  // The header holds the count in 32 bits, so no record can be added past UINT32_MAX.
  if (count_ == UINT32_MAX) return Abandon("the dBASE table is full");
  // The record is built straight in the file's buffer: blanks, then each
  // value cut to its field; the fields of empty stretches stay blank.
  char* const record = file_.Room(record_length_);
  if (record == nullptr) return Abandon(file_.error());
  std::memset(record, ' ', record_length_);
  ForEachFilledStretch(fields_.size(), empty, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& v = values[i];
      if (v.empty()) continue;
      const std::size_t w = static_cast<std::size_t>(fields_[i].length);
      // Longer values are cut to the field width; shorter ones keep the blanks after them.
      std::memcpy(record + field_at_[i], v.data(), std::min(w, v.size()));
    }
  });
  file_.Used(record_length_);
  ++count_;
  return WriterStatus::Ok();
}

WriterStatus DbfWriter::AppendRows(std::string_view bytes, std::size_t rows) {
  // Records formatted by a writer in memory must have this table's length: 3 rows of 21-byte
  // records must arrive as exactly 63 bytes.
  if (rows != 0 && bytes.size() != rows * record_length_)
    return Abandon("records formatted apart do not have this table's length");
  // Written as a subtraction so the check itself cannot overflow.
  if (rows > UINT32_MAX - count_) return Abandon("the dBASE table is full");
  const WriterStatus added = OutputWriter::AppendRows(bytes, rows);
  if (added) count_ += static_cast<std::uint32_t>(rows);
  return added;
}

WriterStatus DbfWriter::FinishTarget() {
  // The date goes at offset 1 and the count at offset 4 only now, when count_ is final; a failure
  // at any step aborts the file.
  if (!file_.Append("\x1A") || !file_.WriteAt(1, DbfDateBytes(year_, month_, day_)) ||
      !file_.WriteAt(4, DbfCountBytes(count_)) || !file_.Commit())
    return Abandon(file_.error());
  return WriterStatus::Ok();
}

}  // namespace

std::unique_ptr<OutputWriter> MakeDbfWriter() { return std::make_unique<DbfWriter>(); }

std::string DbfOutputPath(std::string_view path, bool prefix_digit_names, bool* prefixed) {
  if (prefixed) *prefixed = false;
  const std::string_view name = FileNamePart(path);
  // Only a file name beginning with a digit is changed: "out/7x.dbf" becomes "out/a_7x.dbf".
  if (!prefix_digit_names || name.empty() || name[0] < '0' || name[0] > '9')
    return std::string(path);
  if (prefixed) *prefixed = true;
  std::string out(path.substr(0, path.size() - name.size()));
  out += "a_";
  out += name;
  return out;
}

}  // namespace ardentix
