/*
 * Builds the read-only segment screen and element screen as dialog models, and runs them modally.
 * ElementLines splits a record's text into one line per element, counting element separators and
 * components. BuildSegmentScreen shows those lines with the segment's dictionary lines. Its Select
 * button, or an activation of a line, opens the element screen for that 1-based element, which
 * shows the raw value and the element's dictionary lines. Dictionary texts come from
 * FindSegmentPlace and the lookups of segment_texts.h. Both screens only read the list, which they
 * hold by reference.
 */
#include "viewer/segment_screens.h"

#include <algorithm>

#include "common/number.h"
#include "viewer/segment_texts.h"
#include "x12/access.h"

namespace ardentix::viewer {

namespace {

// At most six dictionary lines are shown; any further lines are dropped.
constexpr int kLabelRows = 6;  // room for the dictionary lines of a composite

// Labels are named dictionary1, dictionary2, …, one per row from `row` down, in the fixed-width
// font.
void AddDictionaryLabels(ui::Dialog& dialog, const std::vector<std::string>& lines, double row) {
  const std::size_t shown = std::min<std::size_t>(lines.size(), kLabelRows);
  for (std::size_t k = 0; k < shown; ++k) {
    ui::Control& label =
        dialog.AddLabel("dictionary" + FormatInteger(static_cast<std::int64_t>(k + 1)), lines[k],
                        ui::Cells(row + static_cast<double>(k), 1, 1, 64));
    label.font = ui::Font::kF2;
  }
}

// Counts `c` in text[0, end); `end` must not exceed text.size().
std::size_t CountBefore(std::string_view text, char c, std::size_t end) {
  return static_cast<std::size_t>(
      std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), c));
}

}  // namespace

std::string_view SegmentElement(std::string_view text, std::size_t n,
                                const x12::X12Delimiters& delimiters) {
  return x12::ElementAt(text, n, delimiters.element);
}

// Example: in "NM1*41*2*" the separators at positions 3 and 6 count, but the one at 8 is the last
// position, so two lines result.
std::vector<std::string> ElementLines(std::string_view text, const x12::X12Delimiters& delimiters) {
  std::vector<std::string> lines;
  // Separators in the first L - 1 positions: one in the last position ends
  // the segment without opening another element.
  const std::size_t count =
      text.empty() ? 0 : CountBefore(text, delimiters.element, text.size() - 1);
  lines.reserve(count);
  for (std::size_t n = 1; n <= count; ++n) {
    const std::string_view value = SegmentElement(text, n, delimiters);
    // "11:B:1" has two separators before its last position, giving 3 components. "ABK:" ends in
    // its only separator, so it stays one component and gets no "Subelements" text.
    const std::size_t components =
        value.empty() ? 1 : 1 + CountBefore(value, delimiters.component, value.size() - 1);
    std::string line = "Element " + FormatInteger(static_cast<std::int64_t>(n)) + " = ";
    if (components > 1) {
      line += FormatInteger(static_cast<std::int64_t>(components)) + " Subelements ";
    }
    line += value;
    lines.push_back(std::move(line));
  }
  return lines;
}

std::unique_ptr<ui::Dialog> BuildSegmentScreen(ui::Ui& ui, const x12::SegmentList& list,
                                               std::size_t record,
                                               const x12::X12Delimiters& delimiters) {
  const std::string id(list.Id(record));
  auto dialog =
      std::make_unique<ui::Dialog>(id + " Segment ", 66 * ui::Units::kCol, 21 * ui::Units::kRow);
  dialog->AddLabel("lines_title", "Line Data", ui::Cells(0.5, 1, 1, 20));
  ui::Control& lines = dialog->AddList("lines", ElementLines(list.Text(record), delimiters),
                                       ui::Cells(1.5, 1, 10, 64));
  // The first line starts selected, so Select without a choice opens element 1.
  if (lines.RowCount() > 0) lines.selected = {0};
  AddDictionaryLabels(*dialog, SegmentDictionaryLines(FindSegmentPlace(list, record)), 12);
  dialog->AddButton("select", "Select", ui::Cells(18.75, 1, 1.5, 10)).is_default = true;
  dialog->AddButton("exit", "Exit", ui::Cells(18.75, 12, 1.5, 10)).is_cancel = true;

  // Row r is 0-based and opens element r + 1. A negative row, or one past the end, opens nothing.
  // The list and ui are captured by reference, and the record and delimiters by value.
  auto open_element = [&ui, &list, record, delimiters](ui::Dialog& d, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= d.At("lines").RowCount()) return;
    ShowElementScreen(ui, list, record, row + 1, delimiters);
  };
  dialog->OnClick("select", [open_element](ui::Dialog& d, const ui::Event&) {
    open_element(d, d.At("lines").Selection());
  });
  dialog->On("lines", ui::EventKind::kActivate,
             [open_element](ui::Dialog& d, const ui::Event& e) { open_element(d, e.index); });
  dialog->OnClick("exit", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  return dialog;
}

std::unique_ptr<ui::Dialog> BuildElementScreen(const x12::SegmentList& list, std::size_t record,
                                               int element, const x12::X12Delimiters& delimiters) {
  const std::string id(list.Id(record));
  // A negative element is read as element 0, the id, while the title still shows the number given.
  // An element past the last one gives an empty value.
  const std::string_view value =
      SegmentElement(list.Text(record), static_cast<std::size_t>(std::max(element, 0)), delimiters);
  auto dialog = std::make_unique<ui::Dialog>("Segment " + id + " Element " + FormatInteger(element),
                                             66 * ui::Units::kCol, 14 * ui::Units::kRow);
  dialog->AddLabel("current", "Current Value:", ui::Cells(0.5, 1, 1, 20));
  dialog->AddLabel("value", std::string(value), ui::Cells(1.5, 1, 1, 64)).font = ui::Font::kF2;
  // On the element screen the dictionary lines start at row 3; on the segment screen they start at
  // row 12.
  AddDictionaryLabels(
      *dialog,
      ElementDictionaryLines(FindSegmentPlace(list, record), element, value, delimiters.component),
      3);
  dialog->AddButton("exit", "Exit", ui::Cells(11.75, 1, 1.5, 10)).is_cancel = true;
  dialog->OnClick("exit", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  return dialog;
}

void ShowSegmentScreen(ui::Ui& ui, const x12::SegmentList& list, std::size_t record,
                       const x12::X12Delimiters& delimiters) {
  // Blocks until the screen closes; the dialog is destroyed on return.
  auto dialog = BuildSegmentScreen(ui, list, record, delimiters);
  ui.RunModal(*dialog);
}

void ShowElementScreen(ui::Ui& ui, const x12::SegmentList& list, std::size_t record, int element,
                       const x12::X12Delimiters& delimiters) {
  auto dialog = BuildElementScreen(list, record, element, delimiters);
  ui.RunModal(*dialog);
}

}  // namespace ardentix::viewer
