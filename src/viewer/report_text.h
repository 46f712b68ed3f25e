// Report text by dispatch mode: how every handler writes its lines in the
// four report modes, the escaping that keeps X12 data inert in HTML and RTF,
// and the date and time texts of reports.
//
//   mode 100 (text): the line, CR LF
//   mode 101 (HTML): the line with "&", "<", ">" escaped, then "<BR>"
//   mode 102 (RTF):  the line with "\", "{", "}" escaped and bytes below 32
//                    and from 0x80 up written as \'hh, then "\par " CR LF
//   mode 103 (PDF):  the lines drawn into the caller's PdfWriter with
//                    PdfReportLines (x 20, from y 750 down, 12 points apart)
//
// Only data goes through the escaping; markup a handler writes around it
// ("<BR>", "<H3>", "\par") goes in as it is. A value such as
// `SMITH & <B>JONES</B> {\b x}` therefore reads the same in the browser as
// in the file and leaves an RTF document's braces balanced.
//
// ReportTarget is what a report body receives: the mode, the open PDF
// document of mode 103 and the date style. The "YYYY/MM/DD" style is the
// report's own parameter; nothing here changes a process-wide date format.
#ifndef ARDENTIX_VIEWER_REPORT_TEXT_H_
#define ARDENTIX_VIEWER_REPORT_TEXT_H_

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "print/pdf_writer.h"
#include "x12/dispatch.h"

namespace ardentix::viewer {

// The four report formats, numbered as the viewer launcher numbers them.
enum class ReportFormat { kText = 1, kHtml = 2, kRtf = 3, kPdf = 4 };

// 100 -> kText ... 103 -> kPdf; nullopt for every other mode.
std::optional<ReportFormat> ReportFormatOfMode(x12::DispatchMode mode);
x12::DispatchMode ModeOfReportFormat(ReportFormat format);

// "&" -> "&amp;", "<" -> "&lt;", ">" -> "&gt;"; every other byte as it is.
std::string EscapeHtml(std::string_view data);
void AppendEscapedHtml(std::string& out, std::string_view data);
// "\" -> "\\", "{" -> "\{", "}" -> "\}", bytes below 32 and from 0x80 up
// -> "\'hh" (two lower-case hex digits); every other byte as it is.
std::string EscapeRtf(std::string_view data);
void AppendEscapedRtf(std::string& out, std::string_view data);

// What ends a line in modes 100 to 102 (CR LF, "<BR>", "\par " CR LF);
// empty for any other mode.
std::string_view ReportLineEnd(x12::DispatchMode mode);
// Appends one line of data escaped for the mode, with its line end. Modes
// other than 100 to 102 append nothing.
void AppendReportLine(std::string& out, std::string_view data, x12::DispatchMode mode);

// Date texts of reports: "MM/DD/YY" (the program's usual style) or
// "YYYY/MM/DD" (the report formatter's).
enum class DateStyle { kMonthDayYear, kYearMonthDay };
std::string ReportDateText(const std::tm& moment, DateStyle style);
// "hh:mm:ss".
std::string ReportTimeText(const std::tm& moment);
// The local time of a clock value.
std::tm LocalMoment(std::time_t t);

// What a report body receives: its mode, the PDF document to draw into in
// mode 103 (nullptr in the other modes) and the style of the dates it shows.
struct ReportTarget {
  x12::DispatchMode mode = x12::DispatchMode::kReportText;
  PdfWriter* pdf = nullptr;
  DateStyle dates = DateStyle::kYearMonthDay;
};

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_REPORT_TEXT_H_
