// The report formatter: the "Format" button of a listing turns the listing
// and its segment listing into a Text, HTML, RTF or PDF file and opens it
// with the user's viewer.
//
// FormatReport(ui, request):
//   1. The format: request.format when given, else the "Select Format"
//      dialog (Text, HTML, RTF, PDF, Cancel) of an interactive run. A run in
//      mode 100 or above, or a ui that shows no windows, chooses nothing and
//      writes nothing unless the format and the file are given.
//   2. The file: request.file when given, else the save dialog
//      "Formatting to Text" ("format.txt"), "... HTML" ("format.htm"),
//      "... RTF" ("format.rtf"), "... PDF" ("format.pdf") in the caller's
//      folder. Cancel or an empty name writes nothing.
//   3. The report is built in memory (a PDF page by page) under the meter
//      "Formatting File" / "Please Wait..", written beside the target and
//      renamed over it: an existing file is replaced whole, a failed write
//      leaves the old file as it was.
//   4. Written: the text "Format File " + file + " Complete" (CR LF after it
//      for Text) and, on a desktop, the file opens in the viewer. Failed: the
//      text "Cfile <ERROR> FC-Open #" / "FC-Fwrite #" + error number + " " +
//      file, status kFailed, and no viewer. Callers show the returned text.
//
// The frame around the bodies:
//   Text  "X12 Report", 60 "-", [listing], segments, 60 "-", "Generated -
//         Date:" date, " Time:" time, 60 "-" (CR LF line ends)
//   HTML  <HTML><HEAD><TITLE>X12 Report</TITLE></HEAD><BODY BGCOLOR="ffffff">
//         <PRE> [listing] segments </PRE><HR> the stamp <HR></BODY></HTML>
//   RTF   the header group, "\par X12 Report \par", "\par", [listing],
//         segments, "\par", the stamp, "\par", "\par", "}"
//   PDF   [listing] and segments drawn into the document; no frame
// The listing body is asked for in Text and HTML for kinds 1 and 2, in RTF
// and PDF for kind 1 only; kind 3 has none. Bodies escape their own data
// (report_text.h). The stamp's date is in request.dates (the formatter's
// "YYYY/MM/DD" by default) and is passed to the bodies: nothing here
// changes a date format for the rest of the run.
#ifndef ARDENTIX_VIEWER_REPORT_FORMAT_H_
#define ARDENTIX_VIEWER_REPORT_FORMAT_H_

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "print/pdf_writer.h"
#include "ui/ui.h"
#include "viewer/report_text.h"
#include "x12/dispatch.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

// Whose listing the report holds.
enum class ReportKind { kClaims = 1, kClaimStatus = 2, kRemittance = 3 };

// A body of a report: its text in modes 100 to 102, or its lines drawn into
// target.pdf in mode 103 (returning empty text).
using ReportBody = std::function<std::string(const ReportTarget& target)>;
// The segment listing of a list as a report body (the list must outlive it).
ReportBody SegmentListingBody(const x12::SegmentList& list);

struct FormatRequest {
  ReportKind kind = ReportKind::kClaims;
  x12::DispatchMode mode = x12::DispatchMode::kView;  // the run's mode
  std::optional<ReportFormat> format;                 // given: no "Select Format"
  std::filesystem::path file;                         // given: no file dialog
  std::string dialog_folder;                          // where the file dialog starts
  ReportBody listing;                                 // the kind's listing (may be empty)
  ReportBody segments;                                // the segment listing
  std::time_t generated = 0;                          // the "Generated" stamp
  DateStyle dates = DateStyle::kYearMonthDay;
  PdfClock pdf_clock = LocalPdfDateTime;  // the PDF's creation date
  bool open_viewer = true;                // open the result on a desktop
};

struct FormatResult {
  enum class Status { kWritten, kNothing, kFailed };
  Status status = Status::kNothing;
  // "Format File ... Complete" (kWritten), the error text (kFailed), or empty.
  std::string text;
  std::filesystem::path file;
  std::optional<ReportFormat> format;
  bool failed() const { return status == Status::kFailed; }
};

FormatResult FormatReport(ui::Ui& ui, const FormatRequest& request);

// The whole text of a Text, HTML or RTF report (empty for PDF).
std::string BuildReportText(ReportFormat format, const FormatRequest& request);

// Opens a written report with the user's program: Text in the editor, HTML
// in the browser, RTF and PDF in the viewer for their type. Never in
// unattended runs. When nothing could be started the message file + " is
// Ready." says where the file is. Returns true when a program started.
bool OpenReport(ui::Ui& ui, const std::filesystem::path& file, ReportFormat format);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_REPORT_FORMAT_H_
