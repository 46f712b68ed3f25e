// StartDesktop of a build without the desktop backend.
#include "ui/desktop_start.h"

namespace ardentix::ui::desktop {

std::unique_ptr<Ui> StartDesktop(int, char**, std::string*) { return nullptr; }

}  // namespace ardentix::ui::desktop
