/*
 * Runs the program as a web server. It reads the port from server.xml and opens a WebServer whose
 * parse requests go through a headless parse run. Unattended, it serves in a loop until
 * interrupted; on the desktop, the timers of a status window do the serving. The window's clock
 * timer refreshes the day and time each second, its serve timer polls the sockets, and a one-shot
 * timer calls started once the window runs. The Windows Mode button rewrites server.xml, keeping
 * only its PORT tag, before quitting.
 */
#include "server/server_mode.h"

#include <charconv>
#include <cstdio>

#include "common/files.h"
#include "common/tag.h"
#include "common/text.h"
#include "logs/logs.h"
#include "parse/driver.h"
#include "shell/folder_dialogs.h"
#include "shell/splash.h"
#include "ui/headless.h"

namespace ardentix::server {

namespace {

// Indexed by tm_wday (0 is Sunday) and tm_mon (0 is January); each entry carries its own trailing
// separator, so DayLine only concatenates.
constexpr const char* kWeekdays[] = {"Sunday, ",   "Monday, ", "Tuesday, ", "Wednesday, ",
                                     "Thursday, ", "Friday, ", "Saturday, "};
constexpr const char* kMonths[] = {"January ",   "Febuary ", "March ",    "April ",
                                   "May ",       "June ",    "July ",     "August ",
                                   "September ", "October ", "November ", "December "};
// Rounds of the sockets per tick of the desktop's serving timer.
constexpr int kRoundsPerTick = 64;
// Serve timer period in milliseconds; each tick runs kRoundsPerTick calls of Poll(0), which ask
// for no waiting.
constexpr int kServeTickMs = 10;

// Pads to two digits: 5 gives "05", 13 stays "13".
std::string TwoDigits(int n) {
  std::string s = std::to_string(n);
  return s.size() < 2 ? "0" + s : s;
}

// localtime_r is the POSIX reentrant form and fills the zeroed tm with local time.
std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

// server.xml is looked up without regard to case, so an existing SERVER.XML is read and rewritten
// under its own name; when none is found, the lower-case name in the base folder is used.
fs::path ServerXml(const fs::path& base_folder) {
  if (auto found = FindFileNoCase(base_folder, shell::kServerXmlName)) return *found;
  return base_folder / shell::kServerXmlName;
}

}  // namespace

// An out-of-range weekday or month falls back to index 0 so the tables are never read past their
// ends. E.g. wday 0, mon 11, mday 13, tm_year 126 gives "Sunday, December 13 2026".
std::string DayLine(const std::tm& t) {
  const int weekday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
  const int month = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  return std::string(kWeekdays[weekday]) + kMonths[month] + TwoDigits(t.tm_mday) + " " +
         std::to_string(t.tm_year + 1900);
}

// Hour 0 shows as 12 AM, 1 to 11 as AM, 12 as 12 PM, and 13 to 23 less 12 as PM; e.g. 13:05:09
// gives "01:05:09 PM".
std::string TimeLine(const std::tm& t) {
  const std::string rest = ":" + TwoDigits(t.tm_min) + ":" + TwoDigits(t.tm_sec);
  if (t.tm_hour == 0) return "12" + rest + " AM";
  if (t.tm_hour < 12) return TwoDigits(t.tm_hour) + rest + " AM";
  if (t.tm_hour == 12) return "12" + rest + " PM";
  return TwoDigits(t.tm_hour - 12) + rest + " PM";
}

// An unreadable file or an empty or blank PORT gives 80. Any other value must parse wholly as a
// decimal from 1 to 65535, so "80a", "0" and "65536" give nullopt, and error is filled only when
// it is non-null.
std::optional<std::uint16_t> ReadServerPort(const fs::path& base_folder, std::string* error) {
  std::string text;
  if (!ReadWholeFile(ServerXml(base_folder), text)) return kDefaultPort;
  const std::string value(TrimBlanks(ReadTag(text, "PORT")));
  if (value.empty()) return kDefaultPort;
  unsigned port = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
  if (ec != std::errc() || end != value.data() + value.size() || port == 0 || port > 65535) {
    if (error) *error = "server.xml: PORT " + value + " is not a port number (1 to 65535)";
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(port);
}

// The old file is read only to carry its PORT over; a missing file leaves it empty and the new
// file has no PORT. Everything else the file held is replaced by STATUS, DATE and TIME in that
// order.
bool WriteWindowsMode(const fs::path& base_folder, std::time_t now) {
  const fs::path file = ServerXml(base_folder);
  std::string old;
  ReadWholeFile(file, old);
  std::string text = MakeTag("WINDOWS", "STATUS") + MakeTag(logs::DateText(now), "DATE") +
                     MakeTag(logs::TimeText(now), "TIME");
  const std::string port = ReadTag(old, "PORT");
  if (!port.empty()) text += MakeTag(port, "PORT");
  return WriteFileReplacing(file, text);
}

// Port 80 is left implicit in the address line; e.g. 8080 gives "Server Address : localhost:8080".
std::string AddressLine(std::uint16_t port) {
  std::string line = "Server Address : localhost";
  if (port != kDefaultPort) line += ":" + std::to_string(port);
  return line;
}

std::string MainMenuAddress(std::uint16_t port) {
  return "http://localhost:" + std::to_string(port) + "/index.htm?command:mainmenu";
}

// The serve timer captures server by reference, so the WebServer has to outlive the window; quit,
// started and the base folder are copied into the handlers.
std::unique_ptr<ui::Dialog> BuildStatusWindow(const shell::StartupState& state, WebServer& server,
                                              std::function<void(ui::Dialog&)> quit,
                                              std::function<void()> started) {
  namespace id = status_ids;
  auto window =
      std::make_unique<ui::Dialog>(state.product_title, 60 * ui::Units::kCol, 10 * ui::Units::kRow);
  const std::tm now = LocalNow();
  window->AddLabel(id::kDay, DayLine(now), ui::Cells(1, 3, 1, 54));
  window->AddLabel(id::kTime, TimeLine(now), ui::Cells(2, 3, 1, 54));
  window->AddLabel(id::kAddress, AddressLine(server.port()), ui::Cells(4, 3, 1, 54));
  window->AddButton(id::kShutdown, "Shutdown", ui::Cells(6.5, 8, 1.75, 16));
  window->AddButton(id::kWindowsMode, "Windows Mode", ui::Cells(6.5, 34, 1.75, 16));
  window->OnClick(id::kShutdown, [quit](ui::Dialog& w, const ui::Event&) { quit(w); });
  const fs::path base = state.base_folder;
  window->OnClick(id::kWindowsMode, [quit, base](ui::Dialog& w, const ui::Event&) {
    // The result is ignored: the program quits whether or not server.xml could be written.
    WriteWindowsMode(base, std::time(nullptr));
    quit(w);
  });
  window->AddTimer(ui::TimerSpec{id::kClockTimer, 1000, true}, [](ui::Dialog& w, const ui::Event&) {
    const std::tm t = LocalNow();
    w.SetText(id::kDay, DayLine(t));
    w.SetText(id::kTime, TimeLine(t));
  });
  window->AddTimer(ui::TimerSpec{id::kServeTimer, kServeTickMs, true},
                   [&server](ui::Dialog&, const ui::Event&) {
                     for (int i = 0; i < kRoundsPerTick; ++i) server.Poll(0);
                   });
  // A one-shot 1 ms timer makes started run from the event loop after the window is up, not while
  // it is being built.
  window->AddTimer(ui::TimerSpec{id::kStartedTimer, 1, false},
                   [started](ui::Dialog&, const ui::Event&) {
                     if (started) started();
                   });
  return window;
}

// The runner keeps references to state and registry, so both have to outlive the server that calls
// it. Type and options are trimmed and upper-cased, but source and destination are only trimmed,
// so file names keep their case.
ParseRunner MakeParseRunner(const shell::StartupState& state, const Registry& registry) {
  return [&state, &registry](const ParseForm& form) {
    parse::ParseRequest request;
    request.type = ToUpper(TrimBlanks(form.type));
    request.source = std::string(TrimBlanks(form.source));
    request.destination = std::string(TrimBlanks(form.destination));
    request.options = ToUpper(TrimBlanks(form.options));
    request.working_folder = state.working_folder;
    request.base_folder = state.base_folder;
    ui::HeadlessUi quiet(nullptr);
    const parse::ParseOutcome outcome = parse::RunParse(request, registry, quiet);
    // Reply text: the status line, an optional note, the summary lines, one "Created : " line per
    // file, a blank line, then the log; e.g. status 0 with out.csv gives "Status : 0" and "Created
    // : out.csv".
    std::string text = "Status : " + std::to_string(outcome.exit_status) + "\r\n";
    if (!outcome.note.empty()) text += outcome.note + "\r\n";
    for (const std::string& line : outcome.summary) text += line + "\r\n";
    for (const std::string& file : outcome.created) text += "Created : " + file + "\r\n";
    text += "\r\n" + outcome.log_text;
    return text;
  };
}

// Returns 3 for a PORT that is not a port number or a port that cannot be opened, 0 for an
// unattended run after an interrupt, and otherwise whatever the top-level window returns.
int RunServerMode(const shell::StartupState& state, const Registry& registry, ui::Ui& ui) {
  std::string error;
  const std::optional<std::uint16_t> port = ReadServerPort(state.base_folder, &error);
  if (!port) {
    ui.Message(error, "Server Mode", ui::MessageIcon::kStop);
    return 3;
  }
  SiteConfig site;
  site.document_root = fs::path(state.base_folder) / kDocumentFolder;
  site.base_folder = state.base_folder;
  site.product_title = state.product_title;
  site.parse = MakeParseRunner(state, registry);
  ServerOptions options;
  options.port = *port;
  options.log_file = fs::path(state.working_folder) / (state.model_code + ".log");
  WebServer server(std::move(site), options);
  if (!server.Open(&error)) {
    // Ports below 1024 get an extra hint, since binding them usually needs privileges.
    ui.Message(error + (*port < 1024 ? " (a port below 1024 needs the right to use it; "
                                       "give another with <PORT> in server.xml)"
                                     : ""),
               "Server Mode", ui::MessageIcon::kStop);
    return 3;
  }

  // Without a display, the status is printed once and flushed so a reader on a pipe sees it at
  // once. InterruptScope lives for the whole loop, and Interrupted is checked between calls of
  // Poll(250).
  if (ui.unattended()) {
    const std::tm now = LocalNow();
    std::printf("%s\n%s\n%s\n%s\n", state.product_title.c_str(), DayLine(now).c_str(),
                TimeLine(now).c_str(), AddressLine(server.port()).c_str());
    std::fflush(stdout);
    InterruptScope interrupts;
    while (!Interrupted()) server.Poll(250);
    std::printf("Server stopped\n");
    return 0;
  }

  auto quit = [&state](ui::Dialog& w) { shell::QuitApplication(state, w); };
  auto started = [&state, &ui, &server] {
    shell::ShowSplash(state);
    // The browser opens only when server_flag is 1.
    if (state.server_flag == 1) ui.Launch(ui::LaunchKind::kBrowser, MainMenuAddress(server.port()));
  };
  auto window = BuildStatusWindow(state, server, quit, started);
  return ui.RunTopLevel(*window);
}

// The hook captures registry and ui by reference; both have to outlive start-up's call of it.
std::function<int(const shell::StartupState&)> ServerModeHook(const Registry& registry,
                                                              ui::Ui& ui) {
  return [&registry, &ui](const shell::StartupState& state) {
    return RunServerMode(state, registry, ui);
  };
}

}  // namespace ardentix::server
