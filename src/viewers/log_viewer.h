// "View Parse Log": the parse logs of the working folder opened in the
// editor. With "ML" every run writes its own PARSEmmddyyhhmmss.LOG beside
// parse.log; when there is more than one log, a list of them (the newest
// first) lets the person pick the one to open.
#ifndef ARDENTIX_VIEWERS_LOG_VIEWER_H_
#define ARDENTIX_VIEWERS_LOG_VIEWER_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"

namespace ardentix::viewers {

inline constexpr const char* kLogTitle = "View Parse Log";

namespace log_ids {
inline constexpr const char* kLogs = "logs";
inline constexpr const char* kView = "view";
inline constexpr const char* kExit = "exit";
}  // namespace log_ids

// parse.log and the PARSE*.LOG files of `folder` (letter case as on disk),
// the most recently written first.
std::vector<std::filesystem::path> ParseLogs(const std::filesystem::path& folder);

// The list of logs; "View" (or a double-click) opens the highlighted one
// through `open`.
std::unique_ptr<ui::Dialog> BuildLogPicker(const std::vector<std::filesystem::path>& logs,
                                           std::function<void(const std::filesystem::path&)> open);

// The menu item.
void RunLogViewer(ui::Ui& ui, const std::filesystem::path& folder);

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_LOG_VIEWER_H_
