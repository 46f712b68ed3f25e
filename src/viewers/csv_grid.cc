/*
 * Indexes a CSV text once and cuts single rows out of the held text on demand. The constructor
 * runs Index, which counts the columns on the first line and records where each row starts. Row
 * then reads only the bytes between two starts.
 */
#include "viewers/csv_grid.h"

#include <algorithm>
#include <cstring>

#include "common/files.h"

namespace ardentix::viewers {

CsvGrid::CsvGrid(std::string text) : text_(std::move(text)) { Index(); }

std::optional<CsvGrid> CsvGrid::Open(const std::filesystem::path& file, std::string* error) {
  std::string text;
  if (!ReadWholeFile(file, text, error)) return std::nullopt;
  return CsvGrid(std::move(text));
}

void CsvGrid::Index() {
  const char* data = text_.data();
  const std::size_t size = text_.size();
  const char* first_cr = static_cast<const char*>(std::memchr(data, '\r', size));
  const std::size_t first_line =
      first_cr == nullptr ? size : static_cast<std::size_t>(first_cr - data);
  // When the text has no carriage return, the whole text is the first line, so every comma in it
  // counts. Example: "A,B,C\r\n" gives 3 columns.
  columns_ = 1 + static_cast<std::size_t>(std::count(data, data + first_line, ','));
  row_starts_.clear();
  row_starts_.push_back(0);
  // Each CR starts a row just after it. So a text ending in CR LF gains a last row that holds only
  // the LF.
  for (const char* at = first_cr; at != nullptr;
       at = static_cast<const char*>(std::memchr(at + 1, '\r', size - (at + 1 - data)))) {
    row_starts_.push_back(static_cast<std::uint64_t>(at + 1 - data));
  }
}

std::vector<std::optional<std::string>> CsvGrid::Row(std::size_t row) const {
  std::vector<std::optional<std::string>> cells(columns_);
  if (row < 1 || row > row_starts_.size()) return cells;
  const std::size_t begin = static_cast<std::size_t>(row_starts_[row - 1]);
  const bool last = row == row_starts_.size();
  // The row runs to its carriage return (or to the end of the file).
  const std::size_t end = last ? text_.size() : static_cast<std::size_t>(row_starts_[row]) - 1;
  std::string value;
  std::size_t position = 0;
  for (std::size_t i = begin; i < end; ++i) {
    const char c = text_[i];
    if (c == '\n') continue;
    if (c == ',') {
      if (position < columns_) cells[position++] = value;
      value.clear();
      continue;
    }
    value += c;
  }
  // A row's end stores its value in the last column even when that value is empty. The final row
  // is the exception: there an empty tail leaves the column without a value.
  if (!last || !value.empty()) cells[columns_ - 1] = value;
  return cells;
}

}  // namespace ardentix::viewers
