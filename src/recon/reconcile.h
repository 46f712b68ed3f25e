// Claim-to-payment reconciliation: what a set of 837 claim files, and the
// 835 remittances, 277 status responses and 997/999 acknowledgments that
// answer them, say about each claim.
//
//   ReconInputs in;
//   for (file : files) ReadReconFile(file, in);  // any order of kinds
//   const ReconResult result = Reconcile(in);    // one row per claim, then
//                                                // one per unmatched payment
//   ReconCsv(result), ReconHtml(result)          // the two outputs' bytes
//
// Files are read through the families' own lookups: claims through the
// claim field lookup, payments through the remittance lookup, statuses
// through the claim status lookup; acknowledgments are read set response by
// set response (AK1/AK2 with their AK5 or IK5, AK9 for a whole group).
//
// Matching is by hash, in one pass over each kind:
//   - acknowledgment: the claim's group and set control numbers (GS06,
//     ST02) against AK102 and AK202; without a set response the group's AK9
//     counts. A, E: accepted; R, M, W, X: rejected, with the set error codes
//     (AK502..) in words;
//   - remittance: CLP01 = CLM01. Every payment with that CLP01, in the order
//     read, belongs to one chain (reversals, CLP02 22, and corrections
//     included), so nothing is counted twice. When several claims carry the
//     same CLM01 the chain belongs to the one read last (the latest
//     submission); a payment dated (BPR16) before the claim's group date
//     (GS04) answers an earlier claim and is left unmatched;
//   - service lines: a claim's lines against its payments' lines (not
//     reversals) by procedure, modifiers and date, each line answered once;
//   - status: the 277 claim's trace number (TRN02) = CLM01; the last one
//     read is the latest.
//
// Final states, in the order they are decided:
//   reversed and re-paid  a reversal (CLP02 22) followed by a payment, net paid > 0;
//   denied                payments were made but the net paid is 0 or less
//                         (a reversal without re-payment is "pending");
//   paid in full          the net paid covers the billed amount less the
//                         patient responsibility and the contractual (CO)
//                         adjustments of the last payment;
//   paid partially        any other net payment;
//   rejected              no payment, the acknowledgment rejected the set;
//   pending               no payment, a 277 answered (or a reversal left nothing paid);
//   no answer             no payment nor status, the set was accepted;
//   not acknowledged      nothing answers the claim at all.
// The payments of a CLP01 that no claim took are a row of their own in the
// state "unmatched remittance".
#ifndef ARDENTIX_RECON_RECONCILE_H_
#define ARDENTIX_RECON_RECONCILE_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/decimal.h"
#include "remit/remit_payments.h"

namespace ardentix::recon {

struct ClaimLine {
  std::string procedure;  // SV101-2 (SV201-2, ...)
  std::string modifiers;  // the line's modifiers joined by blanks
  std::string date;       // CCYYMMDD
};

struct SubmittedClaim {
  std::string file;
  std::string id;       // CLM01
  std::string patient;  // "LAST, FIRST" (the subscriber when no patient level)
  std::string payer;
  Decimal billed;            // CLM02
  std::string service_from;  // CCYYMMDD, from the lines' dates
  std::string service_to;
  std::string group_control;  // GS06
  std::string set_control;    // ST02
  std::string submitted;      // GS04, CCYYMMDD
  std::vector<ClaimLine> lines;
};

// One claim payment of an 835 (the remittance family's reading of it) with
// what the reconciliation adds.
struct Remittance {
  std::string file;
  std::string status_text;  // CLP02 in words
  std::string patient;      // NM1*QC "LAST, FIRST"
  remit::ClaimPayment payment;
  const std::string& claim_id() const { return payment.patient_control; }
  bool reversal() const { return payment.reversal(); }
};

struct AckVerdict {
  bool accepted = false;
  std::string text;  // "accepted", "rejected: ..." in plain words
};

struct StatusAnswer {
  std::string text;  // the 277's status in words
};

// Everything read, with the problems met (a file that could not be read).
struct ReconInputs {
  std::vector<SubmittedClaim> claims;
  std::vector<Remittance> remittances;
  // By group and set ("GS06\x1fST02"); group verdicts (AK9) by "GS06".
  std::unordered_map<std::string, AckVerdict> set_verdicts;
  std::unordered_map<std::string, AckVerdict> group_verdicts;
  std::unordered_map<std::string, StatusAnswer> statuses;  // by trace number
  std::vector<std::string> problems;
  std::size_t files = 0;
};

// Reads one X12 file of any of the four kinds (other sets are passed over).
// False, with a line in `in.problems`, when it could not be read.
bool ReadReconFile(const std::filesystem::path& file, ReconInputs& in);

enum class FinalState : std::uint8_t {
  kPaidInFull,
  kPaidPartially,
  kDenied,
  kReversedAndRepaid,
  kPending,
  kRejected,
  kNoAnswer,
  kNotAcknowledged,
  kUnmatchedRemittance,
};
inline constexpr std::size_t kFinalStates = 9;
std::string_view FinalStateText(FinalState state);  // "paid in full", ...

struct ReconRow {
  const SubmittedClaim* claim = nullptr;       // nullptr: an unmatched chain
  std::vector<const Remittance*> remittances;  // in the order read
  std::string ack;                             // the verdict text, or "not acknowledged"
  std::string status;                          // the latest 277 status, or empty
  Decimal paid;                                // net of the chain
  Decimal patient_share;
  std::string days_to_payment;  // empty when not paid or a date is missing
  // Service lines: how many of the claim's lines a payment's line answers
  // (same procedure, modifiers and date; a payment line without a date
  // answers by procedure and modifiers), and the lines none answers.
  std::size_t lines_answered = 0;
  std::vector<const ClaimLine*> lines_unanswered;
  FinalState state = FinalState::kNotAcknowledged;
  // The claim id, payer and billed amount of the row (the first payment's
  // for an unmatched chain).
  std::string id() const;
  std::string payer() const;
  Decimal billed() const;
};

struct ReconResult {
  std::vector<ReconRow> rows;
};

// `in` must outlive the result.
ReconResult Reconcile(const ReconInputs& in);

// The CSV output: a header line, then one line per row, CR LF; values never
// quoted, commas inside them blanked.
std::string ReconCsv(const ReconResult& result);
// The summary page: totals (rows, billed, paid) per final state and per payer.
std::string ReconHtml(const ReconResult& result, std::string_view title);

// Whole days from one CCYYMMDD date to another; nullopt when either is not
// a date.
std::optional<std::int64_t> DaysBetween(std::string_view from, std::string_view to);
// A date of an 837 line or a 277 as CCYYMMDD: "CCYYMMDD", the first date of
// "CCYYMMDD-CCYYMMDD" (`last`: the second), or "MM/DD/CCYY"; else empty.
std::string DateKey(std::string_view text, bool last = false);

}  // namespace ardentix::recon

#endif  // ARDENTIX_RECON_RECONCILE_H_
