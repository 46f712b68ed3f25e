/*
 * Binds the four viewer actions to their viewers, each run on the action's working folder, and
 * installs the parse dialog's table picker. The lambdas capture ui by reference, so ui must
 * outlive the action table.
 */
#include "viewers/register.h"

#include "parse/parse_dialog.h"
#include "viewers/csv_viewer.h"
#include "viewers/dbf_browse.h"
#include "viewers/log_viewer.h"
#include "viewers/odbc_viewer.h"

namespace ardentix::viewers {

void RegisterViewers(shell::ActionTable& actions, ui::Ui& ui) {
  namespace action = shell::action;
  actions.Set(action::kViewCsv,
              [&ui](shell::ActionContext& c) { RunCsvViewer(ui, c.state.working_folder); });
  actions.Set(action::kViewDbf,
              [&ui](shell::ActionContext& c) { RunDbfViewer(ui, c.state.working_folder); });
  actions.Set(action::kViewOdbc,
              [&ui](shell::ActionContext& c) { RunOdbcViewer(ui, c.state.working_folder); });
  actions.Set(action::kParseLog,
              [&ui](shell::ActionContext& c) { RunLogViewer(ui, c.state.working_folder); });
  // Each pick opens its own OdbcSession, which lives only for this one call.
  parse::SetProgramTablePicker([](ui::Ui& on, const std::string& dsn) {
    OdbcSession session;
    return ConnectAndPick(on, session, dsn);
  });
}

}  // namespace ardentix::viewers
