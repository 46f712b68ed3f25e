// HL7 version 2.5 messages from the claims of an 837 part: one DFT^P03
// (post detail financial transaction) message per claim (per CLM of a
// unit), for one unit (selector n) or every unit (selector 0).
//
//   MSH  |^~\&, sending application "ARDENTIX", sender and receiver from the
//        source's GS02 and GS03, the time of the run, DFT^P03^DFT_P03, the
//        message number, "P", "2.5"
//   EVN  P03 and the time
//   PID  the patient (the subscriber when the claim has no patient level):
//        identifier, last^first^middle name, birth date, sex, address
//   PV1  patient class "I" for institutional claims, "O" otherwise
//   FT1  one per service line: service date (a range as start^end), "CG",
//        the procedure, units, charge, and again procedure and modifiers
//        (modifiers repeated with "~")
//   DG1  one per diagnosis of the claim's HI segments, coded "I10" (ICD-10
//        qualifiers) or "I9", type "F"
//   IN1  the payer: identifier and name
// Segments end with CR. Data is escaped as HL7 asks: "\" as \E\, "|" as \F\,
// "^" as \S\, "&" as \T\, "~" as \R\, other bytes below 32 as \Xhh\.
#ifndef ARDENTIX_CREATE_HL7_H_
#define ARDENTIX_CREATE_HL7_H_

#include <cstddef>
#include <ctime>
#include <ostream>
#include <string>
#include <string_view>

#include "create/claim_source.h"

namespace ardentix::create {

std::string Hl7Escape(std::string_view value);

// Writes the messages, numbered (MSH-10) from `first_number`; returns how
// many were written.
std::size_t BuildHl7Text(std::ostream& out, ClaimSource& source, std::time_t now,
                         std::size_t selector, std::size_t first_number = 1);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_HL7_H_
