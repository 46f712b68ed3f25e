// Screenshots of the 837 claim listing and of the " Claim Data " window in
// each of its three views, with their texts checked as the toolkit shows
// them: the listing's rows, total line and buttons; the claim window's
// lines for the data, loop and form views, and view 0 again after a full
// cycle, still holding both claims of the unit. Writes PNG files into the
// folder named by its argument; exit status 0 when every check passed, 1
// when one failed, 77 without a display.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "claims/claim_listing.h"
#include "claims/claim_window.h"
#include "claims/claims_test_support.h"
#include "screen_checks.h"
#include "ui/ui.h"
#include "ui/wx/desktop.h"
#include "x12/dispatch.h"

namespace {

namespace fs = std::filesystem;
using ardentix::ui::desktop::ShownWindow;
using ardentix::ui::desktop::WindowStage;

using ardentix::gui::Check;
using ardentix::gui::ExpectTexts;
using ardentix::gui::Save;

}  // namespace

// Each screen is driven from the window observer below: the listing actions are stubbed, a step is
// registered for each window title, and ClaimListing is then called. The checks after that call
// rely on both windows having been shown and closed inside it.
int main(int argc, char** argv) {
  using namespace ardentix;
  fs::path out;
  int status = 0;
  // StartScreens fills `out` and `status`. A null result means no screens can be taken, and the
  // status it set is returned unchanged.
  std::unique_ptr<ui::Ui> desktop = gui::StartScreens(argc, argv, &out, &status);
  if (!desktop) return status;
  // The desktop moves into the current-UI slot, so everything after this line uses `ui` from
  // CurrentUi and not the moved-from pointer.
  ui::SetCurrentUi(std::move(desktop));
  ui::Ui& ui = ui::CurrentUi();

  claims::testing::LoadedPart loaded("837p_report.x12");
  Check(loaded.file.status.ok, "fixture loaded");
  x12::DispatchContext& part = loaded.context;
  std::vector<std::string> acted;
  claims::ClaimListingEnv env{ui};
  // The listing's actions are replaced by recorders or empty texts, so pressing Print, View Data,
  // Format or CMS-1500 never prints or opens another window during the run.
  env.actions.print_listing = [&](RunContext&, const std::vector<std::string>&,
                                  const std::string& title) { acted.push_back("print " + title); };
  env.actions.view_data = [&](x12::DispatchContext&) { acted.push_back("view data"); };
  env.actions.format = [&](x12::DispatchContext&) { acted.push_back("format"); };
  env.actions.cms1500 = [&](x12::DispatchContext&, std::size_t) { acted.push_back("form"); };
  env.actions.claim_837_text = [](x12::DispatchContext&, std::size_t) { return std::string(); };
  env.actions.claim_276_text = [](x12::DispatchContext&, std::size_t) { return std::string(); };

  const std::string listing_title = "View X12 837 Version 5010";
  ShownWindow* listing = nullptr;
  int claim_views = 0;
  // Maps a window title to the step run once that window is shown. Windows with other titles are
  // only recorded in `shown`.
  std::map<std::string, std::function<void(ShownWindow&)>> on_shown;

  on_shown[listing_title] = [&](ShownWindow& w) {
    listing = &w;
    ExpectTexts(w, {"title: " + listing_title,
                    "list: 1     P SMITH & <B>JONES</B> {\\b x} AN700.00    PCN-1001",
                    "list: 2     P BROWN ROBERT                  Total 2 Claims $225.5",
                    "list: 3     P GREEN LUCY                    60.00     PCN-3001",
                    "label: 4 claims with a total of $985.50", "button: Select", "button: Print",
                    "button: Load 997/999", "button: View Data", "button: Search", "button: Export",
                    "button: CMS-1500", "button: Format", "button: Create 276", "button: Exit"});
    Save(w, out, "claim_listing");
    // The unit with two claims.
    w.model().SetSelection("claims", 1);
    // Row index 1 is BROWN ROBERT, whose listing line reads "Total 2 Claims $225.5". Selecting it
    // opens the claim window on a unit of two claims.
    w.Press("select");
  };
  // The claim window in view 0, 1, 2 and view 0 again.
  on_shown[claims::kClaimWindowTitle] = [&](ShownWindow& w) {
    // The step lives in a shared_ptr so the lambda can hold a copy of its own pointer and
    // reschedule itself through Later after this handler has returned.
    const auto step = std::make_shared<std::function<void()>>();
    *step = [&, step, window = &w] {
      // Post-increment: calls 0, 1 and 2 check the three views, and the fourth call takes the
      // default branch and stops. `claim_views` therefore ends at 4, which is checked further
      // down.
      switch (claim_views++) {
        case 0:
          ExpectTexts(*window,
                      {"title:  Claim Data ", "list: Subscriber:", "list:       ROBERT BROWN",
                       "list:    Claim : 1", "list: Claim ID : PCN-2001   Claim Amount : 150.5",
                       "list:    Claim : 2", "button: Exit", "button: Print", "button: Change View",
                       "button: CMS-1500", "button: Create 837", "button: Create 276",
                       "button: View Data"});
          Save(*window, out, "claim_data_view0");
          break;
        case 1:
          ExpectTexts(*window,
                      {"list: Loop 2000A : - Billing Pay-Provider Name",
                       "list:   - Loop 2000BA : Subscriber",
                       "list: - Loop 2000CA : Patient:", "list:       EMMA L. BROWN"},
                      {"Claim ID"});
          Save(*window, out, "claim_data_view1");
          break;
        case 2:
          ExpectTexts(*window, {"list: Box 1 : Type of Coverage ", "list: Box 2 : Patient Name",
                                "list:         BROWN, EMMA L ", "list: Box 7 : Insured Address"});
          Save(*window, out, "claim_data_view2");
          break;
        default:
          // A full cycle: view 0 with both claims of the unit again (its
          // second claim lies beyond the first 50 rows the toolkit reads).
          ExpectTexts(*window, {"list: Subscriber:", "list:    Claim : 1"});
          {
            // Searches the model's full item list rather than the visible texts, because the
            // second claim is not among the rows ExpectTexts sees.
            const auto& items = window->model().At("claim_data").items;
            Check(std::find(items.begin(), items.end(),
                            "Claim ID : PCN-2002   Claim Amount : 75.00") != items.end(),
                  "view 0 after a cycle still holds the second claim");
          }
          // Closing the claim window makes the observer press Exit on the listing, which lets
          // ClaimListing return.
          window->Press("exit");
          return;
      }
      window->Press("change_view");
      // Each view change is given 400 ms to redraw before the next view's texts are checked.
      ui::desktop::Later(400, *step);
    };
    (*step)();
  };

  std::vector<std::string> shown;
  std::set<ShownWindow*> live;
  ui::desktop::SetWindowObserver([&](ShownWindow& w, WindowStage stage) {
    const std::string title = w.model().title();
    // On close, the window leaves `live` so that a pending step never touches it. The claim window
    // closing is what ends the listing.
    if (stage == WindowStage::kClosed) {
      live.erase(&w);
      if (title == claims::kClaimWindowTitle && listing != nullptr) listing->Press("exit");
      return;
    }
    shown.push_back(title);
    live.insert(&w);
    auto it = on_shown.find(title);
    if (it == on_shown.end()) return;
    ShownWindow* window = &w;
    auto act = it->second;
    // The window pointer and a copy of the step are captured. A window closed within the 500 ms
    // fails the check instead of being used through a dangling pointer.
    ui::desktop::Later(500, [window, act, &live, title] {
      if (live.count(window) != 0) {
        act(*window);
      } else {
        Check(false, title + " stayed open long enough to be pictured");
      }
    });
  });

  const claims::ClaimListingOutcome outcome = claims::ClaimListing(part, env);
  // In a viewing run the listing reports the call as handled and returns no text.
  Check(outcome.handled && outcome.text.empty(), "the listing returns no text in a viewing run");
  for (const std::string& title : {listing_title, std::string(claims::kClaimWindowTitle)}) {
    Check(std::find(shown.begin(), shown.end(), title) != shown.end(), "window shown: " + title);
  }
  // 4 means views 0, 1 and 2, plus the return to view 0 after a full cycle.
  Check(claim_views == 4, "the claim window went through its three views and back");
  return ardentix::gui::Summary();
}
