/*
 * Wires reconciliation into the registry as the RECON whole-source tool. ReconSourceFiles turns
 * the source into an ordered list of X12 files. ReconSourceTool reads each of them into one shared
 * ReconInputs, runs Reconcile, and writes the CSV and HTML reports. RegisterRecon makes the tool
 * reachable by its type word. Skipped, missing and read files are logged through the run's
 * reporter before anything is written. The run fails when nothing was found to reconcile, when an
 * output cannot be written, or, after both outputs are written, when some files could not be read.
 */
#include "recon/recon_register.h"

#include <algorithm>
#include <system_error>

#include "common/files.h"
#include "common/text.h"
#include "recon/reconcile.h"
#include "x12/loader.h"

namespace ardentix::recon {

namespace fs = std::filesystem;

namespace {

using Status = SourceToolOutcome::Status;

// Folder order of the program: names compared without letter case, then
// bytewise.
bool FolderOrder(const fs::path& a, const fs::path& b) {
  // A strict order, so std::sort can use it. Example: "a.x12" comes before "B.x12" because "A" <
  // "B". "B.x12" comes before "b.x12" because their upper-case forms tie and 'B' < 'b' bytewise.
  const std::string x = a.filename().string(), y = b.filename().string();
  const std::string ux = ToUpper(x), uy = ToUpper(y);
  return ux != uy ? ux < uy : x < y;
}

// The name outputs are named after: the source's own name (a folder given
// with a trailing "/" too), without its extension when it is a file.
std::string SourceName(const fs::path& source) {
  fs::path p = source;
  // "in/" has an empty filename, so its parent "in" names the outputs. A file "claims.txt" gives
  // "claims".
  if (p.filename().empty()) p = p.parent_path();
  if (FolderExists(p)) return p.filename().string();
  return p.stem().string();
}

}  // namespace

std::vector<fs::path> ReconSourceFiles(const fs::path& source, std::vector<std::string>& skipped,
                                       std::vector<std::string>& missing) {
  std::vector<fs::path> files;
  if (FolderExists(source)) {
    std::error_code ec;
    // Errors are reported through `ec` rather than thrown, so an unreadable folder just yields no
    // files. Entries that are not regular files (subfolders, links to folders) are passed over.
    for (const auto& entry : fs::directory_iterator(source, ec)) {
      if (entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end(), FolderOrder);
  } else if (x12::StartsWithIsa(source)) {
    // A single X12 file is returned as is, without the filter below and without touching
    // `skipped`.
    return {source};
  } else {
    // A list of files, one per line.
    std::string text;
    // An unreadable list counts as a missing source and yields no files.
    if (!ReadWholeFile(source, text)) {
      missing.push_back(source.string());
      return {};
    }
    for (std::string_view line : SplitPieces(text, '\n')) {
      line = TrimWhitespace(line);
      if (line.empty()) continue;
      fs::path file(line);
      // Relative names are taken from the list's own folder, not the current folder.
      if (file.is_relative()) file = source.parent_path() / file;
      if (!FileExists(file)) {
        missing.push_back(file.string());
        continue;
      }
      files.push_back(file);
    }
  }
  // Every file gathered above is checked for a leading ISA; the rest are reported as skipped
  // rather than failing the run.
  std::vector<fs::path> x12;
  for (const fs::path& f : files) {
    if (x12::StartsWithIsa(f)) {
      x12.push_back(f);
    } else {
      skipped.push_back(f.string());
    }
  }
  return x12;
}

SourceToolOutcome ReconSourceTool(SourceToolRequest& request) {
  RunContext& run = request.run;
  SourceToolOutcome outcome;
  const fs::path source(request.source);
  std::vector<std::string> skipped, missing;
  const std::vector<fs::path> files = ReconSourceFiles(source, skipped, missing);
  for (const std::string& s : skipped) run.reporter.Step(" - Not an X12 file : " + s);
  for (const std::string& m : missing) run.reporter.Step(" - File Not Found : " + m);

  ReconInputs in;
  for (const fs::path& f : files) {
    run.reporter.Step(" - Reading File : " + f.string());
    // A file the loader rejects joins `missing`, so the run ends failed even though its other
    // outputs are written.
    if (!ReadReconFile(f, in)) missing.push_back(f.string());
  }
  for (const std::string& p : in.problems) run.reporter.Step(" - " + p);
  const ReconResult result = Reconcile(in);
  std::size_t unmatched = 0;
  for (const ReconRow& row : result.rows) unmatched += row.claim == nullptr;
  run.reporter.Step(" - Reconciled " + std::to_string(in.claims.size()) + " claims, " +
                    std::to_string(in.remittances.size()) + " payments, " +
                    std::to_string(unmatched) + " unmatched payment chains");

  // A source with nothing to match writes nothing: an empty report would
  // read as "all reconciled".
  if (in.claims.empty() && in.remittances.empty()) {
    // Reached after the counts are logged, so the log still shows what was read.
    outcome.status = Status::kFailed;
    outcome.reason = source.string() + " holds no 837 claims or 835 payments to reconcile";
    return outcome;
  }

  const std::string destination(TrimBlanks(request.spec.destination_folder));
  fs::path base;
  // No destination: the source's name is used relative to the current folder. An existing folder:
  // that name goes inside it. Anything else: the destination itself is the base path.
  if (destination.empty()) {
    base = SourceName(source);
  } else if (FolderExists(destination)) {
    base = fs::path(destination) / SourceName(source);
  } else {
    base = destination;
  }
  const fs::path csv = base.string() + ".recon.csv", htm = base.string() + ".recon.htm";
  if (!run.options.HasExact(OptionWord::kOW)) {
    // Both outputs are checked before either is written, so declining either one leaves both files
    // untouched.
    for (const fs::path& out : {csv, htm}) {
      if (FileExists(out) && !run.ui.AskYesNo(out.string() + " already exists. Overwrite it?",
                                              "Overwite File?", false)) {
        outcome.status = Status::kDeclined;
        outcome.reason = out.string() + " : the existing file was kept (OW replaces it)";
        return outcome;
      }
    }
  }
  const std::pair<fs::path, std::string> outputs[] = {
      {csv, ReconCsv(result)}, {htm, ReconHtml(result, "Reconciliation of " + SourceName(source))}};
  for (const auto& [path, bytes] : outputs) {
    std::string why;
    // The CSV is written first. If the HTML write then fails, the CSV stays on disk and is already
    // listed in `outcome.outputs`.
    if (!WriteFileReplacing(path, bytes, &why)) {
      outcome.status = Status::kFailed;
      outcome.reason = path.string() + " : " + why;
      return outcome;
    }
    outcome.outputs.push_back(path.string());
  }
  // Missing files downgrade an otherwise finished run; the written outputs stay listed.
  if (!missing.empty()) {
    outcome.status = Status::kFailed;
    outcome.reason = "some files of the source could not be read; the outputs hold the rest";
  }
  return outcome;
}

void RegisterRecon(Registry& registry) {
  registry.AddOutputKind({"RECON", " - Parse RECON.", x12::DispatchMode::kView, "RECON",
                          Writes::kSourceTool, "", "", std::nullopt,
                          "reconcile the 837 claims of a folder (or list) with their 999/997, "
                          "277 and 835 answers: BASE.recon.csv and BASE.recon.htm"});
  // Registered as a whole-source tool, so the driver passes the folder or list itself rather than
  // each file in it.
  registry.AddWholeSourceTool("RECON", ReconSourceTool);
}

}  // namespace ardentix::recon
