/*
 * Converts between qv.ini's bytes and the editor's text, and runs the modal editor. Reading strips
 * trailing character 26 marks and saving adds exactly one, so repeated read-and-save cycles never
 * stack marks. The Save handler closes the dialog only after a successful write.
 */
#include "utilities/ini_editor.h"

#include "common/files.h"
#include "common/ini.h"
#include "ui/ui.h"

namespace ardentix::utilities {

namespace {
// Strips every trailing 26, so "a\x1A\x1A" becomes "a"; a 26 inside the text is kept.
std::string_view WithoutEndMarks(std::string_view bytes) {
  while (!bytes.empty() && bytes.back() == kEndOfFile) bytes.remove_suffix(1);
  return bytes;
}
}  // namespace

std::string IniEditorText(std::string_view file_bytes) {
  return std::string(WithoutEndMarks(file_bytes));
}

std::string IniFileBytes(std::string_view text) {
  // Stripping first means a text ending in 26 still gets just one mark: "x\x1A" is saved as
  // "x\x1A".
  std::string bytes(WithoutEndMarks(text));
  bytes.push_back(kEndOfFile);
  return bytes;
}

std::unique_ptr<ui::Dialog> BuildIniEditor(ui::Ui& ui, const fs::path& file, std::string text) {
  auto dialog = std::make_unique<ui::Dialog>(std::string(kIniEditorTitle), 533, 300);
  dialog->Add(ui::ControlKind::kMultiEdit, "text", ui::Cells(0.5, 1, 14.5, 57), std::move(text));
  dialog->AddButton("save", "Save", ui::Cells(15.5, 1, 1.75, 10));
  dialog->AddButton("exit", "Exit", ui::Cells(15.5, 12, 1.75, 10)).is_cancel = true;
  // `file` is captured by value, while `ui` is captured by reference and must outlive the dialog.
  dialog->OnClick("save", [file, &ui](ui::Dialog& d, const ui::Event&) {
    std::string error;
    if (WriteFileReplacing(file, IniFileBytes(d.Text("text")), &error)) {
      d.Close(1);
      return;
    }
    // On failure the dialog stays open with the edits, and the write error text is shown after the
    // file name.
    ui.Message(file.string() + " was not saved: " + error, kIniEditorTitle, ui::MessageIcon::kStop);
  });
  dialog->OnClick("exit", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  return dialog;
}

bool RunIniEditor(ui::Ui& ui, const fs::path& folder) {
  const fs::path file = ResolveFixedName(folder, ini::kIniName);
  std::string bytes;
  std::error_code ec;
  // The error_code overload reports a failed check as false instead of throwing, so a missing file
  // leaves `bytes` empty and the editor opens blank.
  if (fs::exists(file, ec)) {
    std::string error;
    if (!ReadWholeFile(file, bytes, &error)) {
      ui.Message(file.string() + " could not be read: " + error, kIniEditorTitle,
                 ui::MessageIcon::kStop);
      return false;
    }
  }
  auto dialog = BuildIniEditor(ui, file, IniEditorText(bytes));
  // Only Save's Close(1) yields true; Exit and the close box give 0.
  return ui.RunModal(*dialog) == 1;
}

}  // namespace ardentix::utilities
