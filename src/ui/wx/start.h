// Starting the desktop backend. The program itself does not link the
// toolkit: StartDesktop() loads the module "ardentix-desktop.so" from the
// program's folder only when a window may open and a display is named, so
// unattended runs start without loading the toolkit's libraries. Test
// programs that link ui_wx start the backend directly with the same call.
#ifndef ARDENTIX_UI_WX_START_H_
#define ARDENTIX_UI_WX_START_H_

#include "ui/desktop_start.h"

namespace ardentix::ui::desktop {

// The file name of the module and the function it offers:
//   extern "C" ardentix::ui::Ui* ardentix_open_desktop(int argc, char** argv);
inline constexpr const char* kModuleName = "ardentix-desktop.so";
inline constexpr const char* kModuleEntry = "ardentix_open_desktop";

}  // namespace ardentix::ui::desktop

#endif  // ARDENTIX_UI_WX_START_H_
