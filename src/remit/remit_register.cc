/*
 * Registers the 835 handlers with the program's Registry. View, claim-file, status-request and
 * report modes, and the whole-file 835 output, all go through Dispatched. Dispatched runs
 * RemitHandler with actions taken from the status windows, except that printing and report
 * formatting are the remittance's own. Export mode goes through Exported, which adds a log line
 * when a part held no claim payments.
 */
#include "remit/remit_register.h"

#include <utility>

#include "common/number.h"
#include "printing/register.h"
#include "remit/remit_export.h"
#include "remit/remit_handler.h"
#include "transactions/status_register.h"
#include "viewer/report_format.h"
#include "viewer/segment_listing.h"

namespace ardentix::remit {

namespace {

using x12::DispatchMode;
using x12::ModeSet;

// Both lambdas capture context by reference, so the actions are usable only while context lives.
transactions::WindowActions ActionsFor(x12::DispatchContext& context) {
  // The segment listing and the other buttons as the status windows have
  // them; the report and the printed sheets are the remittance's own.
  transactions::WindowActions actions = transactions::ActionsFor(context);
  // An EOB is as wide as a landscape page; the other sheets are portrait.
  actions.print_listing = [&context](std::string_view title,
                                     const std::vector<std::string>& lines) {
    // Only a title exactly equal to "EOB" prints landscape.
    const printing::Orientation orientation =
        title == "EOB" ? printing::Orientation::kLandscape : printing::Orientation::kPortrait;
    printing::PrintRunListing(context.run, lines, std::string(title), orientation, true,
                              context.dialog_folder);
  };
  actions.format = [&context] {
    viewer::FormatRequest request;
    request.kind = viewer::ReportKind::kRemittance;
    request.mode = context.mode;
    request.dialog_folder = context.dialog_folder;
    // Each call builds a fresh RemitLookup over context.list. A mode with no ReportForm gives an
    // empty listing.
    request.listing = [&context](const viewer::ReportTarget& target) {
      const std::optional<ReportForm> form = viewer::ReportFormatOfMode(target.mode);
      if (!form) return std::string();
      return RemitReport(RemitLookup(context.list), *form, target.pdf).text;
    };
    request.segments = viewer::SegmentListingBody(context.list);
    request.generated = context.run.Now();
    const viewer::FormatResult result = viewer::FormatReport(context.run.ui, request);
    // A message is shown only when the formatter returned text, with the stop icon on failure.
    if (!result.text.empty()) {
      context.run.ui.Message(result.text, "Format",
                             result.failed() ? ui::MessageIcon::kStop : ui::MessageIcon::kInfo);
    }
  };
  return actions;
}

x12::PartOutcome Dispatched(x12::DispatchContext& context) {
  const HandlerInput input = transactions::InputFromContext(context, ActionsFor(context));
  RemitResult result = RemitHandler(input);
  // The outputs are taken out first because result is moved into OutcomeOf. They are set on the
  // outcome afterwards.
  std::vector<std::string> outputs = std::move(result.outputs);
  x12::PartOutcome outcome = transactions::OutcomeOf(std::move(result), context.run);
  outcome.outputs = std::move(outputs);
  return outcome;
}

// Mode 109: the registry's export of the part, with a line in the run's log
// when the part held no claim payments.
x12::PartOutcome Exported(x12::DispatchContext& context) {
  x12::PartOutcome outcome = ExportHandler(RemitExport(), context);
  if (outcome.status == x12::PartStatus::kNothingToDo) {
    std::string where = context.file_name;
    // The part is named only when the file was split: for part 2 of 3, where becomes "name (part 2
    // of 3)".
    if (context.parts > 1) {
      where += " (part " + FormatInteger(static_cast<std::int64_t>(context.part)) + " of " +
               FormatInteger(static_cast<std::int64_t>(context.parts)) + ")";
    }
    context.run.reporter.Step(" - No 835 claim payments in " + where + ": nothing was exported");
  }
  return outcome;
}

}  // namespace

void RegisterRemit(Registry& registry) {
  // The same Dispatched serves every one of these modes.
  registry.AddHandler(
      {"835"},
      ModeSet{DispatchMode::kView, DispatchMode::kClaimFiles, DispatchMode::kStatusRequests} |
          x12::kReportModes,
      Dispatched);
  registry.AddHandler({"835"}, {DispatchMode::kExport}, Exported);
  registry.AddExportFamily({"835"}, RemitExport());
  // The output mode is registered with whole-file scope, so it gets one call for the file rather
  // than one per part.
  registry.AddHandler({"835"}, {DispatchMode::kOutput835}, Dispatched, x12::PartScope::kWholeFile);
}

}  // namespace ardentix::remit
