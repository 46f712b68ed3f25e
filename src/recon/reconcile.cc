/*
 * Matches submitted 837 claims with their acknowledgments (997/999), status answers (277) and
 * payments (835), then renders the result. ReadReconFile cuts each file into sets and hands each
 * set to a reader chosen by its ST01. The readers append claims, remittances, statuses, and set or
 * group verdicts to one shared ReconInputs. Files can be read in any order because nothing is
 * matched until Reconcile runs. Reconcile groups payments into chains by claim id, gives each
 * chain to the last claim with that id, matches service lines, and picks a final state per row;
 * unclaimed payments become rows of their own. ReconCsv and ReconHtml only read the result, whose
 * rows point into the inputs.
 */
#include "recon/reconcile.h"

#include <algorithm>
#include <array>

#include "claims/claim_lookup.h"
#include "common/text.h"
#include "dictionary/adjustment_codes.h"
#include "remit/remit_lookup.h"
#include "transactions/claim_status_lookup.h"
#include "transactions/status_codes.h"
#include "viewer/report_text.h"
#include "x12/loader.h"
#include "x12/parts.h"

namespace ardentix::recon {

namespace {

// The sets of a list in record order: where each ST stands and what its
// envelope says, found in one pass.
struct SetEntry {
  // The 1-based record of the ST segment within the list.
  std::size_t record = 0;
  std::string type;  // ST01
  std::string set_control;
  std::string group_control;
  std::string group_date;
};

// Each ST takes the GS06 and GS04 of the nearest GS before it. An ST with no GS before it gets
// empty group fields.
std::vector<SetEntry> SetsOf(const x12::SegmentList& list) {
  std::vector<SetEntry> sets;
  std::string gs06, gs04;
  for (std::size_t r = 1; r <= list.size(); ++r) {
    const std::string_view id = list.Id(r);
    if (id == "GS") {
      gs06 = std::string(TrimBlanks(list.Element(r, 6)));
      gs04 = std::string(TrimBlanks(list.Element(r, 4)));
    } else if (id == "ST") {
      sets.push_back({r, std::string(TrimBlanks(list.Element(r, 1))),
                      std::string(TrimBlanks(list.Element(r, 2))), gs06, gs04});
    }
  }
  return sets;
}

// The two parts are joined by a control character, so group "AB" with set "C" and group "A" with
// set "BC" give different keys, as long as neither part holds that character.
std::string Key(std::string_view group, std::string_view set) {
  std::string key(group);
  key += '\x1f';
  key += set;
  return key;
}

// ("Smith", "John") gives "Smith, John". An empty last name gives just "John", and an empty first
// name gives just the last name.
std::string Name(std::string last, std::string_view first) {
  last = std::string(TrimBlanks(last));
  const std::string_view f = TrimBlanks(first);
  if (!f.empty()) last += (last.empty() ? "" : ", ") + std::string(f);
  return last;
}

// One set of a file, cut out with its envelope as the dispatcher cuts it.
struct SetPart {
  const x12::SegmentList& list;
  const SetEntry& set;
  const std::string& file;
};

// One SubmittedClaim is appended per claim of each claim unit, in unit order. Every claim of the
// set shares the set's group control, set control and GS04 submission date. That shared key is how
// acknowledgments are later found.
void ReadClaims(const SetPart& part, ReconInputs& in) {
  const claims::UserFieldTable no_user_fields;
  const x12::ClaimIndex index = x12::BuildClaimIndex(part.list, 3);
  const claims::ClaimLookup lookup(part.list, index);
  auto bind = [&](std::string_view n) { return claims::BindField(n, no_user_fields); };
  const claims::BoundField id = bind("CLAIMID"), amount = bind("CLAIMAMT"),
                           pat_last = bind("PATLNAME"), pat_first = bind("PATFNAME"),
                           sub_last = bind("SUBLNAME"), sub_first = bind("SUBFNAME"),
                           payer = bind("PAYERNAME");
  // Service-line dates: the lines are asked for until one has neither a
  // procedure nor a date.
  struct LineFields {
    claims::BoundField procedure, date;
    std::array<claims::BoundField, 4> modifiers;
  };
  std::vector<LineFields> lines;
  // Fields for line n are bound on first use and kept for later claims of the set, so binding
  // happens once per line number rather than once per claim.
  auto line = [&](std::size_t n) -> const LineFields& {
    while (lines.size() < n) {
      const std::string k = std::to_string(lines.size() + 1);
      lines.push_back({bind("PROC" + k),
                       bind("DOS" + k),
                       {bind("MODA" + k), bind("MODB" + k), bind("MODC" + k), bind("MODD" + k)}});
    }
    return lines[n - 1];
  };
  const SetEntry* set = &part.set;
  for (std::size_t c = 1; c <= lookup.UnitCount(); ++c) {
    for (std::size_t k = 1; k <= lookup.ClaimCount(c); ++k) {
      SubmittedClaim claim;
      claim.file = part.file;
      claim.id = std::string(TrimBlanks(lookup.Lookup(id, c, k)));
      claim.billed = Decimal::ParseLeading(TrimBlanks(lookup.Lookup(amount, c, k)));
      claim.patient = Name(lookup.Lookup(pat_last, c, k), lookup.Lookup(pat_first, c, k));
      // A claim without patient names (the subscriber is the patient) falls back to the
      // subscriber's names.
      if (claim.patient.empty()) {
        claim.patient = Name(lookup.Lookup(sub_last, c, k), lookup.Lookup(sub_first, c, k));
      }
      claim.payer = std::string(TrimBlanks(lookup.Lookup(payer, c, k)));
      // Lines are read in order and stop at the first line with neither a date nor a procedure. A
      // claim with a gap therefore loses the lines after the gap; 999 lines is the ceiling.
      for (std::size_t n = 1; n < 1000; ++n) {
        const LineFields& fields = line(n);
        const std::string date = lookup.Lookup(fields.date, c, k);
        const std::string procedure(TrimBlanks(lookup.Lookup(fields.procedure, c, k)));
        if (TrimBlanks(date).empty() && procedure.empty()) break;
        ClaimLine claim_line{procedure, {}, DateKey(date)};
        for (const claims::BoundField& m : fields.modifiers) {
          const std::string modifier(TrimBlanks(lookup.Lookup(m, c, k)));
          if (modifier.empty()) continue;
          if (!claim_line.modifiers.empty()) claim_line.modifiers += ' ';
          claim_line.modifiers += modifier;
        }
        claim.lines.push_back(std::move(claim_line));
        // Date keys are eight digits, so comparing the strings orders them by date. Example: lines
        // "20240105-20240110" and "20240103" give a service range from 20240103 to 20240110.
        const std::string from = DateKey(date), to = DateKey(date, true);
        if (!from.empty() && (claim.service_from.empty() || from < claim.service_from)) {
          claim.service_from = from;
        }
        if (!to.empty() && to > claim.service_to) claim.service_to = to;
      }
      claim.group_control = set->group_control;
      claim.set_control = set->set_control;
      claim.submitted = DateKey(set->group_date);
      in.claims.push_back(std::move(claim));
    }
  }
}

void ReadRemittances(const SetPart& part, ReconInputs& in) {
  const x12::SegmentList& list = part.list;
  // One Remittance per CLP claim of the set, in set order. Several can later form a chain for the
  // same claim id.
  const remit::RemitLookup lookup(list);
  const remit::RemitField status_text = remit::ResolveRemitField("CLAIMSTATUS");
  for (std::size_t n = 1; n <= lookup.ClaimCount(); ++n) {
    Remittance r;
    r.file = part.file;
    r.payment = remit::PaymentOf(lookup, n);
    r.status_text = std::string(TrimBlanks(lookup.ClaimValue(n, status_text)));
    if (const std::size_t patient = lookup.Find(lookup.Claim(n), "NM1", "QC")) {
      r.patient = Name(std::string(list.Element(patient, 3)), list.Element(patient, 4));
    }
    // Payment and service dates are turned into eight-digit keys here, so DaysBetween and
    // MatchLines can compare them directly. A date in no recognised form becomes empty.
    r.payment.payment_date = DateKey(r.payment.payment_date);
    for (remit::ServicePayment& line : r.payment.lines)
      line.service_date = DateKey(line.service_date);
    in.remittances.push_back(std::move(r));
  }
}

void ReadStatuses(const SetPart& part, ReconInputs& in) {
  const transactions::StatusLookup lookup(part.list);
  const transactions::StatusFieldRef trace = transactions::ResolveStatusField("TRACEID"),
                                     category = transactions::ResolveStatusField("CLAIMSTATUS1"),
                                     status = transactions::ResolveStatusField("CLAIMSTATUS2");
  for (std::size_t c = 1; c <= lookup.ClaimCount(); ++c) {
    const std::string id(TrimBlanks(lookup.Value(c, trace)));
    // Claims without a trace id cannot be matched and are dropped. A later 277 for the same id
    // replaces the earlier text.
    if (id.empty()) continue;
    std::string text(TrimBlanks(lookup.Value(c, category)));
    const std::string detail(TrimBlanks(lookup.Value(c, status)));
    if (!detail.empty()) text += (text.empty() ? "" : ": ") + detail;
    // An answer with no readable codes still records "status received". The non-empty text is what
    // lets Reconcile mark the claim pending.
    in.statuses[id] = {text.empty() ? std::string("status received") : text};
  }
}

// One set response: AK2 (or the group's AK9) and its AK5 / IK5.
AckVerdict Verdict(const x12::SegmentList& list, std::size_t record, transactions::AckKind kind) {
  // Element 1 holds the response code in both AK5/IK5 and AK9. Only "A" and "E" count as accepted;
  // any other code, empty included, is a rejection.
  const std::string code(TrimBlanks(list.Element(record, 1)));
  AckVerdict v;
  v.accepted = code == "A" || code == "E";
  if (v.accepted) {
    v.text = code == "E" ? "accepted with errors" : "accepted";
    return v;
  }
  v.text = "rejected";
  std::string reasons;
  const bool group = list.Id(record) == "AK9";
  // Reasons sit in elements 2 to 6 of AK5/IK5 and 5 to 9 of AK9. A code with no known text is
  // shown as the bare code, and several are joined with "; ".
  for (std::size_t e = group ? 5 : 2; e <= (group ? 9u : 6u); ++e) {
    const std::string_view reason = TrimBlanks(list.Element(record, e));
    if (reason.empty()) continue;
    std::string text(group ? transactions::AckCodeText(reason, kind)
                           : transactions::SetErrorText(reason, kind));
    reasons += (reasons.empty() ? "" : "; ") + (text.empty() ? std::string(reason) : text);
  }
  if (!reasons.empty()) v.text += ": " + reasons;
  return v;
}

void ReadAcknowledgments(const SetPart& part, ReconInputs& in) {
  const x12::SegmentList& list = part.list;
  const transactions::AckKind kind =
      part.set.type.starts_with("999") ? transactions::AckKind::k999 : transactions::AckKind::k997;
  // The last AK1 and AK2 seen give the group and set a following AK5/IK5 answers. A later answer
  // for the same pair replaces an earlier one.
  std::string group, set;
  for (std::size_t r = 1; r <= list.size(); ++r) {
    const std::string_view id = list.Id(r);
    if (id == "AK1") {
      group = std::string(TrimBlanks(list.Element(r, 2)));
    } else if (id == "AK2") {
      set = std::string(TrimBlanks(list.Element(r, 2)));
    } else if (id == "AK5" || id == "IK5") {
      in.set_verdicts[Key(group, set)] = Verdict(list, r, kind);
    } else if (id == "AK9") {
      in.group_verdicts[group] = Verdict(list, r, kind);
    }
  }
}

// Adds `value` to a field of a CSV line with commas blanked.
void Field(std::string& line, std::string_view value, bool first = false) {
  if (!first) line += ',';
  // Commas and control characters (below 32, so CR and LF too) become spaces. No quoting is
  // needed, and a value can never split a row or a field.
  for (const char c : value) line += c == ',' || static_cast<unsigned char>(c) < 32 ? ' ' : c;
}

std::string Money(const Decimal& d) { return d.ToFixed(2); }

}  // namespace

// Returns an eight-digit YYYYMMDD key, or empty for any other form. With `last`, a range gives its
// end. Examples: "20240105-20240110" gives 20240105 (or 20240110 with `last`); "01/05/2024" gives
// 20240105; "01/05/2024-01/10/2024" gives 20240105 (or 20240110 with `last`).
std::string DateKey(std::string_view text, bool last) {
  text = TrimBlanks(text);
  auto digits = [](std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (text.size() == 17 && text[8] == '-' && digits(text.substr(0, 8)) && digits(text.substr(9))) {
    return std::string(last ? text.substr(9) : text.substr(0, 8));
  }
  if (text.size() == 8 && digits(text)) return std::string(text);
  if (text.size() >= 10 && text[2] == '/' && text[5] == '/' && digits(text.substr(0, 2)) &&
      digits(text.substr(3, 2)) && digits(text.substr(6, 4))) {
    if (last && text.size() == 21 && text[10] == '-') return DateKey(text.substr(11));
    return std::string(text.substr(6, 4)) + std::string(text.substr(0, 2)) +
           std::string(text.substr(3, 2));
  }
  return {};
}

// Returns the number of days from `from` to `to`, negative when `to` is earlier. It is empty when
// either side is not a valid eight-digit key with month 1 to 12 and day 1 to 31.
std::optional<std::int64_t> DaysBetween(std::string_view from, std::string_view to) {
  // Days since 1970-01-01 of a civil date (the proleptic Gregorian calendar).
  auto days = [](std::string_view d) -> std::optional<std::int64_t> {
    if (d.size() != 8 || DateKey(d) != d) return std::nullopt;
    auto number = [&](std::size_t at, std::size_t n) {
      int v = 0;
      for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (d[i] - '0');
      return v;
    };
    std::int64_t y = number(0, 4);
    const int m = number(4, 2);
    const int day = number(6, 2);
    if (m < 1 || m > 12 || day < 1 || day > 31) return std::nullopt;
    // The year is counted from March, so January and February belong to the year before and the
    // leap day falls at its end. Example: 19700101 gives y 1969, era 4, yoe 369, doy 306, doe
    // 135080; then 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
  };
  const auto a = days(from), b = days(to);
  if (!a || !b) return std::nullopt;
  return *b - *a;
}

bool ReadReconFile(const std::filesystem::path& file, ReconInputs& in) {
  const x12::X12File loaded = x12::LoadX12File(file);
  // The only failing case: the file is not counted and its name is logged as a problem. A valid
  // file whose sets are all of other types still returns true.
  if (!loaded.found_interchange || loaded.list.empty()) {
    in.problems.push_back(file.string() + " : not an X12 file");
    return false;
  }
  ++in.files;
  const std::string name = file.filename().string();
  // Each set on its own, with its own claim units, as the dispatcher hands
  // sets to the families.
  const x12::PartCuts cuts(loaded.list);
  for (std::size_t k = 1; k <= cuts.sets(); ++k) {
    // Each cut holds one set with its envelope, so its first ST entry describes the whole part.
    // Set types other than 837, 835, 277, 997 and 999 are read past without effect.
    const x12::SegmentList list = cuts.Set(k);
    const std::vector<SetEntry> sets = SetsOf(list);
    if (sets.empty()) continue;
    const SetPart part{list, sets.front(), name};
    const std::string& type = part.set.type;
    if (type.starts_with("837")) {
      ReadClaims(part, in);
    } else if (type.starts_with("835")) {
      ReadRemittances(part, in);
    } else if (type.starts_with("277")) {
      ReadStatuses(part, in);
    } else if (type.starts_with("997") || type.starts_with("999")) {
      ReadAcknowledgments(part, in);
    }
  }
  return true;
}

std::string_view FinalStateText(FinalState state) {
  // Indexed by the enumerator's value, so this order must follow the order of FinalState.
  static constexpr std::array<std::string_view, kFinalStates> kTexts = {
      "paid in full", "paid partially", "denied",           "reversed and re-paid", "pending",
      "rejected",     "no answer",      "not acknowledged", "unmatched remittance"};
  return kTexts[static_cast<std::size_t>(state)];
}

std::string ReconRow::id() const {
  if (claim != nullptr) return claim->id;
  // A row without a claim is an unmatched chain and is named by its first payment's claim id.
  return remittances.empty() ? std::string() : remittances.front()->claim_id();
}

std::string ReconRow::payer() const {
  if (claim != nullptr && !claim->payer.empty()) return claim->payer;
  for (const Remittance* r : remittances)
    if (!r->payment.payer.empty()) return r->payment.payer;
  return {};
}

Decimal ReconRow::billed() const {
  if (claim != nullptr) return claim->billed;
  return remittances.empty() ? Decimal() : remittances.front()->payment.charged;
}

namespace {

// The state of a row from its payments (the chain in the order read).
std::optional<FinalState> PaymentState(const ReconRow& row) {
  // Returns no state when the row has no payments, leaving the choice to acknowledgment and
  // status. A reversal clears `repaid`, and a later non-reversal sets it only if a reversal came
  // before. Example: payment, reversal, payment gives reversed and repaid; payment, reversal with
  // nothing paid in total gives pending.
  if (row.remittances.empty()) return std::nullopt;
  bool reversed = false, repaid = false;
  const Remittance* last = nullptr;
  for (const Remittance* r : row.remittances) {
    if (r->reversal()) {
      reversed = true;
      repaid = false;
    } else {
      repaid = reversed;
      last = r;
    }
  }
  if (last == nullptr || (reversed && !repaid && !row.paid.IsNegative() && row.paid.IsZero())) {
    return FinalState::kPending;
  }
  if (row.paid.IsNegative() || row.paid.IsZero()) return FinalState::kDenied;
  if (repaid) return FinalState::kReversedAndRepaid;
  // Owed is billed minus the last payment's patient share and CO adjustments. Example: billed 100,
  // patient 20, CO 30 gives owed 50; paid 50 is in full, paid 40 is partial.
  const Decimal owed = row.billed() - last->payment.patient - last->payment.AdjustedBy("CO");
  return row.paid >= owed ? FinalState::kPaidInFull : FinalState::kPaidPartially;
}

std::string LineKey(std::string_view procedure, std::string_view modifiers, std::string_view date) {
  std::string key(procedure);
  key += '\x1f';
  key += modifiers;
  key += '\x1f';
  key += date;
  return key;
}

// The claim's lines against its payments' lines, each line answered once.
void MatchLines(ReconRow& row) {
  const std::vector<ClaimLine>& lines = row.claim->lines;
  std::unordered_map<std::string, std::vector<std::size_t>> by_key, by_code;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    by_key[LineKey(lines[i].procedure, lines[i].modifiers, lines[i].date)].push_back(i);
    by_code[LineKey(lines[i].procedure, lines[i].modifiers, {})].push_back(i);
  }
  std::vector<bool> answered(lines.size(), false);
  auto take = [&](std::vector<std::size_t>& candidates) {
    while (!candidates.empty()) {
      const std::size_t i = candidates.back();
      candidates.pop_back();
      if (!answered[i]) {
        answered[i] = true;
        return true;
      }
    }
    return false;
  };
  for (const Remittance* r : row.remittances) {
    if (r->reversal()) continue;
    for (const remit::ServicePayment& paid : r->payment.lines) {
      const std::string_view date = paid.service_date;
      auto found = by_key.find(LineKey(paid.procedure, paid.modifiers, date));
      if (found != by_key.end() && take(found->second)) continue;
      if (date.empty()) {
        found = by_code.find(LineKey(paid.procedure, paid.modifiers, {}));
        if (found != by_code.end()) take(found->second);
      }
    }
  }
  // Unanswered lines are kept as pointers into the claim, which lives in the inputs.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (answered[i]) {
      ++row.lines_answered;
    } else {
      row.lines_unanswered.push_back(&lines[i]);
    }
  }
}

}  // namespace

// Each claim gives one row in input order, followed by one row per claim id whose payments no
// claim took, in the order those ids were first read. The rows point into `in`, so `in` must
// outlive the result.
ReconResult Reconcile(const ReconInputs& in) {
  ReconResult result;
  // Payments by CLP01, in the order read.
  std::unordered_map<std::string_view, std::vector<const Remittance*>> chains;
  std::vector<std::string_view> chain_order;
  for (const Remittance& r : in.remittances) {
    auto [it, added] = chains.try_emplace(r.claim_id());
    if (added) chain_order.push_back(r.claim_id());
    it->second.push_back(&r);
  }
  // The claim that owns each chain: the last one read with that id.
  std::unordered_map<std::string_view, std::size_t> owner;
  // With duplicate ids the last claim wins, so earlier copies get no payments and fall back to
  // acknowledgment and status.
  for (std::size_t i = 0; i < in.claims.size(); ++i) owner[in.claims[i].id] = i;
  // Payments given to a claim; the others make the unmatched rows.
  std::vector<bool> taken(in.remittances.size(), false);

  for (std::size_t i = 0; i < in.claims.size(); ++i) {
    const SubmittedClaim& claim = in.claims[i];
    ReconRow row;
    row.claim = &claim;
    if (owner[claim.id] == i) {
      if (auto it = chains.find(claim.id); it != chains.end()) {
        for (const Remittance* r : it->second) {
          // A payment made before the claim was sent answers an earlier claim.
          const std::optional<std::int64_t> days =
              DaysBetween(claim.submitted, r->payment.payment_date);
          // When either date cannot be read, DaysBetween is empty and the payment is kept.
          if (days && *days < 0) continue;
          row.remittances.push_back(r);
          // The index is recovered from the pointer's place in `in.remittances`, so later chains
          // can tell which payments are still free.
          taken[static_cast<std::size_t>(r - in.remittances.data())] = true;
        }
      }
    }
    // A set's own AK5/IK5 takes precedence over its group's AK9.
    const AckVerdict* verdict = nullptr;
    if (auto it = in.set_verdicts.find(Key(claim.group_control, claim.set_control));
        it != in.set_verdicts.end()) {
      verdict = &it->second;
    } else if (auto g = in.group_verdicts.find(claim.group_control); g != in.group_verdicts.end()) {
      verdict = &g->second;
    }
    row.ack = verdict != nullptr ? verdict->text : "not acknowledged";
    if (auto it = in.statuses.find(claim.id); it != in.statuses.end()) row.status = it->second.text;
    for (const Remittance* r : row.remittances) {
      row.paid += r->payment.paid;
      row.patient_share += r->payment.patient;
    }
    MatchLines(row);
    // The state is chosen in this order: payments first, then a rejection, then any 277 status
    // (pending), then no answer at all. That last case is split by whether an acknowledgment was
    // seen.
    if (const std::optional<FinalState> paid = PaymentState(row)) {
      row.state = *paid;
    } else if (verdict != nullptr && !verdict->accepted) {
      row.state = FinalState::kRejected;
    } else if (!row.status.empty()) {
      row.state = FinalState::kPending;
    } else {
      row.state = verdict != nullptr ? FinalState::kNoAnswer : FinalState::kNotAcknowledged;
    }
    if (row.state == FinalState::kPaidInFull || row.state == FinalState::kPaidPartially ||
        row.state == FinalState::kReversedAndRepaid) {
      const Remittance* paying = nullptr;
      // The last non-reversal with a non-zero payment dates the payment. Days are counted from the
      // GS04 submission date and left blank if either date is unreadable.
      for (const Remittance* r : row.remittances)
        if (!r->reversal() && !r->payment.paid.IsZero()) paying = r;
      if (paying != nullptr) {
        if (const auto days = DaysBetween(claim.submitted, paying->payment.payment_date)) {
          row.days_to_payment = std::to_string(*days);
        }
      }
    }
    result.rows.push_back(std::move(row));
  }
  for (const std::string_view id : chain_order) {
    ReconRow row;
    for (const Remittance* r : chains[id]) {
      // Only payments not given to a claim stay, such as those for unknown ids, a duplicate's
      // earlier copy, or those dated before submission. Chains left empty make no row.
      if (!taken[static_cast<std::size_t>(r - in.remittances.data())]) row.remittances.push_back(r);
    }
    if (row.remittances.empty()) continue;
    for (const Remittance* r : row.remittances) {
      row.paid += r->payment.paid;
      row.patient_share += r->payment.patient;
    }
    row.ack = "";
    row.state = FinalState::kUnmatchedRemittance;
    result.rows.push_back(std::move(row));
  }
  return result;
}

std::string ReconCsv(const ReconResult& result) {
  std::string out =
      "CLAIMID,PATIENT,PAYER,BILLED,SERVICEFROM,SERVICETO,SUBMITTED,ACKNOWLEDGMENT,"
      "REMITTANCES,PAID,PATIENTRESP,ADJUSTMENTS,LINES,UNANSWEREDLINES,STATUS277,DAYSTOPAYMENT,"
      "FINALSTATE\r\n";
  for (const ReconRow& row : result.rows) {
    const SubmittedClaim* c = row.claim;
    std::string patient = c != nullptr ? c->patient : std::string();
    if (patient.empty() && !row.remittances.empty()) patient = row.remittances.front()->patient;
    std::string remittances, adjustments;
    for (const Remittance* r : row.remittances) {
      if (!remittances.empty()) remittances += " ; ";
      const remit::ClaimPayment& p = r->payment;
      remittances += p.trace + " " + p.payment_date + " " + p.status +
                     (r->status_text.empty() ? "" : " " + r->status_text) + " paid " +
                     Money(p.paid) + " patient " + Money(p.patient);
      for (const remit::Adjustment& a : p.adjustments) {
        if (!adjustments.empty()) adjustments += " ; ";
        adjustments += a.group + "-" + a.reason + " " + Money(a.amount) + " " +
                       dictionary::ReasonText(a.reason);
      }
    }
    Field(out, row.id(), true);
    Field(out, patient);
    Field(out, row.payer());
    Field(out, Money(row.billed()));
    Field(out, c != nullptr ? c->service_from : "");
    Field(out, c != nullptr ? c->service_to : "");
    Field(out, c != nullptr ? c->submitted : "");
    Field(out, row.ack);
    Field(out, remittances);
    Field(out, Money(row.paid));
    Field(out, Money(row.patient_share));
    Field(out, adjustments);
    std::string unanswered;
    for (const ClaimLine* line : row.lines_unanswered) {
      if (!unanswered.empty()) unanswered += " ; ";
      unanswered += line->procedure + (line->modifiers.empty() ? "" : " " + line->modifiers) + " " +
                    line->date;
    }
    // "answered/total" for claim rows, such as 2/3; empty for unmatched payment rows, which have
    // no claim lines.
    Field(out, c != nullptr
                   ? std::to_string(row.lines_answered) + "/" + std::to_string(c->lines.size())
                   : std::string());
    Field(out, unanswered);
    Field(out, row.status);
    Field(out, row.days_to_payment);
    Field(out, FinalStateText(row.state));
    out += "\r\n";
  }
  return out;
}

std::string ReconHtml(const ReconResult& result, std::string_view title) {
  struct Totals {
    std::size_t rows = 0;
    Decimal billed, paid;
  };
  // Every state gets a table row even with no rows in it. Payers are listed in the order they
  // first appear, and rows without one are grouped under "(no payer named)".
  std::array<Totals, kFinalStates> states{};
  std::vector<std::pair<std::string, Totals>> payers;  // in order of appearance
  std::unordered_map<std::string, std::size_t> payer_at;
  Totals all;
  for (const ReconRow& row : result.rows) {
    for (Totals* t : {&states[static_cast<std::size_t>(row.state)], &all}) {
      ++t->rows;
      t->billed += row.billed();
      t->paid += row.paid;
    }
    const std::string payer = row.payer().empty() ? "(no payer named)" : row.payer();
    auto [it, added] = payer_at.try_emplace(payer, payers.size());
    if (added) payers.emplace_back(payer, Totals{});
    Totals& p = payers[it->second].second;
    ++p.rows;
    p.billed += row.billed();
    p.paid += row.paid;
  }
  auto cells = [](std::string_view name, const Totals& t) {
    return "<tr><td>" + viewer::EscapeHtml(name) + "</td><td>" + std::to_string(t.rows) +
           "</td><td>" + Money(t.billed) + "</td><td>" + Money(t.paid) + "</td></tr>\r\n";
  };
  std::string out = "<!DOCTYPE html>\r\n<html><head><meta charset=\"ISO-8859-1\"><title>" +
                    viewer::EscapeHtml(title) + "</title></head><body>\r\n<h1>" +
                    viewer::EscapeHtml(title) + "</h1>\r\n";
  out +=
      "<h2>By final state</h2>\r\n<table border=\"1\">\r\n"
      "<tr><th>State</th><th>Rows</th><th>Billed</th><th>Paid</th></tr>\r\n";
  for (std::size_t s = 0; s < kFinalStates; ++s) {
    out += cells(FinalStateText(static_cast<FinalState>(s)), states[s]);
  }
  out += cells("All", all);
  out +=
      "</table>\r\n<h2>By payer</h2>\r\n<table border=\"1\">\r\n"
      "<tr><th>Payer</th><th>Rows</th><th>Billed</th><th>Paid</th></tr>\r\n";
  for (const auto& [payer, t] : payers) out += cells(payer, t);
  out += "</table>\r\n</body></html>\r\n";
  return out;
}

}  // namespace ardentix::recon
