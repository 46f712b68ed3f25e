// What a functional acknowledgment (997, 999) and an interchange
// acknowledgment (TA1) say, read once per part, and the notes an
// acknowledgment leaves on the list of the transaction it answers.
//
//  - ReadAcknowledgment: the header values (AK1, AK2, the set or group
//    verdict of the last AK5, IK5 or AK9, TA1) and the error list: one entry
//    per AK3 or IK3 in file order, each with the AK4 or IK4 that follow it
//    and, in a 999, the CTX segments that describe their context. Where a
//    segment occurs more than once the last one in the part gives the value.
//    A 999 is read as a 997 is: IK3, IK4 and IK5 stand for AK3, AK4 and AK5,
//    and its own codes are described from the 999 code lists.
//  - AcknowledgmentHeaderLines / AcknowledgmentErrorLines: the texts the
//    acknowledgment screen and its reports show.
//  - ApplyAcknowledgment: finds the functional group of a loaded 837 or 277
//    part in an acknowledgment and writes the segment and element notes of
//    its errors into the part's records; returns the verdict text.
#ifndef ARDENTIX_TRANSACTIONS_ACKNOWLEDGMENT_DATA_H_
#define ARDENTIX_TRANSACTIONS_ACKNOWLEDGMENT_DATA_H_

#include <cstddef>
#include <string>
#include <vector>

#include "transactions/status_codes.h"
#include "x12/segment_list.h"

namespace ardentix::transactions {

// One element error (AK4 or IK4).
struct AckElementError {
  std::string position;               // AK401 as written (a composite in 5010)
  std::string reference;              // AK402
  std::string error_text;             // AK403 in words
  std::vector<std::string> contexts;  // CTX segments that follow it (999), as written
};

// One segment error (AK3 or IK3) and the element errors under it. An AK4
// that comes before any AK3 gets an entry of its own without segment values
// (`has_segment` false), which the error count leaves out.
struct AckSegmentError {
  bool has_segment = true;
  std::string segment_id;             // AK301
  std::string position;               // AK302
  std::string loop;                   // AK303
  std::string error_text;             // AK304 in words ("Error Code Not Set" when unknown)
  std::vector<std::string> contexts;  // CTX segments that follow the AK3 (999)
  std::vector<AckElementError> elements;
};

struct AcknowledgmentData {
  AckKind kind = AckKind::k997;
  std::string group_control;  // AK102
  std::string set_control;    // AK202
  // The code of the last AK5, IK5 or AK9 in words, followed by
  // " (Transaction Set Response)" or " (Functional Group Response)".
  std::string ack_code_text;
  std::string set_error_text;         // AK502 or IK502 of the last AK5 or IK5, in words
  std::string interchange_control;    // TA101
  std::string interchange_date_time;  // TA102, a blank, TA103
  std::string interchange_code_text;  // TA104 in words
  std::string interchange_note_text;  // TA105 in words
  std::vector<AckSegmentError> errors;

  // The AK3 and IK3 entries.
  std::size_t ErrorCount() const;
};

AcknowledgmentData ReadAcknowledgment(const x12::SegmentList& list);

// The nine header lines (label and value) in report order: group control
// number, set control number, acknowledgement code, set error code,
// interchange control number, date-time, code, note, error count.
std::vector<std::string> AcknowledgmentHeaderLines(const AcknowledgmentData& data);
// The error list: the acknowledgement code text and an empty line, then per
// AK3 "n) In Segment ..." and its error text, per AK4 its three lines and an
// empty line, a CTX as "   Context : " + the segment. Without any AK3 or AK4
// the list is one empty line.
std::vector<std::string> AcknowledgmentErrorLines(const AcknowledgmentData& data);

// The outcome of loading an acknowledgment onto a listing.
struct AckMatch {
  bool found = false;
  std::string control_number;  // GS06 of the part's last GS
  // Found: the set error of the matched set's last AK5 or IK5 in words, or,
  // without one, the verdict of its code ("Accepted Advised"). Not found:
  // "The 997/999 for batch " + control number + " was not found in this file."
  std::string summary;
  std::size_t notes = 0;  // segment and element notes written
};

// Matches `ack` against `part`: an AK1 whose AK102 is the part's group
// control number starts the matching (an AK2 whose AK202 is that number
// does too), the next AK1 of another group ends it. Each AK3 or IK3 notes
// the record at its position (AK302 counts the segments of the set from its
// ST, the set being the part's ST whose ST02 is the AK202 in force, else the
// part's first ST), each AK4 or IK4 the record of its AK3, a CTX adds its
// first element's two components to that record's segment note.
AckMatch ApplyAcknowledgment(x12::SegmentList& part, const x12::SegmentList& ack);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_ACKNOWLEDGMENT_DATA_H_
