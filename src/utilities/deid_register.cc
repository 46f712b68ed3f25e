/*
 * Adapts the de-identifier and the file-information scan to the registry's per-source tool
 * interface. Each tool turns one source's result into a SourceToolOutcome that the driver then
 * reports. RegisterDeid adds the DEID and INFO output kinds, both marked as written by a source
 * tool. It then binds each word to the function that handles one source.
 */
#include "utilities/deid_register.h"

#include <ostream>

#include "common/files.h"
#include "common/text.h"
#include "utilities/deid.h"
#include "utilities/file_info.h"

namespace ardentix::utilities {

namespace {

using Status = SourceToolOutcome::Status;

// The outcome carries only a status and a reason; its outputs list stays empty, so only the
// kWritten path in DeidSourceTool names a created file.
SourceToolOutcome Outcome(Status status, std::string reason) {
  SourceToolOutcome outcome;
  outcome.status = status;
  outcome.reason = std::move(reason);
  return outcome;
}

}  // namespace

// A blank destination skips the folder check, and DeidOutputPath then places the copy beside the
// source. Overwrite is allowed only when OW is an exact option; without it, an existing output
// comes back as kDeclined and the reason tells the user that OW replaces it.
SourceToolOutcome DeidSourceTool(SourceToolRequest& request) {
  const std::string folder(TrimBlanks(request.spec.destination_folder));
  if (!folder.empty() && !FolderExists(folder)) {
    return Outcome(Status::kFailed, "the destination " + folder + " is not a folder");
  }
  const fs::path output = DeidOutputPath(request.source, folder);
  const bool overwrite = request.run.options.HasExact(OptionWord::kOW);
  const DeidOutcome done = DeidentifyWithUi(request.run.ui, request.source, output, !overwrite);
  // kWritten returns the default status with the output path listed. A refusal flagged not_x12
  // becomes kNotX12 and carries the de-identifier's message as it stands. Any other refusal falls
  // through with kFailed to the generic failure built after the switch.
  switch (done.status) {
    case DeidOutcome::Status::kWritten: {
      SourceToolOutcome outcome;
      outcome.outputs.push_back(output.string());
      return outcome;
    }
    case DeidOutcome::Status::kDeclined:
      return Outcome(Status::kDeclined,
                     output.string() + " : " + done.message + " (OW replaces it)");
    case DeidOutcome::Status::kMissing:
      return Outcome(Status::kFailed, output.string() + " : the source does not exist");
    case DeidOutcome::Status::kRefused:
      if (done.not_x12) return Outcome(Status::kNotX12, done.message);
      [[fallthrough]];
    case DeidOutcome::Status::kFailed:
      break;
  }
  return Outcome(Status::kFailed, output.string() + " : " + done.message);
}

// Fails at once when the run has no output stream. A sequence above zero puts a blank line before
// every file after the first. Scan messages are logged even when the file opened. A file that
// could not be opened fails with its first message, or with a generic one when the scan gave none.
SourceToolOutcome InfoSourceTool(SourceToolRequest& request) {
  if (request.out == nullptr) {
    return Outcome(Status::kFailed, "INFO prints on standard output, which this run does not have");
  }
  std::ostream& out = *request.out;
  if (request.sequence > 0) out << '\n';
  const InfoScan scan = WriteFileInfo(request.source, out);
  out.flush();
  request.run.reporter.Step(" - Information : " + request.source);
  for (const std::string& message : scan.messages) request.run.reporter.Step(" - " + message);
  if (!scan.opened) {
    return Outcome(Status::kFailed, scan.messages.empty() ? request.source + " could not be read"
                                                          : scan.messages.front());
  }
  // Checked after the flush, so a stream that failed while writing the tree or the figures turns a
  // completed scan into kFailed; an empty outcome means success.
  if (!out) return Outcome(Status::kFailed, "the standard output could not be written");
  return {};
}

// Each kind is added alongside the source tool registered for the same word, so the driver can
// find the tool when that word is given.
void RegisterDeid(Registry& registry) {
  using M = x12::DispatchMode;
  registry.AddOutputKind({"DEID", " - Parse DEID.", M::kView, "DEID", Writes::kSourceTool, "", "",
                          std::nullopt,
                          "de-identified copy DI_NAME beside each source or in DESTINATION"});
  registry.AddOutputKind({"INFO", " - Parse INFO.", M::kView, "INFO", Writes::kSourceTool, "", "",
                          std::nullopt, "structure and figures of each source on standard output"});
  registry.AddSourceTool("DEID", DeidSourceTool);
  registry.AddSourceTool("INFO", InfoSourceTool);
}

}  // namespace ardentix::utilities
