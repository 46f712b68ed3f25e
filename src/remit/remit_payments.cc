#include "remit/remit_payments.h"

#include "common/text.h"

namespace ardentix::remit {

namespace {

// Text that does not parse, including empty text, gives a zero Decimal.
Decimal Amount(std::string_view text) {
  const std::optional<Decimal> d = Decimal::Parse(text);
  return d ? *d : Decimal();
}

}  // namespace

Decimal ClaimPayment::AdjustedBy(std::string_view group) const {
  // With no adjustment of the group, the sum stays zero.
  Decimal sum;
  for (const Adjustment& a : adjustments) {
    if (a.group == group) sum += a.amount;
  }
  return sum;
}

ClaimPayment PaymentOf(const RemitLookup& lookup, std::size_t n) {
  ClaimPayment p;
  const Records claim = lookup.Claim(n);
  // A claim number with no records returns the default value, with claim 0 and no lines.
  if (claim.empty()) return p;
  const x12::SegmentList& list = lookup.list();
  const std::size_t clp = claim.begin;
  p.claim = n;
  // Trailing blanks are trimmed as PaymentIndex trims its keys.
  p.patient_control = std::string(TrimRightBlanks(list.Element(clp, 1)));
  p.status = std::string(list.Element(clp, 2));
  p.charged_text = std::string(list.Element(clp, 3));
  p.paid_text = std::string(list.Element(clp, 4));
  p.patient_text = std::string(list.Element(clp, 5));
  p.payer_control = std::string(list.Element(clp, 7));
  p.charged = Amount(p.charged_text);
  p.paid = Amount(p.paid_text);
  p.patient = Amount(p.patient_text);
  p.payer = lookup.Value(n, "PAYERNAME");
  p.payee = lookup.Value(n, "PAYEENAME");
  p.payment_date = lookup.Value(n, "TRANSDATE");
  p.trace = lookup.Value(n, "TRACEREFID");

  const std::size_t lines = lookup.ServiceLineCount(n);
  auto adjustments_in = [&](Records range, std::size_t line) {
    for (std::size_t i = range.begin; i < range.end; ++i) {
      if (list.Id(i) != "CAS") continue;
      // A CAS holds up to six triplets from element 2: reason at 2+3t, amount at 3+3t, quantity at
      // 4+3t. For example, t=1 reads elements 5, 6 and 7. An empty reason skips that triplet only,
      // so later triplets are still read.
      for (std::size_t t = 0; t < 6; ++t) {
        const std::string_view reason = list.Element(i, 2 + 3 * t);
        if (reason.empty()) continue;
        p.adjustments.push_back({line, std::string(list.Element(i, 1)), std::string(reason),
                                 Amount(list.Element(i, 3 + 3 * t)),
                                 std::string(list.Element(i, 4 + 3 * t))});
      }
    }
  };
  const Records first_line = lookup.ServiceLine(n, 1);
  // Claim level runs from the CLP up to the first line's SVC, or to the claim's end when it has no
  // lines.
  adjustments_in({claim.begin, lines == 0 ? claim.end : first_line.begin}, 0);
  for (std::size_t line = 1; line <= lines; ++line) {
    const Records range = lookup.ServiceLine(n, line);
    adjustments_in(range, line);
    ServicePayment s;
    s.line = line;
    s.procedure = lookup.Value(n, "PROCEDURE", line);
    for (const char* m : {"PROCEDUREMODA", "PROCEDUREMODB", "PROCEDUREMODC", "PROCEDUREMODD"}) {
      const std::string mod = lookup.Value(n, m, line);
      // Empty modifiers are skipped and the rest are joined by one blank: "25" and "59" give "25
      // 59".
      if (!mod.empty()) s.modifiers += (s.modifiers.empty() ? "" : " ") + mod;
    }
    // The line range starts at its SVC record: element 2 is the charge, 3 the payment and 5 the
    // units.
    s.charged = Amount(list.Element(range.begin, 2));
    s.paid = Amount(list.Element(range.begin, 3));
    s.units = std::string(list.Element(range.begin, 5));
    s.control = lookup.Value(n, "PROCCTLNUMBER", line);
    s.service_date = lookup.Value(n, "DATEOFSERVICE", line);
    if (s.service_date.empty()) s.service_date = lookup.Value(n, "SERVICEDATEFROM", line);
    p.lines.push_back(std::move(s));
  }
  return p;
}

PaymentIndex::PaymentIndex(const RemitLookup& lookup) {
  for (std::size_t n = 1; n <= lookup.ClaimCount(); ++n) {
    // Trimming makes "A1" and "A1 " one key, and a blank CLP01 is keyed by the empty string.
    const std::string_view id = TrimRightBlanks(lookup.list().Element(lookup.ClaimRecord(n), 1));
    // Numbers are pushed in increasing order, so each list is in file order.
    by_id_[std::string(id)].push_back(n);
  }
}

const std::vector<std::size_t>& PaymentIndex::Find(std::string_view claim_id) const {
  // The static empty list lets Find return a reference for an identifier it does not know.
  static const std::vector<std::size_t> kNone;
  const auto it = by_id_.find(std::string(TrimRightBlanks(claim_id)));
  return it == by_id_.end() ? kNone : it->second;
}

}  // namespace ardentix::remit
