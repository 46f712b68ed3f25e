// The JSON Lines writer (format "E"): one object per row, on a line of its
// own ended by CR LF, the keys the column names in column order and every
// value a string. There is no header line: each object names its keys.
//
// Values come from the same value chain as comma-separated rows, so they
// hold exactly what a comma-separated export gives; the writer escapes
// instead of blanking. The core's bytes are Latin-1, and the output is
// plain ASCII: a double quote and a backslash are escaped with a backslash,
// every other byte below 32, DEL and every byte from 128 up become "\u00XX"
// (the Latin-1 character of that byte), so any JSON reader takes every line
// whatever encoding it expects.
#include <array>

#include "export/writer_file.h"
#include "export/writers.h"

namespace ardentix {

namespace {

// The escaped form of each byte: empty where the byte stands for itself.
struct EscapeTable {
  std::array<std::array<char, 6>, 256> text{};
  std::array<std::uint8_t, 256> size{};
  EscapeTable() {
    static constexpr char kHex[] = "0123456789abcdef";
    for (int b = 0; b < 256; ++b) {
      if (b == '"' || b == '\\') {
        text[b] = {'\\', static_cast<char>(b)};
        size[b] = 2;
      } else if (b < 32 || b >= 127) {
        text[b] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 15]};
        size[b] = 6;
      }
    }
  }
};

const EscapeTable& Escapes() {
  static const EscapeTable table;
  return table;
}

class JsonWriter : public OutputWriter {
 public:
  JsonWriter() : OutputWriter("JSON writer", "JSON output") { rows_file_ = &file_; }

 protected:
  WriterStatus OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                          const WriterOptions& options) override;
  WriterStatus WriteValues(std::span<const std::string> values,
                           std::span<const ValueMark> marks) override;
  WriterStatus FinishTarget() override;

 private:
  // The largest escaped length of a text: each byte at most 6.
  static std::size_t Bound(std::string_view text) { return text.size() * 6 + 2; }
  static char* PutString(char* out, std::string_view text);

  WriterFile file_;
  // `"NAME":` for each column, escaped once at open.
  std::vector<std::string> keys_;
  std::size_t limit_ = 0;
};

char* JsonWriter::PutString(char* out, std::string_view text) {
  const EscapeTable& escapes = Escapes();
  *out++ = '"';
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (escapes.size[b] == 0) {
      *out++ = c;
    } else {
      for (std::uint8_t i = 0; i < escapes.size[b]; ++i) *out++ = escapes.text[b][i];
    }
  }
  *out++ = '"';
  return out;
}

WriterStatus JsonWriter::OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                                    const WriterOptions& options) {
  target_ = std::string(target);
  if (target_.empty() && !options.rows_in_memory) return WriterStatus::Fail("no output file name");
  limit_ = options.column_limit;
  // Keys are built once; a row then only escapes its values.
  std::string key;
  for (const WriterColumn& column : columns) {
    key.assign(Bound(column.name) + 1, '\0');
    char* end = PutString(key.data(), column.name);
    *end++ = ':';
    key.resize(static_cast<std::size_t>(end - key.data()));
    keys_.push_back(key);
  }
  bool missing = false;
  if (options.rows_in_memory) {
    file_.OpenMemory();
  } else if (options.joined_part) {
    // A later part of a joined output adds its lines after those there.
    if (!file_.OpenUpdate(target_, &missing)) {
      return WriterStatus::Fail(missing ? "the joined output " + target_ + " does not exist"
                                        : file_.error());
    }
  } else if (options.append && file_.OpenUpdate(target_, &missing)) {
  } else if (!missing && options.append) {
    return WriterStatus::Fail(file_.error());
  } else if (!file_.OpenReplace(target_)) {
    return WriterStatus::Fail(file_.error());
  }
  return WriterStatus::Ok();
}

WriterStatus JsonWriter::WriteValues(std::span<const std::string> values,
                                     std::span<const ValueMark>) {
  const std::size_t n = limit_ > 0 && values.size() > limit_ ? limit_ : values.size();
  std::size_t bound = 4;  // "{", "}", CR LF
  for (std::size_t i = 0; i < n; ++i) bound += keys_[i].size() + Bound(values[i]) + 1;
  char* const room = file_.Room(bound);
  if (room == nullptr) {
    file_.Abort();
    return WriterStatus::Fail(file_.error());
  }
  char* out = room;
  *out++ = '{';
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) *out++ = ',';
    out = Put(out, keys_[i]);
    out = PutString(out, values[i]);
  }
  out = Put(out, "}\r\n");
  file_.Used(static_cast<std::size_t>(out - room));
  return WriterStatus::Ok();
}

WriterStatus JsonWriter::FinishTarget() {
  if (!file_.Commit()) return WriterStatus::Fail(file_.error());
  return WriterStatus::Ok();
}

}  // namespace

std::unique_ptr<OutputWriter> MakeJsonWriter() { return std::make_unique<JsonWriter>(); }

}  // namespace ardentix
