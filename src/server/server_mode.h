// Server mode: what start-up runs when server.xml in the base folder says
// STATUS SERVER. The web server (web_server.h) serves the "www" folder of
// the base folder on the loopback addresses, on the port of server.xml's
// optional PORT tag (80 without one); its request log is the model code +
// ".log" in the working folder. Parse requests from the pages run through
// the parse driver on a headless ui (nothing is ever asked: questions take
// their default answers), and the parse page shows the run's outcome.
//
// On the desktop the status window shows the day, the time and the server
// address, with "Shutdown" and "Windows Mode" (which writes server.xml with
// STATUS WINDOWS so the next start shows the main window); a timer of the
// window serves the sockets and another refreshes the clock each second.
// Once the window is up the splash shows and, for the built-in server type,
// the browser opens the main menu page. Without a display the same status
// goes to standard output once, and the server runs until SIGTERM or SIGINT
// (exit status 0). A port that cannot be listened on (another program has
// it, or port 80 without the right to use it) is said in words and the
// status is 3.
#ifndef ARDENTIX_SERVER_SERVER_MODE_H_
#define ARDENTIX_SERVER_SERVER_MODE_H_

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "export/registry.h"
#include "server/site.h"
#include "server/web_server.h"
#include "shell/startup.h"
#include "ui/dialog.h"
#include "ui/ui.h"

namespace ardentix::server {

namespace fs = std::filesystem;

inline constexpr std::uint16_t kDefaultPort = 80;
inline constexpr std::string_view kDocumentFolder = "www";

// Control and timer ids of the status window.
namespace status_ids {
inline constexpr const char* kDay = "day";
inline constexpr const char* kTime = "time";
inline constexpr const char* kAddress = "address";
inline constexpr const char* kShutdown = "shutdown";
inline constexpr const char* kWindowsMode = "windows_mode";
inline constexpr const char* kClockTimer = "clock";
inline constexpr const char* kServeTimer = "serve";
inline constexpr const char* kStartedTimer = "started";
}  // namespace status_ids

// "Sunday, December 13 2026": weekday, month name (as the program spells
// them), day of month and year.
std::string DayLine(const std::tm& t);
// "01:05:09 PM": 12-hour time; 12:xx is PM and 00:xx is 12 AM.
std::string TimeLine(const std::tm& t);

// The port of server.xml in `base_folder` (tag PORT; 80 when missing or
// empty). nullopt with the reason when the value is not a port number.
std::optional<std::uint16_t> ReadServerPort(const fs::path& base_folder, std::string* error);

// Rewrites server.xml with STATUS WINDOWS, the date and the time (and the
// PORT it had), so that the next start runs without the server.
bool WriteWindowsMode(const fs::path& base_folder, std::time_t now);

// "Server Address : localhost" (with ":" + port when it is not 80).
std::string AddressLine(std::uint16_t port);
// The page the browser opens: the main menu.
std::string MainMenuAddress(std::uint16_t port);

// The status window over a listening server. `quit` runs for "Shutdown"
// and, after server.xml has been rewritten, for "Windows Mode"; `started`
// runs once the window is up.
std::unique_ptr<ui::Dialog> BuildStatusWindow(const shell::StartupState& state, WebServer& server,
                                              std::function<void(ui::Dialog&)> quit,
                                              std::function<void()> started);

// The parse runner of the parse form: one unattended run in the working
// folder on a headless ui; the text tells the status and the log.
ParseRunner MakeParseRunner(const shell::StartupState& state, const Registry& registry);

// Server mode for `state` on `ui`; returns the exit status.
int RunServerMode(const shell::StartupState& state, const Registry& registry, ui::Ui& ui);

// Start-up's server window hook (main.cc: hooks.server_window = ...).
std::function<int(const shell::StartupState&)> ServerModeHook(const Registry& registry, ui::Ui& ui);

}  // namespace ardentix::server

#endif  // ARDENTIX_SERVER_SERVER_MODE_H_
