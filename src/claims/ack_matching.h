// Acknowledgment matching ("Load 997/999" of the claim listing): the errors
// a 997 or 999 reports against the transaction sets of a loaded 837 part
// become the segment and element notes of the part's records, so that the
// listing and the segment screens show them.
//
// How a report is placed:
//   - A functional-group response (AK1) counts when its AK102 equals the
//     group control number (GS06) of a GS of the part.
//   - Inside it, each set response (AK2) is matched to the part's ST whose
//     ST02 equals AK202 (in that group); a set the part does not hold is
//     passed over.
//   - A segment error (AK3, or IK3 of a 999) at position p of the set (the
//     ST counting 1) notes the record ST + p - 1 with the description of
//     AK304; a position outside the set (before its ST or after its SE) is
//     ignored, and so are the element errors that follow it.
//   - An element error (AK4 / IK4) notes the record of the last segment
//     error with the description of AK403.
//   - A context (CTX of a 999) adds a blank and component 1, then a blank
//     and component 2 of CTX01 to that record's segment note.
//   - The set response ends at its AK5 / IK5, whose AK502 description
//     becomes the verdict (the last one read wins).
// A code without a description notes the code itself. Nothing else of the
// part changes.
#ifndef ARDENTIX_CLAIMS_ACK_MATCHING_H_
#define ARDENTIX_CLAIMS_ACK_MATCHING_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "x12/segment_list.h"

namespace ardentix::claims {

struct AckMatch {
  bool found = false;          // a group response of the part was found
  std::string control_number;  // GS06 of the part's last GS (for the message)
  std::string verdict;         // the AK502 / IK502 description (may be empty)
  std::size_t segment_notes = 0;
  std::size_t element_notes = 0;
  // "The 997/999 for batch " + control number + " was not found in this
  // file." when nothing was found, else empty.
  std::string message;
};

AckMatch MatchAcknowledgment(x12::SegmentList& part, const x12::SegmentList& ack);

// The descriptions of the acknowledgment codes (empty when unknown).
std::string_view SegmentErrorText(std::string_view code);  // AK304 / IK304
std::string_view ElementErrorText(std::string_view code);  // AK403 / IK403
std::string_view SetErrorText(std::string_view code);      // AK502 / IK502

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_ACK_MATCHING_H_
