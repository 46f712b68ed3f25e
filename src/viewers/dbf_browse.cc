/*
 * Lets a person pick a dBASE table, opens it through DbfTableFile and shows its live records in a
 * grid dialog whose buttons insert, change and delete records through a modal record form.
 * RunDbfViewer chooses the file, BrowseDbfFile opens and locks the table and keeps it alive while
 * BuildDbfBrowse's dialog runs. Every edit is written straight to the table and is followed by a
 * reread of all rows. The grid rows and the record indexes they stand for live in one shared Rows
 * object that the reload, change and delete handlers read and replace, so a grid row always maps
 * back to its record on disk.
 */
#include "viewers/dbf_browse.h"

#include "common/files.h"
#include "common/text.h"

namespace ardentix::viewers {

namespace {

constexpr const char* kTitle = "View DBF File";

// The name is padded to 11 columns so the colons line up, and trailing blanks of the stored value
// are dropped: for a field named F_000002 holding "Jones" the line is "F_000002   : Jones".
std::string FieldLine(const DbfField& field, const std::string& value) {
  return PadRight(field.name, 11) + ": " + std::string(TrimRightBlanks(value));
}

// The rows of the grid and the record each row stands for.
struct Rows {
  // records[k] is the table index of cells[k]; the two differ once deleted records are skipped,
  // e.g. with record 0 deleted, grid row 0 is record 1.
  std::vector<std::vector<std::string>> cells;
  std::vector<std::size_t> records;
};

// Reads every record in table order and keeps only those that read without error and are not
// marked deleted, so a record that cannot be read is simply absent from the grid; values lose
// their trailing blanks for display.
Rows ReadRows(DbfTableFile& table) {
  Rows rows;
  std::vector<std::string> values;
  for (std::size_t i = 0; i < table.record_count(); ++i) {
    bool deleted = false;
    if (!table.Read(i, values, &deleted) || deleted) continue;
    for (std::string& v : values) v = std::string(TrimRightBlanks(v));
    rows.cells.push_back(values);
    rows.records.push_back(i);
  }
  return rows;
}

}  // namespace

std::optional<std::vector<std::string>> EditRecord(ui::Ui& ui, const std::string& title,
                                                   const std::vector<DbfField>& fields,
                                                   std::vector<std::string> values) {
  namespace id = dbf_ids;
  // Resizing turns the empty vector passed by Insert into one blank value per field, so indexing
  // by field below stays in range.
  values.resize(fields.size());
  for (std::string& v : values) v = std::string(TrimRightBlanks(v));
  auto lines = [&] {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < fields.size(); ++i) out.push_back(FieldLine(fields[i], values[i]));
    return out;
  };
  ui::Dialog d(title, 56 * ui::Units::kCol, 22 * ui::Units::kRow);
  d.AddList(id::kFields, lines(), ui::Cells(1, 2, 15, 52));
  d.AddEdit(id::kValue, values.empty() ? "" : values[0], ui::Cells(16.5, 2, 1.25, 52));
  d.AddButton(id::kOk, "OK", ui::Cells(18.5, 14, 1.75, 10)).is_default = true;
  d.AddButton(id::kCancel, "Cancel", ui::Cells(18.5, 30, 1.75, 10)).is_cancel = true;
  if (!fields.empty()) d.SetSelection(id::kFields, 0);
  // current is the field whose value the edit box shows; it is -1 for a table with no fields,
  // which makes the change handler do nothing.
  int current = fields.empty() ? -1 : 0;
  d.On(id::kFields, ui::EventKind::kSelect, [&](ui::Dialog& w, const ui::Event& e) {
    // Selections outside the field list are ignored so current always stays a valid index.
    if (e.index < 0 || static_cast<std::size_t>(e.index) >= fields.size()) return;
    current = e.index;
    w.SetText(id::kValue, values[static_cast<std::size_t>(current)]);
  });
  d.On(id::kValue, ui::EventKind::kChange, [&](ui::Dialog& w, const ui::Event& e) {
    if (current < 0) return;
    const auto i = static_cast<std::size_t>(current);
    // Typed text is cut to the field's length as it is typed, so a 20-byte field keeps only the
    // first 20 characters; the list is rebuilt and the selection restored because SetItems
    // replaces all items.
    values[i] = e.text.substr(0, static_cast<std::size_t>(fields[i].length));
    w.SetItems(id::kFields, lines());
    w.SetSelection(id::kFields, current);
  });
  d.OnClick(id::kOk, [](ui::Dialog& w, const ui::Event&) { w.Close(1); });
  d.OnClick(id::kCancel, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  // The form closes with 1 only from OK; any other result, Cancel included, discards the edits.
  if (ui.RunModal(d) != 1) return std::nullopt;
  return values;
}

std::unique_ptr<ui::Dialog> BuildDbfBrowse(ui::Ui& ui, DbfTableFile& table,
                                           const std::string& file) {
  namespace id = dbf_ids;
  auto d = std::make_unique<ui::Dialog>(file, ui::Units::kDesignWidth, ui::Units::kDesignHeight);
  d->AddLabel(id::kCaption, file, ui::Cells(0.5, 2, 1, 66));
  std::vector<std::string> columns;
  for (const DbfField& f : table.fields()) columns.push_back(f.name);
  // Shared so that the grid handlers below all see the rows the last reload produced.
  auto rows = std::make_shared<Rows>(ReadRows(table));
  d->Add(ui::ControlKind::kGrid, id::kGrid, ui::Cells(2, 2, 23.5, 66));
  d->SetCells(id::kGrid, columns, rows->cells);
  d->AddButton(id::kInsert, "Insert", ui::Cells(26.5, 2, 1.75, 10));
  d->AddButton(id::kChange, "Change", ui::Cells(26.5, 14, 1.75, 10));
  d->AddButton(id::kDelete, "Delete", ui::Cells(26.5, 26, 1.75, 10));
  d->AddButton(id::kExit, "Exit", ui::Cells(26.5, 56, 1.75, 12)).is_cancel = true;

  // Rereads all rows after each edit and reselects a row, clamped to the last one: after an insert
  // into a grid of 3 rows, select is the new record count 4, which becomes row 3, the appended
  // record. With no rows left nothing is selected.
  auto reload = [&table, rows, columns](ui::Dialog& w, int select) {
    *rows = ReadRows(table);
    w.SetCells(id::kGrid, columns, rows->cells);
    if (select >= static_cast<int>(rows->records.size()))
      select = static_cast<int>(rows->records.size()) - 1;
    if (select >= 0) w.SetSelection(id::kGrid, select);
  };
  auto failed = [&ui](const std::string& why) { ui.Message(why, kTitle, ui::MessageIcon::kStop); };
  // row is a grid row, mapped through rows->records to the record index; the form gets the record
  // as read fresh from the table, not the trimmed grid cells. A failed update still reloads the
  // grid.
  auto change = [&ui, &table, rows, reload, failed](ui::Dialog& w, int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= rows->records.size()) return;
    std::vector<std::string> values;
    if (!table.Read(rows->records[static_cast<std::size_t>(row)], values))
      return failed(table.error());
    auto edited = EditRecord(ui, "Change Record", table.fields(), values);
    if (!edited) return;
    if (!table.Update(rows->records[static_cast<std::size_t>(row)], *edited)) failed(table.error());
    reload(w, row);
  };
  d->OnClick(id::kInsert, [&ui, &table, reload, failed](ui::Dialog& w, const ui::Event&) {
    auto values = EditRecord(ui, "Insert Record", table.fields(), {});
    if (!values) return;
    if (!table.Append(*values)) failed(table.error());
    // Passing the record count asks for a row past the end, which reload clamps to the last row.
    reload(w, static_cast<int>(table.record_count()));
  });
  d->OnClick(id::kChange,
             [change](ui::Dialog& w, const ui::Event&) { change(w, w.At(id::kGrid).Selection()); });
  d->On(id::kGrid, ui::EventKind::kActivate,
        [change](ui::Dialog& w, const ui::Event& e) { change(w, e.index); });
  d->OnClick(id::kDelete, [&ui, &table, rows, reload, failed](ui::Dialog& w, const ui::Event&) {
    const int row = w.At(id::kGrid).Selection();
    if (row < 0 || static_cast<std::size_t>(row) >= rows->records.size()) return;
    // The question's default is No (false); only a Yes marks the record.
    if (!ui.AskYesNo("Delete this record?", kTitle, false)) return;
    if (!table.Delete(rows->records[static_cast<std::size_t>(row)])) failed(table.error());
    reload(w, row);
  });
  d->OnClick(id::kExit, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  return d;
}

void BrowseDbfFile(ui::Ui& ui, const std::string& file) {
  DbfTableFile table;
  if (!table.Open(file)) {
    ui.Message(table.error(), kTitle, ui::MessageIcon::kStop);
    return;
  }
  // table is a local that the browse handlers hold by reference, so it has to stay alive until
  // RunModal returns.
  auto browse = BuildDbfBrowse(ui, table, file);
  ui.RunModal(*browse);
}

void RunDbfViewer(ui::Ui& ui, const std::string& folder) {
  ui::FileChooserSpec spec;
  spec.title = "Select a DBF file";
  spec.folder = folder;
  spec.masks = {"*.dbf"};
  const std::optional<std::string> file = ui.ChooseFile(spec);
  // A cancelled chooser, a blank name or a path that does not exist ends without a message; the
  // absolute path becomes the window title and caption.
  if (!file || TrimBlanks(*file).empty() || !FileExists(*file)) return;
  BrowseDbfFile(ui, fs::absolute(*file).string());
}

}  // namespace ardentix::viewers
