/*
 * Shows a dialog for pasting X12 text and writes what was pasted to a .tmp file named after the
 * model code in the given folder. The result always carries the file's path; written becomes true
 * only after Continue was pressed and the write succeeded.
 */
#include "viewer/paste_load.h"

#include <cerrno>

#include "common/files.h"
#include "common/number.h"

namespace ardentix::viewer {

std::unique_ptr<ui::Dialog> BuildPasteDialog(std::string* pasted, bool* continued) {
  auto dialog = std::make_unique<ui::Dialog>("Paste and Load X12 File", 70 * ui::Units::kCol,
                                             27 * ui::Units::kRow);
  dialog->Add(ui::ControlKind::kMultiEdit, "text", ui::Cells(0.5, 1, 23, 68)).font = ui::Font::kF2;
  dialog->AddButton("continue", "Continue", ui::Cells(24.5, 1, 1.5, 12)).is_default = true;
  *continued = false;
  // The handler writes through the caller's pointers, so pasted and continued must outlive the
  // dialog's run.
  dialog->OnClick("continue", [pasted, continued](ui::Dialog& d, const ui::Event&) {
    *pasted = d.Text("text");
    *continued = true;
    d.Close(1);
  });
  return dialog;
}

PasteResult PasteAndLoad(ui::Ui& ui, const std::filesystem::path& folder,
                         std::string_view model_code) {
  PasteResult result;
  result.file = folder / (std::string(model_code) + ".tmp");
  std::string pasted;
  bool continued = false;
  auto dialog = BuildPasteDialog(&pasted, &continued);
  ui.RunModal(*dialog);
  if (!continued) return result;
  // The file keeps the private mode of the scratch file it was written
  // through: pasted claims are nobody else's to read.
  std::error_code ec;
  // The error_code overload keeps a missing file from throwing.
  std::filesystem::remove(result.file, ec);
  if (!WriteFileReplacing(result.file, pasted)) {
    // errno is taken before ui.Message, which could change it.
    const int error = errno;
    ui.Message(
        "Cfile <ERROR> FC-Open #" + FormatIntegerWidth(error, 2) + " " + result.file.string(),
        "Paste and Load X12 File", ui::MessageIcon::kStop);
    return result;
  }
  result.written = true;
  return result;
}

}  // namespace ardentix::viewer
