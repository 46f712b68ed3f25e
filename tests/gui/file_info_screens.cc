// Screenshots of the "X12 File Information" window, with its texts checked
// as the toolkit shows them: the window after "Select a File" chose the
// two-claim fixture (the envelope opened, the four figures), and after the
// person opened the subscriber node (the claims read from the file only
// then) and selected a claim node (which the main window would take as its
// title). The file chooser answers with the fixture; everything else is the
// desktop's. Writes PNG files into the folder named by its argument; exit
// status 0 when every check passed, 1 when one failed, 77 without a display.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "screen_checks.h"
#include "ui/ui.h"
#include "ui/wx/desktop.h"
#include "utilities/file_info.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix;
using ui::desktop::ShownWindow;
using ui::desktop::WindowStage;

using ardentix::gui::Check;
using ardentix::gui::ExpectTexts;
using ardentix::gui::Save;

// The desktop, with a file chooser that answers with one file and records
// what it was asked.
class ChoosingUi : public ui::Ui {
 public:
  ChoosingUi(ui::Ui& desktop, std::string file) : desktop_(desktop), file_(std::move(file)) {}
  ui::BackendKind kind() const override { return desktop_.kind(); }
  void Message(std::string_view text, std::string_view title, ui::MessageIcon icon) override {
    desktop_.Message(text, title, icon);
  }
  bool AskYesNo(std::string_view question, std::string_view title, bool default_yes) override {
    return desktop_.AskYesNo(question, title, default_yes);
  }
  void Notice(std::string_view text, std::string_view title) override {
    desktop_.Notice(text, title);
  }
  std::optional<std::string> ChooseFile(const ui::FileChooserSpec& spec) override {
    asked = spec.title;
    return file_;
  }
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view start) override {
    return desktop_.ChooseFolder(title, start);
  }
  int RunModal(ui::Dialog& dialog) override { return desktop_.RunModal(dialog); }
  std::unique_ptr<ui::MeterView> ShowMeter(const std::string& caption,
                                           const std::string& title) override {
    meters_shown.push_back(caption);
    return desktop_.ShowMeter(caption, title);
  }
  bool Launch(ui::LaunchKind kind, const std::string& target) override {
    return desktop_.Launch(kind, target);
  }
  void SetClipboard(std::string_view text) override { desktop_.SetClipboard(text); }
  std::string Clipboard() override { return desktop_.Clipboard(); }

  std::string asked;
  std::vector<std::string> meters_shown;

 private:
  ui::Ui& desktop_;
  std::string file_;
};

}  // namespace

int main(int argc, char** argv) {
  fs::path out;
  int status = 0;
  std::unique_ptr<ui::Ui> desktop = gui::StartScreens(argc, argv, &out, &status);
  if (!desktop) return status;
  const std::string file =
      std::string(ARDENTIX_SOURCE_DIR) + "/tests/data/deid/info_two_claims.x12";
  ChoosingUi ui(*desktop, file);

  bool shown = false;
  std::vector<std::string> selected;
  ui::desktop::SetWindowObserver([&](ShownWindow& w, WindowStage stage) {
    if (stage != WindowStage::kShown || w.model().title() != utilities::kFileInfoTitle) return;
    shown = true;
    ShownWindow* window = &w;
    ui::desktop::Later(500, [&, window] {
      ExpectTexts(*window, {"title: X12 File Information", "button: Select a File", "button: Exit",
                            "label: Batches: ", "label: Claims: ", "label: CLM Total: ",
                            "label: SL Total: "});
      window->Press("select");
      ui::desktop::Later(800, [&, window] {
        // The root and the interchange are open; the claims are not read yet.
        ExpectTexts(*window,
                    {"tree: " + file, "tree:   INTERCHANGE CONTROL HEADER          1",
                     "tree:   ISA", "tree:     Batch", "tree:     ST_         1", "tree:     SE",
                     "tree:   IEA", "label: 1", "label: 2", "label: 150.50"},
                    {"CLM PATACCT1"});
        Save(*window, out, "file_information");
        Check(window->OpenTreeNode("tree", "ST_         1"), "open the set node");
        ui::desktop::Later(300, [&, window] {
          Check(window->OpenTreeNode("tree", "SBR"), "open the subscriber node");
          ui::desktop::Later(300, [&, window] {
            Check(window->OpenTreeNode("tree", "CLM PATACCT2"), "select the second claim");
            ui::desktop::Later(500, [&, window] {
              ExpectTexts(*window, {"tree:       Subscriber", "tree:       SBR",
                                    "tree:         CLM PATACCT1", "tree:         100.00",
                                    "tree:         CLM PATACCT2", "tree:         CLM 50.50",
                                    "tree:         50.50"});
              Save(*window, out, "file_information_claims");
              window->Press("exit");
            });
          });
        });
      });
    });
  });

  const int result = utilities::RunFileInformation(
      ui, fs::path(file).parent_path(), [&](const std::string& text) { selected.push_back(text); });
  Check(shown, "the window was shown");
  Check(result == 0, "Exit closes the window with result 0");
  Check(ui.asked == "Select X12 File", "the chooser is titled \"Select X12 File\"");
  Check(ui.meters_shown == std::vector<std::string>{"Parsing File " + file},
        "one meter while the file is read");
  Check(!selected.empty() && selected.back() == "CLM PATACCT2",
        "a selected node's text is handed on (the main window's title)");
  return gui::Summary();
}
