/*
 * Connects the claims library to the program. RegisterClaims adds one handler for "837" sets. That
 * handler turns the part's RunContext into a ClaimListingEnv, runs ClaimListing, passes its log
 * lines to the run's reporter and turns the outcome into a PartOutcome. ProgramClaimActions fills
 * the callbacks a claim window calls: printing, claim forms, 837 and 276 text, and the View Data
 * and Format buttons, which hand the part's segment list to the viewer.
 */
#include "claims/register.h"

#include <utility>

#include "claims/claim_listing.h"
#include "claims/claims_report.h"
#include "create/create_files.h"
#include "printing/register.h"
#include "viewer/report_format.h"
#include "viewer/segment_listing.h"

namespace ardentix::claims {

namespace {

// Copies the run's settings into the listing environment; pdf_clock is set only when the run has a
// clock, otherwise the env keeps its default.
ClaimListingEnv EnvOf(RunContext& run) {
  ClaimListingEnv env{run.ui};
  env.working_folder = run.working_folder;
  env.ini_text = run.ini;
  env.actions = ProgramClaimActions();
  env.view_flag = run.view_flag;
  env.pdf_document = run.pdf;
  if (run.clock) {
    env.pdf_clock = [clock = run.clock] {
      const std::time_t t = clock();
      std::tm tm{};
      // localtime_r gives local time with tm_year counted from 1900 and tm_mon from 0, hence the
      // +1900 and +1.
      localtime_r(&t, &tm);
      return PdfDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec};
    };
  }
  return env;
}

x12::PartOutcome ListingHandler(x12::DispatchContext& part) {
  ClaimListingOutcome outcome = ClaimListing(part, EnvOf(part.run));
  // Log lines are forwarded before the failure check, so a failed listing still reports its steps.
  for (const std::string& line : outcome.log_lines) part.run.reporter.Step(line);
  if (outcome.failed) return x12::PartOutcome::Failed(outcome.reason);
  x12::PartOutcome done = x12::PartOutcome::Done(std::move(outcome.text));
  // Written files become outputs only on success.
  for (const auto& file : outcome.written) done.outputs.push_back(file.string());
  return done;
}

}  // namespace

ClaimActions ProgramClaimActions() {
  ClaimActions actions;
  actions.print_listing = [](RunContext& run, const std::vector<std::string>& lines,
                             const std::string& title) {
    printing::PrintRunListing(run, lines, title);
  };
  actions.cms1500 = printing::PrintClaimForms;
  actions.claim_837_text = create::Claim837Text;
  actions.claim_276_text = create::Claim276Text;
  actions.view_data = [](x12::DispatchContext& part) {
    viewer::SegmentListingRequest request;
    request.file_name = part.file_name;
    request.list = &part.list;
    request.delimiters = part.delimiters;
    request.dialog_folder = part.dialog_folder;
    request.clock = part.run.clock;
    viewer::ShowSegmentListing(part.run.ui, request);
  };
  actions.format = [](x12::DispatchContext& part) {
    viewer::FormatRequest request;
    request.kind = viewer::ReportKind::kClaims;
    request.mode = part.mode;
    request.dialog_folder = part.dialog_folder;
    request.generated = part.run.Now();
    // Captures part by reference and builds the report anew for each target FormatReport asks for,
    // with that target's mode and PDF document.
    request.listing = [&part](const viewer::ReportTarget& target) {
      ClaimReport report(part.list, part.index, part.run.ini);
      ClaimsReportRequest claims;
      claims.mode = target.mode;
      claims.working_folder = part.run.working_folder;
      claims.document = target.pdf;
      return ClaimsReport(report, claims).text;
    };
    request.segments = viewer::SegmentListingBody(part.list);
    const viewer::FormatResult result = viewer::FormatReport(part.run.ui, request);
    // An empty result shows no message.
    if (!result.text.empty()) part.run.ui.Message(result.text, "Format");
  };
  return actions;
}

void RegisterClaims(Registry& registry) {
  // Registered for view mode and every report mode.
  registry.AddHandler({"837"}, x12::ModeSet{x12::DispatchMode::kView} | x12::kReportModes,
                      ListingHandler);
}

}  // namespace ardentix::claims
