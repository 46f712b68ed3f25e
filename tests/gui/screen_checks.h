// What the screenshot programs of tests/gui share: counted checks, the texts
// a window must (and must not) show, pictures of windows, and the observer
// that acts on each window by its title once the window has had time to be
// drawn.
//
//   std::filesystem::path out;
//   int status = 0;
//   std::unique_ptr<ui::Ui> desktop = StartScreens(argc, argv, &out, &status);
//   if (!desktop) return status;
//   Windows windows;
//   windows.on_shown["Title"] = [&](ShownWindow& w) { ExpectTexts(w, {...}); Save(w, out, "x"); };
//   windows.Observe();
//   ... open the windows ...
//   return Summary();
#ifndef ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_
#define ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ui/ui.h"
#include "ui/wx/desktop.h"

namespace ardentix::gui {

using ui::desktop::ShownWindow;
using ui::desktop::WindowStage;

// The start of a screenshot program: the folder of its pictures (argument 1,
// made absolute and created) and the desktop. Without an argument (status 2)
// or a display (status 77, "SKIP: no display") it says so and returns
// nullptr with the program's exit status in *status.
inline std::unique_ptr<ui::Ui> StartScreens(int argc, char** argv, std::filesystem::path* out,
                                            int* status) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    *status = 2;
    return nullptr;
  }
  *out = std::filesystem::absolute(argv[1]);
  std::filesystem::create_directories(*out);
  std::unique_ptr<ui::Ui> desktop = ui::desktop::OpenDesktop(argc, argv);
  if (!desktop) {
    std::printf("SKIP: no display\n");
    *status = 77;
  }
  return desktop;
}

inline int failures = 0;
inline int checks = 0;

inline void Check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// Every expected line is among the texts the window shows and no text holds
// an absent part; when a line is missing, all that is shown is printed.
inline void ExpectTexts(ShownWindow& window, const std::vector<std::string>& expected,
                        const std::vector<std::string>& absent = {}) {
  const std::vector<std::string> texts = window.Texts();
  bool all = true;
  for (const auto& line : expected) {
    const bool found = std::find(texts.begin(), texts.end(), line) != texts.end();
    Check(found, window.model().title() + " shows \"" + line + "\"");
    all = all && found;
  }
  for (const auto& part : absent) {
    for (const auto& line : texts) {
      Check(line.find(part) == std::string::npos,
            window.model().title() + " has no \"" + part + "\" (" + line + ")");
    }
  }
  if (!all) {
    for (const auto& t : texts) std::printf("  shown: %s\n", t.c_str());
  }
}

inline void Save(ShownWindow& window, const std::filesystem::path& out, const std::string& name) {
  const std::filesystem::path file = out / (name + ".png");
  Check(window.SavePng(file.string()) && std::filesystem::file_size(file) > 1000,
        "picture " + file.string());
  std::printf("wrote %s\n", file.c_str());
}

// The summary line; the exit status of the program (0 when every check passed).
inline int Summary() {
  std::printf("%d passed, %d failed\n", checks - failures, failures);
  return failures == 0 ? 0 : 1;
}

// The windows of a program: what to do with each once it is up (half a
// second after it is shown) and when it closes, by title; the titles shown
// so far and the windows still open.
struct Windows {
  std::map<std::string, std::function<void(ShownWindow&)>> on_shown;
  std::map<std::string, std::function<void()>> on_closed;
  std::vector<std::string> shown;
  std::set<ShownWindow*> live;
  // The title a window is known by (default: its own).
  std::function<std::string(ShownWindow&)> title_of;

  // The open window with this title, if any.
  ShownWindow* Open(const std::string& title) {
    for (ShownWindow* w : live) {
      if (TitleOf(*w) == title) return w;
    }
    return nullptr;
  }
  bool WasShown(const std::string& title) const {
    return std::find(shown.begin(), shown.end(), title) != shown.end();
  }
  std::string TitleOf(ShownWindow& w) const { return title_of ? title_of(w) : w.model().title(); }

  Windows() = default;
  Windows(const Windows&) = delete;
  Windows& operator=(const Windows&) = delete;
  ~Windows() { ui::desktop::SetWindowObserver({}); }

  // Installs the process's window observer, removed again with this object.
  void Observe() {
    ui::desktop::SetWindowObserver([this](ShownWindow& w, WindowStage stage) {
      const std::string title = TitleOf(w);
      if (stage == WindowStage::kClosed) {
        live.erase(&w);
        if (auto it = on_closed.find(title); it != on_closed.end()) it->second();
        return;
      }
      shown.push_back(title);
      live.insert(&w);
      auto it = on_shown.find(title);
      if (it == on_shown.end()) return;
      ShownWindow* window = &w;
      auto act = it->second;
      ui::desktop::Later(500, [this, window, act, title] {
        if (live.count(window) != 0) {
          act(*window);
        } else {
          Check(false, title + " stayed open long enough to be pictured");
        }
      });
    });
  }
};

}  // namespace ardentix::gui

#endif  // ARDENTIX_TESTS_GUI_SCREEN_CHECKS_H_
