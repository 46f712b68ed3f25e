// What the creation library brings to the program: the handlers of the
// file-creation modes of 837 sources (type words 837, 276, 835 and HL7; see
// create_files.h) and the type word CHECK, which validates each source
// file and prints its findings (check_tool.h).
#ifndef ARDENTIX_CREATE_REGISTER_H_
#define ARDENTIX_CREATE_REGISTER_H_

#include "export/registry.h"

namespace ardentix::create {

void RegisterCreate(Registry& registry);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_REGISTER_H_
