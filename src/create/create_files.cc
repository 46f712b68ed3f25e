/*
 * Handles the dispatcher's file-creation modes one part at a time: per-unit 837 or 276 files, a
 * whole-file acknowledgment, and an HL7 text built up across parts. Each handler builds a
 * ClaimSource and conversion settings from the part and renders text through the builders. It then
 * writes through Write or WriteWholeFile, which report failures to the run's UI and log.
 * RunFileNames and Hl7Collector carry state between parts and start afresh when the run context
 * changes, or for HL7 also when the file changes.
 */
#include "create/create_files.h"

#include <sstream>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "create/acknowledgment_file.h"
#include "create/claim_file.h"
#include "create/claim_source.h"
#include "create/envelope.h"
#include "create/hl7.h"
#include "create/status_request.h"
#include "create/validate.h"
#include "logs/logs.h"
#include "ui/meter.h"
#include "ui/ui.h"

namespace ardentix::create {

namespace fs = std::filesystem;

// The run is recognized by the address of its context; a new context discards the names handed out
// so far, so "_2" suffixes count only within one run.
claims::ClaimFileNames& RunFileNames::For(const RunContext& run) {
  if (run_ != &run) {
    run_ = &run;
    names_ = claims::ClaimFileNames();
  }
  return names_;
}

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string Number(std::size_t n) { return FormatInteger(static_cast<std::int64_t>(n)); }

fs::path Folder(const x12::DispatchContext& part) {
  const std::string_view destination = TrimBlanks(part.spec.destination_folder);
  // A destination that is blank or is not an existing folder falls back to the run's working
  // folder.
  if (!destination.empty() && FolderExists(fs::path(destination))) return fs::path(destination);
  return part.run.working_folder;
}

// Writes one file; false (with the failure shown) when it could not be.
// Files of one claim each are many and small: they are not flushed one by
// one.
bool Write(x12::DispatchContext& part, const fs::path& file, std::string_view text,
           bool sync = true) {
  std::string error;
  if (WriteFileReplacing(file, text, &error, sync)) return true;
  // When the write gives no error text, a generic message naming the file is shown instead.
  part.run.ui.Message(error.empty() ? "Cfile <ERROR> FC-Write # " + file.string() : error, "Error",
                      ui::MessageIcon::kStop);
  return false;
}

}  // namespace

x12::PartOutcome CreateClaimFiles(x12::DispatchContext& part, RunFileNames& run_names) {
  const bool requests = part.mode == x12::DispatchMode::kStatusRequests;
  const std::string_view extension = requests ? ".276" : ".837";
  ClaimSource source(part.list, part.index, part.run.ini);
  const ConversionSettings settings = ReadConversionSettings(part.run.ini, part.list);
  const std::time_t now = part.run.Now();
  const fs::path folder = Folder(part);
  claims::ClaimFileNames& names = run_names.For(part.run);
  ui::ScopedMeter meter(part.run.ui, requests ? "Creating 276 files " : "Creating 837 files ",
                        "Please Stand By..");
  x12::PartOutcome outcome;
  std::ostringstream text;
  std::size_t failed = 0;
  // Units are numbered from 1; with no units the loop is skipped and the part ends as Nothing.
  for (std::size_t c = 1; c <= source.Units(); ++c) {
    meter.Update(c, source.Units());
    std::string clash;
    // The claim's CLAIMID names the file, with "Claim" plus the unit number given to Next as the
    // fallback; clash is filled when a name is reused in this run, so the renaming reaches the
    // log.
    const std::string name =
        names.Next(source.Claim("CLAIMID", c), "Claim" + Number(c), extension, &clash);
    if (!clash.empty()) part.run.reporter.Step(clash);
    // The stream is reused across units and emptied before each build.
    text.str({});
    if (requests) {
      Build276Text(text, source, settings, now, c);
    } else {
      BuildClaimFile(text, source, settings, now, c);
    }
    text << kCrLf;
    const fs::path file = folder / name;
    // A failed write is counted and the loop goes on, so the remaining units are still written.
    if (Write(part, file, text.view(), false)) {
      outcome.outputs.push_back(file.string());
    } else {
      ++failed;
    }
  }
  // Any failed write fails the whole part and says how many units failed, e.g. "1 of 3 claim files
  // could not be written".
  if (failed != 0) {
    return x12::PartOutcome::Failed(Number(failed) + " of " + Number(source.Units()) +
                                    " claim files could not be written");
  }
  // Reached only when there were no units, since each unit either adds an output or counts a
  // failure.
  if (outcome.outputs.empty()) return x12::PartOutcome::Nothing("no claims in " + part.file_name);
  outcome.status = x12::PartStatus::kDone;
  return outcome;
}

std::string Claim837Text(x12::DispatchContext& part, std::size_t claim) {
  ClaimSource source(part.list, part.index, part.run.ini);
  std::ostringstream text;
  BuildClaimFile(text, source, ReadConversionSettings(part.run.ini, part.list), part.run.Now(),
                 claim);
  return std::move(text).str();
}

std::string Claim276Text(x12::DispatchContext& part, std::size_t claim) {
  ClaimSource source(part.list, part.index, part.run.ini);
  std::ostringstream text;
  Build276Text(text, source, ReadConversionSettings(part.run.ini, part.list), part.run.Now(),
               claim);
  return std::move(text).str();
}

fs::path WholeFileOutput(const x12::ParseSpec& spec, std::string_view extension) {
  const fs::path source(spec.source_file);
  std::string stem = source.filename().string();
  // The stem is cut at the first dot, so "claims.v2.837" gives "claims".
  stem = stem.substr(0, stem.find('.'));
  const std::string_view destination = TrimBlanks(spec.destination_folder);
  if (destination.empty()) return source.parent_path() / (stem + std::string(extension));
  if (FolderExists(fs::path(destination))) {
    return fs::path(destination) / (stem + std::string(extension));
  }
  // A destination that exists but is not a folder, or does not exist, is taken as the output
  // file's own path, e.g. a named "named.999".
  return fs::path(destination);
}

namespace {

// Writes a whole-file output under the overwrite rule; the outcome.
x12::PartOutcome WriteWholeFile(x12::DispatchContext& part, const fs::path& file,
                                std::string_view word, std::string_view text) {
  // An existing file is kept unless the OW option is given exactly; the part then fails and
  // nothing is written.
  if (FileExists(file) && !part.run.options.HasExact(OptionWord::kOW)) {
    part.run.reporter.Step(" - " + std::string(word) + " Not Created " + file.string());
    return x12::PartOutcome::Failed(file.string() + " exists (OW replaces it)");
  }
  if (!Write(part, file, text)) {
    part.run.reporter.Step(" - " + std::string(word) + " Not Created " + file.string());
    return x12::PartOutcome::Failed(file.string() + " could not be written");
  }
  x12::PartOutcome outcome = x12::PartOutcome::Done();
  outcome.outputs.push_back(file.string());
  return outcome;
}

}  // namespace

x12::PartOutcome CreateAcknowledgmentFile(x12::DispatchContext& part) {
  ui::ScopedMeter meter(part.run.ui, "Creating 997 files ", "Please Stand By..");
  // Validation covers the whole list, because this mode is handed the whole file once.
  const CheckResult check = Validate837(part.list);
  meter.Percent(50);
  std::vector<std::string> lines;
  for (const Finding* f : check.All()) lines.push_back(part.file_name + ": " + FindingLine(*f));
  // temp.log is appended only when there are findings; if it cannot be written the run only warns,
  // and the acknowledgment is still written.
  if (!lines.empty() && !logs::AppendTempLog(part.run.Folder(), lines)) {
    part.run.reporter.Warn("temp.log could not be written");
  }
  std::ostringstream text;
  BuildAcknowledgment(text, check, part.list, ReadConversionSettings(part.run.ini, part.list),
                      part.run.Now());
  meter.Percent(100);
  const std::size_t findings = check.FindingCount();
  part.run.reporter.Step(
      " - Acknowledgment of " + part.file_name + " : " +
      (findings == 0 ? std::string("no findings") : Number(findings) + " findings (see temp.log)"));
  return WriteWholeFile(part, WholeFileOutput(part.spec, ".997"), "997", text.view());
}

std::string& Hl7Collector::For(const RunContext& run, const std::string& file, std::size_t part) {
  // The collected text is reset on a new run, a new file name, or part 1, so running the same file
  // again does not append to the earlier text.
  if (run_ != &run || file_ != file || part == 1) {
    run_ = &run;
    file_ = file;
    text_.clear();
    messages = 0;
  }
  return text_;
}

x12::PartOutcome CreateHl7File(x12::DispatchContext& part, Hl7Collector& collected) {
  std::string& text = collected.For(part.run, part.file_name, part.part);
  {
    ClaimSource source(part.list, part.index, part.run.ini);
    ui::ScopedMeter meter(part.run.ui, "Creating HL7 files ", "Please Stand By..");
    std::ostringstream out;
    const std::time_t now = part.run.Now();
    for (std::size_t c = 1; c <= source.Units(); ++c) {
      meter.Update(c, source.Units());
      // The next message number continues from the running total across parts; e.g. after 4
      // messages, the next unit's messages start at 5.
      collected.messages += BuildHl7Text(out, source, now, c, collected.messages + 1);
    }
    // The inner scope ends the meter and releases the source before the file is written.
    text += out.view();
  }
  // Parts before the last only collect text; the file is written once, when part reaches parts.
  if (part.part < part.parts) return x12::PartOutcome::Done();
  if (collected.messages == 0) return x12::PartOutcome::Nothing("no claims in " + part.file_name);
  return WriteWholeFile(part, WholeFileOutput(part.spec, ".hl7"), "HL7", text);
}

}  // namespace ardentix::create
