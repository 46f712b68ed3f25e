/*
 * Writes a report of a segment list as text, HTML, RTF or PDF. FormatReport first resolves the
 * format, asking through the format dialog when none is given, and the file, through a save
 * chooser; it asks only when interactive. Text formats are built in memory by BuildReportText and
 * written with WriteFileReplacing. PDF is streamed through a PdfWriter into a scratch file that is
 * renamed over the target. Bodies come from ReportBody callbacks given a ReportTarget, and the
 * report kind decides whether a listing body precedes the segments.
 */
#include "viewer/report_format.h"

#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "export/format_choice.h"
#include "viewer/segment_lines.h"

namespace ardentix::viewer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCrLf = "\r\n";

struct FormatInfo {
  std::string_view dialog_title;
  std::string_view proposed_name;
  std::string_view mask;
};

// Text is the fallback after the switch, so any value not named by a case gets the text title,
// name and mask.
FormatInfo InfoOf(ReportFormat format) {
  switch (format) {
    case ReportFormat::kHtml:
      return {"Formatting to HTML", "format.htm", "*.htm"};
    case ReportFormat::kRtf:
      return {"Formatting to RTF", "format.rtf", "*.rtf"};
    case ReportFormat::kPdf:
      return {"Formatting to PDF", "format.pdf", "*.pdf"};
    case ReportFormat::kText:
      break;
  }
  return {"Formatting to Text", "format.txt", "*.txt"};
}

// These are the codes the format dialog writes into `code`. Anything else, including an empty
// code, yields no format and FormatReport stops.
std::optional<ReportFormat> FormatOfCode(std::string_view code) {
  if (code == "A") return ReportFormat::kText;
  if (code == "B") return ReportFormat::kHtml;
  if (code == "C") return ReportFormat::kRtf;
  if (code == "D") return ReportFormat::kPdf;
  return std::nullopt;
}

// Whether the kind's listing goes into a report of this format.
bool HasListing(ReportKind kind, ReportFormat format) {
  // Claims get a listing in every format, and claim status only in text and HTML. Every other kind
  // never gets one.
  if (kind == ReportKind::kClaims) return true;
  if (kind == ReportKind::kClaimStatus) {
    return format == ReportFormat::kText || format == ReportFormat::kHtml;
  }
  return false;
}

// An empty callback contributes no text.
std::string Body(const ReportBody& body, const ReportTarget& target) {
  return body ? body(target) : std::string();
}

std::string ErrorText(std::string_view what, int error, const fs::path& file) {
  // The number is appended at width 2 straight after `what`, followed by a blank and the path.
  return std::string(what) + FormatIntegerWidth(error, 2) + " " + file.string();
}

// Writes a PDF report through a scratch file beside the target. Returns the
// error text, or empty text when the file is in place.
std::string WritePdfReport(const FormatRequest& request, const fs::path& file) {
  // A bare file name has no parent, so the scratch file goes in the current folder. Keeping it
  // beside the target lets the rename replace the target in one step.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  const std::optional<fs::path> scratch =
      MakeScratchFile(folder, "." + file.filename().string() + ".", ".part");
  if (!scratch) return ErrorText("Cfile <ERROR> FC-Open #", errno, file);
  // The guard removes the scratch file on every early return below.
  ScratchFile guard(*scratch);
  PdfWriter writer(request.pdf_clock);
  PdfStatus status = writer.Open(*scratch);
  if (status.ok()) {
    ReportTarget target{x12::DispatchMode::kReportPdf, &writer, request.dates};
    // Bodies write into the writer through target.pdf, and their returned strings are discarded.
    if (HasListing(request.kind, ReportFormat::kPdf)) Body(request.listing, target);
    Body(request.segments, target);
    status = writer.Close();
  }
  if (!status.ok()) {
    // A failure to open reports FC-Open; any other writer failure reports FC-Fwrite. Both carry
    // the writer's error number.
    return ErrorText(status.code == PdfStatus::Code::kOpenFailed ? "Cfile <ERROR> FC-Open #"
                                                                 : "Cfile <ERROR> FC-Fwrite #",
                     status.error_number, file);
  }
  if (std::rename(scratch->c_str(), file.c_str()) != 0) {
    return ErrorText("Cfile <ERROR> FC-Open #", errno, file);
  }
  // After the rename the scratch path names the finished report, so the guard is emptied so that
  // it does not delete it.
  guard = ScratchFile();  // renamed: nothing left to remove
  return {};
}

}  // namespace

ReportBody SegmentListingBody(const x12::SegmentList& list) {
  // The lambda holds `list` by reference, so the list must outlive the returned body.
  return [&list](const ReportTarget& target) {
    return SegmentListingReport(list, target.mode, target.pdf);
  };
}

std::string BuildReportText(ReportFormat format, const FormatRequest& request) {
  // The date and time both come from one reading of request.generated; request.dates chooses the
  // date style.
  const std::tm moment = LocalMoment(request.generated);
  const std::string date = ReportDateText(moment, request.dates);
  const std::string time = ReportTimeText(moment);
  const ReportTarget target{ModeOfReportFormat(format), nullptr, request.dates};
  const bool listing = HasListing(request.kind, format);
  const std::string rule = std::string(60, '-');
  std::string out;
  switch (format) {
    case ReportFormat::kText:
      out.append("X12 Report").append(kCrLf);
      out.append(rule).append(kCrLf).append(kCrLf);
      // The text layout is a heading, a rule, the listing if any, the segments, a rule, the date
      // and time lines, and a final rule, each line ending in CR LF.
      if (listing) out += Body(request.listing, target);
      out += Body(request.segments, target);
      out.append(rule).append(kCrLf).append(kCrLf);
      out.append("Generated - Date:").append(date).append(kCrLf);
      out.append(" Time:").append(time).append(kCrLf);
      out.append(rule).append(kCrLf).append(kCrLf);
      break;
    case ReportFormat::kHtml:
      for (const char* line : {"<HTML>", "<HEAD>", "<TITLE>X12 Report</TITLE>", "</HEAD>",
                               "<BODY BGCOLOR=\"ffffff\">", "<PRE>"}) {
        out.append(line).append(kCrLf);
      }
      if (listing) out += Body(request.listing, target);
      out += Body(request.segments, target);
      out.append("</PRE><HR>").append(kCrLf);
      out.append("Generated - Date:").append(date).append(kCrLf);
      out.append(" Time:").append(time).append("<BR>").append(kCrLf);
      for (const char* line : {"<HR>", "</BODY>", "</HTML>"}) out.append(line).append(kCrLf);
      break;
    case ReportFormat::kRtf:
      out +=
          "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f20\\froman emperorPS;}"
          "{Fsl240\\f5\\fmodern elite;}}";
      out.append("\\par X12 Report \\par").append(kCrLf);
      // This "\\par" has no CR LF, so the first body text follows it directly.
      out += "\\par";
      if (listing) out += Body(request.listing, target);
      out += Body(request.segments, target);
      out.append("\\par").append(kCrLf);
      out.append("Generated - Date:").append(date).append(kCrLf);
      out.append(" Time:").append(time).append(kCrLf);
      out.append("\\par").append(kCrLf).append("\\par").append(kCrLf);
      out.append("}").append(kCrLf);
      break;
    case ReportFormat::kPdf:
      // PDF is never built here; WritePdfReport writes it, and this path returns empty text.
      break;
  }
  return out;
}

FormatResult FormatReport(ui::Ui& ui, const FormatRequest& request) {
  FormatResult result;
  // Interactive needs both an attended mode and an attended ui. Otherwise a missing format or file
  // returns at once with nothing written.
  const bool interactive = !x12::IsUnattendedMode(request.mode) && !ui.unattended();
  result.format = request.format;
  if (!result.format) {
    if (!interactive) return result;
    std::string code;
    auto choice = BuildFormatDialog(1, request.dialog_folder, &code);
    ui.RunModal(*choice);
    result.format = FormatOfCode(code);
    if (!result.format) return result;
  }
  const ReportFormat format = *result.format;
  fs::path file = request.file;
  if (file.empty()) {
    if (!interactive) return result;
    const FormatInfo info = InfoOf(format);
    ui::FileChooserSpec chooser;
    chooser.title = std::string(info.dialog_title);
    chooser.folder = request.dialog_folder;
    chooser.default_name = std::string(info.proposed_name);
    chooser.masks = {std::string(info.mask), "*.*"};
    chooser.save = true;
    const std::optional<std::string> chosen = ui.ChooseFile(chooser);
    // A cancelled chooser or an all-blank name stops without writing.
    if (!chosen || TrimBlanks(*chosen).empty()) return result;
    file = *chosen;
  }
  result.file = file;

  std::string error;
  {
    // The meter lives only inside this block, so it is gone before the result is returned or a
    // viewer opens.
    std::unique_ptr<ui::MeterView> meter;
    if (interactive) meter = ui.ShowMeter("Formatting File", "Please Wait..");
    if (format == ReportFormat::kPdf) {
      error = WritePdfReport(request, file);
    } else if (!WriteFileReplacing(file, BuildReportText(format, request))) {
      // errno is read straight after the failed write. Every text write failure is reported as
      // FC-Open.
      error = ErrorText("Cfile <ERROR> FC-Open #", errno, file);
    }
  }
  if (!error.empty()) {
    result.status = FormatResult::Status::kFailed;
    result.text = std::move(error);
    return result;
  }
  result.status = FormatResult::Status::kWritten;
  result.text = "Format File " + file.string() + " Complete";
  // Only text results end in CR LF.
  if (format == ReportFormat::kText) result.text += kCrLf;
  // open_viewer has no effect on unattended runs.
  if (request.open_viewer && interactive) OpenReport(ui, file, format);
  return result;
}

bool OpenReport(ui::Ui& ui, const fs::path& file, ReportFormat format) {
  if (ui.unattended()) return false;
  // Text goes to an editor, HTML to a browser, and RTF and PDF to a viewer. If the launch fails,
  // the person is told the file is ready and false is returned.
  const ui::LaunchKind kind = format == ReportFormat::kText   ? ui::LaunchKind::kEditor
                              : format == ReportFormat::kHtml ? ui::LaunchKind::kBrowser
                                                              : ui::LaunchKind::kViewer;
  if (ui.Launch(kind, file.string())) return true;
  ui.Message(file.string() + " is Ready.", "Format");
  return false;
}

}  // namespace ardentix::viewer
