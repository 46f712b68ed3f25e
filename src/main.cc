// Builds the program: installs the error trap, registers what each library
// brings (handlers, export families, type words, menu actions), picks the ui
// backend and runs start-up.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "claims/register.h"
#include "common/heap.h"
#include "create/register.h"
#include "export/export_837.h"
#include "export/registry.h"
#include "parse/driver.h"
#include "printing/form_control.h"
#include "printing/register.h"
#include "recon/recon_register.h"
#include "remit/remit_register.h"
#include "server/server_mode.h"
#include "shell/error_trap.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/usage.h"
#include "transactions/status_register.h"
#include "ui/desktop_start.h"
#include "ui/headless.h"
#include "ui/terminal.h"
#include "ui/ui.h"
#include "utilities/deid.h"
#include "utilities/deid_register.h"
#include "utilities/file_info.h"
#include "utilities/ini_editor.h"
#include "viewer/register.h"
#include "viewer/view_file.h"
#include "viewers/register.h"

int main(int argc, char** argv) {
  using namespace ardentix;
  shell::InstallErrorTrap();
  KeepFreedMemory();

  // What the libraries bring, one line each.
  Registry registry;
  RegisterClaims837(registry);
  claims::RegisterClaims(registry);
  viewer::RegisterViewer(registry);
  utilities::RegisterDeid(registry);
  transactions::RegisterStatus(registry);
  create::RegisterCreate(registry);
  remit::RegisterRemit(registry);
  printing::RegisterPrinting(registry);
  recon::RegisterRecon(registry);

  const std::vector<std::string> args(argv + 1, argv + argc);
  if (auto text = shell::InformationalText(args, registry)) {
    std::fputs(text->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }

  // An unattended run asks its questions on the terminal when it has one.
  // Other runs use the desktop when the build has it and a display can be
  // opened; otherwise they run headless and start-up reports the mode.
  const bool unattended = shell::IsUnattendedCommandLine(args);
  std::unique_ptr<ui::Ui> desktop;
  if (!unattended) {
    std::string why;
    desktop = ui::desktop::StartDesktop(argc, argv, &why);
    if (!why.empty()) std::fprintf(stderr, "ardentix: %s\n", why.c_str());
  }
  if (desktop) {
    ui::SetCurrentUi(std::move(desktop));
  } else if (unattended && ui::TerminalUi::Available()) {
    ui::SetCurrentUi(std::make_unique<ui::TerminalUi>());
  } else {
    ui::SetCurrentUi(std::make_unique<ui::HeadlessUi>());
  }

  shell::StartupHooks hooks;
  hooks.parse = [&registry](const shell::StartupState& s) {
    return parse::RunUnattended(s.parameters, s.working_folder, s.base_folder, registry,
                                ui::CurrentUi());
  };
  shell::SetMainWindowAction(shell::action::kParser, [&registry](shell::ActionContext& c) {
    parse::RunFromMenu(c.state.parameters, c.state.working_folder, c.state.base_folder, registry,
                       ui::CurrentUi());
  });
  shell::SetMainWindowAction(shell::action::kViewer, [&registry](shell::ActionContext& c) {
    viewer::ViewFile(registry, ui::CurrentUi(), c.file, c.state.working_folder,
                     c.state.base_folder);
  });
  shell::SetMainWindowAction(shell::action::kIniEditor, [](shell::ActionContext&) {
    utilities::RunIniEditor(ui::CurrentUi(), ".");
  });
  shell::SetMainWindowAction(shell::action::kDeIdentifier, [](shell::ActionContext& c) {
    utilities::RunDeidentifier(ui::CurrentUi(), c.state.working_folder);
  });
  // A node chosen in the file information becomes the main window's title.
  shell::SetMainWindowAction(shell::action::kFileInformation, [](shell::ActionContext& c) {
    utilities::RunFileInformation(ui::CurrentUi(), c.state.working_folder,
                                  [&c](const std::string& text) { c.window.SetTitle(text); });
  });
  viewers::RegisterViewers(shell::MainWindowActions(), ui::CurrentUi());
  shell::SetMainWindowAction(shell::action::kFormAlignment, [](shell::ActionContext& c) {
    printing::RunFormAlignment(ui::CurrentUi(), c.state.base_folder.empty()
                                                    ? std::filesystem::path(".")
                                                    : std::filesystem::path(c.state.base_folder));
  });
  hooks.main_window = shell::RunMainWindow;
  hooks.server_window = server::ServerModeHook(registry, ui::CurrentUi());
  return shell::Start(args, shell::ProcessEnvironment(), hooks);
}
