// The interchange and set pickers: "Select Interchange Control Batch (ISA)"
// and "Select Transaction Set (ST)", the dialogs in which a person picks one
// batch of a file with several interchanges and one set of a batch with
// several sets. Unattended (every mode of 100 and above, or a ui that shows
// no windows) they show nothing and return part n at once (n < 1: an empty
// list), so a run takes every part in order.
//
// Batch line k: k, a blank, ST01 of the first ST after the k-th ISA (before
// the next ISA), two blanks, ISA13, two blanks, ST03 of that ST. Set line k:
// k, a blank, ST01, two blanks, ST03, two blanks, NM103 of the first NM1*41
// (the submitter) of the set. A list without ISA (or ST) shows the one line
// "Error", and picking it gives an empty list.
//
// Batch picker: list "batches" (titled "Batches"), buttons "exit" (empty
// list), "select" ("Select Batch": the batch of the current line, cut by
// x12::ExtractInterchange), "view_data" (the segment listing of the whole
// list) and "listing" (the export listing of the whole list, with ST01 of the
// first set as its type; shown disabled until a listing opener is given).
// Set picker: list "sets" (titled "Batch Sets"), buttons "exit", "select"
// ("Select Set": x12::ExtractSet, the set inside its own envelope) and
// "view_data".
#ifndef ARDENTIX_VIEWER_PICKERS_H_
#define ARDENTIX_VIEWER_PICKERS_H_

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "viewer/segment_dump.h"
#include "x12/dispatch.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

std::vector<std::string> BatchLines(const x12::SegmentList& list);
std::vector<std::string> SetLines(const x12::SegmentList& list);

// Opens the export listing over a list with a transaction type.
using ListingOpener = std::function<void(const x12::SegmentList& list, std::string_view type)>;

// What the pickers' "View Data" and "Listing" buttons need.
struct PickerContext {
  std::string file_name;
  std::string dialog_folder;
  ListingOpener listing;  // empty: "Listing" is disabled
  PagePrinter printer;    // for the segment listing's dump
};

// The dialogs; `*picked` receives the chosen part (left empty on "Exit").
std::unique_ptr<ui::Dialog> BuildInterchangePicker(ui::Ui& ui, const x12::SegmentList& list,
                                                   x12::DispatchMode mode,
                                                   const PickerContext& context,
                                                   x12::SegmentList* picked);
std::unique_ptr<ui::Dialog> BuildSetPicker(ui::Ui& ui, const x12::SegmentList& list,
                                           x12::DispatchMode mode, const PickerContext& context,
                                           x12::SegmentList* picked);

// The pickers proper: part n at once when unattended, else the dialog.
x12::SegmentList PickInterchange(ui::Ui& ui, const x12::SegmentList& list, x12::DispatchMode mode,
                                 int n, const PickerContext& context = {});
x12::SegmentList PickSet(ui::Ui& ui, const x12::SegmentList& list, x12::DispatchMode mode, int n,
                         const PickerContext& context = {});

// The pickers as the dispatcher takes them (the registry's pickers): the
// dialogs on the run's ui, for the file the dispatcher names.
class ViewerPickers : public x12::PartPickers {
 public:
  explicit ViewerPickers(PickerContext context = {}) : context_(std::move(context)) {}
  x12::SegmentList PickInterchange(RunContext& run, const x12::SegmentList& list,
                                   x12::DispatchMode mode, int n,
                                   std::string_view file_name) override;
  x12::SegmentList PickSet(RunContext& run, const x12::SegmentList& list, x12::DispatchMode mode,
                           int n, std::string_view file_name) override;

 private:
  PickerContext ContextFor(const RunContext& run, std::string_view file_name) const;
  PickerContext context_;
};

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_PICKERS_H_
