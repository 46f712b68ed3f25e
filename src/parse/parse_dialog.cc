/*
 * Builds the parser's dialog models and runs them through a ui. ParseDialog builds the main dialog
 * with BuildParseDialog, runs it modally and returns the ParseSpec its handlers wrote into a
 * shared result. The type and destination buttons open OutputTypeDialog, SelectDsnDialog or
 * choosers as nested modal runs. Each switch keeps its state only as YES or NO text in its label,
 * which Begin reads back into option words. Handlers hold results through shared_ptr but capture
 * ui and odbc by reference, so both must outlive the dialog.
 */
#include "parse/parse_dialog.h"

#include <array>

#include "common/text.h"
#include "export/odbc_writer.h"
#include "ui/ui.h"

namespace ardentix::parse {

namespace {

using ui::Cells;
using ui::Dialog;
using ui::Event;

constexpr const char* kTitle = "X12 Parser";

// One YES/NO switch. id is its label control, label is the caption beside it, and word is the
// option word it stands for. The order of kSwitches is the order Begin writes the words and the
// index into the on array.
struct Switch {
  const char* id;
  const char* label;
  const char* word;
};
constexpr std::array<Switch, 4> kSwitches = {{
    {parse_ids::kIndividual, "Individual Claims", "IC"},
    {parse_ids::kOverwrite, "Overwrite Existing Files", "OW"},
    {parse_ids::kHeader, "Header in File", "HO"},
    {parse_ids::kMerge, "Merge Files", "MF"},
}};

std::string Toggle(const std::string& id) { return id + "_toggle"; }

void SetSwitch(Dialog& d, const char* id, bool on) { d.SetText(id, on ? "YES" : "NO"); }
// Only the exact text YES counts as on.
bool SwitchOn(const Dialog& d, const char* id) { return d.Text(id) == "YES"; }

}  // namespace

const std::vector<std::string>& DialogTypeWords() {
  // Built once on first call; the order sets the button rows, 1 to 12.
  static const std::vector<std::string> words = {"CSV", "XML", "DBF", "TXT", "RTF", "PDF",
                                                 "HTM", "837", "276", "835", "ISA", "ODBC"};
  return words;
}

std::string OutputTypeDialog(ui::Ui& ui) {
  Dialog d("Parser Output Type", 200, 16 * 16);
  // Shared with each button's handler, which outlives this loop. A close without a click leaves it
  // empty, so the call returns an empty word.
  auto chosen = std::make_shared<std::string>();
  int row = 1;
  for (const std::string& word : DialogTypeWords()) {
    d.AddButton("type:" + word, word, Cells(row++, 4, 1, 12));
    d.OnClick("type:" + word, [chosen, word](Dialog& dialog, const Event&) {
      *chosen = word;
      dialog.Close(1);
    });
  }
  ui.RunModal(d);
  return *chosen;
}

namespace {
// A function-local static that stays an empty function until SetProgramTablePicker assigns one; a
// later assignment replaces an earlier one.
ProgramTablePicker& RegisteredTablePicker() {
  static ProgramTablePicker picker;
  return picker;
}
}  // namespace

void SetProgramTablePicker(ProgramTablePicker picker) {
  RegisteredTablePicker() = std::move(picker);
}

std::string SelectDsnDialog(ui::Ui& ui, const OdbcPickers& odbc,
                            std::optional<std::vector<std::string>> sources) {
  if (!sources && odbc.list_sources) sources = odbc.list_sources();
  if (!sources) {
    sources.emplace();
    for (const OdbcDataSource& s : ListOdbcDataSources()) sources->push_back(s.name);
  }
  Dialog d("Select DSN", 40 * ui::Units::kCol, 18 * ui::Units::kRow);
  auto result = std::make_shared<std::string>();
  d.AddLabel("table_label", "Table : ", Cells(1, 2, 1, 9));
  d.AddEdit("table", "", Cells(1, 11, 1, 26), 48);
  d.AddLabel("dsn_label", "DSN : ", Cells(3, 2, 1, 9));
  d.AddList("dsn", *sources, Cells(3, 11, 9, 26));
  // The last source is preselected: with "reports" and "warehouse" the selection is 1. An empty
  // list leaves nothing selected.
  if (!sources->empty()) d.SetSelection("dsn", static_cast<int>(sources->size()) - 1);
  d.AddButton("select_table", "Select Table", Cells(13, 2, 1, 14));
  d.AddButton("cancel", "Cancel", Cells(15, 2, 1, 10)).is_cancel = true;
  d.AddButton("continue", "Continue", Cells(15, 14, 1, 10)).is_default = true;
  auto selected_dsn = [](const Dialog& dialog) {
    const ui::Control& list = dialog.At("dsn");
    const int row = list.Selection();
    // No valid selection yields an empty source. A chosen row loses trailing blanks, so "reports
    // " becomes "reports".
    if (row < 0 || static_cast<std::size_t>(row) >= list.RowCount()) return std::string();
    return std::string(TrimRightBlanks(list.Row(static_cast<std::size_t>(row))));
  };
  d.OnClick("select_table", [selected_dsn, &ui, &odbc](Dialog& dialog, const Event&) {
    const std::string dsn = selected_dsn(dialog);
    std::optional<std::string> table;
    // pick_table wins over the registered program picker, which is tested through its bool
    // conversion. With neither, a notice is shown and the table text stays; a picker returning
    // nothing also leaves it.
    if (odbc.pick_table) {
      table = odbc.pick_table(dsn);
    } else if (const ProgramTablePicker& program = RegisteredTablePicker()) {
      table = program(ui, dsn);
    } else {
      ui.Notice("Select Table is not available yet in this version.", "Select DSN");
      return;
    }
    if (table) dialog.SetText("table", *table);
  });
  d.OnClick("cancel", [result](Dialog& dialog, const Event&) {
    result->clear();
    dialog.Close(0);
  });
  d.OnClick("continue", [result, selected_dsn](Dialog& dialog, const Event&) {
    *result = selected_dsn(dialog) + ":" + std::string(TrimRightBlanks(dialog.Text("table")));
    dialog.Close(1);
  });
  ui.RunModal(d);
  return *result;
}

std::unique_ptr<Dialog> BuildParseDialog(ui::Ui& ui, const x12::ParseSpec& spec,
                                         const std::string& working_folder,
                                         std::shared_ptr<x12::ParseSpec> out,
                                         const OdbcPickers& odbc) {
  namespace id = parse_ids;
  *out = spec;
  auto d = std::make_unique<Dialog>(kTitle, 70 * ui::Units::kCol, 22 * ui::Units::kRow);
  d->AddButton(id::kExit, "Exit", Cells(1, 2, 1, 8)).is_cancel = true;

  d->AddLabel("type_label", "Output Type : ", Cells(3, 2, 1, 14));
  d->AddButton(id::kTypeButton, "-", Cells(3, 17, 1, 2));
  d->AddLabel(id::kType, std::string(TrimBlanks(spec.parse_type)), Cells(3, 20, 1, 10));
  d->AddLabel(id::kFormat, "Mapped Format", Cells(3, 32, 1, 16));

  d->AddLabel("source_label", "Source : ", Cells(5, 2, 1, 14));
  d->AddButton(id::kSourceFile, "File", Cells(5, 17, 1, 6));
  d->AddButton(id::kSourceFolder, "Folder", Cells(5, 24, 1, 8));
  d->AddEdit(id::kSource, std::string(TrimRightBlanks(spec.source_file)), Cells(6, 2, 1, 64), 255);

  d->AddLabel("destination_label", "Destination : ", Cells(8, 2, 1, 14));
  d->AddButton(id::kDestinationFile, "File", Cells(8, 17, 1, 6));
  d->AddButton(id::kDestinationFolder, "Folder", Cells(8, 24, 1, 8));
  d->AddEdit(id::kDestination, std::string(TrimRightBlanks(spec.destination_folder)),
             Cells(9, 2, 1, 64), 255);

  // The switches start at their defaults (NO, NO, YES, NO); the request's own
  // IC, OW, HO and MF switch theirs on and the other words go to "Options :".
  bool on[4] = {false, false, true, false};
  std::string rest;
  // For example, "OW, MO" switches on Overwrite and leaves "MO" in rest. Blank pieces are dropped,
  // and a switch word never reaches rest, even when repeated.
  for (std::string_view piece : SplitPieces(spec.parse_options, ',')) {
    const std::string_view word = TrimBlanks(piece);
    if (word.empty()) continue;
    bool taken = false;
    for (std::size_t i = 0; i < kSwitches.size(); ++i) {
      if (word == kSwitches[i].word) on[i] = taken = true;
    }
    if (taken) continue;
    if (!rest.empty()) rest.push_back(',');
    rest.append(word);
  }
  int row = 11;
  for (std::size_t i = 0; i < kSwitches.size(); ++i, ++row) {
    const Switch& s = kSwitches[i];
    d->AddLabel(std::string(s.id) + "_label", s.label, Cells(row, 2, 1, 26));
    d->AddLabel(s.id, on[i] ? "YES" : "NO", Cells(row, 29, 1, 4));
    d->AddButton(Toggle(s.id), "-", Cells(row, 34, 1, 2));
    // The Switch is captured by copy and points to static text, so the handler stays valid after
    // this function returns.
    d->OnClick(Toggle(s.id), [s](Dialog& dialog, const Event&) {
      SetSwitch(dialog, s.id, !SwitchOn(dialog, s.id));
    });
  }
  d->AddLabel("options_label", "Options :", Cells(16, 2, 1, 10));
  d->AddEdit(id::kOptions, rest, Cells(17, 2, 1, 64), 1000);
  d->AddButton(id::kBegin, "Begin", Cells(19, 2, 1, 8)).is_default = true;

  // Reads the type as currently shown rather than as the request had it, so a type chosen in the
  // dialog decides how the destination buttons behave.
  auto type_word = [](const Dialog& dialog) {
    return std::string(TrimBlanks(dialog.Text(id::kType)));
  };
  // Used for both the Exit button and the close box, so closing either way ends with result 0 and
  // an empty type.
  auto exit = [out](Dialog& dialog, const Event&) {
    out->parse_type.clear();
    dialog.Close(0);
  };
  d->OnClick(id::kExit, exit);
  d->OnClose(exit);
  d->OnClick(id::kTypeButton, [&ui](Dialog& dialog, const Event&) {
    const std::string word = OutputTypeDialog(ui);
    // An empty word means the type dialog closed without a choice, and the shown type stays.
    // Choosing 837 turns Individual Claims on, but choosing another type later does not turn it
    // off.
    if (word.empty()) return;
    dialog.SetText(id::kType, word);
    if (word == "837") SetSwitch(dialog, id::kIndividual, true);
  });
  d->OnClick(id::kSourceFile, [working_folder, &ui](Dialog& dialog, const Event&) {
    ui::FileChooserSpec chooser;
    chooser.title = "Select X12 File";
    chooser.folder = working_folder;
    chooser.masks = {"*.*"};
    if (auto file = ui.ChooseFile(chooser)) dialog.SetText(id::kSource, *file);
  });
  d->OnClick(id::kSourceFolder, [working_folder, &ui](Dialog& dialog, const Event&) {
    if (auto folder = ui.ChooseFolder("Source Folder", working_folder)) {
      dialog.SetText(id::kSource, *folder);
    }
  });
  d->OnClick(id::kDestinationFile,
             [working_folder, type_word, &ui, odbc](Dialog& dialog, const Event&) {
               // For ODBC the destination is DSN:TABLE from Select DSN. Cancel there yields empty
               // text, which replaces the destination.
               if (type_word(dialog) == "ODBC") {
                 dialog.SetText(id::kDestination, SelectDsnDialog(ui, odbc));
                 return;
               }
               ui::FileChooserSpec chooser;
               chooser.title = "Destination File";
               chooser.folder = working_folder;
               chooser.masks = {"*.*"};
               chooser.save = true;
               if (auto file = ui.ChooseFile(chooser)) dialog.SetText(id::kDestination, *file);
             });
  d->OnClick(id::kDestinationFolder,
             [working_folder, type_word, &ui](Dialog& dialog, const Event&) {
               // For ODBC this button only empties the destination.
               if (type_word(dialog) == "ODBC") {
                 dialog.SetText(id::kDestination, "");
                 return;
               }
               if (auto folder = ui.ChooseFolder("Destination Folder", working_folder)) {
                 dialog.SetText(id::kDestination, *folder);
               }
             });
  d->OnClick(id::kBegin, [out, type_word, &ui](Dialog& dialog, const Event&) {
    out->parse_type = type_word(dialog);
    out->source_file = dialog.Text(id::kSource);
    out->destination_folder = dialog.Text(id::kDestination);
    out->destination_file = out->destination_folder;
    std::string options;
    auto add = [&options](std::string_view word) {
      if (!options.empty()) options.push_back(',');
      options.append(word);
    };
    // IC, OW, HO, MF in this order; "FL" (the loop format) would stand in
    // front of MF, but this dialog never selects it.
    for (const Switch& s : kSwitches) {
      if (SwitchOn(dialog, s.id)) add(s.word);
    }
    // The options text is appended untrimmed when not blank. For example, IC and MF on with
    // "ml,MAP=Owners.xml" give "IC,MF,ml,MAP=Owners.xml".
    if (!TrimBlanks(dialog.Text(id::kOptions)).empty()) add(dialog.Text(id::kOptions));
    out->parse_options = options;
    if (TrimBlanks(out->parse_type).empty()) {
      // The messages do not stop Begin: the dialog still closes with 1 and the missing field is
      // returned empty.
      ui.Message("Parser Output Type Required.", kTitle, ui::MessageIcon::kStop);
    }
    if (TrimBlanks(out->source_file).empty()) {
      ui.Message("Source File or Folder Required.", kTitle, ui::MessageIcon::kStop);
    }
    dialog.Close(1);
  });
  return d;
}

x12::ParseSpec ParseDialog(ui::Ui& ui, const x12::ParseSpec& spec,
                           const std::string& working_folder, const OdbcPickers& odbc) {
  auto out = std::make_shared<x12::ParseSpec>();
  std::unique_ptr<Dialog> d = BuildParseDialog(ui, spec, working_folder, out, odbc);
  ui.RunModal(*d);
  // A backend that closes the dialog without running it (unattended runs)
  // leaves the request as it came, with no type.
  if (!d->closed() || d->result() == 0) out->parse_type.clear();
  return *out;
}

}  // namespace ardentix::parse
