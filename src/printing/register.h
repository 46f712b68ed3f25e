// What printing brings to the program, and the calls other families use for
// their Print buttons.
//
// RegisterPrinting adds
//   - the type words CMS1500 (every professional claim of each source as
//     forms in base + ".1500.pdf") and CMS1500TXT (the text forms in
//     base + ".1500.txt"), run as source tools; a source without
//     professional claims is logged and gets no output;
//   - the 837 handlers of dispatch modes 105 (the forms on the printer),
//     106 (the text forms, returned as the part's text) and 107 (the forms
//     as "test.pdf" in the working folder) and 108 (the forms as pictures,
//     "test.bmp" and "test.tif" for the first form page, "test" + n +
//     ".bmp" and ".tif" for page n, drawn by the desktop; other backends
//     say that pictures need the desktop and the part fails);
//   - the runs' listing printer: the export's printed "Listing", "Fields"
//     and "Totals" through PrintRunListing in landscape.
//
// Print buttons of the windows (all take the run they belong to):
//   PrintRunListing   "Send to:" and a listing of lines under a title;
//   PrintRunAckSheet  the 997 data sheet of a file;
//   PrintRunMessages  the 864 report;
//   PrintRunClaimSheets the remittance "Print All" (data sheets) and
//                     "EOB All";
//   PrintClaimForms   the claim window's and the listing's "CMS-1500"
//                     (claim 0: every claim, after the format choice).
#ifndef ARDENTIX_PRINTING_REGISTER_H_
#define ARDENTIX_PRINTING_REGISTER_H_

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "export/registry.h"
#include "printing/listings.h"
#include "x12/dispatch.h"
#include "x12/run_context.h"

namespace ardentix::printing {

void RegisterPrinting(Registry& registry);

// The folder of form.cfg for a run: its base folder, else its working folder.
std::filesystem::path FormFolder(const RunContext& run);

void PrintRunListing(RunContext& run, const std::vector<std::string>& lines,
                     const std::string& title, Orientation orientation = Orientation::kPortrait,
                     bool end_notice = true, const std::string& dialog_folder = {});
void PrintRunAckSheet(RunContext& run, std::string_view file_name, const AckSheet& sheet);
void PrintRunMessages(RunContext& run, std::string_view file_name,
                      const std::vector<std::string>& messages);
void PrintRunClaimSheets(RunContext& run, const std::vector<std::vector<std::string>>& claims,
                         bool data_sheet);

// The forms of claim `unit` of the part (0: every claim, after the format
// choice "Print", "Form Control", "Cancel") on the printer.
void PrintClaimForms(x12::DispatchContext& part, std::size_t unit);

// The output of the part's mode (105 to 108) for claim `unit` (0: every
// claim of the part).
x12::PartOutcome ClaimFormOutput(x12::DispatchContext& part, std::size_t unit);
// The handler of modes 105 to 108 for an 837 part: every claim.
x12::PartOutcome FormHandler(x12::DispatchContext& part);

}  // namespace ardentix::printing

#endif  // ARDENTIX_PRINTING_REGISTER_H_
