/*
 * Converts between a dispatcher's context and the handlers' input and result. InputFromContext
 * copies the context's values and references into a HandlerInput with the given button actions.
 * OutcomeOf logs each note as a step, then maps the failure flag to a failed or done outcome.
 */
#include "transactions/status_handler.h"

#include <utility>

namespace ardentix::transactions {

HandlerInput InputFromContext(x12::DispatchContext& c, WindowActions actions) {
  return HandlerInput{.run = c.run,
                      .list = c.list,
                      .index = c.index,
                      .transaction_type = c.transaction_type,
                      .mode = c.mode,
                      .spec = c.spec,
                      .file_name = c.file_name,
                      .dialog_folder = c.dialog_folder,
                      .field_lists = &c.field_lists,
                      .part = c.part,
                      .parts = c.parts,
                      .actions = std::move(actions)};
}

x12::PartOutcome OutcomeOf(HandlerResult result, RunContext& run) {
  for (const std::string& note : result.notes) run.reporter.Step(" - " + note);
  if (result.failed) {
    // A failure without notes still gets a reason.
    return x12::PartOutcome::Failed(result.notes.empty() ? "the part could not be processed"
                                                         : result.notes.front());
  }
  return x12::PartOutcome::Done(std::move(result.text));
}

}  // namespace ardentix::transactions
