// The actions of the claim listing and of the " Claim Data " window whose
// work is done elsewhere (printing, the claim form, X12 creation, the
// segment listing, the report formatter). The program plugs them in when it
// wires the 837 handler; a window shows the button of an action that is
// not plugged in, disabled.
#ifndef ARDENTIX_CLAIMS_CLAIM_ACTIONS_H_
#define ARDENTIX_CLAIMS_CLAIM_ACTIONS_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "x12/dispatch.h"

namespace ardentix::claims {

struct ClaimActions {
  using PartAction = std::function<void(x12::DispatchContext& part)>;
  using ClaimAction = std::function<void(x12::DispatchContext& part, std::size_t claim)>;
  using ClaimText = std::function<std::string(x12::DispatchContext& part, std::size_t claim)>;

  // Prints text lines as a listing under a title (portrait, with the end
  // notice) for the run the window belongs to: the listing's rows under its
  // window title, a claim's report lines under "X12 837 Claim Data".
  std::function<void(RunContext& run, const std::vector<std::string>& lines,
                     const std::string& title)>
      print_listing;
  // The CMS-1500 claim form: claim 0 for every claim of the listing (which
  // asks its own format choice first), else the one claim.
  ClaimAction cms1500;
  // The X12 text of one claim as a new 837 file, and as a 276 status
  // request (the content of "Create 837" and "Create 276").
  ClaimText claim_837_text;
  ClaimText claim_276_text;
  // The segment listing window over the part ("View Data").
  PartAction view_data;
  // The report formatter over the listing ("Format").
  PartAction format;
};

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_ACTIONS_H_
