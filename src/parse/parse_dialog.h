// The dialogs of the parse driver, as dialog models on the ui layer:
//   - "X12 Parser" (ParseDialog): output type, source, destination, the four
//     YES/NO switches and free option words; "Begin" builds PARSEOPTIONS in
//     the order IC, OW, HO, MF, then the "Options :" text.
//   - "Parser Output Type" (OutputTypeDialog): one button per type word.
//   - "Select DSN" (SelectDsnDialog): an ODBC data source and a table,
//     giving "DSN:TABLE".
// Unattended backends never show a dialog: they close it at once, which
// leaves the request as it came (the parse dialog then gives an empty type).
#ifndef ARDENTIX_PARSE_PARSE_DIALOG_H_
#define ARDENTIX_PARSE_PARSE_DIALOG_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "x12/parse_spec.h"

namespace ardentix::parse {

// The type words on the buttons of "Parser Output Type", in their order.
const std::vector<std::string>& DialogTypeWords();

// Control ids of "X12 Parser".
namespace parse_ids {
inline constexpr const char* kExit = "exit";
inline constexpr const char* kTypeButton = "type_button";
inline constexpr const char* kType = "type";
inline constexpr const char* kFormat = "format";
inline constexpr const char* kSourceFile = "source_file";
inline constexpr const char* kSourceFolder = "source_folder";
inline constexpr const char* kSource = "source";
inline constexpr const char* kDestinationFile = "destination_file";
inline constexpr const char* kDestinationFolder = "destination_folder";
inline constexpr const char* kDestination = "destination";
// The switches: the label shows "YES" or "NO", the button id is the label
// id + "_toggle".
inline constexpr const char* kIndividual = "individual";
inline constexpr const char* kOverwrite = "overwrite";
inline constexpr const char* kHeader = "header";
inline constexpr const char* kMerge = "merge";
inline constexpr const char* kOptions = "options";
inline constexpr const char* kBegin = "begin";
}  // namespace parse_ids

// What "Select DSN" offers: the data-source names (unset: the driver
// manager's list) and the "Select Table" picker of the ODBC viewer (unset:
// the button shows a notice).
using TablePicker = std::function<std::optional<std::string>(const std::string& dsn)>;
struct OdbcPickers {
  std::function<std::vector<std::string>()> list_sources;
  TablePicker pick_table;
};

// The program's "Select Table" picker, which a library registers once
// (main.cc): "Select DSN" uses it when its OdbcPickers bring none.
using ProgramTablePicker =
    std::function<std::optional<std::string>(ui::Ui& ui, const std::string& dsn)>;
void SetProgramTablePicker(ProgramTablePicker picker);

// The parse dialog for `spec` on `ui` (type, source and destination are
// shown; the words IC, OW, HO and MF of its options set the switches and the
// other words fill "Options :"). Choosers start in `working_folder`. Returns
// the edited request: "Exit" (and the close box) empty PARSETYPE.
x12::ParseSpec ParseDialog(ui::Ui& ui, const x12::ParseSpec& spec,
                           const std::string& working_folder, const OdbcPickers& odbc = {});

// The dialog model itself, for callers that show it their own way. The
// result is in `*out` once the dialog has closed. `ui` and `odbc` must
// outlive the dialog.
std::unique_ptr<ui::Dialog> BuildParseDialog(ui::Ui& ui, const x12::ParseSpec& spec,
                                             const std::string& working_folder,
                                             std::shared_ptr<x12::ParseSpec> out,
                                             const OdbcPickers& odbc);

// "Parser Output Type": the chosen word, or empty when closed without one.
std::string OutputTypeDialog(ui::Ui& ui);

// "Select DSN": the data sources offered (the last one preselected) and the
// table typed or picked. Returns DSN + ":" + table (each without trailing
// blanks), or empty text after "Cancel". Without `sources` the pickers'
// list, else the driver manager's list is used.
std::string SelectDsnDialog(ui::Ui& ui, const OdbcPickers& odbc,
                            std::optional<std::vector<std::string>> sources = std::nullopt);

}  // namespace ardentix::parse

#endif  // ARDENTIX_PARSE_PARSE_DIALOG_H_
