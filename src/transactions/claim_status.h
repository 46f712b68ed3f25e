// The claim status handler (277 parts): the status listing, the
// " Response Data " detail of one claim, the report text of the report
// modes, loading an acknowledgment onto the listing, the windows, and the
// handler that picks among them by dispatch mode.
//
// Rows (one per claim unit, shown as the number padded to five characters,
// a blank and the text):
//  - with "[X12837VIEWER]" field lines (viewer requests 100 and 101: names
//    and widths): each field's value cut or padded to its width and a blank
//    (a width of 0: the value and a blank);
//  - otherwise SUBLNAME, SUBFNAME (each and a blank), SUBMI and "." when
//    there is one, blanks up to 32 characters, CLAIMTOTALAMOUNT, blanks up to
//    42, CLAIMID; a claim without a subscriber name shows the patient's name
//    in the same way padded to 32; without either " Health Level Error".
//  - a part without subscriber levels lists "No Response Detected".
//
// Detail: with "[X12837SCREEN]" field lines (requests 104 to 107: name,
// width, row, column) 64 lines laid out from them; otherwise the fixed
// layout of subscriber, patient, check, status, trace, dates and service
// lines, each line only when its value is present.
//
// Modes (ClaimStatusHandler):
//  - 100-103: for every claim its row as a heading ("<H3>" ... "</H3>" in
//    HTML, a line of its own in text and RTF), its detail, and a rule
//    ("<HR>" in HTML, an empty line in text and RTF); in PDF a page per
//    claim with "Claim # :" + number at the top and the detail below.
//  - 109: the export engine with the 277 family.
//  - any other mode below 100: the listing window "View X12 277" with
//    "Exit", "Select", "Print" ("X12 277 Batch Listing"), "View Data",
//    "Export", "Format" and "Load 997/999", the label "997 Not Loaded"
//    under the list until an acknowledgment is loaded; "Select" opens
//    " Response Data " with "Exit" and "Print" ("X12 277 Response Data").
#ifndef ARDENTIX_TRANSACTIONS_CLAIM_STATUS_H_
#define ARDENTIX_TRANSACTIONS_CLAIM_STATUS_H_

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "transactions/acknowledgment_data.h"
#include "transactions/claim_status_lookup.h"
#include "transactions/status_handler.h"
#include "ui/dialog.h"

namespace ardentix::transactions {

inline constexpr std::string_view kAckNotLoaded = "997 Not Loaded";

// The row text of claim c (without its number).
std::string StatusRowText(const StatusLookup& lookup, std::size_t c, const FieldLists* lists);
// The rows as the listing shows them.
std::vector<std::string> StatusRows(const StatusLookup& lookup, const FieldLists* lists);
std::vector<std::string> StatusDetailLines(const StatusLookup& lookup, std::size_t c,
                                           const FieldLists* lists);

HandlerResult StatusReport(const StatusLookup& lookup, ReportForm form, PdfWriter* pdf,
                           const FieldLists* lists);

// Loads the acknowledgment file `file` (its read failures shown on `ui`
// when given) and applies it to `part` (notes on its records). Returns the
// match; a file that cannot be loaded gives a match that was not found,
// with the loader's reason as summary.
AckMatch LoadAcknowledgmentOnto(x12::SegmentList& part, const std::filesystem::path& file,
                                ui::Ui* ui = nullptr);

// The windows, as dialog models over `lookup` and `input` (which must
// outlive them).
std::unique_ptr<ui::Dialog> BuildStatusDetailWindow(const StatusLookup& lookup, std::size_t c,
                                                    const HandlerInput& input);
std::unique_ptr<ui::Dialog> BuildStatusListingWindow(const StatusLookup& lookup,
                                                     const HandlerInput& input);

HandlerResult ClaimStatusHandler(const HandlerInput& input);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_CLAIM_STATUS_H_
