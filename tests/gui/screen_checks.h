// What the screenshot programs share: checks counted as they run, the texts
// a window shows compared with the expected ones, and a picture of a window
// saved as PNG. The programs end with ChecksResult().
#ifndef ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_
#define ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/wx/desktop.h"

namespace ardentix::gui_test {

struct CheckCounts {
  int checks = 0;
  int failures = 0;
};
inline CheckCounts& Counts() {
  static CheckCounts counts;
  return counts;
}

inline void Check(bool ok, const std::string& what) {
  ++Counts().checks;
  if (!ok) {
    ++Counts().failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// Every expected line is among the texts the window shows, and no text
// holds one of the absent parts.
inline void ExpectTexts(ui::desktop::ShownWindow& window, const std::vector<std::string>& expected,
                        const std::vector<std::string>& absent = {}) {
  const std::vector<std::string> texts = window.Texts();
  for (const auto& line : expected) {
    Check(std::find(texts.begin(), texts.end(), line) != texts.end(),
          window.model().title() + " shows \"" + line + "\"");
  }
  for (const auto& part : absent) {
    for (const auto& line : texts) {
      Check(line.find(part) == std::string::npos,
            window.model().title() + " has no \"" + part + "\" (" + line + ")");
    }
  }
}

inline void Save(ui::desktop::ShownWindow& window, const std::filesystem::path& out,
                 const std::string& name) {
  const std::filesystem::path file = out / (name + ".png");
  Check(window.SavePng(file.string()) && std::filesystem::file_size(file) > 1000,
        "picture " + file.string());
  std::printf("wrote %s\n", file.c_str());
}

// Prints the tally; the program's exit status.
inline int ChecksResult() {
  std::printf("%d passed, %d failed\n", Counts().checks - Counts().failures, Counts().failures);
  return Counts().failures == 0 ? 0 : 1;
}

}  // namespace ardentix::gui_test

#endif  // ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_
