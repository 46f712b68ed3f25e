// Claim payments as values: what a reconciliation of claims to remittances
// reads from an 835, found by the claim's identifier.
//
//   const RemitLookup lookup(list);
//   const PaymentIndex payments(lookup);              // one pass over the claims
//   for (std::size_t n : payments.Find("PCN1001"))    // CLP01, trailing blanks ignored
//     ClaimPayment p = PaymentOf(lookup, n);          // amounts and adjustments
//
// A claim identifier may be paid more than once in one file (a reversal,
// CLP02 "22", and its correction carry the same CLP01): Find returns every
// claim payment of the identifier in file order.
//
// Amounts are exact decimals (an amount that is not a number reads as 0 and
// is kept as written in `*_text`). Adjustments are every reason group of
// every CAS of the claim: claim-level ones with line 0, service-line ones
// with their line number (from 1).
#ifndef ARDENTIX_REMIT_REMIT_PAYMENTS_H_
#define ARDENTIX_REMIT_REMIT_PAYMENTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/decimal.h"
#include "remit/remit_lookup.h"

namespace ardentix::remit {

struct Adjustment {
  std::size_t line = 0;  // 0: claim level
  std::string group;     // CAS01: CO, CR, OA, PI, PR
  std::string reason;    // CAS02, CAS05, ...
  Decimal amount;
  std::string quantity;
};

struct ServicePayment {
  std::size_t line = 0;      // from 1
  std::string procedure;     // SVC01-2
  std::string modifiers;     // SVC01-3..6 joined by blanks
  Decimal charged;           // SVC02
  Decimal paid;              // SVC03
  std::string units;         // SVC05
  std::string control;       // REF*6R (the line item control number of the claim)
  std::string service_date;  // DTM*472, else DTM*150
};

struct ClaimPayment {
  std::size_t claim = 0;                              // the claim payment's number in the part
  std::string patient_control;                        // CLP01 (the 837 claim's CLM01)
  std::string status;                                 // CLP02
  std::string payer_control;                          // CLP07
  std::string charged_text, paid_text, patient_text;  // CLP03, CLP04, CLP05 as written
  Decimal charged, paid, patient;
  std::string payer, payee;  // N1*PR, N1*PE names of the claim's set
  std::string payment_date;  // BPR16
  std::string trace;         // TRN02 (the check or EFT number)
  std::vector<Adjustment> adjustments;
  std::vector<ServicePayment> lines;

  bool reversal() const { return status == "22"; }
  // The sum of the adjustments of one group ("PR": the patient's share).
  Decimal AdjustedBy(std::string_view group) const;
};

ClaimPayment PaymentOf(const RemitLookup& lookup, std::size_t n);

class PaymentIndex {
 public:
  explicit PaymentIndex(const RemitLookup& lookup);
  // The claim payments (numbers) whose CLP01 is `claim_id`; empty when none.
  const std::vector<std::size_t>& Find(std::string_view claim_id) const;

 private:
  std::unordered_map<std::string, std::vector<std::size_t>> by_id_;
};

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_PAYMENTS_H_
