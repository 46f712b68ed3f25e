// Reconciliation as a type word of the command line:
//
//   ardentix RECON SOURCE [DESTINATION] [OW]
//
// SOURCE is a folder (its X12 files, in name order; other files are logged
// as " - Not an X12 file : " and passed over) or a file: an X12 file, or a
// text file that lists files, one per line (relative names from the list's
// folder). The driver hands the whole source to the tool once.
//
// The outputs are BASE + ".recon.csv" (one row per claim, then one per
// unmatched payment chain; recon/reconcile.h) and BASE + ".recon.htm" (the
// totals per final state and per payer). BASE is DESTINATION, or, when that
// is a folder, the source's name in it; without a destination the source's
// name in the current folder. Existing outputs are replaced with OW;
// otherwise the question "... already exists. Overwrite it?" takes its
// default (No) and nothing is written. A listed file that cannot be read
// fails the run (status 3) after the outputs of the rest are written.
#ifndef ARDENTIX_RECON_RECON_REGISTER_H_
#define ARDENTIX_RECON_RECON_REGISTER_H_

#include <filesystem>
#include <string>
#include <vector>

#include "export/registry.h"

namespace ardentix::recon {

void RegisterRecon(Registry& registry);

SourceToolOutcome ReconSourceTool(SourceToolRequest& request);

// The X12 files a source names, in order; what was passed over or missing
// goes to `skipped` (not X12) and `missing` (listed but not there).
std::vector<std::filesystem::path> ReconSourceFiles(const std::filesystem::path& source,
                                                    std::vector<std::string>& skipped,
                                                    std::vector<std::string>& missing);

}  // namespace ardentix::recon

#endif  // ARDENTIX_RECON_RECON_REGISTER_H_
