// Printed listings and data sheets: text documents laid out on a character
// grid and printed through the ui's print preview (ui/print_job.h).
//
//   ListingPages      any list of lines under a title (portrait: 66 rows by
//                     80 columns, body to row 56; landscape: 92 by 120, body
//                     to row 46), each page opened by the listing header and
//                     closed by "Continued." at the limit + 3, column 60; the
//                     last one by "End of " + title + "." at column 36 when
//                     the end notice is asked.
//   AckSheetPages     the 997 acknowledgement data sheet (header rows 1 to 12
//                     on every page, body from row 17, 29 lines a page).
//   MessageReportPages the 864 report (landscape), paginated so its footer
//                     never overprints the messages.
//   ClaimSheetPages   one section per claim (the remittance "Print All" and
//                     "EOB All"): each claim starts a page and ends with its
//                     end notice; all claims make one job.
//
// PrintListing asks "Send to:" (Printer, File, Clipboard, Cancel) and
// delivers the listing there: the preview, a text file of the lines with
// CR LF (asked with "Destination File", proposing "x12data.txt"), or the
// clipboard. PrintDocument prints a job built above. Where the ui has no
// printer (unattended runs), the job is written as a PDF of the same pages
// in the working folder and its name is shown; nothing below asks the ui
// whether there is a display.
//
// The body start row moves one row lower on each page (row 6 on page 1)
// and stops at row 15, so a listing of any length keeps whole pages.
#ifndef ARDENTIX_PRINTING_LISTINGS_H_
#define ARDENTIX_PRINTING_LISTINGS_H_

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/print_job.h"
#include "ui/ui.h"

namespace ardentix::printing {

enum class Orientation { kPortrait = 1, kLandscape = 2 };

// The date and time the page headers show ("MM/DD/YY", "hh:mm:ss").
struct PrintMoment {
  std::string date;
  std::string time;
};
PrintMoment MomentOf(std::time_t when);

struct ListingSpec {
  std::string title;
  Orientation orientation = Orientation::kPortrait;
  bool end_notice = true;
};

ui::PrintJob ListingPages(const std::vector<std::string>& lines, const ListingSpec& spec,
                          const PrintMoment& moment);

// The 997 data sheet: the eight header values in their row order
// (interchange control number, date-time, code, note, group control number,
// set control number, set acknowledgement code, set error code), the count
// of AK3 records and the body lines.
struct AckSheet {
  std::vector<std::string> header_values;
  std::size_t error_count = 0;
  std::vector<std::string> body;
};
ui::PrintJob AckSheetPages(const AckSheet& sheet, const PrintMoment& moment);

ui::PrintJob MessageReportPages(const std::vector<std::string>& messages,
                                std::string_view file_name, const PrintMoment& moment);

// `title` is "Remittance Data Sheet" (portrait, limit row 64) or "EOB"
// (landscape, limit row 46).
ui::PrintJob ClaimSheetPages(const std::vector<std::vector<std::string>>& claims,
                             const std::string& title, Orientation orientation,
                             const PrintMoment& moment);

// Where a print goes and what it needs.
struct PrintPlace {
  ui::Ui& ui;
  std::filesystem::path working_folder;  // the PDF of a run without a printer
  std::string dialog_folder;             // where the file chooser starts
  std::time_t now = 0;                   // 0: the system clock
};

// "Send to:" and the listing to the place chosen; the notice "Printing " +
// title + " ...." shows before the preview.
void PrintListing(const PrintPlace& place, const std::vector<std::string>& lines,
                  const ListingSpec& spec);
// A built job through the preview (or the PDF fallback), after the notice.
void PrintDocument(const PrintPlace& place, const ui::PrintJob& job, std::string_view notice,
                   std::string_view notice_title);

// The 997 data sheet of `file_name` (which must exist), the 864 report, and
// the remittance sheets, each with its notice.
void PrintAckSheet(const PrintPlace& place, std::string_view file_name, const AckSheet& sheet);
void PrintMessageReport(const PrintPlace& place, std::string_view file_name,
                        const std::vector<std::string>& messages);
void PrintClaimSheets(const PrintPlace& place, const std::vector<std::vector<std::string>>& claims,
                      bool data_sheet);

// The job as a PDF: each page of the grid drawn on a letter page in Courier
// (lines as thin strokes). Returns an empty text or the reason it failed.
std::string WriteJobPdf(const ui::PrintJob& job, const std::filesystem::path& file);

}  // namespace ardentix::printing

#endif  // ARDENTIX_PRINTING_LISTINGS_H_
