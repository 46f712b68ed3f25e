// Report text of the eligibility, claim status and acknowledgment handlers
// in the four report forms.
//
//  - Text: each line followed by CR LF.
//  - HTML: each line followed by "<BR>"; "&", "<" and ">" of the data are
//    written as entities, so a value can never open a tag.
//  - RTF: each line followed by "\par" and CR LF; "\", "{" and "}" of the
//    data are escaped with a backslash, control bytes and bytes from 0x80 up
//    written as \'hh.
// The escaping is the viewer's (viewer/report_text.h); the line ends are
// these handlers' own (the segment listing ends its RTF lines "\par ").
//  - PDF: lines are drawn into the open document with the report-lines
//    layout (x 20, 12 points apart, a new page before y 40).
// Markup a handler writes itself (a heading, a rule) goes into the text as it
// stands; only the data lines pass through here.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_REPORT_H_
#define ARDENTIX_TRANSACTIONS_STATUS_REPORT_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "print/pdf_writer.h"
#include "transactions/status_handler.h"

namespace ardentix::transactions {

// Appends one line of data in `form` (Text, HTML or RTF; nothing for PDF).
void AppendReportLine(std::string& out, ReportForm form, std::string_view line);
void AppendReportLines(std::string& out, ReportForm form, std::span<const std::string> lines);

// A page of the PDF report: a new "LETTER" portrait page with `heading` at
// y 750 (nothing when empty) and the lines from `first_y` down, continued on
// new pages from 750.
PdfStatus DrawReportPage(PdfWriter& pdf, std::string_view heading,
                         std::span<const std::string> lines, double first_y = 718);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_REPORT_H_
