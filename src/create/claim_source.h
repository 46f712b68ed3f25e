// The claims of one loaded 837 part as the builders of this library read
// them: the claim lookup (the one source of claim values) with the names
// they ask bound once, and where each claim unit's records lie.
//
// Claims are the claim units of the part's ClaimIndex, numbered from 1; a
// part without any unit has no claims (its index {1} names none). A unit's
// records run from its first record to the record before the next unit or
// the set's SE, whichever comes first, and never include the next billing
// provider's level: a unit that ends where a new billing-provider HL begins
// stops before that HL. A unit holds one claim per CLM (at least one).
#ifndef ARDENTIX_CREATE_CLAIM_SOURCE_H_
#define ARDENTIX_CREATE_CLAIM_SOURCE_H_

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "claims/claim_lookup.h"
#include "claims/field_names.h"
#include "x12/segment_list.h"

namespace ardentix::create {

// Records first..last (inclusive) of a list.
struct RecordRange {
  std::size_t first = 0;
  std::size_t last = 0;  // 0 with first 0: none
  bool empty() const { return first == 0 || last < first; }
};

class ClaimSource {
 public:
  // `list` and `index` must outlive the source; `ini` gives the user-defined
  // field names ([X12UDF]).
  ClaimSource(const x12::SegmentList& list, const x12::ClaimIndex& index,
              std::string_view ini = {});

  const x12::SegmentList& list() const { return list_; }
  const x12::ClaimIndex& index() const { return index_; }
  const claims::ClaimLookup& lookup() const { return lookup_; }

  std::size_t Units() const { return units_; }

  // The envelope and billing-provider records of the list, found once: the
  // last record of a kind at or before `record` (0 when there is none), and
  // the SE that ends the set holding `record` (0 when the set has none).
  enum class Marker { kIsa, kGs, kSt, kBilling };
  std::size_t LastAtOrBefore(Marker kind, std::size_t record) const;
  std::size_t SetEndOf(std::size_t record) const;
  // CLM segments of a unit, at least 1.
  std::size_t ClaimsOf(std::size_t unit) const;
  RecordRange UnitRecords(std::size_t unit) const;

  // A claim-level name for claim k of a unit, and a header-level name seen
  // from a unit (billing provider, submitter, ...).
  std::string Claim(std::string_view name, std::size_t unit, std::size_t k = 1);
  std::string Header(std::string_view name, std::size_t unit);

 private:
  const claims::BoundField& Bound(std::string_view name);

  const x12::SegmentList& list_;
  const x12::ClaimIndex& index_;
  claims::UserFieldTable user_fields_;
  claims::ClaimLookup lookup_;
  std::size_t units_ = 0;
  std::vector<std::uint32_t> markers_[4];
  std::vector<std::uint32_t> set_ends_;
  std::unordered_map<std::string, const claims::BoundField*> bound_;
  std::deque<claims::BoundField> fields_;
};

// Whether record i is an HL with HL03 = level.
bool IsHl(const x12::SegmentList& list, std::size_t i, std::string_view level);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_CLAIM_SOURCE_H_
