// The form control file "form.cfg" and the "Form Alignment Offset" window.
//
// form.cfg lives in the program folder and is one line of four tag texts
// with nothing between them and no line end:
//   <ARTSWITCH>ON</ARTSWITCH><FORMREVISION>0805</FORMREVISION>
//   <VERTICAL>  0</VERTICAL><HORIZONTAL>  0</HORIZONTAL>
// ARTSWITCH "ON" prints the form's artwork under the text, anything else
// prints on pre-printed forms; FORMREVISION is "0805" (the default), "1290"
// or "0212"; VERTICAL and HORIZONTAL shift the form down and right in
// printer dots, written as the three characters of their fields.
//
// Reading: a missing file gives the defaults (ON, 0805, 0, 0). A revision
// that is none of the three (a damaged file) is read as "0805" and the
// caller is told, so it can log it; offsets are numbers with leading blanks
// ignored (empty is 0). Writing goes through a temporary file and a rename,
// so a failed write leaves the old settings whole.
#ifndef ARDENTIX_PRINTING_FORM_CONTROL_H_
#define ARDENTIX_PRINTING_FORM_CONTROL_H_

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "ui/dialog.h"
#include "ui/ui.h"

namespace ardentix::printing {

inline constexpr std::string_view kFormControlName = "form.cfg";

enum class FormRevision { k0805, k1290, k0212 };
std::string_view RevisionText(FormRevision revision);  // "0805", "1290", "0212"

struct FormControl {
  std::string art_switch = "ON";
  FormRevision revision = FormRevision::k0805;
  std::string vertical = "  0";  // as the field holds it
  std::string horizontal = "  0";

  bool artwork() const { return art_switch == "ON"; }
  int VerticalDots() const;
  int HorizontalDots() const;
};

struct FormControlReading {
  FormControl control;
  bool existed = false;
  // The revision text when it was unknown or damaged (read as 0805).
  std::string damaged_revision;
  bool revision_damaged = false;
};

// form.cfg in `folder` (exact name first, else any letter case).
std::filesystem::path FormControlPath(const std::filesystem::path& folder);
FormControlReading ReadFormControl(const std::filesystem::path& folder);
FormControlReading ParseFormControl(std::string_view text);
// The file's text for `control`.
std::string FormControlText(const FormControl& control);
// Writes form.cfg; returns the text written, or nothing when it failed.
bool WriteFormControl(const std::filesystem::path& folder, const FormControl& control,
                      std::string* written = nullptr);
// A field's text as stored: right-aligned in three characters.
std::string OffsetField(std::string_view typed);

// The window over `*control` (which must outlive it); a button that
// changes a setting writes the file and closes the window.
std::unique_ptr<ui::Dialog> BuildFormAlignmentWindow(const std::filesystem::path& folder,
                                                     FormControl* control);
// Reads form.cfg, writes it at once, shows the window; returns the text
// last written.
std::string RunFormAlignment(ui::Ui& ui, const std::filesystem::path& folder);

}  // namespace ardentix::printing

#endif  // ARDENTIX_PRINTING_FORM_CONTROL_H_
