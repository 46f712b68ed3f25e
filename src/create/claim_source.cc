/*
 * Builds, once per loaded part, the unit count and sorted position lists of the ISA, GS, ST, SE
 * and billing-provider HL records, so later range queries are binary searches rather than scans.
 * UnitRecords combines the claim index with SetEndOf and the next billing HL to bound a unit.
 * Claim and Header pass names through a cache of bound fields into the claim lookup. The source
 * keeps references to the list and index it was built from.
 */
#include "create/claim_source.h"

#include <algorithm>

namespace ardentix::create {

ClaimSource::ClaimSource(const x12::SegmentList& list, const x12::ClaimIndex& index,
                         std::string_view ini)
    : list_(list),
      index_(index),
      user_fields_(claims::UserFieldTable::FromText(ini)),
      lookup_(list, index) {
  // The index of a list without units is {1}; its first record then
  // carries no unit number.
  const std::size_t first = index[1];
  // The part has units only when its first indexed record carries a file, set or interchange claim
  // number; otherwise units_ stays 0 and every unit query returns an empty range.
  const bool numbered = list.FileClaimNo(first) != 0 || list.SetClaimNo(first) != 0 ||
                        list.InterchangeClaimNo(first) != 0;
  units_ = numbered ? index.size() : 0;
  // A part cut from a file of several sets can carry an index entry for
  // the envelope after its last unit; a unit begins at an HL.
  while (units_ > 0 && !list.IdIs(index[units_], "HL")) --units_;
  // Records are 1-based and scanned in increasing order, so each marker vector comes out sorted,
  // which the upper_bound and lower_bound searches below rely on.
  for (std::size_t i = 1; i <= list.size(); ++i) {
    const std::string_view id = list.Id(i);
    const auto at = static_cast<std::uint32_t>(i);
    if (id == "ISA") markers_[static_cast<int>(Marker::kIsa)].push_back(at);
    if (id == "GS") markers_[static_cast<int>(Marker::kGs)].push_back(at);
    if (id == "ST") markers_[static_cast<int>(Marker::kSt)].push_back(at);
    if (id == "SE") set_ends_.push_back(at);
    if (IsHl(list, i, "20")) markers_[static_cast<int>(Marker::kBilling)].push_back(at);
  }
}

std::size_t ClaimSource::LastAtOrBefore(Marker kind, std::size_t record) const {
  const std::vector<std::uint32_t>& m = markers_[static_cast<int>(kind)];
  // upper_bound finds the first marker after record, so the one before it is the last at or
  // before; with markers {5, 40}, record 40 gives 40 and record 4 gives 0.
  const auto it = std::upper_bound(m.begin(), m.end(), record);
  return it == m.begin() ? 0 : *(it - 1);
}

std::size_t ClaimSource::SetEndOf(std::size_t record) const {
  const auto se = std::lower_bound(set_ends_.begin(), set_ends_.end(), record);
  if (se == set_ends_.end()) return 0;
  // An ST between the record and that SE opens another set.
  const std::size_t next_st = [&] {
    const std::vector<std::uint32_t>& st = markers_[static_cast<int>(Marker::kSt)];
    const auto it = std::upper_bound(st.begin(), st.end(), record);
    return it == st.end() ? std::size_t{0} : std::size_t{*it};
  }();
  // The SE is rejected when an ST lies after record but before it, because that SE closes a later
  // set; e.g. record 10, ST at 30 and SE at 50 give 0.
  return next_st != 0 && next_st < *se ? 0 : *se;
}

std::size_t ClaimSource::ClaimsOf(std::size_t unit) const {
  // Floors at 1, so a unit whose lookup counts no CLM still yields one claim.
  return std::max<std::size_t>(1, lookup_.ClaimCount(unit));
}

RecordRange ClaimSource::UnitRecords(std::size_t unit) const {
  if (unit == 0 || unit > units_) return {};
  const std::size_t first = index_[unit];
  // The last unit runs to the end of the list; list_.size() + 1 serves as one past the final
  // record.
  std::size_t end = unit < units_ ? index_[unit + 1] : list_.size() + 1;
  const std::size_t se = SetEndOf(first);
  if (se != 0 && se < end) end = se;
  const std::vector<std::uint32_t>& billing = markers_[static_cast<int>(Marker::kBilling)];
  // upper_bound skips a billing HL at first itself, so a unit that begins with its own
  // billing-provider level keeps it and stops only at the next one.
  const auto next = std::upper_bound(billing.begin(), billing.end(), first);
  if (next != billing.end() && *next < end) end = *next;
  // end is exclusive up to here, so the inclusive range closes at end - 1.
  return {first, end - 1};
}

const claims::BoundField& ClaimSource::Bound(std::string_view name) {
  auto it = bound_.find(std::string(name));
  if (it != bound_.end()) return *it->second;
  // fields_ is a deque, so push_back leaves earlier elements where they are, which the pointers
  // stored in bound_ depend on.
  fields_.push_back(claims::BindField(name, user_fields_));
  bound_.emplace(std::string(name), &fields_.back());
  return fields_.back();
}

std::string ClaimSource::Claim(std::string_view name, std::size_t unit, std::size_t k) {
  return lookup_.Value(Bound(name), unit, k);
}

std::string ClaimSource::Header(std::string_view name, std::size_t unit) {
  return lookup_.HeaderValue(Bound(name), unit);
}

bool IsHl(const x12::SegmentList& list, std::size_t i, std::string_view level) {
  return list.IdIs(i, "HL") && list.Element(i, 3) == level;
}

}  // namespace ardentix::create
