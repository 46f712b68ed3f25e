// What the remittance (835) library brings to the program (one call from
// main.cc):
//   835 sets   RemitHandler in modes 2 (listing window), 100-103 (reports),
//              110 and 111 (the refusal); mode 109 exports with the 835
//              family (and says so when a part holds no claim payments);
//              mode 113 (type word "835") writes the 835 files once for the
//              whole file.
// The listing's "View Data" opens the segment listing of the part and
// "Format" the report formatter over the remittance report.
#ifndef ARDENTIX_REMIT_REMIT_REGISTER_H_
#define ARDENTIX_REMIT_REMIT_REGISTER_H_

#include "export/registry.h"

namespace ardentix::remit {

void RegisterRemit(Registry& registry);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_REGISTER_H_
