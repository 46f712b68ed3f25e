// Screenshots of the viewer's windows, with their texts checked as the
// toolkit shows them: the set picker, the segment listing "View X12 " in
// its first view and after "Change View", the segment screen and the
// element screen with their dictionary texts. Writes PNG files into the
// folder named by its argument; exit status 0 when every check passed, 1
// when one failed, 77 without a display.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "screen_checks.h"
#include "ui/ui.h"
#include "ui/wx/desktop.h"
#include "viewer/pickers.h"
#include "viewer/segment_listing.h"
#include "x12/loader.h"

namespace {

namespace fs = std::filesystem;
using ardentix::ui::desktop::ShownWindow;
using ardentix::ui::desktop::WindowStage;

using ardentix::gui::Check;
using ardentix::gui::ExpectTexts;
using ardentix::gui::Save;

}  // namespace

int main(int argc, char** argv) {
  using namespace ardentix;
  fs::path out;
  int status = 0;
  std::unique_ptr<ui::Ui> desktop = gui::StartScreens(argc, argv, &out, &status);
  // Without a usable screen StartScreens gives no Ui and has already put the exit status into
  // status, so main stops here.
  if (!desktop) return status;
  ui::Ui& ui = *desktop;

  const std::string file = std::string(ARDENTIX_SOURCE_DIR) + "/tests/data/viewer/two_groups.x12";
  x12::X12File loaded = x12::LoadX12File(file);
  x12::SegmentList& list = loaded.list;
  // These notes are what the listing's second view must show; the check after Change View below
  // expects Unexpected segment beside the SBR line.
  list.SetSegmentNote(10, "Unexpected segment");
  list.SetElementNote(11, "Bad qualifier");

  // Handlers are keyed by the exact window title, trailing spaces included; the observer runs the
  // one whose key matches a newly shown window.
  std::map<std::string, std::function<void(ShownWindow&)>> on_shown;
  const std::string listing_title = "View X12 " + file;
  // Counts showings of the listing, so its checks and the Change View press happen only on the
  // first one.
  int listing_step = 0;
  on_shown["Select Transaction Set (ST)"] = [&](ShownWindow& w) {
    ExpectTexts(
        w, {"title: Select Transaction Set (ST)", "label: Batch Sets",
            "list: 1 837  005010X222A1  FIRST CLINIC", "list: 2 837  005010X222A1  SECOND CLINIC",
            "list: 3 837  005010X222A1  THIRD CLINIC", "button: Exit", "button: Select Set",
            "button: View Data"});
    // Pressing Exit here makes PickSet return no set, which the check after PickSet below expects.
    Save(w, out, "set_picker");
    w.Press("exit");
  };
  on_shown[listing_title] = [&](ShownWindow& w) {
    if (listing_step++ == 0) {
      ExpectTexts(
          w, {"title: " + listing_title, "label: - ",
              "list:         - GS*HC*SUBMITTER*RECEIVER*20230101*1200*1*X*005010X222A1",
              "list:      1> - ST*837*0001*005010X222A1", "list: *     8> - SBR*P*18*******CI",
              "list: *     9> - NM1*IL*1*DOE*JOHN****MI*DOE1", "list:     37> - IEA*2*000000007",
              "button: Change View", "button: Go To", "button: Search", "button: Select",
              "button: Print", "button: Exit"});
      Save(w, out, "segment_listing");
      w.Press("change_view");
      // The delay gives Change View time to refill the window before its texts are read and
      // pictured.
      ui::desktop::Later(500, [&w, &out] {
        ExpectTexts(w, {"label: ID   Segment Error Note", "list:      8> - SBR Unexpected segment",
                        "list:      9> - NM1 "});
        Save(w, out, "segment_listing_view3");
        // The person picks the SBR of the first claim and opens it.
        w.model().Fire(ui::Event::Select("segments", 9));
        w.Press("select");
      });
      return;
    }
  };
  on_shown["SBR Segment "] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title: SBR Segment ", "label: Line Data", "list: Element 1 = P",
                    "list: Element 2 = 18", "list: Element 9 = CI",
                    "label: Segment Name : Subscriber Information",
                    "label: Area : Detail  Position : 005  Loop : 2000",
                    "label: Usage : Opional  Max Use : 1", "button: Select", "button: Exit"});
    Save(w, out, "segment_screen");
    // Row 8 of the lines list is picked so that Select opens the element screen titled Element 9,
    // which the next handler expects.
    w.model().Fire(ui::Event::Select("lines", 8));
    w.Press("select");
  };
  on_shown["Segment SBR Element 9"] = [&](ShownWindow& w) {
    ExpectTexts(w,
                {"title: Segment SBR Element 9", "label: Current Value:", "label: CI",
                 "label: Element Name : Claim Filing Indicator Code", "label: Usage : Situational",
                 "label: Code : CI Commercial Insurance Company", "button: Exit"});
    Save(w, out, "element_screen");
    w.Press("exit");
  };
  std::vector<std::string> shown;
  std::set<ShownWindow*> live;
  ui::desktop::SetWindowObserver([&](ShownWindow& w, WindowStage stage) {
    const std::string title = w.model().title();
    // A closed window leaves live at once, so a delayed handler can tell that its window is gone
    // instead of using it.
    if (stage == WindowStage::kClosed) {
      live.erase(&w);
      // When the element screen closes, close the segment screen and the listing.
      if (title == "Segment SBR Element 9" || title == "SBR Segment ") {
        // The title is copied into the delayed step because w is being closed; the chain runs
        // element screen, then segment screen, then listing, each close pressing Exit on the next
        // window up.
        ui::desktop::Later(200, [&live, title] {
          for (ShownWindow* other : live) {
            const std::string t = other->model().title();
            if ((title == "Segment SBR Element 9" && t == "SBR Segment ") ||
                (title == "SBR Segment " && t.starts_with("View X12 "))) {
              other->Press("exit");
            }
          }
        });
      }
      return;
    }
    // Every shown title is recorded, even one with no handler, for the checks at the end.
    shown.push_back(title);
    live.insert(&w);
    auto it = on_shown.find(title);
    if (it == on_shown.end()) return;
    ShownWindow* window = &w;
    // The handler is copied so the delayed step holds its own function object rather than pointing
    // into the map.
    auto act = it->second;
    // Handlers run 500 ms after a window appears so that it is drawn before being checked and
    // saved; a window closed by then counts as a failed check and its handler does not run.
    ui::desktop::Later(500, [window, act, &live, title] {
      if (live.count(window) != 0) {
        act(*window);
      } else {
        Check(false, title + " stayed open long enough to be pictured");
      }
    });
  });

  viewer::PickerContext context;
  context.file_name = file;
  // Opening the picker starts the first handler, whose Exit makes the result empty.
  Check(viewer::PickSet(ui, list, x12::DispatchMode::kView, 1, context).empty(),
        "the set picker's Exit gives no set");
  viewer::SegmentListingRequest request;
  request.file_name = file;
  request.list = &list;
  // The listing splits segments with the delimiters taken from the loaded list.
  request.delimiters = list.delimiters();
  // From here the listing handler and the observer drive the segment and element screens until the
  // close chain presses Exit on the listing.
  viewer::ShowSegmentListing(ui, request);

  // A handler that never ran leaves no failed check of its own, so each expected window must also
  // appear in shown.
  for (const std::string& title :
       {std::string("Select Transaction Set (ST)"), listing_title, std::string("SBR Segment "),
        std::string("Segment SBR Element 9")}) {
    Check(std::find(shown.begin(), shown.end(), title) != shown.end(), "window shown: " + title);
  }
  // Summary gives the exit status from all checks recorded by Check and ExpectTexts.
  return gui::Summary();
}
