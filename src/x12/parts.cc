#include "x12/parts.h"

#include <algorithm>
#include <string_view>

#include "common/text.h"

namespace ardentix::x12 {

namespace {

// The first entry of `numbers` (ascending) at or after record `from`; 0 when none.
std::size_t FirstFrom(const std::vector<std::size_t>& numbers, std::size_t from) {
  const auto it = std::lower_bound(numbers.begin(), numbers.end(), from);
  return it == numbers.end() ? 0 : *it;
}

// The last entry of `numbers` (ascending) before record `before`; 0 when none.
std::size_t LastBefore(const std::vector<std::size_t>& numbers, std::size_t before) {
  const auto it = std::lower_bound(numbers.begin(), numbers.end(), before);
  return it == numbers.begin() ? 0 : *(it - 1);
}

// Whether element 1 of record i is `literal`: read right after the id when
// the separator follows it, as it mostly does.
template <std::size_t N>
bool FirstElementIs(const SegmentList& list, std::size_t i, const char (&literal)[N]) {
  const SegmentRecord& r = list.Record(i);
  const std::string_view text = list.Text(i);
  const char separator = list.delimiters().element;
  const std::size_t at = std::size_t{r.id_begin} + r.id_length;
  if (r.id_begin == 255 || at >= text.size() || text[at] != separator) {
    return list.Element(i, 1) == literal;
  }
  const std::string_view rest = text.substr(at + 1);
  return EqualsLiteral(rest.substr(0, N - 1), literal) &&
         (rest.size() == N - 1 || rest[N - 1] == separator);
}

// How many entries of `numbers` (ascending) stand before record `before`.
std::size_t CountBefore(const std::vector<std::size_t>& numbers, std::size_t before) {
  return static_cast<std::size_t>(std::lower_bound(numbers.begin(), numbers.end(), before) -
                                  numbers.begin());
}

}  // namespace

PartCuts::PartCuts(const SegmentList& list) : list_(&list) {
  auto note = [&](std::size_t i) {
    const std::string_view id = list.Id(i);
    if (id == "ISA") {
      isa_.push_back(i);
    } else if (id == "GS") {
      gs_.push_back(i);
    } else if (id == "ST") {
      st_.push_back(i);
    } else if (id == "SE") {
      se_.push_back(i);
    } else if (id == "GE") {
      ge_.push_back(i);
    } else if (id == "IEA") {
      iea_.push_back(i);
    }
  };
  // A list as the loader made it names the few records that can be
  // envelope segments.
  if (const std::vector<std::uint32_t>* candidates = list.EnvelopeCandidates()) {
    for (const std::uint32_t i : *candidates) note(i);
    return;
  }
  const std::size_t n = list.size();
  const RecordVector& records = list.records();
  for (std::size_t i = 1; i <= n; ++i) {
    // Only ids of two or three characters are envelope segments: the record
    // tells most others apart without its text being read.
    const SegmentRecord& r = records[i - 1];
    if (r.id_begin != 255 && r.id_length != 2 && r.id_length != 3) continue;
    note(i);
  }
}

std::size_t PartCuts::CountedInterchanges() const { return CountBefore(isa_, list_->size()); }

std::size_t PartCuts::CountedSets() const { return CountBefore(st_, list_->size()); }

SegmentList PartCuts::Interchange(std::size_t k) const {
  const SegmentList& list = *list_;
  SegmentList out = list.EmptyCopy();
  if (k == 0 || k > isa_.size()) return out;
  const std::size_t first = isa_[k - 1];
  const std::size_t last = k < isa_.size() ? isa_[k] - 1 : list.size();
  out.AppendRange(list, first, last);
  return out;
}

SegmentList PartCuts::Set(std::size_t k) const {
  const SegmentList& list = *list_;
  SegmentList out = list.EmptyCopy();
  if (k == 0 || k > st_.size()) return out;
  const std::size_t n = list.size();
  const std::size_t none = n + 1;  // "no such record" for the bounds below
  auto first_after = [none](const std::vector<std::size_t>& numbers, std::size_t from) {
    const std::size_t found = FirstFrom(numbers, from);
    return found == 0 ? none : found;
  };
  const std::size_t first = st_[k - 1];
  const std::size_t next_st = k < st_.size() ? st_[k] : none;
  // The set runs through its SE. A set cut short (no SE before the next ST)
  // runs up to the next envelope segment.
  std::size_t last = first_after(se_, first + 1);
  if (last >= next_st) {
    last = std::min({next_st, first_after(ge_, first + 1), first_after(gs_, first + 1),
                     first_after(iea_, first + 1), first_after(isa_, first + 1)}) -
           1;
  }
  // The envelope: the ISA of the set's interchange and the GS of its own
  // group; then the GE that closes that group (before the next group or
  // interchange opens) and the IEA that closes the interchange.
  const std::size_t isa = LastBefore(isa_, first);
  std::size_t gs = LastBefore(gs_, first);
  if (gs < isa) gs = 0;  // a group of an earlier interchange
  const std::size_t next_isa = first_after(isa_, last + 1);
  std::size_t ge = first_after(ge_, last + 1);
  if (ge > std::min(next_isa, first_after(gs_, last + 1))) ge = none;
  std::size_t iea = first_after(iea_, last + 1);
  if (iea > next_isa) iea = none;

  // Room for the records from the ST up to the next ST (or the end of the
  // list) plus four; what the copy leaves free stays as empty records.
  const std::size_t room = (next_st - first) + 4;
  out.Reserve(room);
  if (isa != 0) out.AppendFrom(list, isa);
  if (gs != 0) out.AppendFrom(list, gs);

  const std::size_t range_start = out.size() + 1;
  out.AppendRange(list, first, last);
  // The claim units renumbered from 1, once the range is copied: the records
  // of a unit then share one run of numbers (see SegmentList::AddRun).
  const std::string_view type = list.Element(first, 1);
  const bool is835 = type.starts_with("835");
  const bool is837 = type.starts_with("837");
  const bool is277 = type.starts_with("277");
  if (!is835 && !is837 && !is277) return Padded(std::move(out), ge, iea, none, room, {});
  RecordVector& records = out.records();
  // Records of one run given the same unit number get the same new run: it
  // is made once per stretch, not once per record.
  std::uint32_t from_run = UINT32_MAX, from_unit = 0, to_run = 0;
  bool from_keeps_set = false;
  std::uint32_t c = 0;
  std::size_t subscribers = 0;    // the HL segments with HL03 "22"
  std::size_t billing_names = 0;  // the NM1 segments with NM101 "85"
  for (std::size_t i = first, r = range_start; i <= last; ++i, ++r) {
    const std::string_view id = list.Id(i);
    const bool hl = EqualsLiteral(id, "HL");
    if (hl && list.Element(i, 3) == "22") {
      ++subscribers;
      if (!is835) ++c;
    }
    if (is835 && EqualsLiteral(id, "CLP")) ++c;
    if (EqualsLiteral(id, "NM1") && FirstElementIs(list, i, "85")) ++billing_names;
    // 837 records and HLs are numbered by their unit; the other records of
    // a set keep its number and take the unit's number as their level.
    const bool keep_set = is835 || !(is837 || hl);
    SegmentRecord& record = records[r - 1];
    if (keep_set) {
      if (c < SegmentRecord::kLong - 1 && record.level != SegmentRecord::kLong) {
        record.level = static_cast<std::uint16_t>(c + 1);
      } else {
        out.SetLevel(r, c);  // a number too large for the record: kept by the list
      }
    }
    if (record.run != from_run || c != from_unit || keep_set != from_keeps_set) {
      from_run = record.run;
      from_unit = c;
      from_keeps_set = keep_set;
      ClaimRun run = out.Run(r);
      if (!keep_set) run.set = c;
      run.file = run.interchange = c;
      to_run = run == out.Run(r) ? record.run : out.AddRun(run);
    }
    record.run = to_run;
  }
  SegmentList::KnownCounts counted;
  counted.subscriber_levels = static_cast<std::int64_t>(subscribers);
  counted.billing_names = static_cast<std::int64_t>(billing_names);
  if (is835) counted.claim_payments = c;  // an 835's units are its claim payments
  return Padded(std::move(out), ge, iea, none, room, counted);
}

// The closing segments of a set part, in the order they stand, then the
// empty records that pad it to `room`; the part keeps what the cut counted
// of its records (none of the segments added is counted, and the last
// record is never a segment of the set).
SegmentList PartCuts::Padded(SegmentList out, std::size_t ge, std::size_t iea, std::size_t none,
                             std::size_t room, const SegmentList::KnownCounts& counted) const {
  const SegmentList& list = *list_;
  if (ge != none && ge < iea) out.AppendFrom(list, ge);
  if (iea != none) out.AppendFrom(list, iea);
  if (ge != none && ge > iea) out.AppendFrom(list, ge);
  while (out.size() < room) out.AppendEmpty();
  out.SetKnown(counted);
  return out;
}

SegmentList ExtractInterchange(const SegmentList& list, std::size_t k) {
  return PartCuts(list).Interchange(k);
}

SegmentList ExtractSet(const SegmentList& list, std::size_t k) { return PartCuts(list).Set(k); }

SegmentList MergeSets(const SegmentList& list) {
  SegmentList out = list.EmptyCopy();
  const std::size_t n = list.size();
  std::size_t first_se = n + 1;
  for (std::size_t i = 1; i <= n; ++i) {
    if (list.Id(i) == "SE") {
      first_se = i;
      break;
    }
  }
  out.Reserve(n);
  std::uint32_t number = 0;
  std::uint32_t previous = 0;  // the source number of the last numbered record
  bool have_previous = false;
  for (std::size_t i = 1; i <= n; ++i) {
    if (list.Id(i) == "ST") have_previous = false;
    const std::uint32_t source = list.SetClaimNo(i);
    if (i >= first_se && source == 0) continue;
    out.AppendFrom(list, i);
    if (source == 0) continue;
    if (!have_previous || source != previous) ++number;
    previous = source;
    have_previous = true;
    out.SetSetClaimNo(out.size(), number);
  }
  if (!out.empty()) {
    // The last selected record (normally the GE) gives way to an empty record.
    out.ClearRecord(out.size());
  }
  return out;
}

}  // namespace ardentix::x12
