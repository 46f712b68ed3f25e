/*
 * Builds the "View ODBC Data" window around an OdbcView, which owns the session and every text the
 * window shows. Each button runs one view action, then copies the view's status and lines back
 * into the label and list. Load, DeleteTable and PurgeTable each go through ConnectAndPick. That
 * function reconnects only when the chosen source differs or no connection is open, then shows the
 * table picker. Move reads records of the table chosen by the last Load, within the count that
 * Load stored.
 */
#include "viewers/odbc_viewer.h"

#include <algorithm>
#include <system_error>

#include "common/files.h"
#include "common/text.h"
#include "export/odbc_writer.h"

namespace ardentix::viewers {

// Lists driver-manager DSNs first, in their own order, then the SQLite files of the folder as full
// paths, sorted with FolderNameLess. An empty folder argument means the current directory. A
// directory error leaves the file part empty, because ec absorbs it instead of throwing.
std::vector<std::string> OdbcSourceNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const OdbcDataSource& s : ListOdbcDataSources()) names.push_back(s.name);
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && IsSqliteFilePath(name)) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end(), FolderNameLess);
  names.insert(names.end(), files.begin(), files.end());
  // The result is therefore never empty, which BuildOdbcViewer relies on when it selects the last
  // entry.
  if (names.empty()) names.push_back(kNoSources);
  return names;
}

// Close code 1 comes from Select or from activating a row, and 0 from Cancel. With no names, the
// list shows "Table Error", but the result is always nullopt.
std::optional<std::string> PickTable(ui::Ui& ui, const std::vector<std::string>& names) {
  namespace id = odbc_ids;
  ui::Dialog d("Select Table", 500, 180);
  d.AddLabel("heading", "ODBC File", ui::Rect{10, 8, 480, 16});
  d.AddList(id::kTables, names.empty() ? std::vector<std::string>{kTableError} : names,
            ui::Rect{10, 26, 480, 100});
  // The first row is preselected, so pressing Select without touching the list returns the first
  // table.
  if (!names.empty()) d.SetSelection(id::kTables, 0);
  d.AddButton(id::kCancel, "Cancel", ui::Rect{140, 136, 90, 28}).is_cancel = true;
  d.AddButton(id::kSelect, "Select", ui::Rect{270, 136, 90, 28}).is_default = true;
  d.OnClick(id::kCancel, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  d.OnClick(id::kSelect, [](ui::Dialog& w, const ui::Event&) { w.Close(1); });
  d.On(id::kTables, ui::EventKind::kActivate, [](ui::Dialog& w, const ui::Event&) { w.Close(1); });
  if (ui.RunModal(d) != 1 || names.empty()) return std::nullopt;
  const int row = d.At(id::kTables).Selection();
  // Covers a list with no selection, where Selection() gives a negative row.
  if (row < 0 || static_cast<std::size_t>(row) >= names.size()) return std::nullopt;
  return names[static_cast<std::size_t>(row)];
}

std::optional<std::string> ConnectAndPick(ui::Ui& ui, OdbcSession& session,
                                          const std::string& source) {
  // A failed connect raises the alert and still shows the picker, with an empty list, so it
  // returns nullopt.
  if ((!session.connected() || session.source() != source) && !session.Connect(source)) {
    ui.Message("session not successfully initialized", "ODBC Error", ui::MessageIcon::kStop);
    return PickTable(ui, {});
  }
  // A failed Tables call is treated the same as a source with no tables.
  std::vector<std::string> tables = session.Tables().value_or(std::vector<std::string>{});
  if (tables.empty()) {
    ui.Message("There are not tables on that database.", "ODBC Table Selection Error",
               ui::MessageIcon::kStop);
  }
  return PickTable(ui, tables);
}

OdbcView::OdbcView(ui::Ui& ui, std::vector<std::string> sources)
    : ui_(ui), sources_(std::move(sources)) {
  // The last source is chosen by default, which matches the dropdown selection BuildOdbcViewer
  // makes.
  if (!sources_.empty()) chosen_ = sources_.back();
}

std::string OdbcView::FieldStatus() const {
  return table_ + "   " + std::to_string(fields_.size()) + " Fields.  " + std::to_string(count_) +
         " Records";
}

// Every Load shows the picker again. A cancel leaves no table and an empty field list. record_ is
// not reset, and the next Move clamps it into the new table's range.
void OdbcView::Load() {
  const std::optional<std::string> table = ConnectAndPick(ui_, session_, chosen_);
  table_ = table.value_or("");
  fields_.clear();
  count_ = 0;
  if (table) {
    const auto fields = session_.Fields(*table);
    const auto count = session_.RecordCount(*table);
    // One alert covers either failure, and whichever part did succeed is still shown.
    if (!fields || !count) ui_.Message("odbc open error", kOdbcTitle, ui::MessageIcon::kStop);
    fields_ = fields.value_or(std::vector<OdbcField>{});
    count_ = count.value_or(0);
  }
  ShowFields();
}

void OdbcView::ShowFields() {
  lines_.clear();
  for (std::size_t i = 0; i < fields_.size(); ++i) lines_.push_back(FieldLine(i + 1, fields_[i]));
  status_ = FieldStatus();
}

void OdbcView::Move(int step) {
  // The lower bound is 1 when there are records and 0 otherwise. With 3 records, a step from 3 to
  // 4 clamps back to 3. With 0 records, clamp(…, 0, 0) gives 0 and no record is read.
  record_ = std::clamp<long long>(record_ + step, count_ > 0 ? 1 : 0, count_);
  lines_.clear();
  if (record_ > 0 && !table_.empty()) {
    const auto values = session_.Record(table_, record_);
    if (!values) ui_.Message("odbc open error", kOdbcTitle, ui::MessageIcon::kStop);
    lines_ = values.value_or(std::vector<std::string>{});
  }
  status_ = table_ + "  Record " + std::to_string(record_) + "  of  " + std::to_string(count_) +
            " Records";
}

void OdbcView::DeleteTable() {
  const std::optional<std::string> table = ConnectAndPick(ui_, session_, chosen_);
  if (!table) return;
  // The last argument makes No the default answer. Answering No changes nothing.
  if (!ui_.AskYesNo("Delete the table " + *table + " and all its records?", "Delete Table", false))
    return;
  if (!session_.DropTable(*table)) {
    ui_.Message(session_.error(), "ODBC Error", ui::MessageIcon::kStop);
    return;
  }
  // Only when the dropped table is the loaded one are its fields and count cleared, so the status
  // reflects that nothing is loaded.
  if (*table == table_) {
    table_.clear();
    fields_.clear();
    count_ = 0;
  }
  lines_ = {"Delete Table Complete"};
}

void OdbcView::PurgeTable() {
  const std::optional<std::string> table = ConnectAndPick(ui_, session_, chosen_);
  if (!table) return;
  if (!ui_.AskYesNo("Delete every record of the table " + *table + "?", "Purge Table", false))
    return;
  const std::optional<long long> removed = session_.DeleteAll(*table);
  if (!removed) {
    ui_.Message(session_.error(), "ODBC Error", ui::MessageIcon::kStop);
    return;
  }
  // After a purge of the loaded table only its count drops to 0. The field list stays valid.
  if (*table == table_) count_ = 0;
  lines_ = {"Complete " + std::to_string(*removed)};
}

// The handlers capture `view` by reference, so the view must outlive the returned dialog.
std::unique_ptr<ui::Dialog> BuildOdbcViewer(OdbcView& view) {
  namespace id = odbc_ids;
  auto d = std::make_unique<ui::Dialog>(kOdbcTitle, 533, 300);
  d->AddLabel(id::kStatus, view.status(), ui::Rect{8, 6, 517, 18});
  d->AddList(id::kList, view.lines(), ui::Rect{8, 28, 517, 180});
  d->AddButton(id::kPurge, "Purge Table", ui::Rect{8, 216, 130, 28});
  d->AddButton(id::kDelete, "Delete Table", ui::Rect{146, 216, 130, 28});
  ui::Control& sources =
      d->Add(ui::ControlKind::kDropDown, id::kSources, ui::Rect{8, 254, 200, 28});
  sources.items = view.sources();
  // The last source is selected, matching the default chosen_. OdbcSourceNames never returns an
  // empty list, so the index is never -1.
  sources.selected = {static_cast<int>(view.sources().size()) - 1};
  d->AddButton(id::kLoad, "Load Table", ui::Rect{214, 254, 110, 28});
  d->AddButton(id::kFields, "^", ui::Rect{330, 254, 40, 28});
  d->AddButton(id::kPrevious, "<", ui::Rect{374, 254, 40, 28});
  d->AddButton(id::kNext, ">", ui::Rect{418, 254, 40, 28});
  d->AddButton(id::kExit, "Exit", ui::Rect{464, 254, 61, 28}).is_cancel = true;

  auto refresh = [&view](ui::Dialog& w) {
    w.SetText(id::kStatus, view.status());
    w.SetItems(id::kList, view.lines());
  };
  // Choosing a source only records it. Nothing connects until Load, Delete Table or Purge Table.
  d->On(id::kSources, ui::EventKind::kSelect, [&view](ui::Dialog&, const ui::Event& e) {
    if (e.index >= 0 && static_cast<std::size_t>(e.index) < view.sources().size())
      view.Choose(view.sources()[static_cast<std::size_t>(e.index)]);
  });
  // The click handler copies act and refresh, because this function's locals are gone once it
  // returns.
  auto on = [&](const char* control, std::function<void()> act) {
    d->OnClick(control, [act, refresh](ui::Dialog& w, const ui::Event&) {
      act();
      refresh(w);
    });
  };
  on(id::kLoad, [&view] { view.Load(); });
  on(id::kFields, [&view] { view.ShowFields(); });
  on(id::kPrevious, [&view] { view.Move(-1); });
  on(id::kNext, [&view] { view.Move(+1); });
  on(id::kDelete, [&view] { view.DeleteTable(); });
  on(id::kPurge, [&view] { view.PurgeTable(); });
  d->OnClick(id::kExit, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  return d;
}

void RunOdbcViewer(ui::Ui& ui, const std::string& folder) {
  // The view lives on the stack for the whole modal run, which keeps the dialog's references to it
  // valid.
  OdbcView view(ui, OdbcSourceNames(folder));
  auto dialog = BuildOdbcViewer(view);
  ui.RunModal(*dialog);
}

}  // namespace ardentix::viewers
