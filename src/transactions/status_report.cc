#include "transactions/status_report.h"

#include "print/pdf_report_lines.h"

namespace ardentix::transactions {

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      default:
        out.push_back(c);
    }
  }
  return out;
}

std::string EscapeRtf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '{' || c == '}') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

void AppendReportLine(std::string& out, ReportForm form, std::string_view line) {
  switch (form) {
    case ReportForm::kText:
      out.append(line).append("\r\n");
      return;
    case ReportForm::kHtml:
      out.append(EscapeHtml(line)).append("<BR>");
      return;
    case ReportForm::kRtf:
      out.append(EscapeRtf(line)).append("\\par\r\n");
      return;
    case ReportForm::kPdf:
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
  if (status.ok() && !heading.empty()) status = page.PlaceAt(heading, kReportTopY);
  if (!status.ok()) return status;
  page.MoveTo(first_y);
  return page.AddLines(lines);
}

}  // namespace ardentix::transactions
