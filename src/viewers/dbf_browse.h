// "View DBF File": a dBASE table in a browse window titled with the file's
// full name (the same text stands above the records): the records that are
// not deleted, one per row, every field a column, with "Insert", "Change"
// (also a double-click on a record), "Delete" (after a question whose
// default is No) and "Exit". The table is checked and locked while the
// window is open (dbf_table.h); a damaged table is said in a message and
// left untouched.
#ifndef ARDENTIX_VIEWERS_DBF_BROWSE_H_
#define ARDENTIX_VIEWERS_DBF_BROWSE_H_

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "viewers/dbf_table.h"

namespace ardentix::viewers {

namespace dbf_ids {
inline constexpr const char* kCaption = "caption";
inline constexpr const char* kGrid = "records";
inline constexpr const char* kInsert = "insert";
inline constexpr const char* kChange = "change";
inline constexpr const char* kDelete = "delete";
inline constexpr const char* kExit = "exit";
// The record form.
inline constexpr const char* kFields = "fields";
inline constexpr const char* kValue = "value";
inline constexpr const char* kOk = "ok";
inline constexpr const char* kCancel = "cancel";
}  // namespace dbf_ids

// The record form ("Change Record" or "Insert Record"): one line per field
// ("NAME : value"); the highlighted field's value is edited in the field
// below the list. The edited values, or nullopt after "Cancel".
std::optional<std::vector<std::string>> EditRecord(ui::Ui& ui, const std::string& title,
                                                   const std::vector<DbfField>& fields,
                                                   std::vector<std::string> values);

// The browse window over an open table.
std::unique_ptr<ui::Dialog> BuildDbfBrowse(ui::Ui& ui, DbfTableFile& table,
                                           const std::string& file);

// Opens `file` and shows its browse window; a table that cannot be opened
// is said in a message.
void BrowseDbfFile(ui::Ui& ui, const std::string& file);

// The menu item: asks for the table ("Select a DBF file", "*.dbf", starting
// in `folder`); an empty choice or a missing file ends quietly.
void RunDbfViewer(ui::Ui& ui, const std::string& folder);

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_DBF_BROWSE_H_
