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
  const bool numbered = list.FileClaimNo(first) != 0 || list.SetClaimNo(first) != 0 ||
                        list.InterchangeClaimNo(first) != 0;
  units_ = numbered ? index.size() : 0;
}

std::size_t ClaimSource::ClaimsOf(std::size_t unit) const {
  return std::max<std::size_t>(1, lookup_.ClaimCount(unit));
}

RecordRange ClaimSource::UnitRecords(std::size_t unit) const {
  if (unit == 0 || unit > units_) return {};
  const std::size_t first = index_[unit];
  std::size_t end = unit < units_ ? index_[unit + 1] : list_.size() + 1;
  const std::size_t se = SetEnd(list_, first);
  if (se != 0 && se < end) end = se;
  for (std::size_t i = first + 1; i < end; ++i) {
    if (IsHl(list_, i, "20")) {
      end = i;
      break;
    }
  }
  return {first, end - 1};
}

const claims::BoundField& ClaimSource::Bound(std::string_view name) {
  auto it = bound_.find(std::string(name));
  if (it != bound_.end()) return *it->second;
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

std::size_t SetEnd(const x12::SegmentList& list, std::size_t from) {
  for (std::size_t i = from; i <= list.size(); ++i) {
    if (list.IdIs(i, "SE")) return i;
    if (i > from && list.IdIs(i, "ST")) return 0;
  }
  return 0;
}

std::size_t SetStart(const x12::SegmentList& list, std::size_t from) {
  for (std::size_t i = std::min(from, list.size()); i >= 1; --i) {
    if (list.IdIs(i, "ST")) return i;
  }
  return 0;
}

bool IsHl(const x12::SegmentList& list, std::size_t i, std::string_view level) {
  return list.IdIs(i, "HL") && list.Element(i, 3) == level;
}

}  // namespace ardentix::create
