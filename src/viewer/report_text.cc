/*
 * Implements the mapping between report formats and modes 100 to 103, the HTML and RTF escaping,
 * the per-mode line writer and the date and time texts. AppendReportLine chooses the escaping by
 * mode and then adds ReportLineEnd's terminator. The Escape functions are thin wrappers that run
 * the Append functions over a fresh string.
 */
#include "viewer/report_text.h"

#include "common/number.h"

namespace ardentix::viewer {

namespace {

// Pads to two digits, so 5 becomes "05" and 12 stays "12". Longer numbers are returned whole.
std::string Two(int n) {
  std::string s = FormatInteger(n);
  return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::optional<ReportFormat> ReportFormatOfMode(x12::DispatchMode mode) {
  switch (mode) {
    case x12::DispatchMode::kReportText:
      return ReportFormat::kText;
    case x12::DispatchMode::kReportHtml:
      return ReportFormat::kHtml;
    case x12::DispatchMode::kReportRtf:
      return ReportFormat::kRtf;
    case x12::DispatchMode::kReportPdf:
      return ReportFormat::kPdf;
    default:
      return std::nullopt;
  }
}

x12::DispatchMode ModeOfReportFormat(ReportFormat format) {
  switch (format) {
    case ReportFormat::kHtml:
      return x12::DispatchMode::kReportHtml;
    case ReportFormat::kRtf:
      return x12::DispatchMode::kReportRtf;
    case ReportFormat::kPdf:
      return x12::DispatchMode::kReportPdf;
    case ReportFormat::kText:
      break;
  }
  // Text leaves the switch and reaches this return, so every enumerator maps to a mode.
  return x12::DispatchMode::kReportText;
}

void AppendEscapedHtml(std::string& out, std::string_view data) {
  // Runs without a character to escape are copied whole.
  std::size_t from = 0;
  while (from < data.size()) {
    // For "a<b", the first pass copies "a" and appends "&lt;", and the next pass copies "b".
    const std::size_t at = data.find_first_of("&<>", from);
    const std::size_t run_end = at == std::string_view::npos ? data.size() : at;
    out.append(data, from, run_end - from);
    if (at == std::string_view::npos) break;
    out += data[at] == '&' ? "&amp;" : data[at] == '<' ? "&lt;" : "&gt;";
    from = at + 1;
  }
}

std::string EscapeHtml(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  AppendEscapedHtml(out, data);
  return out;
}

void AppendEscapedRtf(std::string& out, std::string_view data) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (const char c : data) {
    // Converting to unsigned char makes bytes from 0x80 up compare as 128 to 255 rather than as
    // negatives.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += c;
    } else if (byte < 32 || byte >= 0x80) {
      out += "\\'";
      // For 0xC9 the high four bits pick 'c' and the low four pick '9', giving \'c9.
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

std::string EscapeRtf(std::string_view data) {
  std::string out;
  out.reserve(data.size());
  AppendEscapedRtf(out, data);
  return out;
}

std::string_view ReportLineEnd(x12::DispatchMode mode) {
  switch (mode) {
    case x12::DispatchMode::kReportText:
      return "\r\n";
    case x12::DispatchMode::kReportHtml:
      return "<BR>";
    case x12::DispatchMode::kReportRtf:
      return "\\par \r\n";
    default:
      return {};
  }
}

void AppendReportLine(std::string& out, std::string_view data, x12::DispatchMode mode) {
  switch (mode) {
    case x12::DispatchMode::kReportText:
      out += data;
      break;
    case x12::DispatchMode::kReportHtml:
      AppendEscapedHtml(out, data);
      break;
    case x12::DispatchMode::kReportRtf:
      AppendEscapedRtf(out, data);
      break;
    default:
      // PDF and all other modes return here, so not even a line end is appended.
      return;
  }
  out += ReportLineEnd(mode);
}

std::string ReportDateText(const std::tm& moment, DateStyle style) {
  if (style == DateStyle::kYearMonthDay) {
    return FormatInteger(moment.tm_year + 1900) + "/" + Two(moment.tm_mon + 1) + "/" +
           Two(moment.tm_mday);
  }
  // The short style keeps the year modulo 100, so 2012 gives "12", and Two turns 2005 into "05".
  return Two(moment.tm_mon + 1) + "/" + Two(moment.tm_mday) + "/" +
         Two((moment.tm_year + 1900) % 100);
}

std::string ReportTimeText(const std::tm& moment) {
  return Two(moment.tm_hour) + ":" + Two(moment.tm_min) + ":" + Two(moment.tm_sec);
}

std::tm LocalMoment(std::time_t t) {
  std::tm tm{};
  // localtime_r follows the TZ setting in effect, which is why the tests set UTC.
  localtime_r(&t, &tm);
  return tm;
}

}  // namespace ardentix::viewer
