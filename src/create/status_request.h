// The 276 claim status request built from the claims of an 837 part.
//
// Build276Text writes one interchange (ISA, GS, ST "276" ... SE, GE, IEA)
// for one claim unit (selector n) or for every unit (selector 0):
//   BHT*0010*13**date, the payer (HL 1, NM1*PR with PAYERNAME and PAYERID),
//   the submitter (HL 2, NM1*41), the billing provider (HL 3, NM1*1P, "XX"
//   with an NPI, else "SV"), then per unit a subscriber level (HL n*3*22*0,
//   DMG, NM1*QC) and per CLM of the unit its own request group: TRN*1*CLAIMID,
//   REF*BLT (place of service + frequency, when there is a place of service),
//   REF*EA (medical record number, when there is one), AMT*T3, and
//   DTP*232*RD8 with the first service date as a range (a date that is
//   already a range is written as it stands).
// The payer and the billing provider are those of the selected unit (of
// unit 1 when every unit is asked): a request goes to the payer of the claim
// it asks about, from the provider the claim was billed by. Values are written as the lookup gives
// them; an empty value leaves its element empty.
//
// WriteRequestBody writes BHT to the last request group, for the 837 that
// the method-1 claim file wraps in its own ST.
#ifndef ARDENTIX_CREATE_STATUS_REQUEST_H_
#define ARDENTIX_CREATE_STATUS_REQUEST_H_

#include <cstddef>
#include <ctime>
#include <ostream>
#include <string_view>

#include "create/claim_source.h"
#include "create/envelope.h"

namespace ardentix::create {

void Build276Text(std::ostream& out, ClaimSource& source, const ConversionSettings& settings,
                  std::time_t now, std::size_t selector);

// ST of `set_type` with the settings' control number, the body, SE.
void WriteRequestSet(SegmentWriter& w, ClaimSource& source, const ConversionSettings& settings,
                     std::time_t now, std::size_t selector, std::string_view set_type);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_STATUS_REQUEST_H_
