// What the viewer brings to the program: the segment listing as the handler
// of every transaction type without a listing of its own (and the listing
// appended to reports), and the interchange and set pickers of interactive
// runs.
#ifndef ARDENTIX_VIEWER_REGISTER_H_
#define ARDENTIX_VIEWER_REGISTER_H_

#include "export/registry.h"

namespace ardentix::viewer {

void RegisterViewer(Registry& registry);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_REGISTER_H_
