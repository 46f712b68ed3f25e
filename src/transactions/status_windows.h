// Pieces the listing, detail and acknowledgment windows share.
//
//  - OnClickOrDisable: a button that runs its handler when the action it
//    stands for was given, and is shown disabled otherwise.
//  - AddTitledList: a list with its title shown in a label above it (the
//    list control keeps the title as its text too).
//  - AddViewData: the "View Data" button (the segment listing of the part).
//  - BuildDetailWindow: a window of one list of lines with "Exit" and
//    "Print" (the printed listing with a title), as the eligibility and
//    claim status details are.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_WINDOWS_H_
#define ARDENTIX_TRANSACTIONS_STATUS_WINDOWS_H_

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "transactions/status_handler.h"
#include "ui/dialog.h"

namespace ardentix::transactions {

void OnClickOrDisable(ui::Dialog& dialog, std::string_view id, bool available, ui::Handler handler);

// The label `id` + "_title" at `row`, and the list below it, together
// `height` rows high, in columns 2 to 68.
ui::Control& AddTitledList(ui::Dialog& dialog, const std::string& id, std::string title,
                           std::vector<std::string> items, double row, double height);

// Adds the button "view_data" at `rect`; `input` must outlive the dialog.
void AddViewData(ui::Dialog& dialog, const HandlerInput& input, ui::Rect rect);

std::unique_ptr<ui::Dialog> BuildDetailWindow(std::string title, std::string list_caption,
                                              std::vector<std::string> lines,
                                              std::string print_title,
                                              const WindowActions& actions);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_WINDOWS_H_
