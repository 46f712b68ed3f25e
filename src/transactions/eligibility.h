// The eligibility handler (270 and 271 parts): the listing of subscribers,
// the " Eligibility Data " detail of one subscriber, the report text of the
// report modes, the listing and detail windows, and the handler that picks
// among them by dispatch mode.
//
// Rows: one per subscriber level, "1 SMITH Q. JOHN" (number, blank, last
// name, middle initial with ". ", first name). Without subscribers a 270
// lists "No Requests Detected"; a 271 (a rejected inquiry) lists
// "  Reject Reason = " + AAA03 and, below it, four blanks and the reason in
// words, or "  Reject Reason Code Blank " and an empty row.
//
// Modes (EligibilityHandler):
//  - 100-103: the report: per subscriber its row and its detail (in mode
//    103 a page per subscriber with "Claim # :" + number at the top); a part
//    without subscribers reports its rows and the part's own values once.
//    Modes 100 and 102 report as 101 does, in their own form; no window.
//  - 109: the export engine with the 271 family; a 270 has no export and
//    fails with a note saying so.
//  - 110, 111: the note "270 or 271 cannot be created from a 835."; nothing
//    is written and the run counts as failed.
//  - any other mode below 100: the listing window ("View X12 " + type) with
//    "Exit", "Select", "View Data" and "Export"; "Select" (or a double
//    click) opens the detail window " Eligibility Data " with "Exit" and
//    "Print" (printed as "Eligibility").
#ifndef ARDENTIX_TRANSACTIONS_ELIGIBILITY_H_
#define ARDENTIX_TRANSACTIONS_ELIGIBILITY_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "transactions/eligibility_lookup.h"
#include "transactions/status_handler.h"
#include "ui/dialog.h"

namespace ardentix::transactions {

// The subscriber's name as the rows show it.
std::string EligibilityName(const EligibilityLookup& lookup, std::size_t c);
// The rows as the listing shows them. `type` is "270" or "271".
std::vector<std::string> EligibilityRows(const EligibilityLookup& lookup, std::string_view type);
// The detail of subscriber c (0: a part without subscribers, whose detail
// holds the part's own values), each line only when its value is present,
// groups separated by one empty line.
std::vector<std::string> EligibilityDetailLines(const EligibilityLookup& lookup, std::size_t c,
                                                std::string_view type);

// The report of a part in a report form; in PDF form drawn into `pdf` and
// the "Claim # :" headings returned as text.
HandlerResult EligibilityReport(const EligibilityLookup& lookup, std::string_view type,
                                ReportForm form, PdfWriter* pdf);

// The windows, as dialog models over `lookup` and `input` (which must
// outlive them).
std::unique_ptr<ui::Dialog> BuildEligibilityDetailWindow(const EligibilityLookup& lookup,
                                                         std::size_t c, std::string_view type,
                                                         const WindowActions& actions);
std::unique_ptr<ui::Dialog> BuildEligibilityListingWindow(const EligibilityLookup& lookup,
                                                          const HandlerInput& input);

// The handler: what a 270 or 271 part gives in `input.mode`.
HandlerResult EligibilityHandler(const HandlerInput& input);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_ELIGIBILITY_H_
