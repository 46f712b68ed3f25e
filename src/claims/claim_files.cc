/*
 * Writes claim text produced by a plugged-in ClaimText action to disk, either for one claim
 * through a save dialog or, for a 276 with claim 0, for every claim of the report straight into
 * the working folder. Names are proposed from each claim's CLAIMID through ClaimFileNames,
 * existing files trigger an overwrite question, and Write reports a failed write with the errno in
 * a stop message. Each entry point returns the paths actually written, which is empty when the
 * action is not plugged in, the dialog is cancelled, overwriting is declined or the write fails.
 */
#include "claims/claim_files.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "claims/claim_file_name.h"
#include "common/files.h"
#include "common/number.h"

namespace ardentix::claims {

namespace fs = std::filesystem;

namespace {

bool Write(ui::Ui& ui, const fs::path& file, const std::string& text) {
  if (WriteFileReplacing(file, text)) return true;
  // errno is read right after the failed write, before the message call can change it;
  // FormatIntegerWidth pads it to two digits.
  ui.Message("Cfile <ERROR> FC-Write #" + FormatIntegerWidth(errno, 2) + " " + file.string(),
             "Error", ui::MessageIcon::kStop);
  return false;
}

// The claim has to be selected before "CLAIMID" is read, because the values object answers for
// whichever claim was selected last.
std::string ClaimIdOf(ClaimReport& report, std::size_t claim) {
  report.values().Select(claim, 1);
  return report.values()("CLAIMID");
}

// One claim through a save dialog with the single overwrite question.
std::vector<fs::path> CreateOne(const ClaimFileRequest& request, std::size_t claim,
                                const ClaimActions::ClaimText& text, const std::string& title,
                                std::string_view fallback, std::string_view extension) {
  // A fresh name set for the single file, so the proposed name never carries an "_n" suffix.
  ClaimFileNames names;
  ui::FileChooserSpec spec;
  spec.title = title;
  spec.folder = request.part.dialog_folder;
  spec.masks = {"*" + std::string(extension), "*.*"};
  spec.save = true;
  spec.default_name = names.Next(ClaimIdOf(request.report, claim), fallback, extension);
  const std::optional<std::string> chosen = request.ui.ChooseFile(spec);
  if (!chosen || chosen->empty()) return {};
  const fs::path file(*chosen);
  if (FileExists(file) &&
      !request.ui.AskYesNo(*chosen + " already exists. Overwrite it?", "Overwite File?", false)) {
    return {};
  }
  if (!Write(request.ui, file, text(request.part, claim))) return {};
  return {file};
}

}  // namespace

std::vector<fs::path> CreateClaim837(const ClaimFileRequest& request, std::size_t claim,
                                     const ClaimActions::ClaimText& text) {
  if (!text) return {};
  return CreateOne(request, claim, text, "Create a 837 Claims File", "claims", ".837");
}

std::vector<fs::path> CreateStatusRequests(const ClaimFileRequest& request, std::size_t claim,
                                           const ClaimActions::ClaimText& text) {
  if (!text) return {};
  if (claim != 0) {
    return CreateOne(request, claim, text, "Create a 276 Claims File", "claimstatus", ".276");
  }
  // One question covers the whole batch: with "no", every file that already exists is skipped
  // without asking again.
  const bool overwrite =
      request.ui.AskYesNo("Overwrite any existing files?", "Overwite Files?", false);
  // One name set for the whole loop, so two claims with the same CLAIMID, say "A", are written as
  // A.276 and A_2.276 instead of the second overwriting the first.
  ClaimFileNames names;
  std::vector<fs::path> written;
  for (std::size_t c = 1; c <= request.report.ClaimCount(); ++c) {
    const fs::path file =
        request.working_folder / names.Next(ClaimIdOf(request.report, c), "claimstatus", ".276");
    // Skipped and failed files are left out of the returned list; a failed write shows its message
    // and the loop goes on with the next claim.
    if (FileExists(file) && !overwrite) continue;
    if (Write(request.ui, file, text(request.part, c))) written.push_back(file);
  }
  return written;
}

}  // namespace ardentix::claims
