// Screenshots of the remittance windows, opened for viewing through the
// dispatcher as the program opens them, with their texts checked as the
// toolkit shows them: the 835 listing with its totals, and the
// " Remittance Data " of its first claim payment in both views. Writes PNG
// files into the folder named by its argument; exit status 0 when every
// check passed, 1 when one failed, 77 without a display.
#include <cstdio>
#include <filesystem>
#include <string>

#include "export/registry.h"
#include "remit/remit_register.h"
#include "screen_checks.h"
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
  const fs::path fixtures = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/remit";

  Windows windows;
  auto& on_shown = windows.on_shown;
  const std::string listing = "View X12 835 Version 00501";
  on_shown[listing] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title: " + listing,
                    "label: Remittance Items                        Billed    Paid    Patient "
                    "Responsibility",
                    "list: 1 JOHN  Q. DOEJANE DOE                 200.00     120.50  25.00",
                    "list: 2 RICHARD ROE                          -50.00     -30.00  0.00",
                    "label: 3 claims  Billed = $210.00   Paid = $90.50",
                    "label: Patient Responsibility = $25.00", "button: Exit", "button: Search",
                    "button: Select", "button: View Data", "button: Format", "button: Listing",
                    "button: Print All", "button: EOB All", "button: Export"});
    Save(w, out, "remit_listing");
    w.Press("select");
  };
  int views = 0;
  on_shown[" Remittance Data "] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title:  Remittance Data ", "label: Remittance Data Detail",
                    "list: Subscriber:", "list:      JANE DOE",
                    "list:     Procedure = 99213  Modifiers = 25 59", "button: Exit",
                    "button: Change View", "button: EOB", "button: Print"});
    Save(w, out, "remit_detail");
    w.Press("view");
    ui::desktop::Later(300, [&w, &out, &views] {
      ++views;
      Save(w, out, "remit_detail_view2");
      w.Press("exit");
    });
  };
  windows.on_closed[" Remittance Data "] = [&windows, listing] {
    ui::desktop::Later(200, [&windows, listing] {
      if (ShownWindow* open = windows.Open(listing)) open->Press("exit");
    });
  };
  windows.Observe();

  Registry registry;
  viewer::RegisterViewer(registry);
  remit::RegisterRemit(registry);
  SilentReporter reporter;
  RunContext run(ui, reporter);
  run.handlers = &registry.handlers();
  run.working_folder = out;
  x12::OpenRequest request;
  request.file = (fixtures / "remit3.835").string();
  request.dialog_folder = out.string();
  request.mode = x12::DispatchMode::kView;
  const x12::OpenResult result = x12::OpenX12File(request, run);
  Check(!result.failed, "remit3.835 opens: " + result.reason);
  Check(windows.WasShown(listing), "window shown: " + listing);
  Check(windows.WasShown(" Remittance Data "), "window shown:  Remittance Data ");
  Check(views == 1, "the detail changed its view");
  return Summary();
}
