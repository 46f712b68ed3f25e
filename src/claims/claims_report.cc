/*
 * Produces the claims report of every claim of a part in the mode the request names. The text,
 * HTML and RTF modes share FramedText, which wraps each claim's text in one TextFrame while
 * TextOut either sends pieces to the caller's sink or sizes the in-memory string. PDF mode either
 * draws every claim into the caller's open document or, with individual claims, writes one file
 * per claim through WriteClaimPdf, which draws into a scratch file and renames it into place.
 * Every path records only the first failure in the result; any mode not handled returns an empty,
 * unfailed result.
 */
#include "claims/claims_report.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <system_error>

#include "claims/claim_file_name.h"
#include "common/files.h"
#include "common/number.h"
#include "common/text.h"

namespace ardentix::claims {

namespace fs = std::filesystem;

namespace {

std::string FileError(std::string_view what, int error, const fs::path& file) {
  // The reason is made of the label, the error number at width 2, a blank and the path.
  return std::string(what) + FormatIntegerWidth(error, 2) + " " + file.string();
}

// One claim into a PDF file of its own: drawn into a scratch file beside the
// target, renamed over it when the document closed cleanly.
bool WriteClaimPdf(ClaimReport& report, std::size_t claim, const fs::path& target,
                   const PdfClock& clock, std::string& reason) {
  // A bare file name has no parent path, so the scratch file goes into the current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // For the target "A1.pdf" the scratch prefix is ".A1.pdf.", which keeps the scratch file in the
  // same folder as the target so the final rename stays within one folder.
  auto scratch = MakeScratchFile(folder, "." + target.filename().string() + ".");
  if (!scratch) {
    reason = FileError("Cfile <ERROR> FC-Open #", errno, target);
    return false;
  }
  PdfWriter writer(clock);
  PdfStatus status = writer.Open(*scratch);
  if (status.ok()) status = report.DrawPdf(claim, writer);
  // The writer is closed whenever it is open, even after a failed draw; its status counts only if
  // nothing failed before, so the first error is the one reported.
  const PdfStatus closed = writer.is_open() ? writer.Close() : PdfStatus::Ok();
  if (status.ok()) status = closed;
  // The rename runs only after a clean close, so the target is never replaced by a partial
  // document.
  if (status.ok() && std::rename(scratch->c_str(), target.c_str()) != 0) {
    status = {PdfStatus::Code::kWriteFailed, errno, "rename failed"};
  }
  if (!status.ok()) {
    std::error_code ec;
    // The scratch file is removed on any failure; the error_code overload keeps a failed removal
    // from throwing and from replacing the reason.
    fs::remove(*scratch, ec);
    // Only kOpenFailed gets the FC-Open label; every other failure, the rename included, is
    // reported as FC-Write.
    reason = FileError(status.code == PdfStatus::Code::kOpenFailed ? "Cfile <ERROR> FC-Open #"
                                                                   : "Cfile <ERROR> FC-Write #",
                       status.error_number, target);
    return false;
  }
  return true;
}

void IndividualPdfs(ClaimReport& report, const ClaimsReportRequest& request,
                    ClaimsReportResult& result) {
  const std::string_view destination = TrimBlanks(request.destination_folder);
  // The destination is used only when, after trimming, it is non-empty and an existing folder;
  // otherwise the files go to the working folder.
  const fs::path folder = !destination.empty() && FolderExists(fs::path(destination))
                              ? fs::path(destination)
                              : request.working_folder;
  ClaimFileNames names;
  std::string log_line;
  ClaimValues& v = report.values();
  for (std::size_t c = 1; c <= report.ClaimCount(); ++c) {
    // Selects claim c so that v("CLAIMID") reads that claim's identifier.
    v.Select(c, 1);
    const std::string name =
        names.Next(v("CLAIMID"), "Claim" + std::to_string(c), ".pdf", &log_line);
    // A log line is kept whenever Next left a note about a repeated name.
    if (!log_line.empty()) result.log_lines.push_back(log_line);
    const fs::path target = folder / name;
    std::string reason;
    if (WriteClaimPdf(report, c, target, request.clock, reason)) {
      result.written.push_back(target);
    } else if (!result.failed) {
      result.failed = true;
      result.reason = reason;
    }
  }
}

// Where the text of a text mode goes: the result's text, or the caller's
// sink in pieces.
class TextOut {
 public:
  // out_ refers to result.text, so whatever FramedText appends is what this class measures,
  // flushes or reserves for.
  TextOut(const ClaimsReportRequest& request, ClaimsReportResult& result, std::size_t count)
      : sink_(request.sink), result_(result), out_(result.text), count_(count) {}
  // After claim `done`: hands a full piece to the sink, or, building in
  // memory, takes room for every claim once the first ones show their
  // size, so a large report is not copied again and again as it grows.
  void ClaimDone(std::size_t done) {
    constexpr std::size_t kPiece = 1 << 20;
    constexpr std::size_t kSample = 64;
    if (sink_) {
      if (out_.size() >= kPiece) Flush();
    } else if (done == kSample && count_ > kSample) {
      // For example, 64 claims totalling 640000 bytes give 10001 per claim; with 1000 claims the
      // reserve is 10001000 + 1250125 = 11251125 bytes, about one eighth over the estimate.
      const std::size_t per_claim = out_.size() / done + 1;
      out_.reserve(per_claim * count_ + per_claim * count_ / 8);
    }
  }
  // Hands the remainder, which is below a full piece, to the sink; without a sink the text simply
  // stays in the result.
  void Finish() {
    if (sink_) Flush();
  }
  bool ok() const { return !result_.failed; }

 private:
  void Flush() {
    // Once the report has failed, the sink is not called again, but the buffer is still cleared so
    // memory does not grow.
    if (!out_.empty() && !result_.failed && !sink_(out_)) {
      result_.failed = true;
      result_.reason = "the report text could not be written";
    }
    out_.clear();
  }
  // A reference to the request's function; the request must outlive this object.
  const std::function<bool(std::string_view)>& sink_;
  ClaimsReportResult& result_;
  std::string& out_;
  std::size_t count_;
};

// The frame of the text forms around the claims' own text.
struct TextFrame {
  ReportFormat format;
  std::string_view heading;       // once, before the first claim
  std::string_view number_open;   // before the claim number
  std::string_view number_close;  // after the claim number
  std::string_view claim_close;   // after the claim's text
};
// Each text frame comes with its own format, so AppendText writes the claim's text escaped for the
// frame it goes into; the RTF frame has no heading.
constexpr TextFrame kTextFrame{ReportFormat::kText, "X12 837 Claims Report.\r\n\r\n",
                               "Claim # :", "\r\n", "\r\n"};
constexpr TextFrame kHtmlFrame{ReportFormat::kHtml, "<H2>X12 837 Claims Report.</H2><HR>",
                               "<H3>Claim # :", "</H3>", "<BR><HR>"};
constexpr TextFrame kRtfFrame{ReportFormat::kRtf, "", "Claim # :", "\\par\r\n", "\\par \\par\r\n"};

void FramedText(ClaimReport& report, const TextFrame& frame, const ClaimsReportRequest& request,
                ClaimsReportResult& result) {
  std::string& out = result.text;
  const std::size_t count = report.ClaimCount();
  TextOut text(request, result, count);
  out.append(frame.heading);
  // The ok() check ends the loop as soon as the sink refuses a piece, so no more claims are built
  // after a failure.
  for (std::size_t c = 1; c <= count && text.ok(); ++c) {
    out.append(frame.number_open);
    out.append(std::to_string(c));
    out.append(frame.number_close);
    report.AppendText(c, frame.format, out);
    out.append(frame.claim_close);
    text.ClaimDone(c);
  }
  text.Finish();
}

}  // namespace

ClaimsReportResult ClaimsReport(ClaimReport& report, const ClaimsReportRequest& request) {
  ClaimsReportResult result;
  const std::size_t count = report.ClaimCount();
  switch (request.mode) {
    case x12::DispatchMode::kReportText:
      FramedText(report, kTextFrame, request, result);
      break;
    case x12::DispatchMode::kReportHtml:
      FramedText(report, kHtmlFrame, request, result);
      break;
    case x12::DispatchMode::kReportRtf:
      FramedText(report, kRtfFrame, request, result);
      break;
    case x12::DispatchMode::kReportPdf:
      if (request.individual_claims) {
        IndividualPdfs(report, request, result);
        break;
      }
      // Drawing needs an open document from the caller; a missing or closed one fails the report
      // before any claim is drawn.
      if (request.document == nullptr || !request.document->is_open()) {
        result.failed = true;
        result.reason = "no PDF document is open for the claims report";
        break;
      }
      for (std::size_t c = 1; c <= count; ++c) {
        const PdfStatus status = report.DrawPdf(c, *request.document);
        // The loop stops at the first claim that fails to draw; claims drawn before it stay in the
        // document.
        if (!status.ok()) {
          result.failed = true;
          result.reason =
              FileError("Cfile <ERROR> FC-Write #", status.error_number, request.document->path());
          break;
        }
      }
      break;
    // Any other mode produces an empty result that is not marked failed.
    default:
      break;
  }
  return result;
}

}  // namespace ardentix::claims
