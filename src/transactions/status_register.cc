#include "transactions/status_register.h"

#include <string>
#include <utility>

#include "common/number.h"
#include "printing/register.h"
#include "transactions/acknowledgment.h"
#include "transactions/claim_status.h"
#include "transactions/eligibility.h"
#include "transactions/status_export.h"
#include "transactions/text_message.h"
#include "viewer/report_format.h"
#include "viewer/segment_listing.h"

namespace ardentix::transactions {

namespace {

using x12::DispatchMode;
using x12::ModeSet;

constexpr ModeSet kView{DispatchMode::kView};

// A handler of this library as the dispatcher calls it.
x12::Handler Dispatched(HandlerResult (*handler)(const HandlerInput&)) {
  return [handler](x12::DispatchContext& context) {
    const HandlerInput input = InputFromContext(context, ActionsFor(context));
    return OutcomeOf(handler(input), context.run);
  };
}

// Mode 109 of a type that has nothing to export: a note and no output.
x12::Handler NoExport(std::string what) {
  return [what = std::move(what)](x12::DispatchContext& context) {
    HandlerResult result;
    result.failed = true;
    result.notes.push_back(what + " have no export: nothing was written for " + context.file_name);
    return OutcomeOf(std::move(result), context.run);
  };
}

// Mode 109 of a family: the registry's export of the part, with a line in
// the run's log when the part held no units, so that a run that wrote
// nothing says why.
x12::Handler Exported(const ExportFamily& family, std::string units) {
  return [&family, units = std::move(units)](x12::DispatchContext& context) {
    x12::PartOutcome outcome = ExportHandler(family, context);
    if (outcome.status == x12::PartStatus::kNothingToDo) {
      std::string where = context.file_name;
      if (context.parts > 1) {
        where += " (part " + FormatInteger(static_cast<std::int64_t>(context.part)) + " of " +
                 FormatInteger(static_cast<std::int64_t>(context.parts)) + ")";
      }
      context.run.reporter.Step(" - No " + units + " in " + where + ": nothing was exported");
    }
    return outcome;
  };
}

// The 997 data sheet of an acknowledgment: its header values in the sheet's
// order and a body of four lines per element error under two per segment.
printing::AckSheet AckSheetOf(const AcknowledgmentData& data) {
  printing::AckSheet sheet;
  sheet.header_values = {data.interchange_control,   data.interchange_date_time,
                         data.interchange_code_text, data.interchange_note_text,
                         data.group_control,         data.set_control,
                         data.ack_code_text,         data.set_error_text};
  sheet.error_count = data.ErrorCount();
  std::size_t k = 0;
  for (const AckSegmentError& error : data.errors) {
    if (error.has_segment) {
      ++k;
      sheet.body.push_back(std::to_string(k) + ") In Segment " + error.position + ", Loop " +
                           error.loop + ", the " + error.segment_id);
      sheet.body.push_back("   " + error.error_text + ".");
    }
    for (const AckElementError& element : error.elements) {
      sheet.body.push_back("   - Within this segment, element " + element.position);
      sheet.body.push_back("     which is element " + element.reference + " of the transaction,");
      sheet.body.push_back("     has " + element.error_text + ".");
      sheet.body.push_back("");
    }
  }
  return sheet;
}

}  // namespace

WindowActions ActionsFor(x12::DispatchContext& context) {
  WindowActions actions;
  actions.print_listing = [&context](std::string_view title,
                                     const std::vector<std::string>& lines) {
    printing::PrintRunListing(context.run, lines, std::string(title),
                              printing::Orientation::kPortrait, true, context.dialog_folder);
  };
  actions.print_acknowledgment = [&context](const AcknowledgmentData& data) {
    printing::PrintRunAckSheet(context.run, context.file_name, AckSheetOf(data));
  };
  actions.print_message = [&context](const std::vector<std::string>& lines) {
    printing::PrintRunMessages(context.run, context.file_name, lines);
  };
  actions.view_data = [&context](const x12::SegmentList& part) {
    viewer::SegmentListingRequest request;
    request.file_name = context.file_name;
    request.list = &part;
    request.delimiters = context.delimiters;
    request.mode = DispatchMode::kView;
    request.dialog_folder = context.dialog_folder;
    request.clock = context.run.clock;
    viewer::ShowSegmentListing(context.run.ui, request);
  };
  actions.format = [&context] {
    viewer::FormatRequest request;
    request.kind = viewer::ReportKind::kClaimStatus;
    request.mode = context.mode;
    request.dialog_folder = context.dialog_folder;
    request.listing = [&context](const viewer::ReportTarget& target) {
      const std::optional<ReportForm> form = viewer::ReportFormatOfMode(target.mode);
      if (!form) return std::string();
      return StatusReport(StatusLookup(context.list), *form, target.pdf, &context.field_lists).text;
    };
    request.segments = viewer::SegmentListingBody(context.list);
    request.generated = context.run.Now();
    const viewer::FormatResult result = viewer::FormatReport(context.run.ui, request);
    if (!result.text.empty()) {
      context.run.ui.Message(result.text, "Format",
                             result.failed() ? ui::MessageIcon::kStop : ui::MessageIcon::kInfo);
    }
  };
  return actions;
}

void RegisterStatus(Registry& registry) {
  // Modes 110 and 111 (837 files and 276 requests from claims) are left to
  // the claim creation: a handler here, which would only say that a 270 or
  // 271 makes neither, would make those type words look available.
  registry.AddHandler({"270", "271"}, kView | x12::kReportModes, Dispatched(EligibilityHandler));
  registry.AddHandler({"270"}, {DispatchMode::kExport}, Dispatched(EligibilityHandler));
  // The families' exports are registered with their log line first; the
  // registry's own handler of each family then never answers, but the
  // registry still knows the family of the type.
  registry.AddHandler({"271"}, {DispatchMode::kExport},
                      Exported(EligibilityExport(), "271 subscriber levels"));
  registry.AddExportFamily({"271"}, EligibilityExport());

  // A 276 is shown by the segment listing; it is named here only so that an
  // export of one says why nothing was written.
  registry.AddHandler({"276"}, kView, viewer::SegmentListingHandler);
  registry.AddHandler({"276"}, {DispatchMode::kExport}, NoExport("X12 276 status requests"));

  registry.AddHandler({"277"}, kView | x12::kReportModes, Dispatched(ClaimStatusHandler));
  registry.AddHandler({"277"}, {DispatchMode::kExport},
                      Exported(StatusExport(), "277 claim status levels"));
  registry.AddExportFamily({"277"}, StatusExport());

  registry.AddHandler({"997", "999"}, kView | x12::kReportModes | ModeSet{DispatchMode::kExport},
                      Dispatched(AcknowledgmentHandler));
  registry.AddHandler({"864"}, kView | ModeSet{DispatchMode::kExport},
                      Dispatched(TextMessageHandler));
}

}  // namespace ardentix::transactions
