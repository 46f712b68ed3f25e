// The grid of the CSV viewer. The file is held in memory as it is; opening
// it finds where each row starts (one pass over the bytes), and a row's
// values are cut out only when the row is shown, so a million-row export
// opens at once and costs little more than its own bytes.
//
// The viewer knows no quoting rules: quotation marks are part of the values
// and count like any other character.
//   - columns: the commas of the first line (up to the first carriage
//     return) plus 1;
//   - rows: the carriage returns of the file plus 1 (a file that ends with
//     a line break has one more, empty, row than it has lines);
//   - a row's values: line feeds are skipped; each comma stores the value
//     before it in the next column while there is a next column (values past
//     the last column are dropped); the end of the row stores the value
//     before it in the last column (at the end of the file only when it is
//     not empty). So a short line fills its first columns and its last value
//     lands in the last column, leaving the columns between without value.
#ifndef ARDENTIX_VIEWERS_CSV_GRID_H_
#define ARDENTIX_VIEWERS_CSV_GRID_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ardentix::viewers {

class CsvGrid {
 public:
  // The grid of `text`.
  explicit CsvGrid(std::string text = {});
  // Reads the file; nullopt (reason in `error`) when it cannot be read.
  static std::optional<CsvGrid> Open(const std::filesystem::path& file,
                                     std::string* error = nullptr);

  std::size_t column_count() const { return columns_; }
  std::size_t row_count() const { return row_starts_.size(); }

  // The values of row `row` (from 1), one per column; a column no value
  // reaches is nullopt. Rows outside the grid have no values.
  std::vector<std::optional<std::string>> Row(std::size_t row) const;

 private:
  void Index();
  std::string text_;
  std::size_t columns_ = 1;
  std::vector<std::uint64_t> row_starts_;
};

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_CSV_GRID_H_
