/*
 * Reads, writes and edits the form control settings kept in form.cfg. ParseFormControl turns the
 * tag text into a FormControl, FormControlText turns one back into text, and WriteFormControl
 * stores that text. Offsets pass through OffsetField both when read and when typed, so they stay
 * in the three-character form the file holds. RunFormAlignment reads the file, rewrites it at
 * once, then shows the window from BuildFormAlignmentWindow. That window's buttons update the
 * caller's FormControl through a pointer, write the file and close the window with result 1.
 */
#include "printing/form_control.h"

#include <algorithm>

#include "common/files.h"
#include "common/number.h"
#include "common/tag.h"
#include "common/text.h"

namespace ardentix::printing {

namespace fs = std::filesystem;

namespace {

// Order used both for looking up revision text and for the revision buttons, which are stacked in
// this order with the current revision left out.
constexpr FormRevision kRevisions[] = {FormRevision::k0805, FormRevision::k1290,
                                       FormRevision::k0212};

// Only an exact match with one revision's text is accepted; any other text gives nullopt, which
// the parser treats as damaged.
std::optional<FormRevision> RevisionOf(std::string_view text) {
  for (FormRevision r : kRevisions) {
    if (text == RevisionText(r)) return r;
  }
  return std::nullopt;
}

}  // namespace

std::string_view RevisionText(FormRevision revision) {
  // k0805 breaks out to the shared return below, so it and any value outside the three cases both
  // give "0805".
  switch (revision) {
    case FormRevision::k1290:
      return "1290";
    case FormRevision::k0212:
      return "0212";
    case FormRevision::k0805:
      break;
  }
  return "0805";
}

// The dots come from the stored field text, so "  0" gives 0 and " 12" gives 12.
int FormControl::VerticalDots() const { return static_cast<int>(LeadingInteger(vertical)); }
int FormControl::HorizontalDots() const { return static_cast<int>(LeadingInteger(horizontal)); }

// Blanks are trimmed, then at most the first three characters are kept, empty becomes "0", and the
// result is padded on the left to three: "7" gives "  7", " 1234 " gives "123".
std::string OffsetField(std::string_view typed) {
  const std::string digits(TrimBlanks(typed));
  const std::string cut = digits.size() > 3 ? digits.substr(0, 3) : digits;
  return PadLeft(cut.empty() ? "0" : cut, 3);
}

// An empty folder means the current folder, here and in ReadFormControl.
fs::path FormControlPath(const fs::path& folder) {
  return ResolveFixedName(folder.empty() ? fs::path(".") : folder, kFormControlName);
}

FormControlReading ParseFormControl(std::string_view text) {
  FormControlReading reading;
  // Any text handed in counts as an existing file; only ReadFormControl leaves existed false, when
  // the file is missing or unreadable.
  reading.existed = true;
  FormControl& c = reading.control;
  c.art_switch = ReadTag(text, "ARTSWITCH");
  const std::string revision = ReadTag(text, "FORMREVISION");
  if (auto known = RevisionOf(revision)) {
    c.revision = *known;
  } else {
    // The raw text is kept so the caller can report it, and the control falls back to 0805, so the
    // next write replaces the bad value.
    reading.revision_damaged = true;
    reading.damaged_revision = revision;
    c.revision = FormRevision::k0805;
  }
  // Offsets read from the file are cut and padded the same way as typed ones.
  c.vertical = OffsetField(ReadTag(text, "VERTICAL"));
  c.horizontal = OffsetField(ReadTag(text, "HORIZONTAL"));
  return reading;
}

FormControlReading ReadFormControl(const fs::path& folder) {
  const auto found = FindFileNoCase(folder.empty() ? fs::path(".") : folder, kFormControlName);
  // A missing or unreadable file gives a default reading: existed false, "ON", 0805, "  0", "  0".
  if (!found) return {};
  std::string text;
  if (!ReadWholeFile(*found, text)) return {};
  return ParseFormControl(text);
}

std::string FormControlText(const FormControl& c) {
  return MakeTag(c.art_switch, "ARTSWITCH") + MakeTag(RevisionText(c.revision), "FORMREVISION") +
         MakeTag(c.vertical, "VERTICAL") + MakeTag(c.horizontal, "HORIZONTAL");
}

bool WriteFormControl(const fs::path& folder, const FormControl& control, std::string* written) {
  const std::string text = FormControlText(control);
  // When the write fails, `written` is left as it was.
  if (!WriteFileReplacing(FormControlPath(folder), text)) return false;
  if (written != nullptr) *written = text;
  return true;
}

std::unique_ptr<ui::Dialog> BuildFormAlignmentWindow(const fs::path& folder, FormControl* control) {
  auto dialog = std::make_unique<ui::Dialog>("Form Alignment Offset", 457, 252);
  ui::Dialog& d = *dialog;
  d.AddLabel("height_label", "Height offset in pixels:", ui::Rect{10, 16, 200, 20});
  d.AddEdit("vertical", control->vertical, ui::Rect{210, 12, 50, 24}, 3);
  d.AddLabel("width_label", " Width offset in pixels:", ui::Rect{10, 48, 200, 20});
  d.AddEdit("horizontal", control->horizontal, ui::Rect{210, 44, 50, 24}, 3);
  d.AddButton("continue", "Continue", ui::Rect{290, 26, 120, 28}).is_default = true;

  // The state is taken when the window is built; the switch button stores the opposite of it.
  const bool with_form = control->artwork();
  d.AddLabel(
      "switch_text",
      with_form ? "Currently set to print with form" : "Currently set to print on perprinted forms",
      ui::Rect{10, 90, 280, 20});
  d.AddButton("switch", with_form ? "Use Preprinted Forms" : "Print with Form",
              ui::Rect{290, 86, 160, 28});
  d.AddLabel("revision_text",
             "Currently Form Revision " + std::string(RevisionText(control->revision)),
             ui::Rect{10, 134, 280, 20});
  // Counts the revision buttons placed so far, each 34 units below the last: with two shown, they
  // sit at 130 and 164.
  int row = 0;
  for (FormRevision r : kRevisions) {
    if (r == control->revision) continue;
    const std::string id = "use_" + std::string(RevisionText(r));
    d.AddButton(id, "Use Form Revision " + std::string(RevisionText(r)),
                ui::Rect{290, 130 + row * 34, 160, 28});
    // Each handler holds the control pointer and its own copy of the folder, and first stores both
    // edit fields, so typed offsets are saved whichever button is pressed.
    d.OnClick(id, [folder, control, r](ui::Dialog& dlg, const ui::Event&) {
      control->vertical = OffsetField(dlg.Text("vertical"));
      control->horizontal = OffsetField(dlg.Text("horizontal"));
      control->revision = r;
      WriteFormControl(folder, *control);
      dlg.Close(1);
    });
    ++row;
  }
  d.OnClick("continue", [folder, control](ui::Dialog& dlg, const ui::Event&) {
    control->vertical = OffsetField(dlg.Text("vertical"));
    control->horizontal = OffsetField(dlg.Text("horizontal"));
    WriteFormControl(folder, *control);
    dlg.Close(1);
  });
  d.OnClick("switch", [folder, control, with_form](ui::Dialog& dlg, const ui::Event&) {
    control->vertical = OffsetField(dlg.Text("vertical"));
    control->horizontal = OffsetField(dlg.Text("horizontal"));
    control->art_switch = with_form ? "OFF" : "ON";
    WriteFormControl(folder, *control);
    dlg.Close(1);
  });
  return dialog;
}

std::string RunFormAlignment(ui::Ui& ui, const fs::path& folder) {
  FormControl control = ReadFormControl(folder).control;
  std::string written;
  // Writing before the window opens replaces a missing or damaged file with normalized settings
  // even if the window is closed with no button pressed; `written` then holds that text.
  WriteFormControl(folder, control, &written);
  std::unique_ptr<ui::Dialog> window = BuildFormAlignmentWindow(folder, &control);
  // Every button handler closes with 1, so only a button press replaces the returned text with the
  // settings that handler saved.
  if (ui.RunModal(*window) == 1) written = FormControlText(control);
  return written;
}

}  // namespace ardentix::printing
