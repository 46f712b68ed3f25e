// The web server over real sockets on 127.0.0.1: a thread polls the server,
// the tests talk to it as a client would. Every wait is bounded.
#include "server/web_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "common/files.h"
#include "common/test_folder.h"

namespace ardentix::server {
namespace {

using namespace std::chrono_literals;

// Runs a server in a background thread that polls it in 20 ms rounds until the destructor stops
// and joins it.
class Running {
 public:
  explicit Running(const fs::path& base, ServerOptions options = {}) {
    SiteConfig site;
    site.document_root = base / "www";
    site.base_folder = base;
    site.product_title = "Ardentix";
    // Port 0 always, so the system picks a free port and parallel test runs do not clash.
    options.port = 0;
    server_ = std::make_unique<WebServer>(site, options);
    std::string error;
    opened_ = server_->Open(&error);
    EXPECT_TRUE(opened_) << error;
    // Each Poll round returns within 20 ms, so setting stop_ ends the thread promptly.
    thread_ = std::thread([this] {
      while (!stop_) server_->Poll(20);
    });
  }
  ~Running() {
    stop_ = true;
    thread_.join();
  }
  std::uint16_t port() const { return server_->port(); }
  // The Host value that same-host checks in the tests expect.
  std::string host() const { return "localhost:" + std::to_string(port()); }

 private:
  std::unique_ptr<WebServer> server_;
  bool opened_ = false;
  // Atomic because the test thread writes it while the poll thread reads it.
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Five-second receive and send timeouts bound every blocking call the tests make on this socket.
int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{5, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Loops because send may take only part of the bytes; false on error or a zero-byte send.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Everything until the server closes (or 5 seconds pass without a byte).
std::string ReadToClose(int fd) {
  // Ends at close, at a timeout from Connect's receive option, or at an error; all three just end
  // the text.
  std::string all;
  char buf[65536];
  while (true) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    all.append(buf, static_cast<std::size_t>(n));
  }
  return all;
}

// Sends the request whole and collects everything until the server closes. Returns a fixed text
// when the connect fails, so the comparisons still fail readably.
std::string Exchange(std::uint16_t port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return "no connection";
  SendAll(fd, request);
  std::string reply = ReadToClose(fd);
  ::close(fd);
  return reply;
}

std::string Get(const Running& s, const std::string& target) {
  // An HTTP/1.0 GET with the server's own Host header, as a browser on the same machine would
  // send.
  return Exchange(s.port(), "GET " + target + " HTTP/1.0\r\nHost: " + s.host() + "\r\n\r\n");
}

// The text up to the first CRLF, or the whole reply if there is none.
std::string StatusLine(const std::string& reply) { return reply.substr(0, reply.find("\r\n")); }

// Searching again from at + 1 counts overlapping matches too.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(WebServer, ServesThePagesAndKeepsToItsRoot) {
  TestFolder base;
  Running s(base.path());
  // A file in the base folder, one level above the document root, which no request may reach.
  WriteWholeFile(base / "qv.ini", "[X12PARSER]\r\nsecret\r\n");
  WriteWholeFile(base / "www" / "expr.htm", "<<1+1>>");

  std::string reply = Get(s, "/");
  EXPECT_EQ(StatusLine(reply), "HTTP/1.0 200 OK OnGet 1");
  EXPECT_NE(reply.find("Qorvane  WebServer default page"), std::string::npos);

  reply = Get(s, "/index.htm?command:mainmenu:");
  EXPECT_EQ(StatusLine(reply), "HTTP/1.0 200 OK OnGet 2");
  EXPECT_NE(reply.find("Server: VOVavAdozov 1.0\r\n"), std::string::npos);
  EXPECT_NE(reply.find("<H3>Ardentix  (Main Menu)</H3>"), std::string::npos);
  EXPECT_NE(reply.find("Parse an X12 File"), std::string::npos);
  reply = Get(s, "/index.htm?command:configuration:");
  EXPECT_NE(reply.find("Footer Configuration"), std::string::npos);

  // Each target tries to leave the root another way: "..", encoded dots, a doubled slash (the two
  // adjacent literals join into one string), a drive prefix and a climb from a subfolder. Each
  // must give 404 and never the file's content.
  for (const char* target : {"/../qv.ini", "/%2e%2e/qv.ini",
                             "//"
                             "etc/passwd",
                             "/C:/qv.ini", "/www/../../qv.ini"}) {
    reply = Get(s, target);
    EXPECT_EQ(StatusLine(reply), "HTTP/1.0 404 Not Found") << target;
    EXPECT_NE(reply.find("Server Error 404: File not found"), std::string::npos) << target;
    EXPECT_EQ(reply.find("secret"), std::string::npos) << target;
  }
  // A page whose expression cannot be evaluated is still served, with an error text as its body.
  reply = Get(s, "/expr.htm");
  EXPECT_NE(reply.find("\r\n\r\n( expression error )"), std::string::npos);
}

TEST(WebServer, ForwardsNothingToOtherHosts) {
  TestFolder base;
  Running s(base.path());
  // A listener of our own stands for the other host: nothing may reach it.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 in the zeroed address lets the system pick a free port, read back by getsockname.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(::listen(listener, 4), 0);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  const std::string other = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));

  // A request for an absolute URL on another host, and a same-path request whose Host names that
  // host, must each be refused with 403.
  EXPECT_EQ(StatusLine(Exchange(s.port(), "GET http://" + other + "/ HTTP/1.0\r\n\r\n")),
            "HTTP/1.0 403 Forbidden");
  EXPECT_EQ(StatusLine(Exchange(s.port(), "POST https://" + other + "/ HTTP/1.0\r\n\r\n")),
            "HTTP/1.0 403 Forbidden");
  EXPECT_EQ(StatusLine(Exchange(s.port(), "GET / HTTP/1.1\r\nHost: " + other + "\r\n\r\n")),
            "HTTP/1.0 403 Forbidden");
  // If the server had opened a connection to the other listener, poll would report it ready within
  // 200 ms.
  pollfd p{listener, POLLIN, 0};
  EXPECT_EQ(::poll(&p, 1, 200), 0) << "the other host saw a connection";
  ::close(listener);
}

TEST(WebServer, RefusesForeignPostsAndOversizedRequestsAndGoesOn) {
  TestFolder base;
  Running s(base.path());
  WriteWholeFile(base / "footer.dat", "<P>footer");
  const std::string body = "HEADER=&FOOTER=&LEFT=&RIGHT=";
  // A configuration save whose Origin is set by the caller, so the same request can come from a
  // foreign and from the server's own origin.
  auto post = [&](const std::string& origin) {
    return "POST /index.htm?command:saveconfiguration::header.dat HTTP/1.1\r\nHost: " + s.host() +
           "\r\nOrigin: " + origin + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
  };
  EXPECT_EQ(StatusLine(Exchange(s.port(), post("http://evil.example"))), "HTTP/1.0 403 Forbidden");
  // The refused save must leave footer.dat in place; the accepted one, with empty fields, removes
  // it.
  EXPECT_TRUE(FileExists(base / "footer.dat"));
  EXPECT_EQ(StatusLine(Exchange(s.port(), post("http://" + s.host()))), "HTTP/1.0 200 OK OnPost");
  EXPECT_FALSE(FileExists(base / "footer.dat"));

  // A head of 1 MiB: 413, and the server still answers the next request.
  const std::string huge = "GET / HTTP/1.1\r\nX-Big: " + std::string(1024 * 1024, 'a') + "\r\n\r\n";
  // A request too large must get its own refusal, and the GET at the end shows the server still
  // serves after all of them.
  EXPECT_EQ(StatusLine(Exchange(s.port(), huge)), "HTTP/1.0 413 Payload Too Large");
  const std::string big_body =
      "POST / HTTP/1.1\r\nHost: " + s.host() + "\r\nContent-Length: 2000000\r\n\r\n";
  EXPECT_EQ(StatusLine(Exchange(s.port(), big_body)), "HTTP/1.0 413 Payload Too Large");
  // A chunked body and an unknown method are refused with 501.
  EXPECT_EQ(StatusLine(Exchange(s.port(), "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n")),
            "HTTP/1.0 501 Not Implemented");
  EXPECT_EQ(StatusLine(Exchange(s.port(), "DELETE / HTTP/1.0\r\n\r\n")),
            "HTTP/1.0 501 Not Implemented");
  EXPECT_EQ(StatusLine(Get(s, "/")), "HTTP/1.0 200 OK OnGet 1");
}

TEST(WebServer, AnswersPipelinedRequestsInOrder) {
  TestFolder base;
  Running s(base.path());
  WriteWholeFile(base / "www" / "a.htm", "a");
  WriteWholeFile(base / "www" / "b.htm", "b");
  // Thousands of requests in one piece: answered one after the other,
  // without a call per request on the stack.
  const int n = 20000;
  std::string requests;
  std::string expected;
  for (int i = 0; i < n; ++i) {
    // Every third request asks for b, so a reply out of order changes the string of bodies.
    const char* page = (i % 3 == 0) ? "b" : "a";
    requests += std::string("GET /") + page + ".htm HTTP/1.1\r\nHost: " + s.host() + "\r\n\r\n";
    expected += page;
  }
  // The last request asks to close, so ReadToClose returns after its reply.
  requests += "GET /b.htm HTTP/1.1\r\nHost: " + s.host() + "\r\nConnection: close\r\n\r\n";
  expected += "b";
  const int fd = Connect(s.port());
  ASSERT_GE(fd, 0);
  // Sending from its own thread while this one reads: the server stops reading while its replies
  // wait, so sending everything first could stall both sides.
  std::thread writer([&] { SendAll(fd, requests); });
  const std::string replies = ReadToClose(fd);
  writer.join();
  ::close(fd);
  // Each reply, the closing one included, carries this status line.
  EXPECT_EQ(Count(replies, "HTTP/1.0 200 OK OnGet 2"), static_cast<std::size_t>(n + 1));
  std::string bodies;
  // Each page holds one character, so the byte after each blank line is one body.
  for (std::size_t at = replies.find("\r\n\r\n"); at != std::string::npos;
       at = replies.find("\r\n\r\n", at + 4))
    bodies += replies[at + 4];
  EXPECT_TRUE(bodies == expected) << bodies.substr(0, 40);
}

TEST(WebServer, StreamsLargeFilesWhole) {
  TestFolder base;
  Running s(base.path());
  // Three MiB plus seven bytes takes many kFilePiece chunks and ends in a partial one.
  std::string picture(3 * 1024 * 1024 + 7, '\0');
  // A pattern rather than zeros, so a missing, repeated or misplaced chunk changes the bytes.
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<char>(i * 31 % 251);
  WriteWholeFile(base / "www" / "big.gif", picture);
  const std::string reply = Get(s, "/big.gif");
  EXPECT_EQ(StatusLine(reply), "HTTP/1.0 200 OK OnGet 3");
  const std::size_t body = reply.find("\r\n\r\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_TRUE(reply.substr(body + 4) == picture);
}

TEST(WebServer, TimesOutSlowRequestsAndCapsConnections) {
  TestFolder base;
  ServerOptions options;
  // A short timeout keeps the test quick, and a cap of two lets two clients fill the server.
  options.timeout = 300ms;
  options.max_connections = 2;
  Running s(base.path(), options);
  const int slow = Connect(s.port());
  // A request head cut short, which can only end by the timeout.
  SendAll(slow, "GET / HTTP/1.1\r\nHost: loc");  // and nothing more
  const int idle = Connect(s.port());
  // Gives the poll thread time to accept both clients before the third connects.
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(StatusLine(Exchange(s.port(), "GET / HTTP/1.0\r\n\r\n")),
            "HTTP/1.0 503 Service Unavailable");
  // The partial request gets 408 before its connection is closed.
  EXPECT_EQ(StatusLine(ReadToClose(slow)), "HTTP/1.0 408 Request Timeout");
  EXPECT_EQ(ReadToClose(idle), "");  // closed without a word
  ::close(slow);
  ::close(idle);
  // Once the two sockets are closed, their slots are free and a new client is served again.
  EXPECT_EQ(StatusLine(Get(s, "/")), "HTTP/1.0 200 OK OnGet 1");
}

TEST(WebServer, LogsRequestsPrivatelyWithoutCookiesAndWithinItsCap) {
  TestFolder base;
  ServerOptions options;
  // A fresh log file in the test folder, with a cap small enough for the loop below to pass it.
  options.log_file = base / "QVK0M318.log";
  options.log_cap = 4096;
  Running s(base.path(), options);
  Exchange(s.port(), "GET / HTTP/1.0\r\nCookie: session=SECRET123\r\n\r\n");
  std::string log = ReadWholeFile(options.log_file).value_or("");
  // An entry is the peer address, the event and the request head, each ending in CRLF.
  EXPECT_NE(log.find("127.0.0.1\r\nOnGet\r\nGET / HTTP/1.0\r\n"), std::string::npos);
  // The cookie value must not reach the file.
  EXPECT_EQ(log.find("SECRET123"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(options.log_file.c_str(), &st), 0);
  // Only the owner may read or write the log.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A hundred requests with 100-byte targets add up to more than the 4096-byte cap, so the log
  // rotates at least once.
  for (int i = 0; i < 100; ++i) Get(s, "/index.htm?" + std::string(100, 'x'));
  EXPECT_LE(fs::file_size(options.log_file), 4096u);
  EXPECT_TRUE(FileExists(base / "QVK0M318.log.1"));
}

TEST(WebServer, ListensOnLoopbackOnly) {
  TestFolder base;
  Running s(base.path());
  // Lists listening TCP sockets without a header row; any error output is discarded.
  FILE* pipe = ::popen("ss -ltnH 2>/dev/null", "r");
  ASSERT_NE(pipe, nullptr);
  std::string table;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) table += line;
  ::pclose(pipe);
  // Without the tool there is nothing to check, and the test is skipped rather than failed.
  if (table.empty()) GTEST_SKIP() << "ss is not available";
  // The trailing space keeps a port that is a prefix of a longer one from matching.
  const std::string port = ":" + std::to_string(s.port()) + " ";
  std::size_t ours = 0;
  std::size_t from = 0;
  while (from < table.size()) {
    std::size_t end = table.find('\n', from);
    if (end == std::string::npos) end = table.size();
    const std::string row = table.substr(from, end - from);
    from = end + 1;
    if (row.find(port) == std::string::npos) continue;
    ++ours;
    // Every socket on the server's port must be bound to a loopback address, IPv4 or IPv6.
    EXPECT_TRUE(row.find("127.0.0.1" + port) != std::string::npos ||
                row.find("[::1]" + port) != std::string::npos)
        << row;
  }
  // At least one row must match, so an empty listing cannot pass.
  EXPECT_GE(ours, 1u);
}

}  // namespace
}  // namespace ardentix::server
