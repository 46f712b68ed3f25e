// What the viewers bring to the program: the main window's "View CSV File",
// "View DBF File", "View ODBC Data" and "View Parse Log", each working in
// the working folder, and the table picker of the parse dialog's "Select
// DSN". main.cc calls RegisterViewers once with the program's action table
// and ui.
#ifndef ARDENTIX_VIEWERS_REGISTER_H_
#define ARDENTIX_VIEWERS_REGISTER_H_

#include "shell/main_window.h"
#include "ui/ui.h"

namespace ardentix::viewers {

void RegisterViewers(shell::ActionTable& actions, ui::Ui& ui);

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_REGISTER_H_
