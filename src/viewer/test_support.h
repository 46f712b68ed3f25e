// Helpers shared by the viewer tests: the viewer's fixtures loaded into
// lists, and small readers of what the scripted backend recorded.
#ifndef ARDENTIX_VIEWER_TEST_SUPPORT_H_
#define ARDENTIX_VIEWER_TEST_SUPPORT_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "ui/scripted.h"
#include "x12/loader.h"

namespace ardentix::viewer::testing {

inline std::filesystem::path ViewerFixture(std::string_view name) {
  return std::filesystem::path(ARDENTIX_SOURCE_DIR) / "tests/data/viewer" / name;
}

inline std::string FixtureBytes(std::string_view name) {
  std::string bytes;
  ReadWholeFile(ViewerFixture(name), bytes);
  return bytes;
}

inline x12::X12File LoadFixture(std::string_view name) {
  return x12::LoadX12Bytes(FixtureBytes(name));
}

// The texts of a recorded dialog's controls of one kind, "id: text".
inline std::vector<std::string> Labels(const ui::DialogSnapshot& shown) {
  std::vector<std::string> out;
  for (const ui::Control& c : shown.controls) {
    if (c.kind == ui::ControlKind::kLabel) out.push_back(c.id + ": " + c.text);
  }
  return out;
}

// The rows of a list control as it was recorded.
inline std::vector<std::string> Rows(const ui::DialogSnapshot& shown, std::string_view id) {
  std::vector<std::string> out;
  const ui::Control* list = shown.Find(id);
  if (list == nullptr) return out;
  for (std::size_t i = 0; i < list->RowCount(); ++i) out.push_back(list->Row(i));
  return out;
}

}  // namespace ardentix::viewer::testing

#endif  // ARDENTIX_VIEWER_TEST_SUPPORT_H_
