// The readable claim report: for one claim (one subscriber level with the
// CLM segments under it) the lines in which its values stand under
// plain-English labels, in three views:
//   view 0 (data)   the full claim data, its claim part once per CLM;
//   view 1 (loops)  the same data grouped by X12 loop;
//   view 2 (form)   the boxes of the paper form of the claim type (CMS-1500
//                   for professional, UB form locators for institutional,
//                   ADA boxes for dental claims).
// View 0 without its last (empty) line is what the claim gives to the text,
// HTML, RTF and PDF reports.
//
// ClaimReport is built once per loaded list and serves every claim of it:
// it holds the claim lookup, the bound field names, the number of billing
// provider names (NM1*85) of the list, and the report blocks made only of
// list-level values (the batch billing and pay-to providers, the submitter
// and the receiver), which are built once and reused for every claim. Every
// value comes from the claim lookup; the report never reads segments.
//
// Text forms of view 0 (one claim):
//   kText  every line but the last, each followed by CR LF;
//   kHtml  every line but the last, escaped, each followed by "<BR>";
//   kRtf   every line but the last, escaped, each followed by "\par" CR LF.
// DrawPdf starts a "LETTER" portrait page in the document, places
// "Claim # :" + the claim number at y 750 and the lines from y 718 down, 12
// points apart, starting a new page before a line would fall below y 40.
//
// The line model (how "a new line", "a blank line, then" and the lists that
// continue on the current line build the report) is that of ReportLines.
//
// The claim lookup reads a claim unit by its number within its transaction
// set. A list that holds several sets and is indexed through all of them
// (the whole file handed over in a report mode) numbers its units per set,
// so unit 5001 would read as empty. NumberUnitsByIndex gives such a list's
// units the numbers of the index; the 837 handler does so in place in the
// report modes, and a report over a list that still disagrees reads from a
// renumbered copy of the list's records (the file's bytes are shared).
#ifndef ARDENTIX_CLAIMS_CLAIM_REPORT_H_
#define ARDENTIX_CLAIMS_CLAIM_REPORT_H_

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "claims/claim_lookup.h"
#include "claims/report_fields.h"
#include "claims/report_lines.h"
#include "print/pdf_writer.h"
#include "x12/segment_list.h"

namespace ardentix::claims {

enum class ClaimReportView : int { kData = 0, kLoops = 1, kForm = 2 };
// "Change View": 0, 1, 2, 0, ...
ClaimReportView NextView(ClaimReportView view);

// The claim type as the report reads CLAIMTYPE (upper-cased, a value that
// begins with the word counts).
enum class ClaimKind { kProfessional, kInstitutional, kDental, kOther };
ClaimKind ClaimKindOf(std::string_view claim_type);

enum class ReportFormat { kText, kHtml, kRtf };

// True when every unit of the index carries its index number (or none).
bool UnitsFollowIndex(const x12::SegmentList& list, const x12::ClaimIndex& index);
// Gives every numbered record the number of the index unit it lies in (the
// unit from whose first record up to the next unit's first record).
void NumberUnitsByIndex(x12::SegmentList& list, const x12::ClaimIndex& index);

// An amount as shown: ".00" appended unless the value holds a "." before
// its last character (125 gives 125.00, 125.5 stays 125.5).
std::string AmountForm(std::string_view value);

class ClaimReport {
 public:
  // `ini_text`: the bytes of qv.ini (its [X12UDF] names answer field names
  // the name table does not hold). The list and the index must outlive the
  // report.
  ClaimReport(const x12::SegmentList& list, const x12::ClaimIndex& index,
              std::string_view ini_text);
  ~ClaimReport();
  ClaimReport(const ClaimReport&) = delete;
  ClaimReport& operator=(const ClaimReport&) = delete;

  // Claims of the list: its subscriber levels (HL with HL03 "22").
  std::size_t ClaimCount() const { return claim_count_; }
  // CLM segments of claim c.
  std::size_t ClmCount(std::size_t claim) const { return lookup_.ClaimCount(claim); }
  // CLAIMTYPE of claim c (its first CLM).
  std::string ClaimType(std::size_t claim);

  // The lines of one view. View 0 shows the claim part `clm_count` times
  // (at least once); the other views do not depend on it. The lines stay
  // valid until the next call.
  const ReportLines& Build(std::size_t claim, ClaimReportView view, std::size_t clm_count);
  // View 0 with the claim's own CLM count.
  const ReportLines& Build(std::size_t claim) {
    return Build(claim, ClaimReportView::kData, ClmCount(claim));
  }

  // View 0 of claim c in a text form, appended to `out`.
  void AppendText(std::size_t claim, ReportFormat format, std::string& out);
  // View 0 of claim c drawn on new pages of `document`.
  PdfStatus DrawPdf(std::size_t claim, PdfWriter& document);

  const ClaimLookup& lookup() const { return lookup_; }
  ClaimValues& values() { return values_; }

  // Blocks of list-level values, built once (see claim_report.cc).
  struct ListBlocks;

 private:
  const ListBlocks& BlocksFor(std::size_t claim);
  std::optional<x12::SegmentList> renumbered_;
  const x12::SegmentList& list_;
  const x12::ClaimIndex& index_;
  ClaimLookup lookup_;
  ReportFields fields_;
  ClaimValues values_;
  std::size_t claim_count_;
  std::size_t billing_names_;  // NM1*85 segments of the list
  ReportLines lines_;
  // [0]: claims whose first record carries their number (the provider
  // values of the list apply); [1]: the others (they read empty).
  std::array<std::unique_ptr<ListBlocks>, 2> blocks_;
};

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_REPORT_H_
