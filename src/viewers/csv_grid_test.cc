/*
 * Checks the grid's counting and cutting rules against small texts, the view's navigation and
 * labels, and the viewer window driven through a scripted ui. Each grid case gives the expected
 * column count, row count and the cells of one row. The window test fires clicks and edits and
 * records the labels it sees after each.
 */
#include "viewers/csv_grid.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "ui/scripted.h"
#include "viewers/csv_viewer.h"

namespace ardentix::viewers {
namespace {

using Cells = std::vector<std::optional<std::string>>;
constexpr std::nullopt_t none = std::nullopt;

TEST(CsvGrid, RowsAndColumnsAsTheViewerCountsThem) {
  const struct {
    std::string text;
    std::size_t columns, rows;
    std::size_t row;
    Cells cells;
  } cases[] = {
      // Three lines ended by CR LF: a fourth, empty row.
      {"A,B,C\r\n1,2,3\r\n4,5,6\r\n", 3, 4, 2, {"1", "2", "3"}},
      {"A,B,C\r\n1,2,3\r\n4,5,6\r\n", 3, 4, 4, {none, none, none}},
      {"A,B,C\r\n1,2,3\r\n4,5,6\r\n", 3, 4, 1, {"A", "B", "C"}},
      // A short line puts its last value in the last column.
      {"A,B,C\r\n1,2\r\n", 3, 3, 2, {"1", none, "2"}},
      // A long line keeps its first values and its last.
      {"A,B\r\n1,2,3,4\r\n", 2, 3, 2, {"1", "4"}},
      // Line feeds only: one row; every comma of the file counts.
      {"A,B\n1,2\n", 3, 1, 1, {"A", "B1", "2"}},
      {"A,B", 2, 1, 1, {"A", "B"}},
      {"", 1, 1, 1, {none}},
      // Quotation marks are characters like any other.
      {"\"a,b\",c\r\n", 3, 2, 1, {"\"a", "b\"", "c"}},
      // Rows outside the grid have no values.
      {"A,B\r\n", 2, 2, 9, {none, none}},
      {"A,B\r\n", 2, 2, 0, {none, none}},
  };
  for (const auto& c : cases) {
    const CsvGrid grid(c.text);
    EXPECT_EQ(grid.column_count(), c.columns) << c.text;
    EXPECT_EQ(grid.row_count(), c.rows) << c.text;
    // none compares as nullopt, so a column that no value reaches must stay without a value rather
    // than hold "".
    EXPECT_EQ(grid.Row(c.row), c.cells) << c.text << " row " << c.row;
  }
}

// ColumnLabel shows no number until a column is selected. Previous at row 1 stays at row 1.
// GoTo(99) clamps to the last row, 4, and Next there stays at 4. GoTo(0) clamps to row 1.
TEST(CsvView, NavigationAndHeaderText) {
  CsvView view(CsvGrid("A,B,C\r\n1,2,3\r\n4,5,6\r\n"));
  EXPECT_EQ(view.ColumnLabel(), "Current Column = ");
  EXPECT_EQ(view.HeaderText(), "A");
  view.SelectColumn(2);
  EXPECT_EQ(view.ColumnLabel(), "Current Column = 2");
  EXPECT_EQ(view.HeaderText(), "B");
  view.ToggleHeader();
  EXPECT_EQ(view.HeaderText(), "Header Display Off");
  view.ToggleHeader();
  view.Previous();
  EXPECT_EQ(view.row(), 1u);
  view.GoTo(99);
  EXPECT_EQ(view.row(), 4u);
  view.Next();
  EXPECT_EQ(view.RowLabel(), "Current Row = 4");
  view.GoTo(0);
  EXPECT_EQ(view.row(), 1u);
  view.GoTo(2);
  EXPECT_EQ(view.Lines(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(view.ColumnsLabel(), "Total Columns = 3");
  EXPECT_EQ(view.RecordsLabel(), "Total Records = 4");
}

TEST(CsvViewer, TheWindowFollowsItsButtons) {
  TestFolder dir;
  WriteWholeFile(dir / "a.csv", "A,B,C\r\n1,2,3\r\n4,5,6\r\n");
  ui::ScriptedUi ui;
  ui.ChooseFileResult((dir / "a.csv").string());
  std::vector<std::string> seen;
  ui.PlayDialog([&](ui::Dialog& d) {
    namespace id = csv_ids;
    d.Fire(ui::Event::Click(id::kNext));
    // List index 1 is column 2. So the header shows row 1's "B", and the list's second line is row
    // 2's "2".
    d.Fire(ui::Event::Select(id::kList, 1));
    seen.push_back(d.Text(id::kRowLabel) + "|" + d.Text(id::kColumnLabel) + "|" +
                   d.Text(id::kHeaderText) + "|" + d.At(id::kList).Row(1));
    // "-5" clamps to row 1. The overlong number is out of range for long long and is read as the
    // largest value, so it clamps to the last row, 4.
    d.Fire(ui::Event::Change(id::kRecord, "-5"));
    d.Fire(ui::Event::Click(id::kGoTo));
    seen.push_back(d.Text(id::kRowLabel));
    d.Fire(ui::Event::Change(id::kRecord, "99999999999999999999999"));
    d.Fire(ui::Event::Click(id::kGoTo));
    seen.push_back(d.Text(id::kRowLabel));
    d.Fire(ui::Event::Click(id::kExit));
  });
  RunCsvViewer(ui, dir.path().string());
  EXPECT_EQ(seen, (std::vector<std::string>{"Current Row = 2|Current Column = 2|B|2",
                                            "Current Row = 1", "Current Row = 4"}));
  EXPECT_EQ(ui.file_choosers().at(0).title, "Select a CSV file");
  // An empty choice or a missing file ends quietly.
  ui::ScriptedUi quiet;
  quiet.ChooseFileResult(std::nullopt);
  RunCsvViewer(quiet, dir.path().string());
  quiet.ChooseFileResult((dir / "missing.csv").string());
  RunCsvViewer(quiet, dir.path().string());
  // Neither a cancelled chooser nor a missing file opens a window.
  EXPECT_TRUE(quiet.opened().empty());
}

}  // namespace
}  // namespace ardentix::viewers
