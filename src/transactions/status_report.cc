/*
 * Writes the data lines of the status handlers' reports. For text, HTML and RTF each line is
 * appended to a string with its escaping and line end; for PDF the lines are drawn onto a fresh
 * page of an open document.
 */
#include "transactions/status_report.h"

#include "print/pdf_report_lines.h"
#include "viewer/report_text.h"

namespace ardentix::transactions {

void AppendReportLine(std::string& out, ReportForm form, std::string_view line) {
  switch (form) {
    case ReportForm::kText:
      out.append(line).append("\r\n");
      return;
    case ReportForm::kHtml:
      viewer::AppendEscapedHtml(out, line);
      out.append("<BR>");
      return;
    case ReportForm::kRtf:
      viewer::AppendEscapedRtf(out, line);
      out.append("\\par\r\n");
      return;
    case ReportForm::kPdf:
      // A PDF line adds nothing here; PDF lines reach the page only through DrawReportPage.
      return;
  }
}

void AppendReportLines(std::string& out, ReportForm form, std::span<const std::string> lines) {
  for (const std::string& line : lines) AppendReportLine(out, form, line);
}

PdfStatus DrawReportPage(PdfWriter& pdf, std::string_view heading,
                         std::span<const std::string> lines, double first_y) {
  PdfReportLines page(pdf);
  PdfStatus status = page.StartPage();
  // When the page fails to start, the heading is skipped; an empty heading is skipped too. Any
  // failure so far returns before any line is drawn.
  if (status.ok() && !heading.empty()) status = page.PlaceAt(heading, kReportTopY);
  if (!status.ok()) return status;
  // The lines start at first_y whether or not a heading was placed.
  page.MoveTo(first_y);
  return page.AddLines(lines);
}

}  // namespace ardentix::transactions
