/*
 * Finds the parse logs in a folder and opens one in the editor: with none a message is shown, with
 * one it opens straight away, and with more a picker lists them newest first with their write
 * times. ParseLogs supplies the ordered paths that both the picker's lines and its View handler
 * index, so a list row and its path share the same position.
 */
#include "viewers/log_viewer.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <system_error>

#include "common/text.h"

namespace ardentix::viewers {

namespace fs = std::filesystem;

namespace {

bool IsParseLog(const std::string& name) {
  // Besides parse.log, a name qualifies only at 21 characters: PARSE, twelve digits and .LOG, in
  // any letter case; PARSE1234.LOG, for example, is refused for its length.
  if (EqualsNoCase(name, "parse.log")) return true;
  // PARSE + mmddyyhhmmss + .LOG
  if (name.size() != 5 + 12 + 4 || !StartsWithNoCase(name, "PARSE") ||
      !EndsWithNoCase(name, ".LOG"))
    return false;
  return std::all_of(name.begin() + 5, name.begin() + 17,
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The file name padded to 24 columns followed by its local write time as month/day/year
// hours:minutes:seconds; the time is left empty when it cannot be read.
std::string Line(const fs::path& log) {
  std::error_code ec;
  const auto when = fs::last_write_time(log, ec);
  std::string stamp;
  if (!ec) {
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(
            fs::file_time_type::clock::to_sys(when)));
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M:%S", &tm);
    stamp = text;
  }
  return PadRight(log.filename().string(), 24) + stamp;
}

}  // namespace

std::vector<fs::path> ParseLogs(const fs::path& folder) {
  std::vector<std::pair<fs::file_time_type, fs::path>> found;
  std::error_code ec;
  // Errors are swallowed: an unreadable folder yields an empty list, and a log whose time cannot
  // be read gets file_time_type::min() and sorts last.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec) || !IsParseLog(entry.path().filename().string())) continue;
    found.emplace_back(entry.last_write_time(ec), entry.path());
  }
  // Newest first; logs with equal times are ordered by path, so the order does not depend on the
  // directory listing.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<fs::path> logs;
  for (auto& f : found) logs.push_back(std::move(f.second));
  return logs;
}

std::unique_ptr<ui::Dialog> BuildLogPicker(const std::vector<fs::path>& logs,
                                           std::function<void(const fs::path&)> open) {
  namespace id = log_ids;
  auto d = std::make_unique<ui::Dialog>(kLogTitle, 48 * ui::Units::kCol, 16 * ui::Units::kRow);
  std::vector<std::string> lines;
  for (const fs::path& log : logs) lines.push_back(Line(log));
  d->AddList(id::kLogs, lines, ui::Cells(1, 2, 11, 44));
  if (!logs.empty()) d->SetSelection(id::kLogs, 0);
  d->AddButton(id::kView, "View", ui::Cells(13, 10, 1.75, 10)).is_default = true;
  d->AddButton(id::kExit, "Exit", ui::Cells(13, 28, 1.75, 10)).is_cancel = true;
  // The paths and the open callback are copied into the handler, so it does not depend on the
  // caller's vector; rows outside the list are ignored.
  auto view = [logs, open](ui::Dialog& w, int row) {
    if (row >= 0 && static_cast<std::size_t>(row) < logs.size())
      open(logs[static_cast<std::size_t>(row)]);
    (void)w;
  };
  d->OnClick(id::kView,
             [view](ui::Dialog& w, const ui::Event&) { view(w, w.At(id::kLogs).Selection()); });
  d->On(id::kLogs, ui::EventKind::kActivate,
        [view](ui::Dialog& w, const ui::Event& e) { view(w, e.index); });
  d->OnClick(id::kExit, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  return d;
}

void RunLogViewer(ui::Ui& ui, const fs::path& folder) {
  const std::vector<fs::path> logs = ParseLogs(folder);
  auto open = [&ui](const fs::path& log) { ui.Launch(ui::LaunchKind::kEditor, log.string()); };
  if (logs.empty()) {
    ui.Message("There is no parse log in " + folder.string() + ".", kLogTitle);
    return;
  }
  // A single log is opened without showing the picker.
  if (logs.size() == 1) {
    open(logs.front());
    return;
  }
  auto picker = BuildLogPicker(logs, open);
  ui.RunModal(*picker);
}

}  // namespace ardentix::viewers
