/*
 * Builds the batch and set picker dialogs and runs them. BatchLines and SetLines turn a segment
 * list into one display line per ISA or ST. BuildPicker places those lines in a list beside a
 * column of buttons, and its handlers write the part cut by `cut` into the caller's `picked`
 * before closing. PickInterchange and PickSet skip the dialog in an unattended mode or on an
 * unattended ui and cut part n directly. ViewerPickers adds the file name and a folder fallback to
 * its stored context before calling them.
 */
#include "viewer/pickers.h"

#include "common/number.h"
#include "viewer/segment_listing.h"
#include "x12/parts.h"

namespace ardentix::viewer {

namespace {

// Either the dispatch mode or the ui alone is enough to make a run unattended.
bool Unattended(ui::Ui& ui, x12::DispatchMode mode) {
  return x12::IsUnattendedMode(mode) || ui.unattended();
}

std::string Numbered(std::size_t k) { return FormatInteger(static_cast<std::int64_t>(k)); }

// The shape both pickers share: a titled list and a column of buttons.
struct PickerShape {
  std::string title;
  std::string list_id;
  std::string list_title;
  std::string select_caption;
};

// The handlers capture `ui` and `list` by reference and `picked` by pointer, so all three must
// outlive the dialog. `cut` receives 1-based part numbers.
std::unique_ptr<ui::Dialog> BuildPicker(ui::Ui& ui, const x12::SegmentList& list,
                                        x12::DispatchMode mode, const PickerContext& context,
                                        const PickerShape& shape, std::vector<std::string> lines,
                                        bool error,
                                        std::function<x12::SegmentList(std::size_t)> cut,
                                        x12::SegmentList* picked) {
  auto dialog =
      std::make_unique<ui::Dialog>(shape.title, 62 * ui::Units::kCol, 13 * ui::Units::kRow);
  dialog->AddLabel("list_title", shape.list_title, ui::Cells(0.5, 1, 1, 40));
  ui::Control& rows = dialog->AddList(shape.list_id, std::move(lines), ui::Cells(1.5, 1, 10, 42));
  rows.font = ui::Font::kF2;
  // The first row starts selected, so "Select" with no other choice takes part 1.
  rows.selected = {0};
  const struct {
    const char* id;
    std::string caption;
  } buttons[] = {{"exit", "Exit"},
                 {"select", shape.select_caption},
                 {"view_data", "View Data"},
                 {"listing", "Listing"}};
  double row = 1.5;
  for (const auto& b : buttons) {
    // Only the batch picker (list id "batches") gets "listing", so the set picker has three
    // buttons. `row` advances only for buttons that are added, so no gap is left.
    if (std::string_view(b.id) == "listing" && shape.list_id != "batches") continue;
    dialog->AddButton(b.id, b.caption, ui::Cells(row, 45, 1.5, 15));
    row += 2.25;
  }
  dialog->At("exit").is_cancel = true;
  dialog->At("select").is_default = true;
  *picked = list.EmptyCopy();

  const std::string list_id = shape.list_id;
  // Rows are 0-based and parts 1-based, so row 1 cuts part 2. A negative row (no selection) or an
  // error list leaves `*picked` as it is. The dialog closes with 1 in every case.
  auto take = [picked, error, cut](ui::Dialog& d, int row) {
    if (!error && row >= 0) *picked = cut(static_cast<std::size_t>(row) + 1);
    d.Close(1);
  };
  dialog->OnClick("select", [take, list_id](ui::Dialog& d, const ui::Event&) {
    take(d, d.At(list_id).Selection());
  });
  dialog->On(list_id, ui::EventKind::kActivate,
             [take](ui::Dialog& d, const ui::Event& e) { take(d, e.index); });
  dialog->OnClick("exit", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  // "View Data" always shows the whole list, not the highlighted part. The context's folder and
  // printer are passed through unchanged.
  dialog->OnClick("view_data", [&ui, &list, mode, context](ui::Dialog&, const ui::Event&) {
    SegmentListingRequest request;
    request.file_name = context.file_name;
    request.list = &list;
    request.delimiters = list.delimiters();
    request.mode = mode;
    request.dialog_folder = context.dialog_folder;
    request.printer = context.printer;
    ShowSegmentListing(ui, request);
  });
  if (dialog->Find("listing") != nullptr) {
    // With an empty opener the button stays visible but disabled, and the handler checks the
    // opener again before using it.
    dialog->SetEnabled("listing", static_cast<bool>(context.listing));
    dialog->OnClick("listing", [&list, context](ui::Dialog&, const ui::Event&) {
      if (!context.listing) return;
      // ST01 of the first set of the first batch.
      const x12::SegmentList first = x12::ExtractInterchange(list, 1);
      for (std::size_t i = 1; i <= first.size(); ++i) {
        if (first.Id(i) == "ST") {
          context.listing(list, first.Element(i, 1));
          return;
        }
      }
      context.listing(list, {});
    });
  }
  return dialog;
}

}  // namespace

// For each ISA, looks forward up to the next ISA for the first ST and takes its ST01 and ST03,
// plus ISA13. An example is "1 837  000000007  005010X222A1". An ISA without an ST yields blank
// fields, and a list with no ISA yields only "Error".
std::vector<std::string> BatchLines(const x12::SegmentList& list) {
  std::vector<std::string> lines;
  const std::size_t n = list.size();
  for (std::size_t i = 1; i <= n; ++i) {
    if (list.Id(i) != "ISA") continue;
    std::string_view st01, st03;
    for (std::size_t j = i + 1; j <= n && list.Id(j) != "ISA"; ++j) {
      if (list.Id(j) == "ST") {
        st01 = list.Element(j, 1);
        st03 = list.Element(j, 3);
        break;
      }
    }
    // Numbering counts the lines already made, so it runs 1, 2, 3 whatever segment index each ISA
    // sits at.
    lines.push_back(Numbered(lines.size() + 1) + " " + std::string(st01) + "  " +
                    std::string(list.Element(i, 13)) + "  " + std::string(st03));
  }
  if (lines.empty()) lines.push_back("Error");
  return lines;
}

// Within each ST, up to the next ST, the submitter is the NM103 of the first NM1 whose NM101 is
// "41". A set without one ends in two trailing blanks.
std::vector<std::string> SetLines(const x12::SegmentList& list) {
  std::vector<std::string> lines;
  const std::size_t n = list.size();
  for (std::size_t i = 1; i <= n; ++i) {
    if (list.Id(i) != "ST") continue;
    std::string_view submitter;
    for (std::size_t j = i + 1; j <= n && list.Id(j) != "ST"; ++j) {
      if (list.Id(j) == "NM1" && list.Element(j, 1) == "41") {
        submitter = list.Element(j, 3);
        break;
      }
    }
    lines.push_back(Numbered(lines.size() + 1) + " " + std::string(list.Element(i, 1)) + "  " +
                    std::string(list.Element(i, 3)) + "  " + std::string(submitter));
  }
  if (lines.empty()) lines.push_back("Error");
  return lines;
}

std::unique_ptr<ui::Dialog> BuildInterchangePicker(ui::Ui& ui, const x12::SegmentList& list,
                                                   x12::DispatchMode mode,
                                                   const PickerContext& context,
                                                   x12::SegmentList* picked) {
  std::vector<std::string> lines = BatchLines(list);
  // Taking the error flag from the text of the first line makes both "Select" and row activation
  // leave `*picked` empty on such a list.
  const bool error = lines.front() == "Error";
  return BuildPicker(
      ui, list, mode, context,
      {"Select Interchange Control Batch (ISA)", "batches", "Batches", "Select Batch"},
      std::move(lines), error, [&list](std::size_t k) { return x12::ExtractInterchange(list, k); },
      picked);
}

std::unique_ptr<ui::Dialog> BuildSetPicker(ui::Ui& ui, const x12::SegmentList& list,
                                           x12::DispatchMode mode, const PickerContext& context,
                                           x12::SegmentList* picked) {
  std::vector<std::string> lines = SetLines(list);
  const bool error = lines.front() == "Error";
  return BuildPicker(
      ui, list, mode, context, {"Select Transaction Set (ST)", "sets", "Batch Sets", "Select Set"},
      std::move(lines), error, [&list](std::size_t k) { return x12::ExtractSet(list, k); }, picked);
}

// When unattended, n < 1 gives an empty copy and any other n gives part n with no window. When
// interactive, n is ignored and the person's choice is returned.
x12::SegmentList PickInterchange(ui::Ui& ui, const x12::SegmentList& list, x12::DispatchMode mode,
                                 int n, const PickerContext& context) {
  if (Unattended(ui, mode)) {
    return n < 1 ? list.EmptyCopy() : x12::ExtractInterchange(list, static_cast<std::size_t>(n));
  }
  x12::SegmentList picked;
  auto dialog = BuildInterchangePicker(ui, list, mode, context, &picked);
  // RunModal returns only after the dialog closes, so `picked` already holds the choice when it is
  // returned.
  ui.RunModal(*dialog);
  return picked;
}

x12::SegmentList PickSet(ui::Ui& ui, const x12::SegmentList& list, x12::DispatchMode mode, int n,
                         const PickerContext& context) {
  if (Unattended(ui, mode)) {
    return n < 1 ? list.EmptyCopy() : x12::ExtractSet(list, static_cast<std::size_t>(n));
  }
  x12::SegmentList picked;
  auto dialog = BuildSetPicker(ui, list, mode, context, &picked);
  ui.RunModal(*dialog);
  return picked;
}

// Works on a per-call copy, so setting file_name never alters context_. An empty dialog_folder
// falls back to the run's working folder.
PickerContext ViewerPickers::ContextFor(const RunContext& run, std::string_view file_name) const {
  PickerContext context = context_;
  context.file_name = std::string(file_name);
  if (context.dialog_folder.empty()) context.dialog_folder = run.working_folder.string();
  return context;
}

x12::SegmentList ViewerPickers::PickInterchange(RunContext& run, const x12::SegmentList& list,
                                                x12::DispatchMode mode, int n,
                                                std::string_view file_name) {
  return viewer::PickInterchange(run.ui, list, mode, n, ContextFor(run, file_name));
}

x12::SegmentList ViewerPickers::PickSet(RunContext& run, const x12::SegmentList& list,
                                        x12::DispatchMode mode, int n, std::string_view file_name) {
  return viewer::PickSet(run.ui, list, mode, n, ContextFor(run, file_name));
}

}  // namespace ardentix::viewer
