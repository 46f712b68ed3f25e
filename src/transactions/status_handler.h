// What the eligibility, claim status, acknowledgment and text message
// handlers receive and return, whatever calls them (the dispatcher, a
// listing, a test).
//
//  - HandlerInput: the part and everything a handler reads, passed in: the
//    run (its ui to show windows on in the modes below 100, the PDF document
//    it opened for mode 103, its working folder, options, map and output
//    for exports), the ParseSpec, the viewer field lists of qv.ini, and the
//    actions of buttons that belong to other screens (segment listing,
//    printing, report formatter).
//  - HandlerResult: the text of the mode, the notes a window or message
//    box would have shown (unattended modes show none: the caller logs
//    them) and whether the run failed to do what was asked.
//  - ReportForm: the form of report text a mode asks for (the viewer's
//    report formats; viewer::ReportFormatOfMode gives it for a mode).
//  - InputFromContext: the input from a dispatcher's context.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_HANDLER_H_
#define ARDENTIX_TRANSACTIONS_STATUS_HANDLER_H_

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/pdf_writer.h"
#include "ui/ui.h"
#include "viewer/report_text.h"
#include "x12/dispatch.h"
#include "x12/parse_spec.h"
#include "x12/run_context.h"
#include "x12/segment_list.h"

namespace ardentix::transactions {

struct AcknowledgmentData;

// Buttons whose work belongs to other screens. A button without its action
// is shown disabled.
struct WindowActions {
  // "View Data": the segment listing of the part.
  std::function<void(const x12::SegmentList& part)> view_data;
  // "Print" of a listing or a detail: the printed listing with a title.
  std::function<void(std::string_view title, const std::vector<std::string>& lines)> print_listing;
  // "Print" of the acknowledgment window: the 997 data sheet.
  std::function<void(const AcknowledgmentData& data)> print_acknowledgment;
  // "Print" of the 864 window: the 864 report's message lines.
  std::function<void(const std::vector<std::string>& lines)> print_message;
  // "Format" of the claim status listing: the report formatter over it.
  std::function<void()> format;
};

using FieldLists = std::array<std::vector<std::string>, 12>;  // viewer requests 100..111

struct HandlerInput {
  // The run: ui, pdf (the open document of mode 103), working folder (maps
  // and logs of exports), options, map file and output session.
  RunContext& run;
  x12::SegmentList& list;  // the part; the status listing writes acknowledgment notes into it
  const x12::ClaimIndex& index;
  std::string transaction_type;  // ST01 of the part's first set
  x12::DispatchMode mode = x12::DispatchMode::kView;
  const x12::ParseSpec& spec;
  std::string file_name;
  std::string dialog_folder;
  const FieldLists* field_lists = nullptr;  // nullptr: none configured
  std::size_t part = 1;                     // the part's number among the file's parts
  std::size_t parts = 1;
  WindowActions actions;
};

struct HandlerResult {
  std::string text;
  std::vector<std::string> notes;  // for the run's log
  bool failed = false;
};

using ReportForm = viewer::ReportFormat;

// The input from a dispatcher's context (which must outlive it).
HandlerInput InputFromContext(x12::DispatchContext& context, WindowActions actions = {});

// What the dispatcher is told: the text, kFailed with the first note as
// its reason, kDone otherwise. Every note goes to the run's log as a step.
x12::PartOutcome OutcomeOf(HandlerResult result, RunContext& run);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_HANDLER_H_
