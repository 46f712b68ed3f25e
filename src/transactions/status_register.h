// What the eligibility, claim status, acknowledgment and text message
// handlers bring to the program (one call from main.cc):
//
//   270, 271  EligibilityHandler: the listing window (mode 2), the report
//             (100-103); mode 109 exports a 271 with the 271 family and
//             fails on a 270 with a note.
//   276       the segment listing (mode 2; the reports get it appended as
//             for every type); mode 109 fails with a note.
//   277       ClaimStatusHandler (2, 100-103); mode 109 exports with the 277
//             family.
//   997, 999  AcknowledgmentHandler (2, 100-103); mode 109 fails with a note.
//   864       TextMessageHandler (2); mode 109 fails with a note; the reports
//             hold the segment listing alone.
// An export of a 271 or 277 part without units writes nothing and says so in
// the run's log. Modes a type is not registered for have no handler: the
// driver reports that nothing was created.
//
// The windows' buttons that belong to other screens: "View Data" opens the
// segment listing of the part, "Format" (claim status) runs the report
// formatter over the status report and the segment listing; the printing
// buttons stay disabled until printed listings exist.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_REGISTER_H_
#define ARDENTIX_TRANSACTIONS_STATUS_REGISTER_H_

#include "export/registry.h"
#include "transactions/status_handler.h"
#include "x12/dispatch.h"

namespace ardentix::transactions {

// The window actions of a dispatched part (the context must outlive them).
WindowActions ActionsFor(x12::DispatchContext& context);

void RegisterStatus(Registry& registry);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_REGISTER_H_
