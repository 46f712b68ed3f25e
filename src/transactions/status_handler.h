// What the eligibility, claim status, acknowledgment and text message
// handlers receive and return, whatever calls them (the dispatcher, a
// listing, a test).
//
//  - HandlerInput: the part and everything a handler reads, passed in: the
//    ui to show windows on (modes below 100 only), the open PDF document of
//    mode 103, the ParseSpec and folders of an export, the viewer field
//    lists of qv.ini, and the actions of buttons that belong to other
//    screens (segment listing, printing, report formatter).
//  - HandlerResult: the text of the mode, the notes a window or message
//    box would have shown (unattended modes show none: the caller logs
//    them) and whether the run failed to do what was asked.
//  - ReportFormOf: the form of report text a mode asks for.
//  - InputFromContext: the input from a dispatcher's context.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_HANDLER_H_
#define ARDENTIX_TRANSACTIONS_STATUS_HANDLER_H_

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/pdf_writer.h"
#include "ui/ui.h"
#include "x12/dispatch.h"
#include "x12/parse_spec.h"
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
  x12::SegmentList& list;  // the part; the status listing writes acknowledgment notes into it
  const x12::ClaimIndex& index;
  std::string transaction_type;  // ST01 of the part's first set
  x12::DispatchMode mode = x12::DispatchMode::kView;
  ui::Ui& ui;
  PdfWriter* pdf = nullptr;  // the open document (mode 103)
  const x12::ParseSpec& spec;
  std::string file_name;
  std::string dialog_folder;
  std::string base_folder;
  std::filesystem::path working_folder;     // maps and logs of exports (empty: current folder)
  const FieldLists* field_lists = nullptr;  // nullptr: none configured
  x12::OutputJoiner* join = nullptr;
  WindowActions actions;
};

struct HandlerResult {
  std::string text;
  std::vector<std::string> notes;  // for the run's log
  bool failed = false;
};

enum class ReportForm { kText, kHtml, kRtf, kPdf };
// Modes 100 to 103; nullopt for every other mode.
std::optional<ReportForm> ReportFormOf(x12::DispatchMode mode);

// The input from a dispatcher's context (which must outlive it).
HandlerInput InputFromContext(x12::DispatchContext& context, ui::Ui& ui, PdfWriter* pdf,
                              std::filesystem::path working_folder, WindowActions actions = {});

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_HANDLER_H_
