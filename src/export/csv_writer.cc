// The comma-separated writer (format "A"): an optional header line of the
// column names, then one line per row, every line ended by CR LF. Values are
// never quoted; the separator and bytes below 32 inside a value become blanks
// so that a line always has its columns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "common/byte_words.h"
#include "export/writer_file.h"
#include "export/writers.h"

namespace ardentix {

namespace {

class CsvWriter : public OutputWriter {
 public:
  CsvWriter() : OutputWriter("comma-separated writer", "comma-separated output") {
    rows_file_ = &file_;
  }

 protected:
  WriterStatus OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                          const WriterOptions& options) override;
  WriterStatus WriteValues(std::span<const std::string> values,
                           std::span<const ValueMark> marks) override;
  WriterStatus WriteValuesSkipping(std::span<const std::string> values,
                                   std::span<const ValueMark> marks,
                                   std::span<const EmptyColumns> empty) override;
  WriterStatus FinishTarget() override;
  WriterStatus AppendRows(std::string_view bytes, std::size_t rows) override;

 private:
  char* PutValue(char* out, const std::string& value);
  char* PutSeparator(char* out) const {
    if (separator_.size() != 1) return Put(out, separator_);
    *out = separator_[0];
    return out + 1;
  }
  // `count` separators in a row: the bytes of a stretch of empty values.
  char* PutSeparators(char* out, std::size_t count) const {
    if (separator_.size() == 1) {
      std::memset(out, separator_[0], count);
      return out + count;
    }
    for (std::size_t i = 0; i < count; ++i) out = Put(out, separator_);
    return out;
  }
  template <typename Get>
  bool WriteLine(std::size_t count, Get get, std::span<const EmptyColumns> empty = {});
  std::size_t BeforeBody(const char* bytes, std::size_t size);

  // A joined part (WriterOptions::joined_part) begins at its body: what comes
  // before it is left out as the joiner leaves it out of a part file.
  enum class Lead { kBlanks, kFirstLine, kBody };
  Lead lead_ = Lead::kBody;
  bool drop_first_line_ = false;

  WriterFile file_;
  std::string separator_;
  bool blank_padded_separator_ = false;
  // A separator of one byte: what each byte of a value is written as.
  std::array<char, 256> byte_as_{};
  std::size_t columns_ = 0;
  std::size_t limit_ = 0;
  std::string scratch_;
};

// Copies a value to `out` with the separator and bytes below 32 blanked;
// the value keeps its length. `out` has eight bytes to spare after it.
char* CsvWriter::PutValue(char* out, const std::string& value) {
  if (separator_.size() == 1) {
    // Eight bytes at a step while none of them is a control byte or the
    // separator; the rest one at a time through the table.
    const auto separator = static_cast<unsigned char>(separator_[0]);
    const char* at = value.data();
    const char* const end = at + value.size();
    for (; end - at >= 8; at += 8, out += 8) {
      const std::uint64_t word = byte_words::Load(at);
      if ((byte_words::Below(word, 32) | byte_words::Equal(word, separator)) != 0) break;
      byte_words::Store(out, word);
    }
    // The last few bytes as one word when the string's room holds eight
    // bytes there (a short value's always does): written whole when none
    // of them needs blanking, the bytes past the value into the spare room.
    const auto rest = static_cast<std::size_t>(end - at);
    std::uint64_t word = 0;
    if (rest > 0 && rest < 8 && byte_words::LoadInRoom(value, value.size() - rest, word) &&
        ((byte_words::Below(word, 32) | byte_words::Equal(word, separator)) &
         byte_words::FirstBytes(rest)) == 0) {
      byte_words::Store(out, word);
      return out + rest;
    }
    for (; at < end; ++at) *out++ = byte_as_[static_cast<unsigned char>(*at)];
    return out;
  }
  scratch_.assign(value);
  for (char& c : scratch_)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  // A separator of several bytes: blank each occurrence. When the separator
  // holds blanks, blanking can form a new occurrence, so go on until none
  // is left (every pass removes non-blank bytes, so this ends).
  bool again = true;
  while (again) {
    again = false;
    std::size_t at = 0;
    while ((at = scratch_.find(separator_, at)) != std::string::npos) {
      std::fill_n(scratch_.begin() + static_cast<std::ptrdiff_t>(at), separator_.size(), ' ');
      at += separator_.size();
      again = blank_padded_separator_;
    }
  }
  return Put(out, scratch_);
}

// One line of `count` values (the first `limit_` and a separator when the
// line is cut), built straight in the file's buffer: its length is known
// before it is written, as cleaning keeps every value's length. The values
// of the `empty` stretches are not looked at: each of them is a separator.
template <typename Get>
bool CsvWriter::WriteLine(std::size_t count, Get get, std::span<const EmptyColumns> empty) {
  const bool cut = limit_ > 0 && count > limit_;
  const std::size_t n = cut ? limit_ : count;
  std::size_t length = ((n > 0 ? n - 1 : 0) + (cut ? 1 : 0)) * separator_.size() + 2;
  constexpr std::size_t kSpare = 8;  // a value's last word may go past it
  ForEachFilledStretch(n, empty, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) length += get(i).size();
  });
  char* const room = file_.Room(length + kSpare);
  if (room == nullptr) return false;
  char* out = room;
  std::size_t at = 0;  // the columns before `at` are written
  // Every column but the first is preceded by a separator.
  ForEachFilledStretch(n, empty, [&](std::size_t begin, std::size_t end) {
    if (begin > at) out = PutSeparators(out, begin - at - (at == 0 ? 1 : 0));
    for (std::size_t i = begin; i < end; ++i) {
      if (i > 0) out = PutSeparator(out);
      const std::string& value = get(i);
      if (!value.empty()) out = PutValue(out, value);
    }
    at = end;
  });
  if (n > at) out = PutSeparators(out, n - at - (at == 0 ? 1 : 0));
  if (cut) out = PutSeparator(out);
  out = Put(out, "\r\n");
  std::size_t used = static_cast<std::size_t>(out - room);
  if (lead_ != Lead::kBody) {
    const std::size_t before = BeforeBody(room, used);
    std::memmove(room, room + before, used - before);
    used -= before;
  }
  file_.Used(used);
  return true;
}

// How many of `bytes` come before the body of a joined part: leading blanks,
// tabs and line breaks, then (once, when asked) the first line and the
// blanks and line breaks after it. Every line ends with a line break, so the
// body, once begun, is kept whole (the joiner's trimming of blanks at the
// end and its closing line break never apply to it).
std::size_t CsvWriter::BeforeBody(const char* bytes, std::size_t size) {
  std::size_t i = 0;
  while (i < size && lead_ != Lead::kBody) {
    const char c = bytes[i];
    if (lead_ == Lead::kFirstLine) {
      if (c == '\r' || c == '\n') lead_ = Lead::kBlanks;
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (drop_first_line_) {
      drop_first_line_ = false;
      lead_ = Lead::kFirstLine;
    } else {
      lead_ = Lead::kBody;
    }
  }
  return i;
}

WriterStatus CsvWriter::OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                                   const WriterOptions& options) {
  target_ = std::string(target);
  if (target_.empty() && !options.rows_in_memory) return WriterStatus::Fail("no output file name");
  separator_ = options.separator.empty() ? std::string(",") : options.separator;
  const bool all_blank = separator_.find_first_not_of(' ') == std::string::npos;
  if (all_blank)
    return WriterStatus::Fail(
        "the field separator consists of blanks only, so values cannot be kept apart");
  blank_padded_separator_ = separator_.find(' ') != std::string::npos;
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    byte_as_[static_cast<std::size_t>(b)] = b < 32 || c == separator_[0] ? ' ' : c;
  }
  columns_ = columns.size();
  limit_ = options.column_limit;

  bool write_header = options.header;
  bool missing = false;
  lead_ = Lead::kBody;
  if (options.rows_in_memory) {
    file_.OpenMemory();  // rows only: the output's writer has its header and lead
    return WriterStatus::Ok();
  }
  if (options.joined_part) {
    if (!file_.OpenUpdate(target_, &missing)) {
      return WriterStatus::Fail(missing ? "the joined output " + target_ + " does not exist"
                                        : file_.error());
    }
    lead_ = Lead::kBlanks;
    drop_first_line_ = options.drop_first_line;
  } else if (options.append && file_.OpenUpdate(target_, &missing)) {
    if (file_.original_size() > 0) write_header = false;
  } else if (!missing && options.append) {
    return WriterStatus::Fail(file_.error());
  } else if (!file_.OpenReplace(target_)) {
    return WriterStatus::Fail(file_.error());
  }
  if (write_header) {
    if (!WriteLine(columns.size(),
                   [&](std::size_t i) -> const std::string& { return columns[i].name; })) {
      file_.Abort();
      return WriterStatus::Fail(file_.error());
    }
  }
  return WriterStatus::Ok();
}

WriterStatus CsvWriter::WriteValues(std::span<const std::string> values,
                                    std::span<const ValueMark>) {
  if (!WriteLine(values.size(), [&](std::size_t i) -> const std::string& { return values[i]; })) {
    file_.Abort();
    return WriterStatus::Fail(file_.error());
  }
  return WriterStatus::Ok();
}

WriterStatus CsvWriter::WriteValuesSkipping(std::span<const std::string> values,
                                            std::span<const ValueMark>,
                                            std::span<const EmptyColumns> empty) {
  if (!WriteLine(
          values.size(), [&](std::size_t i) -> const std::string& { return values[i]; }, empty)) {
    file_.Abort();
    return WriterStatus::Fail(file_.error());
  }
  return WriterStatus::Ok();
}

// Rows formatted in memory: what comes before the body of a joined part is
// left out of them as it is of rows written here.
WriterStatus CsvWriter::AppendRows(std::string_view bytes, std::size_t rows) {
  if (lead_ != Lead::kBody) bytes.remove_prefix(BeforeBody(bytes.data(), bytes.size()));
  return OutputWriter::AppendRows(bytes, rows);
}

WriterStatus CsvWriter::FinishTarget() {
  if (!file_.Commit()) return WriterStatus::Fail(file_.error());
  return WriterStatus::Ok();
}

}  // namespace

std::unique_ptr<OutputWriter> MakeCsvWriter() { return std::make_unique<CsvWriter>(); }

}  // namespace ardentix
