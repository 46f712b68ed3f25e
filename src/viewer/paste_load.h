// Paste and view: the window "Paste and Load X12 File", one large edit
// field into which a person pastes X12 text, and "Continue", which writes
// that text to the model code + ".tmp" ("QVK0M318.tmp") in the given folder
// for the file viewer to open.
//
// The file is written through a private scratch file (mode 0600) renamed
// over the target, so a failed write never leaves half a file. Closing the
// window without "Continue", or a write that fails (reported with "Cfile
// <ERROR> FC-Open #" and the error number), gives no file to view: an older
// paste left in the folder is never shown in place of the one abandoned.
#ifndef ARDENTIX_VIEWER_PASTE_LOAD_H_
#define ARDENTIX_VIEWER_PASTE_LOAD_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ui/dialog.h"
#include "ui/ui.h"

namespace ardentix::viewer {

struct PasteResult {
  std::filesystem::path file;  // the file to view
  bool written = false;        // false: nothing to view
};

// The dialog with the edit field "text" and the button "continue";
// `*pasted` receives the text when "Continue" is pressed.
std::unique_ptr<ui::Dialog> BuildPasteDialog(std::string* pasted, bool* continued);

// Shows the window and writes the pasted text to folder / (model + ".tmp").
PasteResult PasteAndLoad(ui::Ui& ui, const std::filesystem::path& folder,
                         std::string_view model_code);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_PASTE_LOAD_H_
