// The subscriber units of a 270, 271, 276 or 277 part, found once per part,
// and the searches the eligibility and claim status lookups make in them.
//
// Unit k (from 1) is the k-th HL whose HL03 is "22" with the records after
// it, up to the record before the next such HL, the next SE or ST, or the
// end of the part. A claim acknowledgment (277CA) has patient levels (HL03
// "PT") in place of subscriber levels: with `patient_levels`, a part without
// any subscriber level takes those as its units. Ending a unit at its set's trailer keeps a later
// set's header (its payer, its receiver) out of the last unit of the set before. The table does not
// depend on the claim numbers the loader wrote into the records, so merged and single sets are read
// alike.
//
// Searches return record numbers (0 for none); elements are read with
// SegmentList::Element (element 1 is the first data element). Segment ids
// are compared exactly, qualifiers (element 1) by prefix, as the loose
// comparison of codes does.
#ifndef ARDENTIX_TRANSACTIONS_SUBSCRIBER_UNITS_H_
#define ARDENTIX_TRANSACTIONS_SUBSCRIBER_UNITS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "x12/segment_list.h"

namespace ardentix::transactions {

struct RecordRange {
  std::size_t begin = 0;  // first record
  std::size_t end = 0;    // one past the last record
  bool empty() const { return begin >= end; }
};

class SubscriberUnits {
 public:
  explicit SubscriberUnits(const x12::SegmentList& list, bool patient_levels = false);

  std::size_t size() const { return units_.size(); }
  // Unit k (1-based); an empty range outside 1..size().
  RecordRange Unit(std::size_t k) const {
    return (k >= 1 && k <= units_.size()) ? units_[k - 1] : RecordRange{};
  }
  // The whole part as a range (records 1 to n - 1, as scans visit them).
  RecordRange Part() const { return part_; }

 private:
  void Find(const x12::SegmentList& list, std::string_view level);

  std::vector<RecordRange> units_;
  RecordRange part_;
};

// The first record in `range` with id `id` whose element 1 begins with
// `qualifier` (any element 1 when the qualifier is empty); 0 when none.
std::size_t FindSegment(const x12::SegmentList& list, RecordRange range, std::string_view id,
                        std::string_view qualifier = {});
// The first record after `anchor` with id `id` and qualifier, searched within
// the anchor's loop: a record with the anchor's own id that does not match
// ends the search. 0 when none, or when `anchor` is 0.
std::size_t FindAfter(const x12::SegmentList& list, std::size_t anchor, RecordRange range,
                      std::string_view id, std::string_view qualifier = {});
// The number of records in `range` with id `id`.
std::size_t CountSegments(const x12::SegmentList& list, RecordRange range, std::string_view id);
// The n-th (from 1) record in `range` with id `id`; 0 when there is none.
std::size_t NthSegment(const x12::SegmentList& list, RecordRange range, std::string_view id,
                       std::size_t n);

// For each unit k, element `element` of the last record with `id` and
// `qualifier` in front of the unit's first record (the payer over a
// subscriber); entry 0 holds that element of the first such record of the
// part. The result has size() + 1 entries.
std::vector<std::string> LastInFrontOfUnits(const x12::SegmentList& list,
                                            const SubscriberUnits& units, std::string_view id,
                                            std::string_view qualifier, std::size_t element);

// Component k (from 1) of an element split at the component separator.
std::string_view ComponentOf(std::string_view element, char component, std::size_t k);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_SUBSCRIBER_UNITS_H_
