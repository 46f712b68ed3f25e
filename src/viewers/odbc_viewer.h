// "View ODBC Data": the tables of an ODBC data source, as a field list or
// one record at a time, with "Purge Table" and "Delete Table"; and the
// table picker "Select Table" that the parse dialog's "Select DSN" uses too.
//
// The viewer keeps one connection to the chosen source (odbc_session.h) and
// reads records by their position. "Delete Table" and "Purge Table" ask
// first (the default answer is No); a purge removes every record of the
// table.
#ifndef ARDENTIX_VIEWERS_ODBC_VIEWER_H_
#define ARDENTIX_VIEWERS_ODBC_VIEWER_H_

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "viewers/odbc_session.h"

namespace ardentix::viewers {

inline constexpr const char* kOdbcTitle = "View ODBC Data";
inline constexpr const char* kNoSources = "No Data Sets Available";
inline constexpr const char* kTableError = "Table Error";

namespace odbc_ids {
inline constexpr const char* kStatus = "status";
inline constexpr const char* kList = "lines";
inline constexpr const char* kPurge = "purge";
inline constexpr const char* kDelete = "delete";
inline constexpr const char* kSources = "sources";
inline constexpr const char* kLoad = "load";
inline constexpr const char* kFields = "fields";
inline constexpr const char* kPrevious = "previous";
inline constexpr const char* kNext = "next";
inline constexpr const char* kExit = "exit";
// The table picker.
inline constexpr const char* kTables = "tables";
inline constexpr const char* kCancel = "cancel";
inline constexpr const char* kSelect = "select";
}  // namespace odbc_ids

// The data sources offered: the driver manager's, then the SQLite files of
// `folder` (the exports "ardentix ODBC x.x12 claims.db:claims" makes); the
// single entry "No Data Sets Available" when there are none.
std::vector<std::string> OdbcSourceNames(const std::string& folder);

// "Select Table" over `names` ("Table Error" when empty): the highlighted
// name after "Select", nullopt after "Cancel" or with no tables.
std::optional<std::string> PickTable(ui::Ui& ui, const std::vector<std::string>& names);

// Connects `session` to `source` when it is not connected to it already and
// picks a table: the alerts of a failed connection ("session not
// successfully initialized", "ODBC Error") and of a source without tables
// ("There are not tables on that database.", "ODBC Table Selection Error")
// come before the picker, which then shows "Table Error".
std::optional<std::string> ConnectAndPick(ui::Ui& ui, OdbcSession& session,
                                          const std::string& source);

// The viewer's state and texts, apart from the window.
class OdbcView {
 public:
  OdbcView(ui::Ui& ui, std::vector<std::string> sources);

  const std::vector<std::string>& sources() const { return sources_; }
  const std::string& chosen() const { return chosen_; }
  void Choose(const std::string& source) { chosen_ = source; }
  const std::string& status() const { return status_; }
  const std::vector<std::string>& lines() const { return lines_; }
  long long record() const { return record_; }

  void Load();
  void ShowFields();
  void Move(int step);  // -1 "<", +1 ">"
  void DeleteTable();
  void PurgeTable();

 private:
  std::string FieldStatus() const;
  ui::Ui& ui_;
  OdbcSession session_;
  std::vector<std::string> sources_;
  std::string chosen_;
  std::string table_;
  std::vector<OdbcField> fields_;
  long long count_ = 0;
  long long record_ = 0;
  std::vector<std::string> lines_{"Not Loaded"};
  std::string status_ = "Table Not Loaded.";
};

std::unique_ptr<ui::Dialog> BuildOdbcViewer(OdbcView& view);

// The menu item; data sources as OdbcSourceNames(folder).
void RunOdbcViewer(ui::Ui& ui, const std::string& folder);

}  // namespace ardentix::viewers

#endif  // ARDENTIX_VIEWERS_ODBC_VIEWER_H_
