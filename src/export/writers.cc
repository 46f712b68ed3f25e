#include "export/writers.h"

#include <cstdint>
#include <cstring>

#include "common/text.h"
#include "export/writer_file.h"

namespace ardentix {

std::string CsvClean(std::string_view value) {
  std::string out(value);
  CsvCleanInPlace(out);
  return out;
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

// 0x01 in every byte of `word` that equals `byte`, 0 elsewhere (exact: no
// byte is marked by a carry from its neighbour).
inline std::uint64_t Matches(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);
  return (~(((x & kLow7) + kLow7) | x | kLow7)) >> 7;
}

// Turns every byte of `value` for which `marks` marks its word into a
// blank, eight bytes at a step; `marks(word)` gives 0x01 in each byte to
// blank. The last bytes go one at a time through `blank`.
template <typename Marks, typename Blank>
void BlankInPlace(std::string& value, Marks marks, Blank blank) {
  char* at = value.data();
  char* const end = at + value.size();
  for (; end - at >= 8; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t found = marks(word);
    if (found == 0) continue;
    // The marked bytes take the blank; the others stay as they are.
    const std::uint64_t blanks = kOnes * static_cast<unsigned char>(' ');
    const std::uint64_t keep = found * 0xFF;
    word = (word & ~keep) | (blanks & keep);
    std::memcpy(at, &word, 8);
  }
  for (; at < end; ++at) {
    if (blank(*at)) *at = ' ';
  }
}

}  // namespace

void CsvCleanInPlace(std::string& value) {
  BlankInPlace(
      value, [](std::uint64_t word) { return Matches(word, ','); },
      [](char c) { return c == ','; });
}

std::string XmlClean(std::string_view value) {
  std::string out(value);
  XmlCleanInPlace(out);
  return out;
}

void XmlCleanInPlace(std::string& value) {
  BlankInPlace(
      value,
      [](std::uint64_t word) {
        return Matches(word, '&') | Matches(word, '<') | Matches(word, '>') | Matches(word, '"') |
               Matches(word, '*');
      },
      [](char c) { return c == '&' || c == '<' || c == '>' || c == '"' || c == '*'; });
}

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
  if (values.size() != columns_) {
    open_ = false;
    Abandon();
    return Failed(WrongRowSize(values.size(), columns_));
  }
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
  open_ = false;
  WriterStatus s = FinishTarget();
  if (!s) return Failed(s.reason);
  return s;
}

WriterStatus OutputWriter::OpenInMemory(std::span<const WriterColumn> columns,
                                        const WriterOptions& options) {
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
