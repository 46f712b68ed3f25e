// The validation of an 837 file: what an acknowledgment of it reports and
// what the CHECK type word prints.
//
// Validate837 walks a loaded list once and checks
//   - the envelope: ISA 106 bytes with 16 elements and a nine-digit ISA13,
//     distinct delimiters, ISA13 = IEA02 and IEA01 the group count, GS06 =
//     GE02 and GE01 the set count, ST02 = SE02 and SE01 the segment count;
//   - syntax: every segment id against the 837 segment table (syntax_table.h):
//     unknown ids, too many elements, elements longer than the standard
//     allows, component separators inside simple elements, D8 and RD8 dates;
//   - structure: HL ids unique, every HL parent present and earlier, levels
//     20 > 22 > 23; each claim has its billing provider (NM1*85), its
//     subscriber's SBR, NM1*IL and NM1*PR, and at least one service line;
//     every subscriber level holds a claim;
//   - balancing: CLM02 equals the sum of the claim's SV102, SV203 or SV302.
// Each finding names the record, its position in its set (ST = 1), the
// segment id, the loop, the AK304 code and, for element errors, the element
// position, the AK403 code and the bad value; and carries one plain-language
// line. The set and group verdicts follow from the findings: AK502 codes
// ("3" control numbers differ, "4" segment count off, "5" segments in error)
// and AK905 codes ("4" control numbers differ, "5" set count off).
// Envelope faults of the interchange become TA1 note codes.
#ifndef ARDENTIX_CREATE_VALIDATE_H_
#define ARDENTIX_CREATE_VALIDATE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "x12/segment_list.h"

namespace ardentix::create {

struct Finding {
  std::size_t record = 0;    // in the list
  std::size_t position = 0;  // in the set, ST = 1; 0 outside a set
  std::string segment_id;
  std::string loop;
  std::string segment_code;  // AK304 / IK304
  std::size_t element = 0;   // 0: a segment finding only
  std::size_t component = 0;
  std::string element_code;  // AK403 / IK403 (999 form; a 997 maps "I12")
  std::string bad_value;
  std::string claim_id;  // CLM01 of the claim the record belongs to
  std::string text;      // what is wrong, in plain words
};

struct SetCheck {
  std::size_t st = 0;
  std::string type;        // ST01
  std::string control;     // ST02
  std::string convention;  // ST03
  std::vector<Finding> findings;
  std::vector<std::string> codes;  // AK502..: "3", "4", "5"
  bool Accepted() const { return codes.empty(); }
};

struct GroupCheck {
  std::size_t gs = 0;
  std::string functional_id;     // GS01
  std::string control;           // GS06
  std::string version;           // GS08
  std::string sender, receiver;  // GS02, GS03
  std::vector<SetCheck> sets;
  std::vector<Finding> findings;   // GE faults
  std::vector<std::string> codes;  // AK905..: "4", "5"
  std::size_t AcceptedSets() const;
};

struct InterchangeCheck {
  std::size_t isa = 0;
  std::string control;  // ISA13
  std::string version;  // ISA12
  std::string sender_qualifier, sender, receiver_qualifier, receiver;
  std::string date, time;  // ISA09, ISA10
  std::vector<GroupCheck> groups;
  std::vector<Finding> findings;  // ISA and IEA faults
  std::string note_code;          // TA105 of the first fault ("000" when none)
};

struct CheckResult {
  std::vector<InterchangeCheck> interchanges;
  std::size_t FindingCount() const;
  // Every finding in record order.
  std::vector<const Finding*> All() const;
};

CheckResult Validate837(const x12::SegmentList& list);

// "segment 12 (CLM): element 2: ..." for a finding.
std::string FindingLine(const Finding& finding);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_VALIDATE_H_
