// The functional acknowledgment of a validated 837: a 999 for 5010 sources
// (ISA12 "00501" or a GS08 of version 005010), a 997 otherwise.
//
// One interchange per source interchange, addressed back to its sender
// (sender and receiver swapped, in ISA and GS), with a TA1 when the source's
// ISA or IEA is at fault; one FA group with one set per source group:
//   AK1/AK1 (GS01, GS06 and, in a 999, GS08)
//   per source set AK2 (ST01, ST02, and ST03 in a 999), per segment at fault
//   AK3/IK3 (id, position, loop, code), in a 999 a CTX naming the claim
//   (CLM01), then AK4/IK4 per element at fault (position, code, a copy of
//   the value without delimiters), and AK5/IK5: "A", or "R" and the set's
//   codes;
//   AK9: "A" (every set accepted), "P" (some), "R" (none, or a group fault),
//   sets included, received, accepted, and the group's codes.
// A 997 has no code for a claim that does not balance; it is reported with
// AK403 "7" where a 999 writes IK403 "I12".
#ifndef ARDENTIX_CREATE_ACKNOWLEDGMENT_FILE_H_
#define ARDENTIX_CREATE_ACKNOWLEDGMENT_FILE_H_

#include <ctime>
#include <ostream>

#include "create/envelope.h"
#include "create/validate.h"
#include "x12/segment_list.h"

namespace ardentix::create {

bool Is5010Source(const CheckResult& check);

// Writes the acknowledgment of `check` (made from `source`) with the
// source's delimiters; the envelope control numbers come from `settings`.
void BuildAcknowledgment(std::ostream& out, const CheckResult& check,
                         const x12::SegmentList& source, const ConversionSettings& settings,
                         std::time_t now);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_ACKNOWLEDGMENT_FILE_H_
