// Screenshots of the eligibility, claim status, acknowledgment and text
// message windows, opened for viewing through the dispatcher as the program
// opens them, with their texts checked as the toolkit shows them: the 271
// listing and the " Eligibility Data " of its first subscriber, the 277
// listing and the " Response Data " of its third claim, the
// "997/999 Acknowledgement" window of a 997 and of a 999, and the 864
// window. Writes PNG files into the folder named by its argument; exit
// status 0 when every check passed, 1 when one failed, 77 without a display.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "export/registry.h"
#include "screen_checks.h"
#include "transactions/status_register.h"
#include "ui/ui.h"
#include "ui/wx/desktop.h"
#include "viewer/register.h"
#include "x12/dispatch.h"

int main(int argc, char** argv) {
  using namespace ardentix;
  using namespace ardentix::gui;
  namespace fs = std::filesystem;
  fs::path out;
  int status = 0;
  std::unique_ptr<ui::Ui> desktop = StartScreens(argc, argv, &out, &status);
  if (!desktop) return status;
  ui::Ui& ui = *desktop;
  const fs::path fixtures = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/status";

  // What to do with each window once it is up; a listing is closed when the
  // detail it opened closes.
  Windows windows;
  auto& on_shown = windows.on_shown;
  std::string acknowledgment = "acknowledgment_997";

  on_shown["View X12 271"] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title: View X12 271", "label: Eligibility Response", "list: 1 SMITH Q. JOHN",
                    "list: 2 DOE JANE", "list: 3 ROE RICHARD", "button: Exit", "button: Select",
                    "button: View Data", "button: Export"});
    Save(w, out, "eligibility_listing");
    w.Press("select");
  };
  on_shown[" Eligibility Data "] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title:  Eligibility Data ", "label: Eligibility Data Detail", "list: Response",
                    "list: Subscriber:", "list:      SMITH Q. JOHN",
                    "list:           Member Number : 123456789", "button: Exit", "button: Print"});
    Save(w, out, "eligibility_detail");
    w.Press("exit");
  };
  on_shown["View X12 277"] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title: View X12 277", "label: Response", "label: 997 Not Loaded",
                    "button: Exit", "button: Select", "button: Print", "button: View Data",
                    "button: Export", "button: Format", "button: Load 997/999"});
    Save(w, out, "status_listing");
    w.model().Fire(ui::Event::Select("rows", 2));
    w.Press("select");
  };
  on_shown[" Response Data "] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title:  Response Data ", "label: Claim Data", "list: Subscriber:",
                    "list:       JOHN MANN", "list:   Patient:", "list:       JOSEPH MANN"});
    Save(w, out, "status_detail");
    w.Press("exit");
  };
  on_shown["997/999 Acknowledgement"] = [&](ShownWindow& w) {
    if (acknowledgment == "acknowledgment_997") {
      ExpectTexts(
          w, {"title: 997/999 Acknowledgement", "label: Acknowledgement Error Count :  2",
              "label: Interchange Acknowledgement Code : Rejected",
              "label: Interchange Acknowledgement Note :  Invald Interchange Sender ID",
              "label: Error Information", "button: Exit", "button: Print", "button: View Data"});
    } else {
      ExpectTexts(w, {"title: 997/999 Acknowledgement", "label: Acknowledgement Error Count :  2",
                      "label: Error Information"});
    }
    Save(w, out, acknowledgment);
    w.Press("exit");
  };
  on_shown["View X12 864"] = [&](ShownWindow& w) {
    ExpectTexts(
        w, {"title: View X12 864", "label: Message Title :  ", "label:       CLAIMS SYSTEM NOTICE",
            "button: Exit", "button: View Data", "button: Print"});
    Save(w, out, "text_message");
    w.Press("exit");
  };

  for (const auto& [detail, listing] : std::map<std::string, std::string>{
           {" Eligibility Data ", "View X12 271"}, {" Response Data ", "View X12 277"}}) {
    windows.on_closed[detail] = [&windows, listing] {
      ui::desktop::Later(200, [&windows, listing] {
        if (ShownWindow* open = windows.Open(listing)) open->Press("exit");
      });
    };
  }
  windows.Observe();

  Registry registry;
  viewer::RegisterViewer(registry);
  transactions::RegisterStatus(registry);
  SilentReporter reporter;
  RunContext run(ui, reporter);
  run.handlers = &registry.handlers();
  run.working_folder = out;
  auto view = [&](const char* fixture) {
    x12::OpenRequest request;
    request.file = (fixtures / fixture).string();
    request.dialog_folder = out.string();
    request.mode = x12::DispatchMode::kView;
    const x12::OpenResult result = x12::OpenX12File(request, run);
    Check(!result.failed, std::string(fixture) + " opens: " + result.reason);
  };
  view("271_three_subscribers.x12");
  view("277_three_claims.x12");
  view("997_errors.x12");
  acknowledgment = "acknowledgment_999";
  view("999_errors.x12");
  view("864_message.x12");

  for (const char* title : {"View X12 271", " Eligibility Data ", "View X12 277", " Response Data ",
                            "997/999 Acknowledgement", "View X12 864"}) {
    Check(windows.WasShown(title), std::string("window shown: ") + title);
  }
  Check(std::count(windows.shown.begin(), windows.shown.end(), "997/999 Acknowledgement") == 2,
        "the acknowledgment window shown for the 997 and the 999");
  return Summary();
}
