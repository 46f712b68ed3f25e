/*
 * Tests the status-line formatting, the reading of the server.xml port, the Windows Mode rewrite,
 * the status window's controls and timers, and the whole program run as a child process without a
 * display. The program tests fork and exec the program binary in a temporary folder with stdout in
 * a pipe and wait for its status text. They then exchange HTTP with it over loopback sockets, stop
 * it with SIGTERM and check the exit status. A second child is started on a port already held by a
 * listening socket to check the status-3 path.
 */
#include "server/server_mode.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "common/files.h"
#include "common/tag.h"
#include "common/test_folder.h"
#include "ui/headless.h"

namespace ardentix::server {
namespace {

using namespace std::chrono_literals;

// Sets only the fields DayLine and TimeLine read, plus those mktime needs; the year is given in
// full and stored less 1900.
std::tm At(int wday, int mon, int mday, int year, int hour, int min, int sec) {
  std::tm t{};
  t.tm_wday = wday;
  t.tm_mon = mon;
  t.tm_mday = mday;
  t.tm_year = year - 1900;
  t.tm_hour = hour;
  t.tm_min = min;
  t.tm_sec = sec;
  return t;
}

// The times cover each branch of TimeLine, including the edges at hours 0, 11, 12 and 13.
TEST(StatusClock, DayAndTwelveHourTime) {
  EXPECT_EQ(DayLine(At(0, 11, 13, 2026, 0, 0, 0)), "Sunday, December 13 2026");
  EXPECT_EQ(DayLine(At(3, 1, 4, 2026, 0, 0, 0)), "Wednesday, Febuary 04 2026");
  const struct {
    int hour, min, sec;
    const char* text;
  } times[] = {
      {0, 0, 0, "12:00:00 AM"},    {0, 30, 5, "12:30:05 AM"},   {9, 5, 9, "09:05:09 AM"},
      {11, 59, 59, "11:59:59 AM"}, {12, 0, 0, "12:00:00 PM"},   {12, 45, 1, "12:45:01 PM"},
      {13, 5, 9, "01:05:09 PM"},   {23, 59, 59, "11:59:59 PM"},
  };
  for (const auto& t : times) {
    EXPECT_EQ(TimeLine(At(0, 0, 1, 2026, t.hour, t.min, t.sec)), t.text);
  }
}

// Each case gets a fresh folder: a null text means no server.xml, -1 means the value has to be
// refused with an error text, and the lower-case "<port>" case shows that the tag and blanks are
// tolerated.
TEST(ServerXml, PortAndWindowsMode) {
  const struct {
    const char* text;  // nullptr: no server.xml
    int port;          // -1: refused
  } cases[] = {
      {nullptr, 80},
      {"<STATUS>SERVER</STATUS><SERVER_TYPE>VOVAVADOZOV</SERVER_TYPE>", 80},
      {"<STATUS>SERVER</STATUS><PORT>8080</PORT>", 8080},
      {"<port> 8081 </port>", 8081},
      {"<PORT></PORT>", 80},
      {"<PORT>0</PORT>", -1},
      {"<PORT>65536</PORT>", -1},
      {"<PORT>80a</PORT>", -1},
  };
  for (const auto& c : cases) {
    TestFolder base;
    if (c.text) WriteWholeFile(base / "server.xml", c.text);
    std::string error;
    const auto port = ReadServerPort(base.path(), &error);
    if (c.port < 0) {
      EXPECT_FALSE(port) << c.text;
      EXPECT_NE(error.find("is not a port number"), std::string::npos);
    } else {
      ASSERT_TRUE(port);
      EXPECT_EQ(*port, c.port);
    }
  }
  // An upper-case SERVER.XML checks that the file found without regard to case is the one
  // rewritten, with its PORT kept after DATE and TIME.
  TestFolder base;
  WriteWholeFile(base / "SERVER.XML",
                 "<STATUS>SERVER</STATUS><SERVER_TYPE>VOVAVADOZOV</SERVER_TYPE><PORT>8080</PORT>");
  std::tm t = At(0, 0, 2, 2024, 10, 11, 12);
  // tm_isdst -1 lets mktime decide daylight saving, so the local time 10:11:12 comes back
  // unchanged in the TIME tag.
  t.tm_isdst = -1;
  ASSERT_TRUE(WriteWindowsMode(base.path(), std::mktime(&t)));
  EXPECT_EQ(ReadWholeFile(base / "SERVER.XML").value_or(""),
            "<STATUS>WINDOWS</STATUS><DATE>01/02/24</DATE><TIME>10:11:12</TIME><PORT>8080</PORT>");
}

TEST(StatusWindow, ShowsTheAddressAndShutsDown) {
  TestFolder base;
  WriteWholeFile(base / "server.xml",
                 "<STATUS>SERVER</STATUS><SERVER_TYPE>VOVAVADOZOV</SERVER_TYPE>");
  SiteConfig site;
  site.document_root = base / "www";
  site.base_folder = base.path();
  ServerOptions options;
  // Port 0 lets the system pick a free port, which server.port() then reports.
  options.port = 0;
  WebServer server(site, options);
  ASSERT_TRUE(server.Open(nullptr));
  shell::StartupState state;
  state.product_title = "Ardentix";
  state.base_folder = base.path().string();
  int quits = 0;
  int started = 0;
  auto window = BuildStatusWindow(
      state, server,
      [&](ui::Dialog& w) {
        ++quits;
        w.Close(0);
      },
      [&] { ++started; });
  EXPECT_EQ(window->title(), "Ardentix");
  EXPECT_EQ(window->Text(status_ids::kAddress), AddressLine(server.port()));
  EXPECT_EQ(AddressLine(80), "Server Address : localhost");
  EXPECT_EQ(window->At(status_ids::kShutdown).text, "Shutdown");
  EXPECT_EQ(window->At(status_ids::kWindowsMode).text, "Windows Mode");
  // Events are fired directly instead of running an event loop: the started timer, then the clock
  // timer, then the Windows Mode click, which has to call quit once and leave STATUS WINDOWS in
  // the file.
  EXPECT_TRUE(window->Fire(ui::Event::Timer(status_ids::kStartedTimer)));
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(window->Fire(ui::Event::Timer(status_ids::kClockTimer)));
  // Both "AM" and "PM" contain an M, whatever the hour.
  EXPECT_NE(window->Text(status_ids::kTime).find('M'), std::string::npos);
  EXPECT_TRUE(window->Fire(ui::Event::Click(status_ids::kWindowsMode)));
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(ReadTag(ReadWholeFile(base / "server.xml").value_or(""), "STATUS"), "WINDOWS");
}

// A free port on 127.0.0.1 (free when asked; the program takes it next).
std::uint16_t FreePort() {
  // Binding port 0 gets a port from the system, read back with getsockname; the socket is closed
  // before the port is returned.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

struct Child {
  pid_t pid = -1;
  int out = -1;
};

// The program with no arguments in `folder`, no display, stdout in a pipe.
Child StartProgram(const fs::path& folder) {
  // A failed pipe returns pid -1, which the caller's ASSERT_GT rejects. In the child, stdout goes
  // to the pipe and stdin reads /dev/null, and DISPLAY and WAYLAND_DISPLAY are removed so the
  // program takes its unattended path. Exit status 127 marks a failed chdir or exec.
  int pipefd[2];
  if (::pipe(pipefd) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipefd[1], 1);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::close(pipefd[0]);
    if (::chdir(folder.c_str()) != 0) ::_exit(127);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::execl(ARDENTIX_PROGRAM, ARDENTIX_PROGRAM, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipefd[1]);
  // The parent closed its write end, so reads see end-of-file once the child exits.
  return {pid, pipefd[0]};
}

// What the child wrote until `until` appears (or 10 seconds pass).
std::string ReadUntil(int fd, const std::string& until) {
  std::string text;
  const auto end = std::chrono::steady_clock::now() + 10s;
  // Polls in 100 ms steps so the 10-second deadline is checked even while the child writes
  // nothing; end-of-file or a read error stops early.
  while (text.find(until) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char buf[512];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

int WaitExit(pid_t pid) {
  // Up to 100 checks 100 ms apart; a signal death gives -1, and a child still running after that
  // is killed, reaped and reported as -2.
  for (int i = 0; i < 100; ++i) {
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid)
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(100ms);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  return -2;
}

std::string Exchange(std::uint16_t port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // The 5-second receive timeout keeps a silent server from hanging the test. The reply is read
  // until recv returns 0 or fails, and MSG_NOSIGNAL turns a closed peer into an error instead of
  // SIGPIPE.
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buf[4096];
    ssize_t n;
    while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return reply;
}

std::string Fetch(std::uint16_t port, const std::string& target) {
  // A bare HTTP/1.0 GET with no headers after the request line.
  return Exchange(port, "GET " + target + " HTTP/1.0\r\n\r\n");
}

TEST(Program, ServerModeWithoutADisplayServesUntilSigterm) {
  TestFolder base;
  const std::uint16_t port = FreePort();
  WriteWholeFile(base / "server.xml",
                 "<STATUS>SERVER</STATUS><SERVER_TYPE>VOVAVADOZOV</SERVER_TYPE>"
                 "<PORT>" +
                     std::to_string(port) + "</PORT>");
  Child child = StartProgram(base.path());
  ASSERT_GT(child.pid, 0);
  const std::string status = ReadUntil(child.out, "Server Address");
  EXPECT_NE(status.find("Ardentix\n"), std::string::npos) << status;
  // The trailing ':' gives an empty account, and the heading checks the built-in head used when no
  // header piece exists; the default page and the request log are expected to exist after the
  // first request.
  const std::string reply = Fetch(port, "/index.htm?command:mainmenu:");
  EXPECT_NE(reply.find("<H3>Ardentix  (Main Menu)</H3>"), std::string::npos) << reply;
  EXPECT_TRUE(FileExists(base / "www" / "index.htm"));
  EXPECT_TRUE(FileExists(base / "QVK0M318.log"));
  // The parse form runs a conversion in the working folder and shows how it went.
  fs::copy_file(std::string(ARDENTIX_SOURCE_DIR) + "/tests/data/parse/sample837p.x12",
                base / "claims.x12");
  // OPTIONS carries a percent-encoded comma that FormFields decodes to "ho,ow"; the Host and
  // Origin headers name the same loopback address and port.
  const std::string form =
      "ACCOUNT=&PARSETYPE=csv&SOURCE=claims.x12&DESTINATION=out&OPTIONS=ho%2Cow";
  const std::string host = "localhost:" + std::to_string(port);
  const std::string posted = Exchange(
      port, "POST /index.htm?command:parse: HTTP/1.0\r\nHost: " + host + "\r\nOrigin: http://" +
                host + "\r\nContent-Length: " + std::to_string(form.size()) + "\r\n\r\n" + form);
  EXPECT_NE(posted.find("<PRE>Status : 0\r\n"), std::string::npos) << posted;
  EXPECT_NE(posted.find("Created : out.csv"), std::string::npos);
  EXPECT_TRUE(ReadWholeFile(base / "out.csv").value_or("").starts_with("SUBLNAME,"));
  ::kill(child.pid, SIGTERM);
  EXPECT_EQ(WaitExit(child.pid), 0);
  EXPECT_NE(ReadUntil(child.out, "Server stopped").find("Server stopped"), std::string::npos);
  ::close(child.out);

  // A port another program holds: said in words, status 3.
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ::listen(holder, 1);
  socklen_t len = sizeof a;
  ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &len);
  WriteWholeFile(base / "server.xml",
                 "<STATUS>SERVER</STATUS><SERVER_TYPE>VOVAVADOZOV</SERVER_TYPE>"
                 "<PORT>" +
                     std::to_string(ntohs(a.sin_port)) + "</PORT>");
  Child busy = StartProgram(base.path());
  EXPECT_EQ(WaitExit(busy.pid), 3);
  ::close(busy.out);
  ::close(holder);
}

}  // namespace
}  // namespace ardentix::server
