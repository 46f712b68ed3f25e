// `ClaimListing`: the handler of 837 parts. In a viewing run it shows the
// listing window; in the report modes it returns (or draws) the readable
// report of every claim (claims_report.h).
//
// The listing window "View X12 " + type + " Version " + version: the list
// "claims" (one column titled "Claim", one row per claim; rows in
// claim_listing_rows.h), the total line "summary" under it, and the
// buttons:
//   "Select"        the " Claim Data " window of the selected claim (also a
//                   double click on a row);
//   "Print"         the rows as a listing under the window title;
//   "Load 997/999"  the chooser "Select 997 File", then acknowledgment
//                   matching (ack_matching.h): the notes go into the part's
//                   records, the rows show each claim's first note and the
//                   total line the acknowledgment's verdict; a file without
//                   the part's group gives "The 997/999 for batch " +
//                   control number + " was not found in this file.";
//   "View Data"     the segment listing of the part;
//   "Search"        the window "Search" (one 40-character field holding the
//                   last search text, "Find"), then the next row containing
//                   the text, or the message text + " Not Found";
//   "Export"        the export dialog over the part;
//   "CMS-1500"      (professional claims only) the claim form of every claim;
//   "Format"        the report formatter over the listing;
//   "Create 276"    276 status requests for every claim (claim_files.h);
//   "Exit".
// Buttons whose action is not plugged in (claim_actions.h) are disabled.
#ifndef ARDENTIX_CLAIMS_CLAIM_LISTING_H_
#define ARDENTIX_CLAIMS_CLAIM_LISTING_H_

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "claims/claim_actions.h"
#include "claims/claim_listing_rows.h"
#include "claims/claim_report.h"
#include "print/pdf_writer.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "x12/dispatch.h"

namespace ardentix::claims {

// What the handler needs besides the part.
struct ClaimListingEnv {
  ui::Ui& ui;
  std::filesystem::path working_folder;  // relative names, IC files (empty: current folder)
  std::string ini_text;                  // the bytes of qv.ini
  ClaimActions actions;
  int view_flag = 0;  // the dispatcher's view flag (0: a plain viewing run)
  // Mode 103: the open PDF document the claims are drawn into (not needed
  // with IC).
  PdfWriter* pdf_document = nullptr;
  PdfClock pdf_clock = LocalPdfDateTime;  // creation date of IC files
};

struct ClaimListingOutcome {
  bool handled = true;  // false: a mode this handler leaves to others (104 and above)
  std::string text;     // the report text (modes 100 to 102)
  bool failed = false;
  std::string reason;
  std::vector<std::string> log_lines;
  std::vector<std::filesystem::path> written;
};

// The 837 handler: modes below 100 show the listing window (and return
// empty text); 100 to 103 produce the claims report; other modes are not
// handled here. IC in PARSEOPTIONS makes mode 103 write a PDF per claim
// into DESTINATIONFOLDER (or the working folder). In the report modes the
// part's claim units are renumbered in place to follow its index when they
// do not (the whole file of several sets, see claim_report.h).
ClaimListingOutcome ClaimListing(x12::DispatchContext& part, const ClaimListingEnv& env);

// The state of one listing window.
struct ClaimListingState {
  const ClaimListingEnv& env;
  x12::DispatchContext& part;
  ClaimReport& report;
  ListingRows rows;
  std::string last_search;
};

std::string ClaimListingTitle(const x12::DispatchContext& part);

// Builds the window over `state` (which must outlive it).
std::unique_ptr<ui::Dialog> BuildClaimListingWindow(ClaimListingState& state);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_LISTING_H_
