// The claim file operations of the listing and the claim window: one claim
// written as a new 837 file ("Create 837"), and 276 status requests for one
// claim or for every claim ("Create 276"). The X12 text itself comes from
// the caller (the X12 creation); these operations name, ask and write.
//
//   CreateClaim837        the save dialog "Create a 837 Claims File"
//                         proposes CLAIMID + ".837" ("claims.837" without
//                         one), starting in the dialog folder; an existing
//                         file is replaced only after name + " already
//                         exists. Overwrite it?" ("Overwite File?") is
//                         answered Yes.
//   CreateStatusRequests  claim 0: after asking once "Overwrite any existing
//                         files?" ("Overwite Files?"), CLAIMID + ".276"
//                         ("claimstatus.276") of every claim in the working
//                         folder, each written when it does not exist or
//                         the answer was Yes; a claim number: that claim
//                         through the save dialog "Create a 276 Claims
//                         File" with the single overwrite question.
// Names from claim data follow the file-name rule of claim_file_name.h
// (a name used twice in one run gets "_2"). Files are written whole through
// a scratch file and a rename; a failed write is shown as "Cfile <ERROR>
// FC-Write #" + the error number + the file name.
#ifndef ARDENTIX_CLAIMS_CLAIM_FILES_H_
#define ARDENTIX_CLAIMS_CLAIM_FILES_H_

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "claims/claim_actions.h"
#include "claims/claim_report.h"
#include "ui/ui.h"
#include "x12/dispatch.h"

namespace ardentix::claims {

struct ClaimFileRequest {
  ui::Ui& ui;
  x12::DispatchContext& part;
  ClaimReport& report;
  std::filesystem::path working_folder;  // empty: the current folder
};

// The files written (none when cancelled, refused or failed).
std::vector<std::filesystem::path> CreateClaim837(const ClaimFileRequest& request,
                                                  std::size_t claim,
                                                  const ClaimActions::ClaimText& text);
std::vector<std::filesystem::path> CreateStatusRequests(const ClaimFileRequest& request,
                                                        std::size_t claim,
                                                        const ClaimActions::ClaimText& text);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_FILES_H_
