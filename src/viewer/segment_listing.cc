/*
 * Builds and runs the modal segment listing window, and decides from the dispatch mode and the ui
 * whether a request yields report text, a window or nothing. SegmentListingHandler copies a
 * dispatch context into a SegmentListingRequest and hands it to SegmentListing. SegmentListing
 * returns report text for report modes; otherwise, on an interactive run, it opens the window
 * through ShowSegmentListing. Every handler of the window reads and writes one ListingPosition,
 * which holds the 1-based record, the view, the label and the last search. The Go To and Search
 * prompts and the segment screen are nested modal dialogs opened from those handlers.
 */
#include "viewer/segment_listing.h"

#include "common/number.h"
#include "common/text.h"
#include "viewer/segment_lines.h"
#include "viewer/segment_screens.h"

namespace ardentix::viewer {

namespace {

// Rows are made on demand. The list gets list.size() virtual rows, and the callback maps 0-based
// row r to 1-based record r + 1 in `view`. The callback holds `list` by reference, so the list
// must outlive the dialog. The change_view handler calls this again with the new view.
void ShowView(ui::Dialog& dialog, const x12::SegmentList& list, int view) {
  dialog.SetVirtualRows("segments", list.size(), [&list, view](std::size_t row) {
    return ListingLine(list, row + 1, view);
  });
}

// Keeps the shared position and the list selection in step. The record is 1-based and the
// selection 0-based, so record 12 selects row 11. The record is cast to int before subtracting so
// the result can be signed.
void MoveTo(ui::Dialog& dialog, ListingPosition* position, std::size_t record) {
  position->record = record;
  dialog.SetSelection("segments", static_cast<int>(record) - 1);
}

}  // namespace

// The edit starts with `current`. Clicking Go To stores what LeadingInteger reads from the edit
// and closes with 1. Any other way of closing leaves `typed` empty, so the caller gets nullopt.
std::optional<long long> AskGoTo(ui::Ui& ui, long long current) {
  ui::Dialog dialog("Go To Segement", 30 * ui::Units::kCol, 6 * ui::Units::kRow);
  dialog.AddEdit("number", FormatInteger(current), ui::Cells(0.75, 2, 1.5, 14), 10);
  dialog.AddButton("go_to", "Go To", ui::Cells(3, 2, 1.5, 10)).is_default = true;
  std::optional<long long> typed;
  dialog.OnClick("go_to", [&typed](ui::Dialog& d, const ui::Event&) {
    typed = LeadingInteger(d.Text("number"));
    d.Close(1);
  });
  ui.RunModal(dialog);
  return typed;
}

// The previous search is padded to 40 characters to fill the edit. The text comes back as typed,
// trailing blanks included; the caller trims it.
std::optional<std::string> AskSearch(ui::Ui& ui, const std::string& previous) {
  ui::Dialog dialog("Search", 48 * ui::Units::kCol, 6 * ui::Units::kRow);
  dialog.AddEdit("text", PadRight(previous, 40), ui::Cells(0.75, 2, 1.5, 44), 40);
  dialog.AddButton("find", "Find", ui::Cells(3, 2, 1.5, 10)).is_default = true;
  std::optional<std::string> typed;
  dialog.OnClick("find", [&typed](ui::Dialog& d, const ui::Event&) {
    typed = d.Text("text");
    d.Close(1);
  });
  ui.RunModal(dialog);
  return typed;
}

// The position gives the first label, view and selection, and each handler writes back to it. The
// handlers capture the request, its list and `ui` by reference, so all three must outlive the
// returned dialog.
std::unique_ptr<ui::Dialog> BuildSegmentListingWindow(ui::Ui& ui,
                                                      const SegmentListingRequest& request,
                                                      ListingPosition* position) {
  // Dereferenced without a check: callers must pass a request whose list is set, as
  // ShowSegmentListing ensures.
  const x12::SegmentList& list = *request.list;
  auto dialog = std::make_unique<ui::Dialog>("View X12 " + request.file_name, 70 * ui::Units::kCol,
                                             27 * ui::Units::kRow);
  dialog->AddLabel("view", position->label, ui::Cells(0.5, 1, 1, 40));
  // All six buttons are 1.5 by 12 cells. The table gives each one only its id, caption and
  // top-left cell: four along the top at row 1.75, and Print and Exit at the bottom at row 24.25.
  const struct {
    const char* id;
    const char* caption;
    double row;
    double col;
  } buttons[] = {{"change_view", "Change View", 1.75, 1}, {"go_to", "Go To", 1.75, 15},
                 {"search", "Search", 1.75, 29},          {"select", "Select", 1.75, 43},
                 {"print", "Print", 24.25, 43},           {"exit", "Exit", 24.25, 57}};
  for (const auto& b : buttons)
    dialog->AddButton(b.id, b.caption, ui::Cells(b.row, b.col, 1.5, 12));
  dialog->At("exit").is_cancel = true;
  ui::Control& segments = dialog->AddList("segments", {}, ui::Cells(3.75, 1, 20, 68));
  segments.font = ui::Font::kF2;
  dialog->AddLabel("header", ListingHeader(list.size(), request.delimiters),
                   ui::Cells(24, 1, 2, 40));
  ShowView(*dialog, list, position->view);
  // Only a non-empty list gets a selection. A new position has record 1, so a fresh window selects
  // row 0.
  if (list.size() > 0) dialog->At("segments").selected = {static_cast<int>(position->record) - 1};

  // A selection keeps the 1-based record in step with the row; a negative index leaves the record
  // as it was.
  dialog->On("segments", ui::EventKind::kSelect, [position](ui::Dialog&, const ui::Event& e) {
    if (e.index >= 0) position->record = static_cast<std::size_t>(e.index) + 1;
  });
  // NextView moves to the next view, the label is refreshed from ViewLabel, and the rows are
  // rebound to that view. The selection and the record stay where they are.
  dialog->OnClick("change_view", [&list, position](ui::Dialog& d, const ui::Event&) {
    position->view = NextView(position->view);
    position->label = std::string(ViewLabel(position->view));
    d.SetText("view", position->label);
    ShowView(d, list, position->view);
  });
  // GoToNumber turns the current record into the number the prompt proposes, and GoToRecord turns
  // the typed number back into a record. In the tests, record 5 is proposed as 3, typing 10 leads
  // to record 12, and typing 500 leads to record 1.
  dialog->OnClick("go_to", [&ui, &list, position](ui::Dialog& d, const ui::Event&) {
    const std::optional<long long> typed = AskGoTo(ui, GoToNumber(list, position->record));
    if (!typed) return;
    MoveTo(d, position, GoToRecord(list, *typed));
  });
  dialog->OnClick("search", [&ui, &list, position](ui::Dialog& d, const ui::Event&) {
    const std::optional<std::string> typed = AskSearch(ui, position->search);
    if (!typed) return;
    // Trailing blanks from the 40-character edit are removed before searching. The trimmed text is
    // kept, and the next prompt pads it again.
    position->search = std::string(TrimRightBlanks(*typed));
    const std::size_t found = SearchRecord(list, position->search);
    // SearchRecord gives 0 when nothing matches. The person is told, and the listing goes back to
    // record 1 rather than staying where it was.
    if (found == 0) {
      ui.Message(position->search + " Not Found", "Search");
      MoveTo(d, position, 1);
    } else {
      MoveTo(d, position, found);
    }
  });
  // Shared by the Select button and by activation. A record outside 1..size opens nothing; on an
  // empty list, record 1 is such a record.
  auto select = [&ui, &request, position](std::size_t record) {
    if (record >= 1 && record <= request.list->size()) {
      ShowSegmentScreen(ui, *request.list, record, request.delimiters);
    }
  };
  dialog->OnClick("select",
                  [select, position](ui::Dialog&, const ui::Event&) { select(position->record); });
  dialog->On("segments", ui::EventKind::kActivate,
             [select, position](ui::Dialog&, const ui::Event& e) {
               // The record is taken from the activated row before selecting, so activating a row
               // other than the current one opens that row's segment.
               if (e.index >= 0) position->record = static_cast<std::size_t>(e.index) + 1;
               select(position->record);
             });
  // A fresh dump request is built from the listing request on each click. The print time comes
  // from request.clock when it is set, and from std::time otherwise.
  dialog->OnClick("print", [&ui, &request](ui::Dialog&, const ui::Event&) {
    DumpRequest dump;
    dump.file_name = request.file_name;
    dump.list = request.list;
    dump.terminator = request.delimiters.terminator;
    dump.dialog_folder = request.dialog_folder;
    dump.now = request.clock ? request.clock() : std::time(nullptr);
    dump.dates = request.dates;
    dump.printer = request.printer;
    RunSegmentDump(ui, dump);
  });
  dialog->OnClick("exit", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  return dialog;
}

// Nothing opens without a list or on an unattended ui. The window is declared after the position
// it points to, so it is destroyed first when the function returns.
void ShowSegmentListing(ui::Ui& ui, const SegmentListingRequest& request) {
  if (request.list == nullptr || ui.unattended()) return;
  ListingPosition position;
  auto window = BuildSegmentListingWindow(ui, request, &position);
  ui.RunModal(*window);
}

// The checks run in order. A missing list gives empty text. A report mode gives report text, and
// request.pdf is passed for the PDF mode. An unattended mode or ui gives empty text. Only then
// does the window open, and it also yields empty text.
std::string SegmentListing(ui::Ui& ui, const SegmentListingRequest& request) {
  if (request.list == nullptr) return {};
  if (x12::IsReportMode(request.mode)) {
    return SegmentListingReport(*request.list, request.mode, request.pdf);
  }
  if (x12::IsUnattendedMode(request.mode) || ui.unattended()) return {};
  ShowSegmentListing(ui, request);
  return {};
}

// The request points at context.list, so it is valid only while the context lives. Dates and
// printer keep their defaults, so the dump started from this window has no printer.
x12::PartOutcome SegmentListingHandler(x12::DispatchContext& context) {
  SegmentListingRequest request;
  request.file_name = context.file_name;
  request.list = &context.list;
  request.delimiters = context.delimiters;
  request.mode = context.mode;
  request.pdf = context.run.pdf;
  request.dialog_folder = context.dialog_folder;
  request.clock = context.run.clock;
  return x12::PartOutcome::Done(SegmentListing(context.run.ui, request));
}

}  // namespace ardentix::viewer
