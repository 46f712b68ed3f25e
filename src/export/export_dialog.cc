/*
 * Runs one export or listing call. ExportDialog counts the part's units first. It then either runs
 * the engine at once, with the format taken from the parse type, or asks for a format and shows
 * the field selection dialog. All state lives in one FieldSelection: LoadFields must fill its
 * claim type, catalogue and field list before BuildFieldSelectionDialog, because the dialog's
 * click handlers capture it by reference and edit the fields, header switch and result in place.
 * RunEngine copies that state into an ExportRequest for each engine run.
 */
#include "export/export_dialog.h"

#include <system_error>
#include <utility>

#include "common/text.h"
#include "export/format_choice.h"
#include "logs/logs.h"
#include "ui/ui.h"

namespace ardentix {

namespace fs = std::filesystem;

namespace {

constexpr int kDialogWidth = 600;
constexpr int kDialogHeight = 200;

// Gives the folder text for the export log. An empty folder means the process's current directory,
// and any other folder is made absolute; if either call sets ec, the folder's own text is returned
// instead.
std::string CurrentFolderText(const fs::path& folder) {
  std::error_code ec;
  const fs::path absolute = folder.empty() ? fs::current_path(ec) : fs::absolute(folder, ec);
  return ec ? folder.string() : absolute.string();
}

// Builds the catalogue (leaving its "Maptype" line in qvmap.log) and loads
// the field list of the family's map.
void LoadFields(FieldSelection& s, CatalogueVariant variant) {
  // The claim type is set first because LoadMap below needs it, and so do the Default and Save
  // handlers later.
  s.claim_type = s.family->ClaimType(*s.part);
  s.catalogue = s.family->Catalogue(*s.part, variant);
  // The map log is reset before LoadMap, so it starts with this catalogue's kind and LoadMap's
  // entries follow, as the unattended test checks.
  logs::ResetMapLog(s.run->Folder(), s.catalogue.kind());
  // The flag is false here. The Default handler passes true after DeleteMap to reload the default
  // list.
  s.fields = LoadMap(*s.run, s.part->transaction_type, false, s.claim_type, s.catalogue);
}

// Units come from result.units, which ExportDialog sets before any call here; the other fields
// come straight from the selection state.
ExportOutcome RunEngine(const FieldSelection& s) {
  ExportRequest request;
  request.format = s.format;
  request.source_file = s.request.file_name;
  request.dialog_folder = s.request.dialog_folder;
  request.fields = s.fields;
  request.header_switch = s.header_switch;
  request.units = s.result.units;
  return ExportEngine(*s.run, *s.family, *s.part, request);
}

// Rebuilds the texts and pulls a stale cursor back into range. With three fields and the cursor at
// 5 or -1, it moves to row 2; an empty field list would give last = -1.
void Refresh(ui::Dialog& d, const FieldSelection& s) {
  d.SetItems("selected", SelectedFieldTexts(s.fields, s.catalogue));
  const int selected = d.At("selected").Selection();
  const int last = static_cast<int>(s.fields.size()) - 1;
  if (selected > last || selected < 0) d.SetSelection("selected", last);
}

// Only the exact text "HO" reads ON; empty or any other value reads OFF.
std::string HeaderLabel(const std::string& header_switch) {
  return header_switch == "HO" ? "Header in file is ON" : "Header in file is OFF";
}

// The request's printer, else the run's (the printing library's landscape
// listing).
ListingPrinter ListingPrinterOf(FieldSelection& s) {
  // A printer in the request takes priority. If there is neither a request printer nor a run
  // printer, the empty request printer is returned unchanged.
  if (s.request.printer || !s.run->listing_printer) return s.request.printer;
  // The lambda holds s by reference, so it must not outlive the FieldSelection; it also forwards
  // the request's dialog folder to the run's printer.
  return [&s](std::string_view title, const std::vector<std::string>& lines) {
    s.run->listing_printer(*s.run, title, lines, s.request.dialog_folder);
  };
}

}  // namespace

// A field with no catalogue row shows its own name, so the empty placeholder entry shows as an
// empty line.
std::vector<std::string> SelectedFieldTexts(const FieldList& fields,
                                            const FieldCatalogue& catalogue) {
  std::vector<std::string> texts;
  texts.reserve(fields.size());
  for (const std::string& name : fields) {
    const CatalogueRow* row = catalogue.Find(name);
    texts.push_back(row ? row->description : name);
  }
  return texts;
}

std::unique_ptr<ui::Dialog> BuildFieldSelectionDialog(FieldSelection& s, const std::string& title) {
  auto dialog = std::make_unique<ui::Dialog>(title, kDialogWidth, kDialogHeight);
  ui::Dialog& d = *dialog;
  const bool listing = s.request.purpose == ExportPurpose::kListing;

  std::vector<std::string> available;
  available.reserve(s.catalogue.size());
  for (const CatalogueRow& row : s.catalogue) available.push_back(row.description);
  d.Add(ui::ControlKind::kList, "available", ui::Rect{10, 10, 110, 70}, "Available Fields");
  d.SetItems("available", std::move(available));
  // Row 0 is selected only when the list has one.
  if (!s.catalogue.empty()) d.SetSelection("available", 0);
  d.Add(ui::ControlKind::kList, "selected", ui::Rect{180, 10, 110, 70},
        listing ? "Print Fields" : "Export Fields");
  d.SetItems("selected", SelectedFieldTexts(s.fields, s.catalogue));
  if (!s.fields.empty()) d.SetSelection("selected", 0);

  // Exit closes with result 0, while Begin and the listing buttons close with 1.
  d.AddButton("exit", "Exit", ui::Rect{130, 10, 40, 12}).is_cancel = true;
  d.AddButton("add", "Add", ui::Rect{130, 30, 40, 12});
  d.AddButton("remove", "Remove", ui::Rect{130, 50, 40, 12});
  d.AddButton("default", "Default", ui::Rect{10, 82, 40, 12});
  d.AddButton("save", "Save", ui::Rect{60, 82, 40, 12});

  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  d.OnClick("add", [&s](ui::Dialog& dlg, const ui::Event&) {
    const int row = dlg.At("available").Selection();
    // Does nothing when the available cursor is missing or past the catalogue.
    if (row < 0 || static_cast<std::size_t>(row) >= s.catalogue.size()) return;
    const std::string& name = s.catalogue[static_cast<std::size_t>(row)].name;
    // A lone empty entry is the placeholder left after removing everything. Add replaces it rather
    // than appending, so [""] plus AMT becomes [AMT].
    if (s.fields.size() == 1 && s.fields[0].empty()) {
      s.fields[0] = name;
    } else {
      s.fields.push_back(name);
    }
    // The cursor moves down one row so repeated Adds walk the catalogue. On the last row it stays
    // put, so a second Add there appends the same field again.
    if (static_cast<std::size_t>(row) + 1 < s.catalogue.size()) {
      dlg.SetSelection("available", row + 1);
    }
    Refresh(dlg, s);
  });
  d.OnClick("remove", [&s](ui::Dialog& dlg, const ui::Event&) {
    const int row = dlg.At("selected").Selection();
    if (row < 0 || static_cast<std::size_t>(row) >= s.fields.size()) return;
    // After erasing, empty names are dropped and one empty entry is put back if nothing remains.
    // The list is therefore never empty: removing from [ID] leaves [""].
    s.fields.erase(s.fields.begin() + row);
    FieldList kept;
    for (std::string& name : s.fields)
      if (!name.empty()) kept.push_back(std::move(name));
    if (kept.empty()) kept.emplace_back();
    s.fields = std::move(kept);
    Refresh(dlg, s);
  });
  d.OnClick("default", [&s](ui::Dialog& dlg, const ui::Event&) {
    // Deletes the saved map and reloads with the default flag set. The test shows the XML map
    // erased while the CSV map file is kept.
    DeleteMap(s.part->transaction_type, s.claim_type, s.run->working_folder);
    s.fields = LoadMap(*s.run, s.part->transaction_type, true, s.claim_type, s.catalogue);
    Refresh(dlg, s);
  });
  d.OnClick("save", [&s](ui::Dialog&, const ui::Event&) {
    // Saves the list as it stands, placeholder included, and leaves the dialog open.
    SaveMap(s.run->ui, s.part->transaction_type, s.fields, s.claim_type, s.run->working_folder);
  });

  if (!listing) {
    d.AddButton("begin", "Begin", ui::Rect{130, 70, 40, 12}).is_default = true;
    d.AddButton("header", "-", ui::Rect{180, 82, 12, 12});
    d.AddLabel("header_label", HeaderLabel(s.header_switch), ui::Rect{200, 82, 150, 12});
    d.OnClick("begin", [&s](ui::Dialog& dlg, const ui::Event&) {
      // The export log brackets exactly one engine run; its end entry records the working folder
      // made absolute.
      logs::BeginExportLog(s.run->Folder(), s.run->clock);
      s.result.outcome = RunEngine(s);
      logs::EndExportLog(s.run->Folder(), CurrentFolderText(s.run->working_folder), s.run->clock);
      dlg.Close(1);
    });
    d.OnClick("header", [&s](ui::Dialog& dlg, const ui::Event&) {
      // Toggles between "HO" and empty text.
      s.header_switch = s.header_switch == "HO" ? "" : "HO";
      dlg.SetText("header_label", HeaderLabel(s.header_switch));
    });
  } else {
    // Listings get three page buttons along the bottom row, at x 150, 200 and 250, in place of
    // Begin and the header toggle.
    const struct {
      const char* id;
      const char* caption;
      int x;
      ListingPage page;
    } pages[] = {{"fields", "Fields", 150, ListingPage::kFields},
                 {"totals", "Totals", 200, ListingPage::kTotals},
                 {"print", "Print", 250, ListingPage::kListing}};
    for (const auto& p : pages) {
      d.AddButton(p.id, p.caption, ui::Rect{p.x, 82, 40, 12});
      // The page is copied into the handler because p is a loop local. Each click prints one page,
      // stores its lines in result.listing and closes the dialog.
      d.OnClick(p.id, [&s, page = p.page](ui::Dialog& dlg, const ui::Event&) {
        s.result.listing = PrintListing(*s.run, *s.family, *s.part, s.fields, s.catalogue, page,
                                        ListingPrinterOf(s));
        dlg.Close(1);
      });
    }
  }
  return dialog;
}

ExportDialogResult ExportDialog(RunContext& run, const ExportFamily& family, const ExportPart& part,
                                const ExportDialogRequest& request) {
  FieldSelection s;
  s.run = &run;
  s.family = &family;
  s.part = &part;
  s.request = request;
  // A part with zero units returns here, before any dialog, map or log is touched.
  s.result.units = family.UnitCount(part);
  if (s.result.units == 0) return s.result;

  // The unattended path shows no dialog: the long catalogue and the saved map drive one engine
  // run. A parse type with no format returns with no outcome.
  if (part.mode == x12::DispatchMode::kExport) {
    const std::optional<ExportFormat> format = FormatFromParseType(part.spec.parse_type);
    if (!format) return s.result;
    s.format = *format;
    LoadFields(s, CatalogueVariant::kLong);
    s.result.outcome = RunEngine(s);
    return s.result;
  }

  std::string title = "Print Field Select";
  // Only the export purpose asks for a format, using variant 2. An empty code, as from Cancel,
  // yields no format and returns before the field dialog is built.
  if (request.purpose == ExportPurpose::kExport) {
    const std::optional<ExportFormat> format = FormatFromCode(SelectFormat(run.ui, 2));
    if (!format) return s.result;
    s.format = *format;
    title = "Export Data to " + std::string(FormatWord(s.format));
  }
  // Interactive calls use the short catalogue. It is loaded before the dialog because the lists
  // are filled when the dialog is built.
  LoadFields(s, CatalogueVariant::kShort);
  std::unique_ptr<ui::Dialog> dialog = BuildFieldSelectionDialog(s, title);
  // Blocks until a handler closes the dialog, and s outlives it as a local here. The handlers'
  // effects reach the caller only through s.result.
  run.ui.RunModal(*dialog);
  return s.result;
}

}  // namespace ardentix
