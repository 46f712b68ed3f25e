// "View CSV File": a comma-separated file shown one row at a time, the
// values of the row listed one per column, with "<", ">", "Go To Record"
// and the header text (row 1's value of the highlighted column, or "Header
// Display Off").
#ifndef ARDENTIX_VIEWERS_CSV_VIEWER_H_
#define ARDENTIX_VIEWERS_CSV_VIEWER_H_

#include <memory>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "viewers/csv_grid.h"

namespace ardentix::viewers {

inline constexpr const char* kCsvTitle = "View CSV File";

namespace csv_ids {
inline constexpr const char* kHeaderText = "header_text";
inline constexpr const char* kHeader = "header";
inline constexpr const char* kExit = "exit";
inline constexpr const char* kList = "values";
inline constexpr const char* kRowLabel = "row";
inline constexpr const char* kColumnLabel = "column";
inline constexpr const char* kColumnsLabel = "columns";
inline constexpr const char* kRecordsLabel = "records";
inline constexpr const char* kPrevious = "previous";
inline constexpr const char* kNext = "next";
inline constexpr const char* kRecord = "record";
inline constexpr const char* kGoTo = "goto";
}  // namespace csv_ids

// What the window shows, apart from the window.
class CsvView {
 public:
  explicit CsvView(CsvGrid grid) : grid_(std::move(grid)) {}
  const CsvGrid& grid() const { return grid_; }

  std::size_t row() const { return row_; }
  std::size_t column() const { return column_; }
  bool header_on() const { return header_on_; }

  void Previous() { row_ = row_ > 1 ? row_ - 1 : 1; }
  void Next() { row_ = row_ < grid_.row_count() ? row_ + 1 : grid_.row_count(); }
  // Rows outside the grid are brought to its first or last row.
  void GoTo(long long row);
  // The highlighted line of the list (from 1).
  void SelectColumn(std::size_t column);
  void ToggleHeader() { header_on_ = !header_on_; }

  // The current row's values, one line per column (no value: empty).
  std::vector<std::string> Lines() const;
  std::string HeaderText() const;
  std::string RowLabel() const { return "Current Row = " + std::to_string(row_); }
  std::string ColumnLabel() const;
  std::string ColumnsLabel() const {
    return "Total Columns = " + std::to_string(grid_.column_count());
  }
  std::string RecordsLabel() const {
    return "Total Records = " + std::to_string(grid_.row_count());
  }

 private:
  CsvGrid grid_;
  std::size_t row_ = 1;
  std::size_t column_ = 1;
  bool moved_ = false;  // the column number shows after the first move
  bool header_on_ = true;
};

// The dialog over `view` (which must outlive it).
std::unique_ptr<ui::Dialog> BuildCsvViewer(CsvView& view);

// The menu item: asks for the file ("Select a CSV file", starting in
// `folder`) and shows it; an empty choice or a missing file ends quietly.
void RunCsvViewer(ui::Ui& ui, const std::string& folder);

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_CSV_VIEWER_H_
