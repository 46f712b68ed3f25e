// What the segment dictionary says about one record of a list, for the
// segment and element screens.
//
// The dictionary keeps its entries in numbered slots per transaction family
// (table 2 for 837, 3 for 835, 5 for 271, 7 for 277), and a segment id can
// stand in several slots (NM1 of the submitter and NM1 of the billing
// provider). The slot of a record is found from its id, the qualifier in its
// first element and where it stands in its set:
//   837: ST, BHT, NM1*41 (submitter), N2 and REF in front of the first HL,
//        NM1*85 (billing provider), SBR, PAT, CLM, REF after a CLM (before
//        the next HL);
//   835: BPR, N1*PE, REF of the payee (after N1*PE, before the next N1, LX
//        or CLP), CLP, CAS, NM1*QC and NM1*IL (the patient and the insured),
//        NM1*82 (the service provider);
//   271: ST, BHT, EB;   277: ST, STC.
// The family is ST01 of the set that holds the record.
//
// Elements are numbered as in X12 (NM108 is element 8). Where a dictionary
// slot numbers its elements otherwise, the mapping follows the field
// lookups: BPR03 and BPR04 sit in slots 4 and 5; REF01 of a claim's REF in
// slot 2; EB06 and EB09 in slots 7 and 10. A composite's components are
// described one by one (CLM05-1 "11" is "Office").
#ifndef ARDENTIX_VIEWER_SEGMENT_TEXTS_H_
#define ARDENTIX_VIEWER_SEGMENT_TEXTS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/segment_dictionary.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

// The dictionary table of a transaction type (ST01): 2, 3, 5, 7; 0 for none.
int DictionaryTableOf(std::string_view transaction_type);

struct SegmentPlace {
  int table = 0;  // 0: the dictionary has no entry for the record
  int slot = 0;
  const dictionary::SegmentEntry* entry = nullptr;
};
// The dictionary entry of record i of `list`.
SegmentPlace FindSegmentPlace(const x12::SegmentList& list, std::size_t i);

// The labels of the segment screen for a record with an entry:
//   "Segment Name : " name
//   "Area : " area "  Position : " position "  Loop : " loop
//   "Usage : " usage "  Max Use : " max use
// Empty without an entry.
std::vector<std::string> SegmentDictionaryLines(const SegmentPlace& place);

// The labels of the element screen for element `element` (X12 numbering)
// holding `value`:
//   "Element Name : " name, "Usage : " usage, and when the value is a code
//   of the element's list "Code : " value " " description;
// for a composite, per component with an entry, the same three lines with
// "Component " c " Name : " in front of the name. Empty when the dictionary
// has nothing for the element.
std::vector<std::string> ElementDictionaryLines(const SegmentPlace& place, int element,
                                                std::string_view value, char component_separator);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_SEGMENT_TEXTS_H_
