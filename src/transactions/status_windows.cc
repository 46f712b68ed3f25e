/*
 * Builds the controls that the status windows share. When a button's action is missing, the button
 * still appears but is disabled, so each window keeps the same layout either way. The View Data
 * handler holds the handler input by reference. The Print handler of a detail window holds its own
 * copies of the print function, title and lines, so it does not depend on the caller's values
 * after the window is built.
 */
#include "transactions/status_windows.h"

#include <utility>

namespace ardentix::transactions {

void OnClickOrDisable(ui::Dialog& dialog, std::string_view id, bool available,
                      ui::Handler handler) {
  if (available) {
    dialog.OnClick(id, std::move(handler));
  } else {
    dialog.SetEnabled(id, false);
  }
}

ui::Control& AddTitledList(ui::Dialog& dialog, const std::string& id, std::string title,
                           std::vector<std::string> items, double row, double height) {
  // The label takes 1.25 rows and the list gets the rest of the height. For example, row 0.5 with
  // height 24.5 puts the list at row 1.75 with 23.25 rows, so it ends at row 25, above the buttons
  // at row 26.
  constexpr double kTitleRows = 1.25;
  dialog.AddLabel(id + "_title", title, ui::Cells(row, 2, 1, 66));
  ui::Control& list =
      dialog.AddList(id, std::move(items), ui::Cells(row + kTitleRows, 2, height - kTitleRows, 66));
  list.text = std::move(title);
  return list;
}

void AddViewData(ui::Dialog& dialog, const HandlerInput& input, ui::Rect rect) {
  dialog.AddButton("view_data", "View Data", rect);
  OnClickOrDisable(
      dialog, "view_data", static_cast<bool>(input.actions.view_data),
      [&input](ui::Dialog&, const ui::Event&) { input.actions.view_data(input.list); });
}

std::unique_ptr<ui::Dialog> BuildDetailWindow(std::string title, std::string list_caption,
                                              std::vector<std::string> lines,
                                              std::string print_title,
                                              const WindowActions& actions) {
  auto dialog = std::make_unique<ui::Dialog>(std::move(title), ui::Units::kDesignWidth,
                                             ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  // The lines are passed by copy here because the original is moved into the Print handler below.
  AddTitledList(d, "detail", std::move(list_caption), lines, 0.5, 24.5);
  d.AddButton("exit", "Exit", ui::Cells(26, 2, 1.5, 10)).is_cancel = true;
  d.AddButton("print", "Print", ui::Cells(26, 14, 1.5, 10));
  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  OnClickOrDisable(
      d, "print", static_cast<bool>(actions.print_listing),
      [print = actions.print_listing, title = std::move(print_title), lines = std::move(lines)](
          ui::Dialog&, const ui::Event&) { print(title, lines); });
  return dialog;
}

}  // namespace ardentix::transactions
