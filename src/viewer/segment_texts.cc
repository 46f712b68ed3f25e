/*
 * Finds which segment dictionary entry describes one record of an X12 segment list, and turns that
 * entry into the label lines of the segment and element screens. FindSegmentPlace takes the
 * dictionary table from ST01 of the record's set. It then walks kSlotRules in order, checking the
 * id, the first-element qualifier and the record's position through StandsWhere, and keeps the
 * first rule whose slot the dictionary holds. Both line builders start from the resulting
 * SegmentPlace. ElementDictionaryLines first maps the X12 element number through kElementRules.
 */
#include "viewer/segment_texts.h"

#include <algorithm>
#include <array>

#include "common/number.h"
#include "common/text.h"

namespace ardentix::viewer {

namespace {

// Where in its set a record must stand for a rule to apply.
enum class Where {
  kAnywhere,
  kBeforeFirstHl,  // 837 header: no HL between the set's ST and the record
  kInClaim,        // 837: a CLM stands between the last HL and the record
  kPayee,          // 835: the last N1, LX or CLP before the record is N1*PE
};

// One row of the slot table. A record of family `table` with id `id`, with the qualifier when one
// is set, standing as `where` requires, is described by dictionary slot `slot`.
struct SlotRule {
  int table;
  std::string_view id;
  std::string_view qualifier;  // element 1; empty: any
  Where where;
  int slot;
};

// Tried in order; the first rule that matches gives the slot.
constexpr SlotRule kSlotRules[] = {
    {2, "ST", "", Where::kAnywhere, 1},       {2, "BHT", "", Where::kAnywhere, 2},
    {2, "REF", "", Where::kBeforeFirstHl, 3}, {2, "NM1", "41", Where::kAnywhere, 4},
    {2, "N2", "", Where::kBeforeFirstHl, 5},  {2, "NM1", "85", Where::kAnywhere, 13},
    {2, "SBR", "", Where::kAnywhere, 25},     {2, "PAT", "", Where::kAnywhere, 47},
    {2, "CLM", "", Where::kAnywhere, 55},     {2, "REF", "", Where::kInClaim, 111},
    {3, "BPR", "", Where::kAnywhere, 2},      {3, "N1", "PE", Where::kAnywhere, 13},
    {3, "REF", "", Where::kPayee, 16},        {3, "CLP", "", Where::kAnywhere, 20},
    {3, "CAS", "", Where::kAnywhere, 21},     {3, "NM1", "QC", Where::kAnywhere, 22},
    {3, "NM1", "IL", Where::kAnywhere, 22},   {3, "NM1", "82", Where::kAnywhere, 24},
    {5, "ST", "", Where::kAnywhere, 1},       {5, "BHT", "", Where::kAnywhere, 2},
    {5, "EB", "", Where::kAnywhere, 24},      {7, "ST", "", Where::kAnywhere, 1},
    {7, "STC", "", Where::kAnywhere, 14},
};

// Segment slots whose element slots are not the X12 element numbers: only
// the listed elements have an entry there.
struct ElementRule {
  int table;
  int slot;
  int element;  // X12 numbering
  int dictionary_element;
};
// A slot listed here is remapped as a whole, so any element of it without a row has no entry. For
// example, BPR02 (table 3, slot 2, element 2) gets 0.
constexpr ElementRule kElementRules[] = {
    {2, 111, 1, 2},                                 // REF01 of a claim's REF
    {3, 2, 1, 1},   {3, 2, 3, 4},  {3, 2, 4, 5},    // BPR01, BPR03, BPR04
    {5, 24, 1, 1},  {5, 24, 2, 2}, {5, 24, 3, 3},   // EB01 to EB04
    {5, 24, 4, 4},  {5, 24, 6, 7}, {5, 24, 9, 10},  // EB06, EB09
};

bool Remapped(int table, int slot) {
  return std::any_of(std::begin(kElementRules), std::end(kElementRules),
                     [&](const ElementRule& r) { return r.table == table && r.slot == slot; });
}

// Examples: table 3, slot 2, element 3 (BPR03) gives 4. Element 2 of that slot gives 0, which
// means no entry. Table 2, slot 13, element 8 is not remapped and stays 8.
int DictionaryElement(int table, int slot, int element) {
  if (!Remapped(table, slot)) return element;
  for (const ElementRule& r : kElementRules) {
    if (r.table == table && r.slot == slot && r.element == element) return r.dictionary_element;
  }
  return 0;
}

// ST01 of the set that holds record i (the list's first ST when no ST stands
// in front of it).
std::string_view SetTypeAt(const x12::SegmentList& list, std::size_t i) {
  // The scan starts at i itself, so an ST record takes its own ST01. The min keeps an index past
  // the end inside the list.
  for (std::size_t r = std::min(i, list.size()); r >= 1; --r) {
    if (list.Id(r) == "ST") return list.Element(r, 1);
  }
  // With no ST before the record, the first ST after it decides. With no ST at all the result is
  // empty, and DictionaryTableOf then gives 0.
  for (std::size_t r = i + 1; r <= list.size(); ++r) {
    if (list.Id(r) == "ST") return list.Element(r, 1);
  }
  return {};
}

bool StandsWhere(const x12::SegmentList& list, std::size_t i, Where where) {
  if (where == Where::kAnywhere) return true;
  // Walks back from the record before i, and the nearest deciding id settles the case. Example:
  // for ST, BHT, REF the scan from the REF meets BHT, then ST, so the REF stands before the first
  // HL.
  for (std::size_t r = i - 1; r >= 1; --r) {
    const std::string_view id = list.Id(r);
    switch (where) {
      case Where::kBeforeFirstHl:
        if (id == "HL") return false;
        if (id == "ST") return true;
        break;
      case Where::kInClaim:
        if (id == "CLM") return true;
        if (id == "HL" || id == "ST") return false;
        break;
      case Where::kPayee:
        // The nearest N1 decides alone, so an N1 with any other qualifier means the record is
        // outside the payee's part.
        if (id == "N1") return list.Element(r, 1) == "PE";
        if (id == "LX" || id == "CLP" || id == "ST") return false;
        break;
      case Where::kAnywhere:
        return true;
    }
  }
  // Reaching the list's start without a deciding record counts as being in front of the first HL.
  // It does not count as inside a claim or the payee's part.
  return where == Where::kBeforeFirstHl;
}

// "Code : value description" when the value is a code of the list.
void AddCodeLine(std::vector<std::string>& lines, const dictionary::ElementEntry& entry,
                 std::string_view value) {
  const std::string_view description = entry.codes.Describe(value, dictionary::CodeMatch::kExact);
  if (!description.empty()) {
    lines.push_back("Code : " + std::string(value) + " " + std::string(description));
  }
}

}  // namespace

// ST01 is matched by prefix, so any value starting with "837" gives 2.
int DictionaryTableOf(std::string_view transaction_type) {
  if (transaction_type.starts_with("837")) return 2;
  if (transaction_type.starts_with("835")) return 3;
  if (transaction_type.starts_with("271")) return 5;
  if (transaction_type.starts_with("277")) return 7;
  return 0;
}

SegmentPlace FindSegmentPlace(const x12::SegmentList& list, std::size_t i) {
  SegmentPlace place;
  if (i < 1 || i > list.size()) return place;
  const int table = DictionaryTableOf(SetTypeAt(list, i));
  if (table == 0) return place;
  const std::string_view id = list.Id(i);
  const std::string_view qualifier = list.Element(i, 1);
  // Example in an 837: a REF after a CLM fails the kBeforeFirstHl rule for slot 3 and matches the
  // kInClaim rule, giving slot 111. A REF after an HL with no CLM matches neither rule and gets no
  // entry.
  for (const SlotRule& rule : kSlotRules) {
    if (rule.table != table || rule.id != id) continue;
    if (!rule.qualifier.empty() && rule.qualifier != qualifier) continue;
    if (!StandsWhere(list, i, rule.where)) continue;
    const dictionary::SegmentEntry* entry = dictionary::FindSegment(table, rule.slot);
    // A rule whose slot the dictionary lacks is passed over, so a later rule can still place the
    // record.
    if (entry == nullptr) continue;
    place.table = table;
    place.slot = rule.slot;
    place.entry = entry;
    return place;
  }
  return place;
}

std::vector<std::string> SegmentDictionaryLines(const SegmentPlace& place) {
  std::vector<std::string> lines;
  if (place.entry == nullptr) return lines;
  const dictionary::SegmentEntry& e = *place.entry;
  lines.push_back("Segment Name : " + std::string(e.name));
  lines.push_back("Area : " + std::string(e.area) + "  Position : " + std::string(e.position) +
                  "  Loop : " + std::string(e.loop));
  lines.push_back("Usage : " + std::string(e.usage) + "  Max Use : " + std::string(e.max_use));
  return lines;
}

std::vector<std::string> ElementDictionaryLines(const SegmentPlace& place, int element,
                                                std::string_view value, char component_separator) {
  std::vector<std::string> lines;
  if (place.entry == nullptr || element < 1) return lines;
  const int slot_element = DictionaryElement(place.table, place.slot, element);
  if (slot_element == 0) return lines;
  const dictionary::ElementSlot* slot =
      dictionary::FindElementSlot(place.table, place.slot, slot_element);
  if (slot == nullptr) return lines;
  // A slot may carry only components. Then no element name line is written, only the component
  // lines.
  if (slot->element != nullptr) {
    lines.push_back("Element Name : " + std::string(slot->element->name));
    lines.push_back("Usage : " + std::string(slot->element->usage));
    AddCodeLine(lines, *slot->element, value);
  }
  // c counts every component position, including those without an entry. This keeps the label
  // number and the piece cut from the value equal to the X12 position; CLM05-1 is c = 1.
  for (std::size_t c = 1; c <= slot->components.size(); ++c) {
    const dictionary::ElementEntry* component = slot->components[c - 1];
    if (component == nullptr) continue;
    lines.push_back("Component " + FormatInteger(static_cast<std::int64_t>(c)) +
                    " Name : " + std::string(component->name));
    lines.push_back("Usage : " + std::string(component->usage));
    AddCodeLine(lines, *component, Piece(value, component_separator, c));
  }
  return lines;
}

}  // namespace ardentix::viewer
