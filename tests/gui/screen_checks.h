// What the screenshot programs share: checks that are counted and named
// when they fail, the texts a window shows as the toolkit shows them, and
// the picture of a window saved as PNG.
#ifndef ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_
#define ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ui/wx/desktop.h"

namespace ardentix::gui {

inline int failures = 0;
inline int checks = 0;

inline void Check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// Every expected line is among the texts the window shows, and no line it
// shows holds one of `absent`. On a failure the lines shown are printed.
inline void ExpectTexts(ui::desktop::ShownWindow& window, const std::vector<std::string>& expected,
                        const std::vector<std::string>& absent = {}) {
  const std::vector<std::string> texts = window.Texts();
  const int before = failures;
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
  if (failures != before) {
    for (const auto& line : texts) std::printf("  shown: %s\n", line.c_str());
  }
}

inline void Save(ui::desktop::ShownWindow& window, const std::filesystem::path& out,
                 const std::string& name) {
  const std::filesystem::path file = out / (name + ".png");
  Check(window.SavePng(file.string()) && std::filesystem::file_size(file) > 1000,
        "picture " + file.string());
  std::printf("wrote %s\n", file.c_str());
}

// Prints the count and gives the exit status: 0 when every check passed.
inline int Summary() {
  std::printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace ardentix::gui

#endif  // ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_
