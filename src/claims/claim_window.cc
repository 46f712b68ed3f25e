/*
 * Builds and runs the modal " Claim Data " dialog over a caller-owned ClaimWindowState: one list
 * of report lines and two rows of buttons. The dispatch mode, the view flag and the claim type
 * decide which buttons show, and each action callback, when unset, disables its button. Every
 * click handler captures the state by reference, so the state must outlive the dialog. ShowView is
 * the single path that refills the list, both at build time and on each "Change View".
 */
#include "claims/claim_window.h"

#include <string>
#include <vector>

#include "claims/claim_files.h"

namespace ardentix::claims {

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 400;

void ShowView(ui::Dialog& d, ClaimWindowState& s) {
  // Passing the claim's own CLM count to Build makes every view list all CLM segments of the unit,
  // not only the first.
  const std::size_t clms = s.report.ClmCount(s.claim);
  d.SetItems("claim_data", s.report.Build(s.claim, s.view, clms).ToVector());
  // Each refill puts the selection back on the first line of the new view.
  d.SetSelection("claim_data", 0);
}

// Two rows of buttons under the list.
ui::Control& Button(ui::Dialog& d, const char* id, const char* text, int row, int column) {
  // With 146 px per column and 32 px per row, column 3 of row 1 lands at x = 10 + 438 = 448 and y
  // = 334 + 32 = 366.
  return d.AddButton(id, text, ui::Rect{10 + column * 146, 334 + row * 32, 138, 26});
}

}  // namespace

std::unique_ptr<ui::Dialog> BuildClaimWindow(ClaimWindowState& s) {
  auto dialog = std::make_unique<ui::Dialog>(kClaimWindowTitle, kWidth, kHeight);
  ui::Dialog& d = *dialog;
  d.AddList("claim_data", {}, ui::Rect{10, 10, 580, 316}).font = ui::Font::kF5;
  d.At("claim_data").text = "Claim Data";
  // A mode number above 1 counts as a viewing run; CMS-1500 and the three create buttons depend on
  // it.
  const bool viewing = x12::ModeNumber(s.part.mode) > 1;
  const bool plain = viewing && s.view_flag == 0;
  const bool professional = ClaimKindOf(s.report.ClaimType(s.claim)) == ClaimKind::kProfessional;
  Button(d, "change_view", "Change View", 0, 0).is_default = true;
  // A std::function converts to false when empty, so a button is greyed out whenever its callback
  // is unset.
  Button(d, "print", "Print", 0, 1).enabled = static_cast<bool>(s.actions.print_listing);
  Button(d, "exit", "Exit", 0, 3).is_cancel = true;
  Button(d, "cms1500", "CMS-1500", 1, 0).visible = viewing && professional;
  Button(d, "create_837", "Create 837", 1, 1).visible = plain;
  Button(d, "create_276", "Create 276", 1, 2).visible = plain;
  Button(d, "view_data", "View Data", 1, 3).visible = plain;
  d.At("cms1500").enabled = static_cast<bool>(s.actions.cms1500);
  d.At("create_837").enabled = static_cast<bool>(s.actions.claim_837_text);
  d.At("create_276").enabled = static_cast<bool>(s.actions.claim_276_text);
  d.At("view_data").enabled = static_cast<bool>(s.actions.view_data);

  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  d.OnClick("print", [&s](ui::Dialog& dlg, const ui::Event&) {
    // Prints whatever the list holds now, so the listing follows the view on screen.
    s.actions.print_listing(s.part.run, dlg.At("claim_data").items, "X12 837 Claim Data");
  });
  d.OnClick("change_view", [&s](ui::Dialog& dlg, const ui::Event&) {
    s.view = NextView(s.view);
    ShowView(dlg, s);
  });
  d.OnClick("cms1500", [&s](ui::Dialog&, const ui::Event&) { s.actions.cms1500(s.part, s.claim); });
  d.OnClick("create_837", [&s](ui::Dialog&, const ui::Event&) {
    // The file request is built anew on each click from the shared state, so it sees the current
    // part and working folder.
    CreateClaim837({s.ui, s.part, s.report, s.working_folder}, s.claim, s.actions.claim_837_text);
  });
  d.OnClick("create_276", [&s](ui::Dialog&, const ui::Event&) {
    CreateStatusRequests({s.ui, s.part, s.report, s.working_folder}, s.claim,
                         s.actions.claim_276_text);
  });
  d.OnClick("view_data", [&s](ui::Dialog&, const ui::Event&) { s.actions.view_data(s.part); });
  // The view is reset before the first fill, so the window always opens at view 0, whatever view
  // the state held before.
  s.view = ClaimReportView::kData;
  ShowView(d, s);
  return dialog;
}

void ShowClaimWindow(ClaimWindowState& state) {
  std::unique_ptr<ui::Dialog> dialog = BuildClaimWindow(state);
  state.ui.RunModal(*dialog);
}

}  // namespace ardentix::claims
