/*
 * Builds the desktop main window and the small dialogs it opens, and routes menu and tool-bar
 * clicks to actions looked up by id. A click builds an ActionContext from the shared StartupState
 * and the window and passes it to ActionTable::Run, which shows a not-available notice when no
 * action is set for the id. DefaultActions fills a table with a few actions, and MainWindowActions
 * keeps one such table in a function-local static. RunMainWindow returns 2 without building
 * anything when the UI is unattended. Helpers build web-page dialogs, percent-encoded file
 * addresses and the paste dialog, which stores pasted text in an owner-only file.
 */
#include "shell/main_window.h"

#include <cstdio>
#include <system_error>

#include "common/files.h"
#include "common/text.h"
#include "shell/splash.h"
#include "ui/ui.h"

namespace ardentix::shell {

namespace {

// The id ties a menu item to the action of the same id, and the text doubles as the feature name
// in notices.
struct ItemSpec {
  std::string_view id;
  const char* text;
  const char* prompt;
};

// The menu "Functions" in its order: item text and message-bar prompt.
constexpr ItemSpec kFunctions[] = {
    {action::kParser, "X12 Parser", "X12 Parser"},
    {action::kViewer, "X12 Viewer", "X12 Viewer"},
    {action::kPaste, "Paste and Load X12 Viewing Utility", "Paste and Load X12 Viewing Utility"},
    {action::kParseLog, "View Parse Log", "View Parse Log"},
    {action::kIniEditor, "QV.INI Editor", "Customize Product Initialization File"},
    {action::kX12Folder, "Set X12 File Folder", "Set X12 File Folder"},
    {action::kCreateMap, "Create Mapping File", "Create Map"},
    {action::kFileInformation, "X12 File Information", "X12 File Information"},
    {action::kDeIdentifier, "X12 File De-Identifier", "X12 File De-Identifier"},
    {action::kViewCsv, "View CSV File", "View CSV File"},
    {action::kViewXml, "View XML File", "View XML File"},
    {action::kViewDbf, "View DBF File", "View DBF File"},
    {action::kViewOdbc, "View ODBC Data", "View ODBC"},
    {action::kFormAlignment, "Form Alignment and Control", "Form Alignment and Control"},
    {action::kInformation, "Information", "Information about this system"},
    {action::kDocumentation, "Documentation", "Complete System Reference Manual"},
    {action::kSupport, "X12 Parser Support", "Product Support"},
    {action::kServiceAccount, "Service Account", "Service Account"},
};

// Printed by RunMainWindow when the UI is unattended; the command-line tests look for the words
// needs the desktop version in it.
constexpr const char* kNoDesktopLine =
    "ardentix: the user interface needs the desktop version and a display, but no display "
    "could be opened; give a type word and a source to run unattended (see ardentix --help)\n";

// The page runs modally, so this returns only after the page dialog is closed.
void ShowWebPage(const std::string& title, const std::string& address, bool maximized) {
  auto page = BuildWebPage(title, address, maximized);
  ui::CurrentUi().RunModal(*page);
}

// Writes `bytes` as a new file readable by its owner only.
bool WritePrivateFile(const fs::path& file, std::string_view bytes, std::string* error) {
  // An old file (or a link planted under the name) goes first, so the new
  // one is the temporary file of mode 0600 renamed into place.
  std::error_code ec;
  // Failure to remove, including when no file exists, is ignored; any write failure is reported
  // through error by WriteFileReplacing.
  fs::remove(file, ec);
  return WriteFileReplacing(file, bytes, error);
}

}  // namespace

// The model code is lowercased, so a model code ABC1 gives kVendorSite followed by /abc1.htm.
std::string DocumentationAddress(const StartupState& state) {
  return std::string(kVendorSite) + "/" + ToLower(state.model_code) + ".htm";
}

std::string SupportAddress() { return std::string(kVendorSite) + "/qv057.htm"; }

// Setting an id again replaces its previous action.
void ActionTable::Set(std::string_view id, Action action) {
  actions_[std::string(id)] = std::move(action);
}

const Action* ActionTable::Find(std::string_view id) const {
  auto it = actions_.find(id);
  // An id stored with an empty action counts as absent, so Run shows the notice for it.
  return it == actions_.end() || !it->second ? nullptr : &it->second;
}

void ActionTable::Run(std::string_view id, ActionContext& context) const {
  // The table is stored in the context before the action runs, so an action can run another
  // through the same table, as the paste action does for the viewer.
  context.table = this;
  if (const Action* action = Find(id)) {
    (*action)(context);
    return;
  }
  ui::CurrentUi().Notice(NotAvailableText(id), context.state.product_title);
}

// Ids outside the Functions menu, such as tool ids, come back as the raw id.
std::string FeatureName(std::string_view id) {
  for (const auto& item : kFunctions) {
    if (item.id == id) return item.text;
  }
  return std::string(id);
}

// For kViewCsv this gives "View CSV File is not available yet in this version."
std::string NotAvailableText(std::string_view id) {
  return FeatureName(id) + " is not available yet in this version.";
}

// Only a few ids get actions here; every other menu id reaches the not-available notice through
// Run.
ActionTable DefaultActions() {
  ActionTable table;
  table.Set(action::kInformation, [](ActionContext& c) {
    auto dialog = BuildInformationDialog(c.state);
    ui::CurrentUi().RunModal(*dialog);
  });
  table.Set(action::kX12Folder, [](ActionContext&) { SetX12FolderFromMenu(); });
  table.Set(action::kDocumentation, [](ActionContext& c) {
    ShowWebPage("Product Documentation", DocumentationAddress(c.state), false);
  });
  table.Set(action::kSupport,
            [](ActionContext&) { ShowWebPage("Product Support", SupportAddress(), true); });
  table.Set(action::kViewXml, [](ActionContext& c) {
    ui::FileChooserSpec spec;
    spec.title = "Select an XML file";
    spec.folder = c.state.working_folder;
    spec.masks = {"*.xml"};
    if (auto file = ui::CurrentUi().ChooseFile(spec)) {
      ShowWebPage("XML Viewer", FileAddress(*file), true);
    }
  });
  table.Set(action::kPaste, [](ActionContext& c) {
    const std::optional<fs::path> file = RunPasteDialog(c.state);
    if (!file) return;
    ActionContext view{c.state, c.window, file->string()};
    // The temporary file's path is the viewer's input, and the viewer runs through the same table,
    // so it is either the registered viewer action or the notice.
    c.table->Run(action::kViewer, view);
    // The pasted text is health data: it does not outlive its viewing.
    std::error_code ec;
    fs::remove(*file, ec);
  });
  return table;
}

ActionTable& MainWindowActions() {
  // The table is built on first use and lives until exit; the non-const reference lets callers Set
  // more actions on it.
  static ActionTable table = DefaultActions();
  return table;
}

std::unique_ptr<ui::Dialog> BuildMainWindow(const StartupState& state, const ActionTable& actions) {
  auto window = std::make_unique<ui::Dialog>(state.product_title, ui::Units::kDesignWidth,
                                             ui::Units::kDesignHeight);
  window->set_top_level(true);

  // A click on `click_id` runs the action `action_id`.
  auto run_on_click = [&window, &state, &actions](std::string_view click_id,
                                                  std::string_view action_id) {
    window->OnClick(click_id, [&state, &actions, action_id = std::string(action_id)](
                                  ui::Dialog& w, const ui::Event&) {
      ActionContext context{state, w};
      actions.Run(action_id, context);
    });
  };

  // Menus.
  ui::Menu functions{"Functions", {}};
  // Each Functions item becomes both a menu entry and a click handler that runs the action with
  // the same id.
  for (const auto& item : kFunctions) {
    functions.items.push_back({std::string(item.id), item.text, item.prompt});
    run_on_click(item.id, item.id);
  }
  window->AddMenu(std::move(functions));
  window->AddMenu(ui::Menu{
      "Exit", {{std::string(kQuitItem), "Quit Application", "Terminate This Application"}}});
  window->OnClick(kQuitItem,
                  [&state](ui::Dialog& w, const ui::Event&) { QuitApplication(state, w); });

  // Tool bar.
  auto tool = [&window](std::string_view id, std::string text, std::string tooltip,
                        std::string picture) {
    window->AddToolButton(
        ui::ToolButton{std::string(id), std::move(text), std::move(tooltip), std::move(picture)});
  };
  tool(kParseTool, "Parse X12 File", "Parse X12 File", "parse");
  // The tool-bar parse button runs the same parser action as the menu but sets parse_run so the
  // action can tell the two apart.
  window->OnClick(kParseTool, [&state, &actions](ui::Dialog& w, const ui::Event&) {
    ActionContext context{state, w};
    context.parse_run = true;
    actions.Run(action::kParser, context);
  });
  tool(kViewTool, "View X12 File", "View X12 File", "view");
  window->OnClick(kViewTool, [&state, &actions](ui::Dialog& w, const ui::Event&) {
    // The file to view is the first startup parameter with trailing blanks trimmed, so
    // state.parameters needs at least one entry when this button is clicked.
    ActionContext context{state, w, std::string(TrimRightBlanks(state.parameters[0]))};
    actions.Run(action::kViewer, context);
  });
  // The editor buttons reflect the files present now; files made later get
  // no button until the next start.
  const fs::path working(state.working_folder);
  for (std::string_view name : kEditableFiles) {
    const std::optional<fs::path> file =
        state.working_folder.empty() ? std::nullopt : FindFileNoCase(working, name);
    if (!file) continue;
    const std::string id = std::string(kEditToolPrefix) + std::string(name);
    const std::string text = "Edit " + ToUpper(name);
    tool(id, text, text, name == "qv.ini" ? "edit_ini" : "edit_map");
    // The path is captured by value. A failed launch only shows a warning and leaves the window
    // open.
    window->OnClick(id, [path = file->string()](ui::Dialog&, const ui::Event&) {
      if (!ui::CurrentUi().Launch(ui::LaunchKind::kEditor, path)) {
        ui::CurrentUi().Message("No text editor could be started for " + path, "Edit",
                                ui::MessageIcon::kWarning);
      }
    });
  }
  tool(kDocumentationTool, "Product Documentation", "Product Documentation", "documentation");
  tool(kSupportTool, "Product Support ", "Product Support ", "support");
  tool(kInformationTool, "Information About this Application", "Information", "information");
  tool(kExitTool, "Exit Application", "Exit Application", "exit");
  run_on_click(kDocumentationTool, action::kDocumentation);
  run_on_click(kSupportTool, action::kSupport);
  run_on_click(kInformationTool, action::kInformation);
  // The tool-bar exit closes the window with code 0 directly, while the Exit menu item goes
  // through QuitApplication.
  window->OnClick(kExitTool, [](ui::Dialog& w, const ui::Event&) { w.Close(0); });
  return window;
}

int RunMainWindow(const StartupState& state,
                  const std::function<void(ui::Dialog& main_window)>& initialised) {
  ui::Ui& ui = ui::CurrentUi();
  // No window is built when unattended; 2 is the exit status for this case.
  if (ui.unattended()) {
    std::fputs(kNoDesktopLine, stderr);
    std::fflush(stderr);
    return 2;
  }
  auto window = BuildMainWindow(state);
  // initialised is called from the kStartedTimer handler rather than before RunTopLevel, so it
  // receives the window from inside its event handling; an empty function is skipped.
  window->AddTimer(ui::TimerSpec{std::string(kStartedTimer), 0, false},
                   [initialised](ui::Dialog& w, const ui::Event&) {
                     if (initialised) initialised(w);
                   });
  ui.RunTopLevel(*window);
  // The result is 0 whatever code closed the window.
  return 0;
}

std::unique_ptr<ui::Dialog> BuildInformationDialog(const StartupState& state) {
  auto dialog =
      std::make_unique<ui::Dialog>("Information", 64 * ui::Units::kCol, 14 * ui::Units::kRow);
  dialog->Add(ui::ControlKind::kPicture, "picture", ui::Cells(1, 2, 4, 7), "product");
  dialog->AddLabel("title", state.product_title, ui::Cells(1, 11, 1, 50));
  dialog->AddLabel("model", "     Model: " + state.model_code, ui::Cells(2.5, 11, 1, 50));
  dialog->AddLabel("version", "   Version:" + state.version_text, ui::Cells(3.5, 11, 1, 50));
  dialog->AddLabel("subversion", "Subversion:" + state.sub_version_text, ui::Cells(4.5, 11, 1, 50));
  dialog->AddLabel("base", "Base Directory : " + state.base_folder, ui::Cells(6.5, 2, 1, 61));
  dialog->AddLabel("data", "Data Directory : " + state.working_folder, ui::Cells(7.5, 2, 1, 61));
  dialog->AddLabel("x12", " X12 Directory : " + state.x12_folder, ui::Cells(8.5, 2, 1, 61));
  ui::Control& ok = dialog->AddButton("continue", "Continue", ui::Cells(10.5, 27, 1.75, 10));
  // Continue is both the default and the cancel button, and either way the dialog closes with 0.
  ok.is_default = true;
  ok.is_cancel = true;
  dialog->OnClick("continue", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  return dialog;
}

std::unique_ptr<ui::Dialog> BuildWebPage(const std::string& title, const std::string& address,
                                         bool maximized) {
  auto page = std::make_unique<ui::Dialog>(title, 120 * ui::Units::kCol, 40 * ui::Units::kRow);
  page->set_maximized(maximized);
  page->Add(ui::ControlKind::kWebView, "page", ui::Cells(0, 0, 40, 120), address);
  return page;
}

std::string FileAddress(const fs::path& file) {
  std::error_code ec;
  fs::path absolute = fs::absolute(file, ec);
  if (ec) absolute = file;
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string address = "file://";
  for (unsigned char c : absolute.lexically_normal().string()) {
    const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
    if (safe) {
      address.push_back(static_cast<char>(c));
    } else {
      address.push_back('%');
      // The high nibble comes first, in uppercase hex, so byte 0xC3 becomes %C3.
      address.push_back(kHex[c >> 4]);
      address.push_back(kHex[c & 15]);
    }
  }
  return address;
}

std::optional<fs::path> RunPasteDialog(const StartupState& state, const fs::path& folder) {
  ui::Dialog dialog("Paste and Load X12 File", ui::Units::kDesignWidth, ui::Units::kDesignHeight);
  dialog.set_maximized(true);
  dialog.Add(ui::ControlKind::kMultiEdit, "text", ui::Cells(0.5, 1, 26, 69));
  dialog.AddButton("continue", "Continue", ui::Cells(27.25, 30, 1.75, 10));
  // The file is the model code plus .tmp, placed in folder or in the current folder when folder is
  // empty; every paste reuses this one name.
  const std::string name = state.model_code + ".tmp";
  const fs::path file = folder.empty() ? fs::path(name) : folder / name;
  std::optional<fs::path> written;
  // On a failed write the dialog stays open behind a stop message so Continue can be tried again.
  // Only success closes it and sets written.
  dialog.OnClick("continue", [&file, &written](ui::Dialog& d, const ui::Event&) {
    std::string error;
    if (WritePrivateFile(file, d.Text("text"), &error)) {
      written = file;
      d.Close(1);
      return;
    }
    ui::CurrentUi().Message(file.string() + " could not be written: " + error,
                            "Paste and Load X12 File", ui::MessageIcon::kStop);
  });
  ui::CurrentUi().RunModal(dialog);
  // This is empty when the dialog closed without a successful Continue.
  return written;
}

}  // namespace ardentix::shell
