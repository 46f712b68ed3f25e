/*
 * Keeps the viewer's state in CsvView: the current row, the highlighted column and the header
 * switch. It builds a dialog whose handlers change the view and copy its texts back into the
 * controls. RunCsvViewer asks for a file, opens the grid and runs the dialog modally. The view
 * lives on its stack throughout, which keeps the handlers' references to it valid.
 */
#include "viewers/csv_viewer.h"

#include <charconv>
#include <climits>

#include "common/files.h"
#include "common/text.h"

namespace ardentix::viewers {

// row_count is at least 1, so the clamp always lands on a real row. Example with 4 rows: -5 gives
// 1, and 99 gives 4.
void CsvView::GoTo(long long row) {
  const auto count = static_cast<long long>(grid_.row_count());
  row_ = static_cast<std::size_t>(row < 1 ? 1 : row > count ? count : row);
}

void CsvView::SelectColumn(std::size_t column) {
  // An out-of-range column is ignored and leaves moved_ as it was.
  if (column < 1 || column > grid_.column_count()) return;
  column_ = column;
  moved_ = true;
}

std::vector<std::string> CsvView::Lines() const {
  std::vector<std::string> lines;
  for (auto& cell : grid_.Row(row_)) lines.push_back(cell.value_or(""));
  return lines;
}

std::string CsvView::HeaderText() const {
  if (!header_on_) return "Header Display Off";
  const auto first = grid_.Row(1);
  return column_ <= first.size() ? first[column_ - 1].value_or("") : std::string();
}

std::string CsvView::ColumnLabel() const {
  return "Current Column = " + (moved_ ? std::to_string(column_) : std::string());
}

std::unique_ptr<ui::Dialog> BuildCsvViewer(CsvView& view) {
  namespace id = csv_ids;
  auto d =
      std::make_unique<ui::Dialog>(kCsvTitle, ui::Units::kDesignWidth, ui::Units::kDesignHeight);
  d->AddLabel(id::kHeaderText, view.HeaderText(), ui::Cells(0.5, 2, 1, 44));
  d->AddButton(id::kHeader, "Header", ui::Cells(0.5, 48, 1.5, 9));
  d->AddButton(id::kExit, "Exit", ui::Cells(0.5, 58, 1.5, 9)).is_cancel = true;
  d->AddLabel("list_title", "Row File Data", ui::Cells(2.5, 2, 1, 38));
  d->AddList(id::kList, view.Lines(), ui::Cells(3.5, 2, 24.5, 38));
  d->AddLabel(id::kRowLabel, view.RowLabel(), ui::Cells(3.5, 42, 1, 26));
  d->AddLabel(id::kColumnLabel, view.ColumnLabel(), ui::Cells(4.5, 42, 1, 26));
  d->AddLabel(id::kColumnsLabel, view.ColumnsLabel(), ui::Cells(5.5, 42, 1, 26));
  d->AddLabel(id::kRecordsLabel, view.RecordsLabel(), ui::Cells(6.5, 42, 1, 26));
  d->AddButton(id::kPrevious, "<", ui::Cells(8, 42, 1.5, 4));
  d->AddButton(id::kNext, ">", ui::Cells(8, 47, 1.5, 4));
  d->AddEdit(id::kRecord, "1", ui::Cells(10, 42, 1.25, 10), 12);
  d->AddButton(id::kGoTo, "Go To Record", ui::Cells(10, 53, 1.5, 15)).is_default = true;

  // The row-moving buttons share this lambda. A new row changes every shown value. The list's
  // selection is set again to the highlighted column after its items are replaced.
  auto refresh = [&view](ui::Dialog& w) {
    w.SetText(id::kRowLabel, view.RowLabel());
    w.SetText(id::kColumnLabel, view.ColumnLabel());
    w.SetText(id::kHeaderText, view.HeaderText());
    w.SetItems(id::kList, view.Lines());
    w.SetSelection(id::kList, static_cast<int>(view.column()) - 1);
  };
  d->On(id::kList, ui::EventKind::kSelect, [&view](ui::Dialog& w, const ui::Event& e) {
    // A negative index means no line is selected, and the column stays as it was.
    if (e.index < 0) return;
    view.SelectColumn(static_cast<std::size_t>(e.index) + 1);
    w.SetText(id::kColumnLabel, view.ColumnLabel());
    w.SetText(id::kHeaderText, view.HeaderText());
  });
  d->OnClick(id::kHeader, [&view](ui::Dialog& w, const ui::Event&) {
    view.ToggleHeader();
    w.SetText(id::kHeaderText, view.HeaderText());
  });
  d->OnClick(id::kPrevious, [&view, refresh](ui::Dialog& w, const ui::Event&) {
    view.Previous();
    refresh(w);
  });
  d->OnClick(id::kNext, [&view, refresh](ui::Dialog& w, const ui::Event&) {
    view.Next();
    refresh(w);
  });
  d->OnClick(id::kGoTo, [&view, refresh](ui::Dialog& w, const ui::Event&) {
    const std::string text(TrimBlanks(w.Text(id::kRecord)));
    long long row = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    // Text that is not a number leaves row at 0, which GoTo brings to row 1. An out-of-range
    // number becomes 0 when it starts with "-" and LLONG_MAX otherwise, so it lands on the first
    // or last row.
    if (ec == std::errc::result_out_of_range) row = text.starts_with("-") ? 0 : LLONG_MAX;
    (void)end;
    view.GoTo(row);
    refresh(w);
  });
  d->OnClick(id::kExit, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  return d;
}

void RunCsvViewer(ui::Ui& ui, const std::string& folder) {
  ui::FileChooserSpec spec;
  spec.title = "Select a CSV file";
  spec.folder = folder;
  spec.masks = {"*.*"};
  const std::optional<std::string> file = ui.ChooseFile(spec);
  // A cancelled chooser, a blank name or a missing file ends without a message. Only an existing
  // file that cannot be read reports its reason.
  if (!file || TrimBlanks(*file).empty() || !FileExists(*file)) return;
  std::string error;
  std::optional<CsvGrid> grid = CsvGrid::Open(*file, &error);
  if (!grid) {
    ui.Message(error, kCsvTitle, ui::MessageIcon::kStop);
    return;
  }
  CsvView view(std::move(*grid));
  auto dialog = BuildCsvViewer(view);
  ui.RunModal(*dialog);
}

}  // namespace ardentix::viewers
