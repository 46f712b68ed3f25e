/*
 * Answers the X12 core's settings requests by passing them to the ini readers. Text requests go to
 * IniValueFromText, and list requests 100..111 go to IniListFromText. Each form that takes a
 * folder reads the settings text once and hands it to its FromText counterpart. Select997File is
 * separate and only opens a file chooser through the given ui.
 */
#include "x12/settings.h"

#include "common/files.h"
#include "ui/ui.h"

namespace ardentix::x12 {

std::string ReadSettingsText(const std::filesystem::path& folder) { return ini::ReadIni(folder); }

std::string ViewerSettingFromText(int request, std::string_view ini_text) {
  // Requests 100..111 name lists, so a single-text answer for them is the first entry of the list.
  if (request >= 100 && request <= 111) return ini::IniListFromText(request, ini_text).front();
  return ini::IniValueFromText(request, ini_text);
}

std::string ViewerSetting(int request, const std::filesystem::path& folder) {
  return ViewerSettingFromText(request, ReadSettingsText(folder));
}

std::vector<std::string> ViewerSettingList(int request, const std::filesystem::path& folder) {
  // A request outside 100..111 gives one empty entry rather than an empty vector.
  if (request < 100 || request > 111) return {std::string()};
  return ini::IniList(request, folder);
}

std::array<std::vector<std::string>, 12> ViewerFieldListsFromText(std::string_view ini_text) {
  std::array<std::vector<std::string>, 12> lists;
  // Index k holds request 100+k, so lists[0] is request 100 and lists[11] is request 111.
  for (int k = 0; k < 12; ++k)
    lists[static_cast<std::size_t>(k)] = ini::IniListFromText(100 + k, ini_text);
  return lists;
}

std::array<std::vector<std::string>, 12> ViewerFieldLists(const std::filesystem::path& folder) {
  return ViewerFieldListsFromText(ReadSettingsText(folder));
}

ini::CheckPairs CheckTable(const std::filesystem::path& folder) { return ini::CheckTable(folder); }

std::string Select997File(ui::Ui& ui, int flag, std::string_view filter) {
  // Any flag other than 0 returns empty text without showing a chooser.
  if (flag != 0) return {};
  ui::FileChooserSpec spec;
  spec.title = "Select 997 File";
  spec.masks.emplace_back(filter.empty() ? std::string_view("*.*") : filter);
  const auto chosen = ui.ChooseFile(spec);
  // A cancelled chooser gives no value and becomes empty text.
  return chosen ? *chosen : std::string();
}

}  // namespace ardentix::x12
