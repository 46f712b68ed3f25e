// Viewing a file from the main window ("X12 Viewer", "View X12 File", and the
// paste dialog's file): a run of its own on the desktop ui with the
// program's handlers and pickers, in dispatch mode 2. An empty file name
// lets the dispatcher's file dialog ask for one.
#ifndef ARDENTIX_VIEWER_VIEW_FILE_H_
#define ARDENTIX_VIEWER_VIEW_FILE_H_

#include <filesystem>
#include <string>

#include "export/registry.h"
#include "ui/ui.h"

namespace ardentix::viewer {

void ViewFile(const Registry& registry, ui::Ui& ui, const std::string& file,
              const std::filesystem::path& working_folder, const std::string& base_folder);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_VIEW_FILE_H_
