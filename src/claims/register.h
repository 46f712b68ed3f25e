// What the claims library brings to the program: `ClaimListing` as the
// handler of 837 sets when they are viewed and in the report modes, its
// window's "View Data" and "Format" wired to the viewer's segment listing
// and report formatter.
#ifndef ARDENTIX_CLAIMS_REGISTER_H_
#define ARDENTIX_CLAIMS_REGISTER_H_

#include "claims/claim_actions.h"
#include "export/registry.h"

namespace ardentix::claims {

// The actions the claim windows get in this program (those whose work is
// not built yet stay empty, so their buttons are disabled).
ClaimActions ProgramClaimActions();

void RegisterClaims(Registry& registry);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_REGISTER_H_
