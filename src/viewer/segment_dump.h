// The segment dump: the file behind a segment listing printed as lines of
// at most 80 characters, one segment after the other, with the error notes
// of the list under their segments. "Print" in the segment listing asks
// "Send to:" (Printer, File, Clipboard, Cancel) and delivers the dump there.
//
// The body is made from the file's bytes, not from the records: CR (unless
// CR is the terminator) and LF are dropped, tested after the terminator so
// a file whose terminator is LF dumps one segment per line; a terminator
// ends its line (and is kept, unless it is CR or LF); a line also ends after
// 80 characters, the dropped ones counted. Line k is written "    > " + text for k up to 3,
// and k - 3 + "> " + text after. The segment a line belongs to is found by
// its terminators, and matched to the list's record at that file position,
// so a listing of one set of a file shows that set's notes: the line that
// begins a segment carries "*" for a segment note and "*" for an element
// note, and the line that ends it is followed by
//   10 blanks "- Segment Error : " note  /  15 blanks "- Element Error : " note.
//
// Printed pages hold rows of 66 to the page and columns of 80 to the line:
// a header on rows 0 to 4 (title, page, file, print time and date, a rule of
// "="), the body from row 7, a rule of "-" under every line that ends a
// segment, and at row 55 and 56 the closing rule and "Continued on next
// page." or "End of X12 File Printing.". Files and the clipboard get the
// body lines alone, each followed by CR LF.
#ifndef ARDENTIX_VIEWER_SEGMENT_DUMP_H_
#define ARDENTIX_VIEWER_SEGMENT_DUMP_H_

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "viewer/report_text.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

struct DumpLine {
  std::string text;
  bool rule_after = false;  // the line ends a segment: printers rule under it
};
std::vector<DumpLine> DumpLines(std::string_view file_bytes, char terminator,
                                const x12::SegmentList& list);
// The body as a file and the clipboard get it: every line and CR LF.
std::string DumpText(const std::vector<DumpLine>& lines);

// A page of text at rows and columns of a 66-row, 80-column grid.
struct PrintText {
  int row = 0;
  int column = 0;
  std::string text;
};
struct PrintPage {
  std::vector<PrintText> texts;
};
struct PrintJob {
  std::string title;  // the print preview's title
  int rows = 66;      // rows per page height
  int columns = 80;   // columns per page width
  std::vector<PrintPage> pages;
};
// Shows a job in the print preview. Returns false when there is no printer
// (or it reports no resolution): the dump then ends without output. Without
// one the dump goes to the ui's own print preview.
using PagePrinter = std::function<bool(const PrintJob& job)>;
// The dump's pages as a print job of the ui (the grid of 66 rows by 80
// columns, the text in "Courier New" sized to the grid).
ui::PrintJob UiPrintJob(const PrintJob& job);

std::vector<PrintPage> DumpPages(const std::vector<DumpLine>& lines, std::string_view file_name,
                                 std::string_view print_date, std::string_view print_time);

// "Send to:" with "printer", "file", "clipboard" and "cancel".
enum class SendTo { kCancel, kPrinter, kFile, kClipboard };
std::unique_ptr<ui::Dialog> BuildSendToDialog(SendTo* choice);
SendTo AskSendTo(ui::Ui& ui);

struct DumpRequest {
  std::string file_name;  // the file dumped, read whole
  const x12::SegmentList* list = nullptr;
  char terminator = '~';
  std::string dialog_folder;  // where "Destination File" starts
  std::time_t now = 0;        // print date and time
  DateStyle dates = DateStyle::kMonthDayYear;
  PagePrinter printer;  // empty: the ui's print preview
};
// Asks where to, then prints, saves or copies the dump. A file that cannot
// be read gives an empty body; a destination that cannot be written is
// reported ("Cfile <ERROR> FC-Open #" and the error number).
void RunSegmentDump(ui::Ui& ui, const DumpRequest& request);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_SEGMENT_DUMP_H_
