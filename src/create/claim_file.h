// The 837 file of one claim unit (or of every unit) of a loaded 837 part.
//
// BuildClaimFile, method 2 (the default): the source's own segments.
//   Selector 0 copies the part. Selector n copies the part's ISA and GS, its
//   set's header (ST up to the first HL), the billing-provider level the
//   unit stands under (its HL up to the next HL) when the unit does not
//   begin with it, and the unit's own records. Every set gets an SE with
//   the count of the segments written from its ST and its own ST02; every
//   group a GE with its set count and GS06; every interchange an IEA with
//   its group count and ISA13, also where the source's trailers were
//   missing or wrong.
// Method 1 (CONVERSIONTYPE=1): the 276 request body under an ST "837" in the
// request envelope (status_request.h).
#ifndef ARDENTIX_CREATE_CLAIM_FILE_H_
#define ARDENTIX_CREATE_CLAIM_FILE_H_

#include <cstddef>
#include <ctime>
#include <ostream>

#include "create/claim_source.h"
#include "create/envelope.h"

namespace ardentix::create {

void BuildClaimFile(std::ostream& out, ClaimSource& source, const ConversionSettings& settings,
                    std::time_t now, std::size_t selector);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_CLAIM_FILE_H_
