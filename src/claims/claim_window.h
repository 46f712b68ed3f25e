// The " Claim Data " window: the readable report of one claim in a list,
// with the buttons "Exit", "Print" (the lines as a listing titled "X12 837
// Claim Data"), "Change View" (views 0, 1, 2, 0, ...; the list shows the
// new view from its first line), and, in a viewing run (dispatch mode above
// 1), "CMS-1500" for professional claims and, when the view flag is 0 (a
// plain viewing run), "Create 837", "Create 276" and "View Data".
//
// Every view shows the claim with all of its CLM segments: "Change View"
// keeps the claim's real CLM count, so a unit with two claims still shows
// both when view 0 comes round again.
//
// Controls: the list "claim_data" (titled "Claim Data") and the buttons
// "exit", "print", "change_view", "cms1500", "create_837", "create_276",
// "view_data".
#ifndef ARDENTIX_CLAIMS_CLAIM_WINDOW_H_
#define ARDENTIX_CLAIMS_CLAIM_WINDOW_H_

#include <cstddef>
#include <filesystem>
#include <memory>

#include "claims/claim_actions.h"
#include "claims/claim_report.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "x12/dispatch.h"

namespace ardentix::claims {

inline constexpr const char* kClaimWindowTitle = " Claim Data ";

struct ClaimWindowState {
  ui::Ui& ui;
  x12::DispatchContext& part;
  ClaimReport& report;
  const ClaimActions& actions;
  std::size_t claim = 1;
  int view_flag = 0;  // the dispatcher's view flag (0: a plain viewing run)
  std::filesystem::path working_folder;
  ClaimReportView view = ClaimReportView::kData;
};

// Builds the window over `state` (which must outlive it), showing view 0.
std::unique_ptr<ui::Dialog> BuildClaimWindow(ClaimWindowState& state);
// Builds and shows the window until it closes.
void ShowClaimWindow(ClaimWindowState& state);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_WINDOW_H_
