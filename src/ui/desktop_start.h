// Starting the desktop backend of the ui layer. A build with the desktop
// (ui/wx) loads its module only when a window may open and a display is
// named, so unattended runs never load the toolkit; a build without it
// answers nullptr with the reason.
#ifndef ARDENTIX_UI_DESKTOP_START_H_
#define ARDENTIX_UI_DESKTOP_START_H_

#include <memory>
#include <string>

#include "ui/ui.h"

namespace ardentix::ui::desktop {

// The desktop backend, or nullptr when no display is named or reachable (or
// the build has none). When the module is missing or broken, `error` says why.
std::unique_ptr<Ui> StartDesktop(int argc, char** argv, std::string* error = nullptr);

}  // namespace ardentix::ui::desktop

#endif  // ARDENTIX_UI_DESKTOP_START_H_
