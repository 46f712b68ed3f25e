/*
 * Splits a part's records into subscriber units once and offers linear searches over record
 * ranges. The constructor fixes the part's range, then collects units whose HL level is "22". If
 * none are found and patient levels are allowed, it falls back to "PT". Every scan starts at
 * record 1, so 0 is never a found record and serves as "none". LastInFrontOfUnits walks the part
 * once and fills one value per unit in unit order.
 */
#include "transactions/subscriber_units.h"

#include "common/text.h"
#include "x12/access.h"

namespace ardentix::transactions {

SubscriberUnits::SubscriberUnits(const x12::SegmentList& list, bool patient_levels) {
  const std::size_t n = list.size();
  // Record 0 is never scanned. An empty list still gives {1, 1}, an empty range, so loops over it
  // do nothing.
  part_ = RecordRange{1, n > 0 ? n : 1};
  Find(list, "22");
  if (units_.empty() && patient_levels) Find(list, "PT");
}

void SubscriberUnits::Find(const x12::SegmentList& list, std::string_view level) {
  const char sep = list.delimiters().element;
  for (std::size_t i = part_.begin; i < part_.end; ++i) {
    const std::string_view id = list.Id(i);
    const bool closes = id == "SE" || id == "ST";
    const bool opens = id == "HL" && LooseEquals(x12::ElementAt(list.Text(i), 3, sep), level);
    // An open unit (end 0) closes at the record that opens the next unit or at an SE or ST. For
    // example, level HLs at records 3 and 9 give unit {3, 9}. Records after an SE, up to the next
    // level HL, belong to no unit.
    if ((closes || opens) && !units_.empty() && units_.back().end == 0) units_.back().end = i;
    if (opens) units_.push_back(RecordRange{i, 0});
  }
  // A unit still open at the end of the scan runs to the end of the part.
  if (!units_.empty() && units_.back().end == 0) units_.back().end = part_.end;
}

namespace {
bool Matches(const x12::SegmentList& list, std::size_t i, std::string_view id,
             std::string_view qualifier) {
  return list.Id(i) == id && (qualifier.empty() || list.Element(i, 1).starts_with(qualifier));
}
}  // namespace

std::size_t FindSegment(const x12::SegmentList& list, RecordRange range, std::string_view id,
                        std::string_view qualifier) {
  for (std::size_t i = range.begin; i < range.end; ++i)
    if (Matches(list, i, id, qualifier)) return i;
  return 0;
}

std::size_t FindAfter(const x12::SegmentList& list, std::size_t anchor, RecordRange range,
                      std::string_view id, std::string_view qualifier) {
  // An anchor of 0 is a failed earlier search, and the failure carries through here.
  if (anchor == 0) return 0;
  const std::string_view anchor_id = list.Id(anchor);
  for (std::size_t i = anchor + 1; i < range.end; ++i) {
    if (Matches(list, i, id, qualifier)) return i;
    // A second record with the anchor's id starts a new loop, so anything past it belongs to
    // another anchor.
    if (list.Id(i) == anchor_id) return 0;
  }
  return 0;
}

std::size_t CountSegments(const x12::SegmentList& list, RecordRange range, std::string_view id) {
  std::size_t count = 0;
  for (std::size_t i = range.begin; i < range.end; ++i) count += list.Id(i) == id;
  return count;
}

std::size_t NthSegment(const x12::SegmentList& list, RecordRange range, std::string_view id,
                       std::size_t n) {
  if (n == 0) return 0;
  for (std::size_t i = range.begin; i < range.end; ++i)
    if (list.Id(i) == id && --n == 0) return i;
  return 0;
}

std::vector<std::string> LastInFrontOfUnits(const x12::SegmentList& list,
                                            const SubscriberUnits& units, std::string_view id,
                                            std::string_view qualifier, std::size_t element) {
  // The result has one slot per unit plus slot 0. A unit with no matching record in front of it
  // keeps an empty string.
  std::vector<std::string> values(units.size() + 1);
  const RecordRange part = units.Part();
  if (const std::size_t first = FindSegment(list, part, id, qualifier)) {
    values[0] = list.Element(first, element);
  }
  std::string_view last;
  std::size_t next = 1;
  for (std::size_t i = part.begin; i < part.end && next <= units.size(); ++i) {
    // The check runs before the match test, so a matching record that is itself a unit's first
    // record counts only for later units. The units rise in record order, so one scan fills them
    // all.
    if (i == units.Unit(next).begin) values[next++] = last;
    if (Matches(list, i, id, qualifier)) last = list.Element(i, element);
  }
  return values;
}

std::string_view ComponentOf(std::string_view element, char component, std::size_t k) {
  // Components count from 1, so k = 0 gives an empty view instead of calling Piece.
  return k == 0 ? std::string_view() : Piece(element, component, k);
}

}  // namespace ardentix::transactions
