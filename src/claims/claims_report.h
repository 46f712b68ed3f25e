// The claim listing's report modes: the readable report of every claim of a
// part as text (100), HTML (101), RTF (102) or PDF (103), as the dispatcher
// asks the 837 handler for them in unattended runs and as the report
// formatter asks for its body.
//
//   100  "X12 837 Claims Report." and two CR LF, then per claim
//        "Claim # :" + n + CR LF + the claim's text + CR LF;
//   101  "<H2>X12 837 Claims Report.</H2><HR>", then per claim
//        "<H3>Claim # :" + n + "</H3>" + the claim's HTML + "<BR><HR>";
//   102  per claim "Claim # :" + n + "\par" CR LF + the claim's RTF +
//        "\par \par" CR LF;
//   103  each claim on new pages of the open PDF document (no text is
//        returned); with individual claims (IC) every claim goes into a PDF
//        file of its own instead, CLAIMID + ".pdf" ("Claim" + n + ".pdf"
//        without one) under the file-name rule of claim_file_name.h, in the
//        destination folder when that is an existing folder, else in the
//        working folder. Each file is written under a scratch name beside
//        its target and renamed when complete.
// Data in HTML and RTF is escaped (report_escape.h).
//
// The text modes build the whole text in memory, as a handler returns it.
// A caller that writes the text to a file as it is made gives a sink: the
// text then goes to it in pieces of about a megabyte and only that much is
// held at a time.
#ifndef ARDENTIX_CLAIMS_CLAIMS_REPORT_H_
#define ARDENTIX_CLAIMS_CLAIMS_REPORT_H_

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "claims/claim_report.h"
#include "print/pdf_writer.h"
#include "x12/dispatch.h"

namespace ardentix::claims {

struct ClaimsReportRequest {
  x12::DispatchMode mode = x12::DispatchMode::kReportText;
  bool individual_claims = false;        // the option word IC (mode 103)
  std::string destination_folder;        // DESTINATIONFOLDER of the run
  std::filesystem::path working_folder;  // where relative names go (empty: current folder)
  PdfWriter* document = nullptr;         // the open PDF document (mode 103 without IC)
  PdfClock clock = LocalPdfDateTime;     // creation date of the IC files
  // Modes 100 to 102: when set, receives the text piece by piece (the
  // result's text stays empty); returning false ends the report as failed.
  std::function<bool(std::string_view piece)> sink;
};

struct ClaimsReportResult {
  std::string text;                            // modes 100 to 102
  std::vector<std::filesystem::path> written;  // IC files
  std::vector<std::string> log_lines;          // renamed IC files
  bool failed = false;
  std::string reason;  // the first failure, "Cfile <ERROR> ..." for files
};

ClaimsReportResult ClaimsReport(ClaimReport& report, const ClaimsReportRequest& request);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIMS_REPORT_H_
