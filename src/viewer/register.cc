/*
 * Installs the segment listing handler and a shared ViewerPickers with an empty context in the
 * registry.
 */
#include "viewer/register.h"

#include <memory>

#include "viewer/pickers.h"
#include "viewer/segment_listing.h"

namespace ardentix::viewer {

void RegisterViewer(Registry& registry) {
  registry.SetSegmentListing(SegmentListingHandler);
  registry.SetPickers(std::make_shared<ViewerPickers>());
}

}  // namespace ardentix::viewer
