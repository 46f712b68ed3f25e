#include "transactions/status_register.h"

#include <string>
#include <utility>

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

}  // namespace

WindowActions ActionsFor(x12::DispatchContext& context) {
  WindowActions actions;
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
  registry.AddHandler(
      {"270", "271"},
      kView | x12::kReportModes | ModeSet{DispatchMode::kClaimFiles, DispatchMode::kStatusRequests},
      Dispatched(EligibilityHandler));
  registry.AddHandler({"270"}, {DispatchMode::kExport}, Dispatched(EligibilityHandler));
  registry.AddExportFamily({"271"}, EligibilityExport());

  // A 276 is shown by the segment listing; it is named here only so that an
  // export of one says why nothing was written.
  registry.AddHandler({"276"}, kView, viewer::SegmentListingHandler);
  registry.AddHandler({"276"}, {DispatchMode::kExport}, NoExport("X12 276 status requests"));

  registry.AddHandler({"277"}, kView | x12::kReportModes, Dispatched(ClaimStatusHandler));
  registry.AddExportFamily({"277"}, StatusExport());

  registry.AddHandler({"997", "999"}, kView | x12::kReportModes | ModeSet{DispatchMode::kExport},
                      Dispatched(AcknowledgmentHandler));
  registry.AddHandler({"864"}, kView | ModeSet{DispatchMode::kExport},
                      Dispatched(TextMessageHandler));
}

}  // namespace ardentix::transactions
