/*
 * Holds the code shared by the output writers: value cleaners that blank bytes eight at a time,
 * the base class's call order and failure rule, the hand-off of rows formatted in memory, and the
 * choice of writer by format code. Open, WriteRow, Close and AddRows check the base state (used_,
 * open_, failed_) before calling a format's hooks. Every failure they report passes through
 * Failed, so the first reason is the one every later call returns.
 */
#include "export/writers.h"

#include <cstdint>
#include <cstring>

#include "common/byte_words.h"
#include "common/text.h"
#include "export/writer_file.h"

namespace ardentix {

std::string CsvClean(std::string_view value) {
  std::string out(value);
  CsvCleanInPlace(out);
  return out;
}

namespace {

// Turns every byte of `value` that `marks` marks into a blank, eight bytes
// at a step; `marks(word)` gives the byte_words marks of the bytes to blank.
// The last few bytes are read as a word of the string's own room when it
// has eight bytes there (a short value always has: its room is inside the
// string), their marks cut to the value's bytes; copying them out to a word
// of their own cost more than the cleaning, as the word was read back
// before the copy had settled.
template <typename Marks>
void BlankInPlace(std::string& value, Marks marks) {
  char* at = value.data();
  const std::size_t size = value.size();
  std::size_t k = 0;
  // Whole words first: a 19-byte value is cleaned at bytes 0 and 8, leaving k at 16 and three
  // bytes for the tail below.
  for (; k + 8 <= size; k += 8) {
    const std::uint64_t word = byte_words::Load(at + k);
    const std::uint64_t found = marks(word);
    if (found != 0) byte_words::Store(at + k, byte_words::Replace(word, found, ' '));
  }
  if (k == size) return;
  const std::uint64_t mine = byte_words::FirstBytes(size - k);
  std::uint64_t word = 0;
  if (byte_words::LoadInRoom(value, k, word)) {
    const std::uint64_t found = marks(word) & mine;
    if (found != 0) byte_words::Store(at + k, byte_words::Replace(word, found, ' '));
    return;
  }
  // The tail bytes are packed into one word, byte j at bits 8*(j-k), and each marked byte is
  // blanked on its own; found &= found - 1 drops the lowest mark each turn.
  for (std::size_t j = k; j < size; ++j) {
    word |= std::uint64_t{static_cast<unsigned char>(at[j])} << (8 * (j - k));
  }
  for (std::uint64_t found = marks(word) & mine; found != 0; found &= found - 1) {
    at[k + byte_words::First(found)] = ' ';
  }
}

}  // namespace

void CsvCleanInPlace(std::string& value) { BlankInPlace(value, CsvCleanMarks); }

std::string XmlClean(std::string_view value) {
  std::string out(value);
  XmlCleanInPlace(out);
  return out;
}

void XmlCleanInPlace(std::string& value) { BlankInPlace(value, XmlCleanMarks); }

std::vector<WriterColumn> ColumnsFromRows(std::span<const CatalogueRow> rows) {
  std::vector<WriterColumn> out;
  out.reserve(rows.size());
  for (const CatalogueRow& row : rows) out.push_back({row.name, row.width});
  return out;
}

std::vector<WriterColumn> ColumnsFromCatalogue(const FieldCatalogue& catalogue) {
  return ColumnsFromRows(catalogue.rows());
}

WriterStatus OutputWriter::Open(std::string_view target, std::span<const WriterColumn> columns,
                                const WriterOptions& options) {
  // used_ stays set after any open, failed or not, so a writer opens once; columns_ is kept so
  // WriteRow can check each row's size.
  if (used_ || failed_) return Failed("the " + std::string(writer_name_) + " is already in use");
  used_ = true;
  columns_ = columns.size();
  WriterStatus s = OpenTarget(target, columns, options);
  if (!s) return Failed(s.reason);
  open_ = true;
  return s;
}

WriterStatus OutputWriter::WriteRow(std::span<const std::string> values,
                                    std::span<const ValueMark> marks,
                                    std::span<const EmptyColumns> empty) {
  if (failed_) return Failure();
  if (!open_) return Failed("the " + std::string(output_name_) + " is not open");
  // A row of the wrong size closes the writer and calls Abandon so a format may drop what it
  // wrote; a failing hook below only closes it.
  if (values.size() != columns_) {
    open_ = false;
    Abandon();
    return Failed(WrongRowSize(values.size(), columns_));
  }
  // Stretches of empty columns go to the hook that may skip them; without any, the plain hook
  // writes the row.
  WriterStatus s =
      empty.empty() ? WriteValues(values, marks) : WriteValuesSkipping(values, marks, empty);
  if (!s) {
    open_ = false;
    return Failed(s.reason);
  }
  ++rows_;
  return s;
}

WriterStatus OutputWriter::Close() {
  if (failed_) return Failure();
  if (!open_) return Failed("the " + std::string(output_name_) + " is not open");
  // The writer is closed before the format finishes, so a failing finish leaves it closed and a
  // second Close reports it not open.
  open_ = false;
  WriterStatus s = FinishTarget();
  if (!s) return Failed(s.reason);
  return s;
}

WriterStatus OutputWriter::OpenInMemory(std::span<const WriterColumn> columns,
                                        const WriterOptions& options) {
  // FormatsApart reads rows_file_, so a format sets it before any open; the in-memory writer then
  // opens on an empty target with rows_in_memory set.
  if (!FormatsApart()) return Failed("the " + std::string(writer_name_) + " cannot format apart");
  WriterOptions memory = options;
  memory.rows_in_memory = true;
  return Open("", columns, memory);
}

std::string_view OutputWriter::RowsInMemory() const {
  return rows_file_ != nullptr ? rows_file_->memory() : std::string_view();
}

void OutputWriter::ClearRowsInMemory() {
  if (rows_file_ != nullptr) rows_file_->ClearMemory();
}

// The row count is unused here; AddRows adds it to rows_ only after the bytes went in. A failed
// append aborts the file.
WriterStatus OutputWriter::AppendRows(std::string_view bytes, std::size_t /*rows*/) {
  if (rows_file_ == nullptr) {
    return WriterStatus::Fail("rows formatted apart cannot be added to this output");
  }
  if (rows_file_->Append(bytes)) return WriterStatus::Ok();
  rows_file_->Abort();
  return WriterStatus::Fail(rows_file_->error());
}

WriterStatus OutputWriter::AddRows(std::string_view bytes, std::size_t rows) {
  if (failed_) return Failure();
  if (!open_) return Failed("the " + std::string(output_name_) + " is not open");
  WriterStatus s = AppendRows(bytes, rows);
  if (!s) {
    open_ = false;
    return Failed(s.reason);
  }
  rows_ += rows;
  return s;
}

WriterStatus OutputWriter::Failed(std::string why) {
  // Only the first reason is kept: after Failed("a"), a later Failed("b") still returns "a".
  if (!failed_) {
    failed_ = true;
    failure_ = std::move(why);
  }
  return WriterStatus::Fail(failure_);
}

std::string OutputWriter::WrongRowSize(std::size_t values, std::size_t columns) {
  return "a row has " + std::to_string(values) + " values for " + std::to_string(columns) +
         " columns";
}

namespace {

// The ODBC writer of a build without unixODBC: says so when opened.
class MissingOdbcWriter : public OutputWriter {
 public:
  // Never sets rows_file_, so it cannot format apart; its open records the target and fails, so
  // Open marks the writer failed and the other hooks are never reached.
  MissingOdbcWriter() : OutputWriter("ODBC writer", "ODBC table") {}

 protected:
  WriterStatus OpenTarget(std::string_view target, std::span<const WriterColumn>,
                          const WriterOptions&) override {
    target_ = std::string(target);
    return WriterStatus::Fail(
        "ODBC export is not available: this program was built without unixODBC");
  }
  WriterStatus WriteValues(std::span<const std::string>, std::span<const ValueMark>) override {
    return Failure();
  }
  WriterStatus FinishTarget() override { return Failure(); }
};

}  // namespace

#ifndef ARDENTIX_HAVE_ODBC
std::unique_ptr<OutputWriter> MakeOdbcWriter() { return std::make_unique<MissingOdbcWriter>(); }
bool OdbcWriterAvailable() { return false; }
#endif

std::unique_ptr<OutputWriter> MakeOutputWriter(std::string_view format_code) {
  // Case is folded and surrounding blanks trimmed, so "e" picks the JSON writer; any other code
  // gives nullptr.
  std::string code = ToUpper(TrimBlanks(format_code));
  if (code == "A") return MakeCsvWriter();
  if (code == "B") return MakeXmlWriter();
  if (code == "C") return MakeDbfWriter();
  if (code == "E") return MakeJsonWriter();
  if (code == "D") {
    if (!OdbcWriterAvailable()) return std::make_unique<MissingOdbcWriter>();
    return MakeOdbcWriter();
  }
  return nullptr;
}

}  // namespace ardentix
