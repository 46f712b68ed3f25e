// Screenshots of the viewers' windows and the server's status window, with
// their texts checked as the toolkit shows them: "View CSV File" on a small
// export (after ">"), the dBASE browse of a table from our writer and its
// record form, "View ODBC Data" with the "Select Table" picker, the field
// list and a record of an SQLite table, the list of parse logs, and the
// server's status window over a listening server. Writes PNG files into the
// folder named by its argument; exit status 0 when every check passed, 1
// when one failed, 77 without a display.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "export/writers.h"
#include "screen_checks.h"
#include "server/server_mode.h"
#include "ui/ui.h"
#include "ui/wx/desktop.h"
#include "viewers/csv_viewer.h"
#include "viewers/dbf_browse.h"
#include "viewers/log_viewer.h"
#include "viewers/odbc_viewer.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix;
using gui::Check;
using gui::ExpectTexts;
using gui::Save;
using gui::ShownWindow;

}  // namespace

// Each window opened below is driven by a handler in windows, keyed by its title; main only opens
// the windows one after another.
int main(int argc, char** argv) {
  fs::path out;
  int status = 0;
  std::unique_ptr<ui::Ui> desktop = gui::StartScreens(argc, argv, &out, &status);
  if (!desktop) return status;
  ui::Ui& ui = *desktop;

  // mkdtemp replaces the XXXXXX in pattern in place, so the array must be writable, and the folder
  // gets a fresh unique name.
  char pattern[] = "/tmp/ardentix-viewers-screens-XXXXXX";
  const fs::path work = ::mkdtemp(pattern);
  // CRLF lines with a header and two rows, the second holding a non-ASCII byte in its surname.
  WriteWholeFile(work / "claims.csv",
                 "CLAIMID,SUBLNAME,SUBFNAME,CLAIMTOTALCHARGE\r\nC1,SMITH,JOHN,100.00\r\n"
                 "C2,M\xDCLLER,ANNA,50.50\r\n");
  {
    auto writer = MakeDbfWriter();
    // Each column is a name and a width; the dBASE browse and the ODBC field list checked later
    // show these.
    const std::vector<WriterColumn> columns = {{"CLAIMID", 10}, {"NAME", 20}, {"AMOUNT", 8}};
    writer->Open((work / "claims.dbf").string(), columns, {});
    writer->WriteRow(std::vector<std::string>{"C1", "Smith", "100.00"});
    writer->WriteRow(std::vector<std::string>{"C2", "M\xFCller", "50.50"});
    writer->Close();
    // The text after the colon names the table inside the SQLite file; the Select Table picker
    // must list it as claims.
    auto odbc = MakeOdbcWriter();
    Check(bool(odbc->Open((work / "claims.db").string() + ":claims", columns, {})), "ODBC table");
    odbc->WriteRow(std::vector<std::string>{"C1", "Smith", "100.00"});
    odbc->WriteRow(std::vector<std::string>{"C2", "Jones", "50.50"});
    // A third row so that stepping forward in the ODBC viewer reaches Record 3 of 3.
    odbc->WriteRow(std::vector<std::string>{"C3", "Lee", "7"});
    odbc->Close();
  }
  // Two log files so that the log picker has entries to list.
  WriteWholeFile(work / "parse.log", "x\r\n");
  WriteWholeFile(work / "PARSE010224101112.LOG", "y\r\n");

  // Windows gathers handlers for shown and closed windows by title; none of them runs until
  // Observe installs them.
  gui::Windows windows;
  windows.on_shown[viewers::kCsvTitle] = [&](ShownWindow& w) {
    // Next is pressed before the texts are read, so the checks expect the viewer at row 2 rather
    // than at its first row.
    w.Press(viewers::csv_ids::kNext);
    // The window is captured as a pointer for the delayed step, which runs after the press has
    // redrawn it.
    ui::desktop::Later(300, [&, window = &w] {
      ExpectTexts(*window,
                  {"title: View CSV File", "button: Header", "button: Exit", "button: <",
                   "button: >", "button: Go To Record", "label: Row File Data",
                   "label: Current Row = 2", "label: Total Columns = 4", "label: Total Records = 4",
                   "list: C1", "list: SMITH", "label: CLAIMID"});
      Save(*window, out, "csv_viewer");
      window->Press(viewers::csv_ids::kExit);
    });
  };
  const std::string dbf = (work / "claims.dbf").string();
  // The browse window is titled with the full path of the file, so its handler is keyed by that
  // path.
  windows.on_shown[dbf] = [&](ShownWindow& w) {
    ExpectTexts(
        w, {"title: " + dbf, "label: " + dbf, "button: Insert", "button: Change", "button: Delete",
            "button: Exit", "list: C1 | Smith | 100.00", "list: C2 | M\xFCller | 50.50"});
    Save(w, out, "dbf_browse");
    w.Press(viewers::dbf_ids::kInsert);
  };
  windows.on_shown["Insert Record"] = [&](ShownWindow& w) {
    ExpectTexts(w, {"button: OK", "button: Cancel", "list: F_000001   : "});
    Save(w, out, "dbf_record_form");
    w.Press(viewers::dbf_ids::kCancel);
  };
  // Once the record form closes, the browse below it gets Exit; Open gives null when no window
  // with that title is open, and then nothing is pressed.
  windows.on_closed["Insert Record"] = [&] {
    ui::desktop::Later(300, [&] {
      if (ShownWindow* browse = windows.Open(dbf)) browse->Press(viewers::dbf_ids::kExit);
    });
  };
  windows.on_shown[viewers::kOdbcTitle] = [&](ShownWindow& w) {
    ExpectTexts(w, {"title: View ODBC Data", "label: Table Not Loaded.", "list: Not Loaded",
                    "button: Purge Table", "button: Delete Table", "button: Load Table",
                    "button: ^", "button: Exit"});
    Save(w, out, "odbc_viewer_start");
    // Load Table opens the Select Table picker handled next.
    w.Press(viewers::odbc_ids::kLoad);
  };
  windows.on_shown["Select Table"] = [&](ShownWindow& w) {
    ExpectTexts(w, {"label: ODBC File", "list: claims", "button: Select", "button: Cancel"});
    Save(w, out, "odbc_select_table");
    w.Press(viewers::odbc_ids::kSelect);
  };
  // After the table is chosen and the picker closes, the viewer should show the table's field
  // list; it is looked up again by title because this handler has no window of its own.
  windows.on_closed["Select Table"] = [&] {
    ui::desktop::Later(400, [&] {
      ShownWindow* w = windows.Open(viewers::kOdbcTitle);
      if (w == nullptr) return Check(false, "the ODBC viewer stays open");
      ExpectTexts(*w, {"label: claims   4 Fields.  3 Records",
                       "list: 2  > CLAIMID" + std::string(16, ' ') + " Type=C Len=10"});
      Save(*w, out, "odbc_viewer_fields");
      // Four presses of Next step from the field list to the last record, as the check below
      // expects.
      for (int i = 0; i < 4; ++i) w->Press(viewers::odbc_ids::kNext);
      // w is captured by value, a pointer to the viewer that is still open.
      ui::desktop::Later(400, [&, w] {
        ExpectTexts(*w, {"label: claims  Record 3  of  3 Records", "list: Lee"});
        Save(*w, out, "odbc_viewer_record");
        w->Press(viewers::odbc_ids::kExit);
      });
    });
  };
  windows.on_shown[viewers::kLogTitle] = [&](ShownWindow& w) {
    ExpectTexts(w, {"button: View", "button: Exit"});
    Save(w, out, "parse_logs");
    w.Press(viewers::log_ids::kExit);
  };
  windows.on_shown["Ardentix"] = [&](ShownWindow& w) {
    ExpectTexts(w, {"button: Shutdown", "button: Windows Mode"});
    Save(w, out, "server_status");
    w.Press(server::status_ids::kShutdown);
  };
  windows.Observe();

  viewers::CsvView csv(*viewers::CsvGrid::Open(work / "claims.csv"));
  ui.RunModal(*viewers::BuildCsvViewer(csv));
  viewers::BrowseDbfFile(ui, dbf);
  viewers::OdbcView odbc(ui, {(work / "claims.db").string()});
  ui.RunModal(*viewers::BuildOdbcViewer(odbc));
  // The View callback does nothing; the handler only pictures the list and presses Exit.
  ui.RunModal(*viewers::BuildLogPicker(viewers::ParseLogs(work), [](const fs::path&) {}));

  server::SiteConfig site;
  site.document_root = work / "www";
  site.base_folder = work;
  server::ServerOptions options;
  // Port 0 lets the system choose a free port, so the test needs no fixed one.
  options.port = 0;
  server::WebServer web(site, options);
  Check(web.Open(nullptr), "the server listens");
  shell::StartupState state;
  // The status window is titled with product_title, which is why its handler is keyed by Ardentix.
  state.product_title = "Ardentix";
  state.base_folder = work.string();
  // The first callback closes the given dialog with code 0; the second does nothing.
  auto status_window = server::BuildStatusWindow(
      state, web, [](ui::Dialog& w) { w.Close(0); }, [] {});
  ui.RunTopLevel(*status_window);

  // The dBASE browse is keyed by its path rather than a fixed title, so it is checked separately
  // after this loop.
  for (const char* title : {viewers::kCsvTitle, viewers::kOdbcTitle, "Select Table",
                            "Insert Record", viewers::kLogTitle, "Ardentix"})
    Check(windows.WasShown(title), std::string(title) + " was shown");
  Check(windows.WasShown(dbf), "the dBASE browse was shown");
  // The work folder is removed only after every window has closed, since the viewers read their
  // files from it.
  fs::remove_all(work);
  return gui::Summary();
}
