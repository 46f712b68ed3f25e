/*
 * Runs the 837 part handler. ClaimListing turns away modes above 103. For report modes it first
 * makes the claim units follow the index, then hands the work to ClaimsReport. Otherwise it builds
 * the listing rows and runs the listing window modally. BuildClaimListingWindow lays out the list,
 * the summary label and two rows of five buttons. It wires each button to a helper that reads and
 * updates the shared ClaimListingState (rows, last search text), which the handlers capture by
 * reference. That state lives on ClaimListing's frame, so the handlers can only use it while
 * RunModal is under way.
 */
#include "claims/claim_listing.h"

#include <optional>

#include "claims/ack_matching.h"
#include "claims/claim_files.h"
#include "claims/claim_window.h"
#include "claims/claims_report.h"
#include "common/text.h"
#include "export/export_837.h"
#include "export/export_dialog.h"
#include "x12/loader.h"
#include "x12/parse_spec.h"

namespace ardentix::claims {

namespace {

// Width and height of the listing window in the ui's units; the 620-wide list and the button grid
// (rows at 372 and 404) are placed to fit inside them.
constexpr int kWidth = 640;
constexpr int kHeight = 440;

// "Search": one 40-character field holding the last search text and "Find".
// The text typed, or nullopt when the window was left otherwise.
std::optional<std::string> AskSearchText(ui::Ui& ui, const std::string& last) {
  ui::Dialog d("Search", 400, 90);
  d.AddEdit("text", last, ui::Rect{10, 14, 380, 26}, 40).font = ui::Font::kF2;
  d.AddButton("find", "Find", ui::Rect{10, 52, 80, 26}).is_default = true;
  d.OnClick("find", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(1); });
  // Any result other than the Find button's code 1 counts as leaving the window, and the caller
  // then keeps its previous search text.
  if (ui.RunModal(d) != 1) return std::nullopt;
  // Trailing blanks are cut, so "green  " typed is stored and offered next time as "green".
  return std::string(TrimRightBlanks(d.Text("text")));
}

void ShowRows(ui::Dialog& d, const ClaimListingState& s) {
  d.SetItems("claims", s.rows.rows);
  d.SetText("summary", s.rows.summary);
}

// Maps the list's zero-based row to a one-based claim number, so row 2 gives claim 3. It returns 0
// for no selection (-1), and also when the report has no claims, where the only row is the "No
// Claims Detected" placeholder.
std::size_t SelectedClaim(const ui::Dialog& d, const ClaimListingState& s) {
  const int row = d.At("claims").Selection();
  if (row < 0 || s.report.ClaimCount() == 0) return 0;
  return static_cast<std::size_t>(row) + 1;
}

void OpenClaim(ui::Dialog& d, ClaimListingState& s) {
  const std::size_t claim = SelectedClaim(d, s);
  // Nothing opens when no claim is selected or there are no claims.
  if (claim == 0) return;
  ClaimWindowState window{
      s.env.ui, s.part, s.report, s.env.actions, claim, s.env.view_flag, s.env.working_folder};
  ShowClaimWindow(window);
}

void LoadAcknowledgment(ui::Dialog& d, ClaimListingState& s) {
  ui::FileChooserSpec spec;
  spec.title = "Select 997 File";
  spec.folder = s.part.dialog_folder;
  spec.masks = {"*.*"};
  const std::optional<std::string> chosen = s.env.ui.ChooseFile(spec);
  // A cancelled chooser or an empty name leaves rows and summary untouched.
  if (!chosen || chosen->empty()) return;
  const x12::X12File ack = x12::LoadX12File(*chosen, &s.env.ui);
  if (!ack.status.ok) return;  // the loader has said why
  // Matching writes its notes into the part's own records; the rows are rebuilt only when the
  // acknowledgment's group was found.
  const AckMatch match = MatchAcknowledgment(s.part.list, ack.list);
  if (!match.found) {
    s.env.ui.Message(match.message, "Load 997/999");
    return;
  }
  // The rows are replaced, not merged. Configured columns give way to the name part plus each
  // claim's first note, and the summary shows the verdict instead of the claim total.
  s.rows.rows = NotedListingRows(s.report, s.part.list, s.part.index);
  s.rows.summary = match.verdict;
  ShowRows(d, s);
}

void Search(ui::Dialog& d, ClaimListingState& s) {
  const std::optional<std::string> text = AskSearchText(s.env.ui, s.last_search);
  if (!text) return;
  // The text is kept even when empty, so the next Search window opens with it; an empty text then
  // searches for nothing.
  s.last_search = *text;
  if (text->empty()) return;
  // The search starts after the selected row and does not wrap, so searching again for the text of
  // the last matching row reports Not Found.
  const auto found = SearchListingRows(s.rows.rows, *text, d.At("claims").Selection());
  if (found) {
    d.SetSelection("claims", static_cast<int>(*found));
  } else {
    s.env.ui.Message(*text + " Not Found", "Search");
  }
}

void Export(ClaimListingState& s) {
  const ExportPart part{s.part.list, s.part.index, s.part.transaction_type,
                        s.part.mode, s.part.spec,  3};
  // The dialog starts from the part's file name and dialog folder, and exports with the 837
  // definition from Claims837().
  ExportDialogRequest request;
  request.file_name = s.part.file_name;
  request.dialog_folder = s.part.dialog_folder;
  request.purpose = ExportPurpose::kExport;
  ExportDialog(s.part.run, Claims837(), part, request);
}

// Places buttons on a grid of 125-unit columns and 32-unit rows below the summary label; row 1,
// column 4 lands at x = 10 + 4 * 125 = 510, y = 372 + 32 = 404.
ui::Control& Button(ui::Dialog& d, const char* id, const char* text, int row, int column) {
  return d.AddButton(id, text, ui::Rect{10 + column * 125, 372 + row * 32, 118, 26});
}

}  // namespace

// Example: type 837 and version 5010 give "View X12 837 Version 5010".
std::string ClaimListingTitle(const x12::DispatchContext& part) {
  return "View X12 " + part.transaction_type + " Version " + part.version;
}

std::unique_ptr<ui::Dialog> BuildClaimListingWindow(ClaimListingState& s) {
  auto dialog = std::make_unique<ui::Dialog>(ClaimListingTitle(s.part), kWidth, kHeight);
  ui::Dialog& d = *dialog;
  const ClaimActions& actions = s.env.actions;
  // The list's text is its column heading; its rows are filled by ShowRows at the end of the
  // build.
  d.AddList("claims", {}, ui::Rect{10, 10, 620, 328}).font = ui::Font::kF5;
  d.At("claims").text = "Claim";
  d.AddLabel("summary", "", ui::Rect{10, 344, 620, 20});
  Button(d, "select", "Select", 0, 0).is_default = true;
  Button(d, "print", "Print", 0, 1).enabled = static_cast<bool>(actions.print_listing);
  Button(d, "load_ack", "Load 997/999", 0, 2);
  Button(d, "view_data", "View Data", 0, 3).enabled = static_cast<bool>(actions.view_data);
  Button(d, "search", "Search", 0, 4);
  Button(d, "export", "Export", 1, 0);
  ui::Control& form = Button(d, "cms1500", "CMS-1500", 1, 1);
  // Visibility is decided from claim 1 alone, whose claim type stands for the whole part.
  form.visible = ClaimKindOf(s.report.ClaimType(1)) == ClaimKind::kProfessional;
  form.enabled = static_cast<bool>(actions.cms1500);
  Button(d, "format", "Format", 1, 2).enabled = static_cast<bool>(actions.format);
  Button(d, "create_276", "Create 276", 1, 3).enabled = static_cast<bool>(actions.claim_276_text);
  Button(d, "exit", "Exit", 1, 4).is_cancel = true;

  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // Select and activating a row both open the window of the selected claim.
  d.OnClick("select", [&s](ui::Dialog& dlg, const ui::Event&) { OpenClaim(dlg, s); });
  d.On("claims", ui::EventKind::kActivate,
       [&s](ui::Dialog& dlg, const ui::Event&) { OpenClaim(dlg, s); });
  d.OnClick("print", [&s](ui::Dialog& dlg, const ui::Event&) {
    s.env.actions.print_listing(s.part.run, s.rows.rows, dlg.title());
  });
  d.OnClick("load_ack", [&s](ui::Dialog& dlg, const ui::Event&) { LoadAcknowledgment(dlg, s); });
  d.OnClick("view_data", [&s](ui::Dialog&, const ui::Event&) { s.env.actions.view_data(s.part); });
  d.OnClick("search", [&s](ui::Dialog& dlg, const ui::Event&) { Search(dlg, s); });
  d.OnClick("export", [&s](ui::Dialog&, const ui::Event&) { Export(s); });
  // Claim 0 is passed here, asking for the form of every claim rather than one.
  d.OnClick("cms1500", [&s](ui::Dialog&, const ui::Event&) { s.env.actions.cms1500(s.part, 0); });
  d.OnClick("format", [&s](ui::Dialog&, const ui::Event&) { s.env.actions.format(s.part); });
  d.OnClick("create_276", [&s](ui::Dialog&, const ui::Event&) {
    // Claim 0 makes CreateStatusRequests write a 276 file for every claim into the working folder,
    // after one overwrite question.
    CreateStatusRequests({s.env.ui, s.part, s.report, s.env.working_folder}, 0,
                         s.env.actions.claim_276_text);
  });
  // Rows are shown before selecting row 0, so the first claim, or the placeholder row, starts
  // selected.
  ShowRows(d, s);
  d.SetSelection("claims", 0);
  return dialog;
}

ClaimListingOutcome ClaimListing(x12::DispatchContext& part, const ClaimListingEnv& env) {
  ClaimListingOutcome outcome;
  const int mode = x12::ModeNumber(part.mode);
  // Modes above 103 are left to other handlers before any report or row is built.
  if (mode > 103) {
    outcome.handled = false;
    return outcome;
  }
  // The report modes get the whole file, indexed through all its sets: its
  // units take the index's numbers (no copy of the list is needed then).
  if (x12::IsReportMode(part.mode) && !UnitsFollowIndex(part.list, part.index)) {
    NumberUnitsByIndex(part.list, part.index);
  }
  // The report is built only after any renumbering, so its claim units follow the index.
  ClaimReport report(part.list, part.index, env.ini_text);
  if (x12::IsReportMode(part.mode)) {
    ClaimsReportRequest request;
    request.mode = part.mode;
    // The IC option word in the run options decides whether the report writes one file per claim.
    request.individual_claims = part.run.options.Has(OptionWord::kIC);
    request.destination_folder = part.spec.destination_folder;
    request.working_folder = env.working_folder;
    request.document = env.pdf_document;
    request.clock = env.pdf_clock;
    // The result's fields are moved into the outcome one by one; handled stays true.
    ClaimsReportResult result = ClaimsReport(report, request);
    outcome.text = std::move(result.text);
    outcome.failed = result.failed;
    outcome.reason = std::move(result.reason);
    outcome.log_lines = std::move(result.log_lines);
    outcome.written = std::move(result.written);
    return outcome;
  }
  // Field lists 2 and 3 give the column names and widths. When the first name has one character or
  // fewer, no columns are configured and the default row layout is used.
  const std::vector<ListingColumn> columns =
      ListingColumns(part.field_lists[2], part.field_lists[3]);
  // Part, report and state all live on this frame for the whole modal run, which the window's
  // by-reference handlers rely on.
  ClaimListingState state{env, part, report, BuildListingRows(report, columns, env.ini_text), {}};
  std::unique_ptr<ui::Dialog> window = BuildClaimListingWindow(state);
  env.ui.RunModal(*window);
  // A viewing run returns the default outcome: handled, no text, no failure.
  return outcome;
}

}  // namespace ardentix::claims
