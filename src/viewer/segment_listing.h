// The segment listing: the handler of transaction types without a listing
// of their own, the "View Data" window of every listing, and the segment
// lines of every report.
//
// SegmentListing(ui, request) by dispatch mode:
//   100, 101, 102  the listing as report text (segment_lines.h)
//   103            the listing drawn into request.pdf; empty text
//   any other mode of 100 and above, and every run whose ui is unattended:
//                  empty text, no window
//   the others     the window "View X12 " + file name; empty text when it closes
// The window opens whenever the run is interactive, also over a list of
// merged sets, so "View Data" and "Format" never meet an empty listing.
//
// The window (BuildSegmentListingWindow): the label "view" (first "- ",
// then the view's label), the virtual list "segments" with one line per
// record in the current view (segment_lines.h), the label "header" (count
// and delimiters), and the buttons "change_view" (2, 3, 4, 5, 1, ...),
// "go_to" (window "Go To Segement"), "search" (window "Search"), "select"
// (the segment screen of the current record; so does a double click),
// "print" (the segment dump) and "exit".
#ifndef ARDENTIX_VIEWER_SEGMENT_LISTING_H_
#define ARDENTIX_VIEWER_SEGMENT_LISTING_H_

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "print/pdf_writer.h"
#include "ui/dialog.h"
#include "ui/ui.h"
#include "viewer/report_text.h"
#include "viewer/segment_dump.h"
#include "x12/dispatch.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

struct SegmentListingRequest {
  std::string file_name;  // shown in the title; the segment dump reads it
  const x12::SegmentList* list = nullptr;
  x12::X12Delimiters delimiters;
  x12::DispatchMode mode = x12::DispatchMode::kView;
  PdfWriter* pdf = nullptr;            // the open document of mode 103
  std::string dialog_folder;           // where the dump's "Destination File" starts
  std::function<std::time_t()> clock;  // the dump's print time (empty: the system clock)
  DateStyle dates = DateStyle::kMonthDayYear;
  PagePrinter printer;  // the dump's print preview (empty: no printer)
};

std::string SegmentListing(ui::Ui& ui, const SegmentListingRequest& request);

// The handler for the dispatch table: the part, its delimiters, mode and
// file name from the context; the run's ui, clock and open PDF document
// (mode 103).
x12::PartOutcome SegmentListingHandler(x12::DispatchContext& context);

// Where the window is: current record (1-based), view and label, last search.
struct ListingPosition {
  std::size_t record = 1;
  int view = 2;
  std::string label = "- ";
  std::string search = std::string(40, ' ');
};

// The window as a dialog model over `request` (which must outlive it);
// `position` is updated as the person works.
std::unique_ptr<ui::Dialog> BuildSegmentListingWindow(ui::Ui& ui,
                                                      const SegmentListingRequest& request,
                                                      ListingPosition* position);
void ShowSegmentListing(ui::Ui& ui, const SegmentListingRequest& request);

// The Go To prompt "Go To Segement": the number typed, or nullopt when the
// window closed without "Go To".
std::optional<long long> AskGoTo(ui::Ui& ui, long long current);
// The Search prompt "Search": the text typed (40 characters proposed), or
// nullopt when the window closed without "Find".
std::optional<std::string> AskSearch(ui::Ui& ui, const std::string& previous);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_SEGMENT_LISTING_H_
