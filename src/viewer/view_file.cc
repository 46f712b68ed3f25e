/*
 * Opens one X12 file for viewing in a run of its own. The run gets a silent reporter, the working
 * folder's settings text, and the registry's handlers, pickers and listing printer. It then passes
 * a view-mode OpenRequest to the dispatcher.
 */
#include "viewer/view_file.h"

#include "x12/dispatch.h"
#include "x12/settings.h"

namespace ardentix::viewer {

void ViewFile(const Registry& registry, ui::Ui& ui, const std::string& file,
              const std::filesystem::path& working_folder, const std::string& base_folder) {
  SilentReporter reporter;
  RunContext run(ui, reporter);
  run.working_folder = working_folder;
  run.base_folder = base_folder;
  run.ini = x12::ReadSettingsText(working_folder);
  run.handlers = &registry.handlers();
  run.pickers = registry.pickers();
  run.listing_printer = registry.listing_printer();
  x12::OpenRequest request;
  request.file = file;
  request.dialog_folder = working_folder.string();
  request.mode = x12::DispatchMode::kView;
  x12::OpenX12File(request, run);
}

}  // namespace ardentix::viewer
