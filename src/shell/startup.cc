/*
 * Works out how the program starts and hands control to the part that runs it. PrepareStartup
 * builds a StartupState from the arguments and an injected StartupEnvironment: fonts, qv.ini
 * option strings, the base, X12 and working folders, the parameters, and a run mode chosen from
 * server.xml and the parameters. Start stores that state in one process-wide slot and passes it to
 * RunStartup, which calls the hook for the mode or writes a line explaining why it cannot.
 * CurrentState and SetX12FolderFromMenu read and change that same slot, so they see prepared data
 * only after Start has run.
 */
#include "shell/startup.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "common/files.h"
#include "common/ini.h"
#include "common/tag.h"
#include "common/text.h"
#include "shell/folder_dialogs.h"
#include "shell/splash.h"
#include "ui/ui.h"

namespace ardentix::shell {

namespace {

// Function-local static, created on first use and shared by Start, CurrentState and
// SetX12FolderFromMenu.
StartupState& StateSlot() {
  static StartupState state;
  return state;
}

// The current folder as the base folder text: absolute, no trailing "/".
std::string FolderText(const fs::path& folder) { return AbsoluteFolderText(folder.string(), "/"); }

// The program's own executable lies in `folder`.
bool ExecutableIn(const fs::path& executable, const fs::path& folder) {
  // An empty path means /proc/self/exe could not be read; equivalent with an error code also
  // yields false when either path is missing.
  if (executable.empty()) return false;
  std::error_code ec;
  return fs::equivalent(executable.parent_path(), folder, ec);
}

std::string ParameterOrEmpty(const std::vector<std::string>& args, std::size_t index) {
  return index < args.size() ? args[index] : std::string();
}

}  // namespace

std::string_view ProductTitle(std::string_view model_code) {
  // A model code without that text gives an empty title; the match returns a view of a constant,
  // so it stays valid after the call.
  if (SubText(model_code, 6, 3) == "318") return kProductTitle;
  return {};
}

// Absent second parameters are stored as blanks, so trimming decides presence and a blank-filled
// one counts as no source.
bool StartupState::HasSource() const { return !TrimRightBlanks(parameters[1]).empty(); }

StartupEnvironment ProcessEnvironment() {
  StartupEnvironment env;
  std::error_code ec;
  env.current_folder = fs::current_path(ec);
  // A failed lookup falls back to "/" so later path joins still have an absolute folder.
  if (ec) env.current_folder = "/";
  env.executable = fs::read_symlink("/proc/self/exe", ec);
  if (ec) env.executable.clear();
  // chdir's success is reported as a bool so PrepareStartup can treat a failed change as an
  // unusable folder.
  env.change_folder = [](const fs::path& folder) { return ::chdir(folder.c_str()) == 0; };
  return env;
}

bool IsUnattendedCommandLine(const std::vector<std::string>& args) {
  return args.size() >= 2 && !TrimRightBlanks(args[1]).empty();
}

// Order of choice: the current folder when there are fewer than two arguments or the executable
// lives here; otherwise a base.cfg value; otherwise, if a person may be asked, the dialog's
// answer. Answers of two characters or fewer are skipped, and the current folder is the last
// resort.
std::string SettleBaseFolder(const std::vector<std::string>& args, const StartupEnvironment& env) {
  const std::string current = FolderText(env.current_folder);
  if (args.size() < 2 || ExecutableIn(env.executable, env.current_folder)) return current;
  if (std::string datadir = ReadBaseCfg(env.current_folder); datadir.size() > 2) return datadir;
  // An unattended run never waits for a person: it takes the current folder
  // where an attended one asks.
  if (!IsUnattendedCommandLine(args) && !ui::CurrentUi().unattended()) {
    if (std::string saved = RunBaseFolderDialog(env.current_folder); saved.size() > 2) return saved;
  }
  return current;
}

// Any missing piece, whether folder, file, STATUS of SERVER, or a known SERVER_TYPE, gives 0; the
// two known types give 1 and 2, compared loosely.
int ReadServerFlag(const fs::path& base_folder) {
  if (base_folder.empty()) return 0;
  auto path = FindFileNoCase(base_folder, kServerXmlName);
  if (!path) return 0;
  auto text = ReadWholeFile(*path);
  if (!text) return 0;
  if (!LooseEquals(ReadTag(*text, "STATUS"), "SERVER")) return 0;
  const std::string type = ReadTag(*text, "SERVER_TYPE");
  if (type.empty()) return 0;
  if (LooseEquals(type, "VOVAVADOZOV")) return 1;
  if (LooseEquals(type, "APACHE_2.0")) return 2;
  return 0;
}

StartupState PrepareStartup(const std::vector<std::string>& args, const StartupEnvironment& env) {
  StartupState s;
  const fs::path& start = env.current_folder;
  s.startup_folder = start;

  // Step 2: sending error reports is not built, so the flag stays 0.
  s.error_send_flag = 0;

  // Step 3: fonts (the units are the constants of ui::Units).
  for (int i = 0; i < 5; ++i) s.fonts[i] = ui::SpecOf(static_cast<ui::Font>(i + 1));

  // Step 4: the option strings from qv.ini in the start-up folder.
  s.form_switches = ini::FormSwitches(ini::kFormDefault, start);
  s.export_switches = ini::ExportSwitches(ini::kExportSwitchDefault, start);

  // Step 5.
  s.base_folder = SettleBaseFolder(args, env);

  // Step 6.
  s.product_title = std::string(ProductTitle(s.model_code));
  s.error_report_header = "Model : " + s.model_code + "\r\n";

  // Step 7: parameters. Only the first four count.
  const std::size_t count = std::min<std::size_t>(args.size(), 4);
  s.parameter_count = static_cast<int>(count);
  std::string folder_parameter;
  std::string p1 = ParameterOrEmpty(args, 0);
  // A lone parameter naming an existing folder, relative to the start folder, e.g. "data" when
  // start/data exists, becomes the folder to work in and is removed from parameters[0].
  if (count == 1 && !p1.empty()) {
    fs::path candidate(p1);
    if (candidate.is_relative()) candidate = start / candidate;
    if (FolderExists(candidate)) {
      folder_parameter = AbsoluteFolderText(p1, start);
      s.folder_parameter = true;
      p1.clear();
    }
  }
  s.parameters[0] = p1;
  // Absent second and third parameters are blank-filled to a fixed width rather than left empty;
  // HasSource trims them back.
  s.parameters[1] = count >= 2 ? args[1] : std::string(kAbsentParameterWidth, ' ');
  s.parameters[2] = count >= 3 ? args[2] : std::string(kAbsentParameterWidth, ' ');
  s.parameters[3] = count >= 4 ? args[3] : std::string();

  // Step 8.
  s.x12_folder = ini::GetX12Folder(s.base_folder, s.drive);

  // Step 9: the working folder. The drive stays empty on this platform.
  if (!s.folder_parameter && count > 0) {
    // Runs with parameters work in the folder they were started in.
    s.working_folder = s.base_folder;
  } else {
    // A folder that is missing falls back to its folder part when that exists.
    std::string working = s.folder_parameter ? folder_parameter : s.base_folder;
    bool usable = FolderExists(working);
    if (!usable) {
      const std::string_view folder_part = FolderPart(working);
      if (!folder_part.empty() && FolderExists(folder_part)) {
        working = std::string(folder_part);
        usable = true;
      }
    }
    // Without a change_folder function the folder is taken as usable and no change is made; a
    // failed change makes it unusable.
    if (usable && env.change_folder && !env.change_folder(working)) usable = false;
    if (usable) {
      s.working_folder = working;
      s.changed_folder = true;
    } else {
      ui::CurrentUi().Message("There is not a " + working + " subdirectory.", "Invalid Parameter",
                              ui::MessageIcon::kStop);
      // The process stays where it is, so that is where it works.
      s.working_folder = FolderText(start);
    }
  }

  // Step 10.
  s.server_flag = ReadServerFlag(s.base_folder);
  // A server flag wins over a source parameter; with neither, the user interface runs.
  if (s.server_flag != 0) {
    s.mode = RunMode::kServer;
  } else if (s.HasSource()) {
    s.mode = RunMode::kUnattended;
  } else {
    s.mode = RunMode::kUserInterface;
  }
  return s;
}

// Every path that cannot run returns 2; `say` writes one flushed line, or nothing when `err` is
// null.
int RunStartup(const StartupState& state, const StartupHooks& hooks, std::FILE* err) {
  auto say = [err](const std::string& line) {
    if (err != nullptr) {
      std::fputs(line.c_str(), err);
      std::fputc('\n', err);
      std::fflush(err);
    }
  };
  switch (state.mode) {
    case RunMode::kServer:
      if (hooks.server_window) return hooks.server_window(state);
      say("ardentix: server.xml in " + state.base_folder +
          " asks for server mode, but this build has no built-in web server");
      return 2;
    case RunMode::kUnattended:
      if (hooks.parse) return hooks.parse(state);
      say("ardentix: this build has no parse driver yet, so nothing was converted");
      return 2;
    case RunMode::kUserInterface: {
      int status = 2;
      if (hooks.main_window) {
        status = hooks.main_window(state, [&state](ui::Dialog&) { ShowSplash(state); });
        // Without a display the window could not open: the person most
        // likely meant a conversion.
        if (status != 2 || !ui::CurrentUi().unattended()) return status;
      } else {
        say("ardentix: the user interface needs the desktop version, which this build lacks; "
            "give a type word and a source to run unattended (see ardentix --help)");
      }
      say(std::string(kCommandLineHint));
      return status;
    }
  }
  // Reached only for a mode value outside the three cases.
  return 2;
}

int Start(const std::vector<std::string>& args, const StartupEnvironment& env,
          const StartupHooks& hooks) {
  // RunStartup receives the stored slot, not a copy, so changes made through SetX12FolderFromMenu
  // while it runs are seen by it.
  StateSlot() = PrepareStartup(args, env);
  return RunStartup(StateSlot(), hooks, env.err);
}

const StartupState& CurrentState() { return StateSlot(); }

// The dialog starts from the current folder, which is the working folder after a change, falling
// back to the startup folder; the X12 folder changes only when the dialog returns a value.
void SetX12FolderFromMenu() {
  StartupState& state = StateSlot();
  std::error_code ec;
  fs::path current = fs::current_path(ec);
  if (ec) current = state.startup_folder;
  if (auto saved = RunX12FolderDialog(state.base_folder, state.drive, current)) {
    state.x12_folder = *saved;
  }
}

}  // namespace ardentix::shell
