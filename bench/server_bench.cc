// The built-in web server's requests per second: 50 keep-alive clients ask
// again and again for a merged page of 4 KB (one request at a time each),
// for a bounded number of requests. The same clients against a bare loop
// that answers every request with the same bytes without reading them give
// the figure it is compared with, measured in the same run.
//
// Usage: server_bench [--requests N] [--clients N]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/files.h"
#include "server/web_server.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix;
using Clock = std::chrono::steady_clock;

int Connect(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  return fd;
}

// Runs `clients` keep-alive connections until `total` replies have come
// back; returns the seconds taken (negative on a failure).
double Drive(std::uint16_t port, int clients, long total, const std::string& request) {
  std::vector<int> fds;
  for (int i = 0; i < clients; ++i) {
    const int fd = Connect(port);
    if (fd < 0) return -1;
    fds.push_back(fd);
  }
  // A reply is complete once its Content-length bytes follow its head.
  std::vector<std::string> in(fds.size());
  long sent = 0, done = 0;
  const auto start = Clock::now();
  for (int fd : fds) {
    (void)::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    ++sent;
  }
  std::vector<pollfd> polls(fds.size());
  char buf[65536];
  while (done < total) {
    for (std::size_t i = 0; i < fds.size(); ++i) polls[i] = {fds[i], POLLIN, 0};
    if (::poll(polls.data(), polls.size(), 5000) <= 0) return -1;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (!(polls[i].revents & POLLIN)) continue;
      const ssize_t n = ::recv(fds[i], buf, sizeof buf, 0);
      if (n <= 0) return -1;
      in[i].append(buf, static_cast<std::size_t>(n));
      while (true) {
        const std::size_t head = in[i].find("\r\n\r\n");
        if (head == std::string::npos) break;
        const std::size_t at = in[i].find("Content-length:");
        if (at == std::string::npos || at > head) return -1;
        const std::size_t length = std::strtoul(in[i].c_str() + at + 15, nullptr, 10);
        if (in[i].size() < head + 4 + length) break;
        in[i].erase(0, head + 4 + length);
        ++done;
        if (sent < total) {
          (void)::send(fds[i], request.data(), request.size(), MSG_NOSIGNAL);
          ++sent;
        }
      }
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  for (int fd : fds) ::close(fd);
  return seconds;
}

// The bare loop: every "\r\n\r\n" read gets `reply`, nothing is parsed.
void Bare(int listener, std::atomic<bool>& stop, const std::string& reply) {
  std::vector<pollfd> polls{{listener, POLLIN, 0}};
  char buf[65536];
  while (!stop) {
    if (::poll(polls.data(), polls.size(), 50) <= 0) continue;
    if (polls[0].revents & POLLIN) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd >= 0) polls.push_back({fd, POLLIN, 0});
    }
    for (std::size_t i = 1; i < polls.size(); ++i) {
      if (!(polls[i].revents & POLLIN)) continue;
      const ssize_t n = ::recv(polls[i].fd, buf, sizeof buf, 0);
      if (n <= 0) {
        ::close(polls[i].fd);
        polls.erase(polls.begin() + static_cast<std::ptrdiff_t>(i--));
        continue;
      }
      for (ssize_t k = 3; k < n; ++k) {
        if (std::memcmp(buf + k - 3, "\r\n\r\n", 4) == 0)
          (void)::send(polls[i].fd, reply.data(), reply.size(), MSG_NOSIGNAL);
      }
    }
  }
  for (std::size_t i = 1; i < polls.size(); ++i) ::close(polls[i].fd);
}

}  // namespace

int main(int argc, char** argv) {
  long total = 200000;
  int clients = 50;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--requests") == 0) total = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--clients") == 0) clients = std::atoi(argv[i + 1]);
  }
  char pattern[] = "/tmp/ardentix-server-bench-XXXXXX";
  const fs::path base = ::mkdtemp(pattern);
  std::string page = "<HTML><BODY><H3>page <<PARAMETERS>></H3>\r\n";
  while (page.size() < 4096 - 16) page += "<P>some text of the page</P>\r\n";
  page += "</BODY></HTML>\r\n";
  fs::create_directories(base / "www");
  WriteWholeFile(base / "www" / "page.htm", page);

  server::SiteConfig site;
  site.document_root = base / "www";
  site.base_folder = base;
  site.product_title = "Ardentix";
  server::ServerOptions options;
  options.port = 0;
  options.log_file = base / "QVK0M318.log";
  server::WebServer web(site, options);
  std::string error;
  if (!web.Open(&error)) {
    std::fprintf(stderr, "server_bench: %s\n", error.c_str());
    return 1;
  }
  std::atomic<bool> stop{false};
  std::thread serving([&] {
    while (!stop) web.Poll(50);
  });
  const std::string request =
      "GET /page.htm HTTP/1.1\r\nHost: localhost:" + std::to_string(web.port()) + "\r\n\r\n";
  const double ours = Drive(web.port(), clients, total, request);
  stop = true;
  serving.join();

  // The bare loop with a reply of the same size.
  const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener, 128);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  std::string reply =
      "HTTP/1.0 200 OK\r\nContent-length: " + std::to_string(page.size()) + "\r\n\r\n" + page;
  std::atomic<bool> bare_stop{false};
  std::thread bare([&] { Bare(listener, bare_stop, reply); });
  const double plain = Drive(ntohs(a.sin_port), clients, total, request);
  bare_stop = true;
  bare.join();
  ::close(listener);
  fs::remove_all(base);

  if (ours <= 0 || plain <= 0) {
    std::fprintf(stderr, "server_bench: a run failed\n");
    return 1;
  }
  std::printf("requests %ld, clients %d, page %zu bytes (merged)\n", total, clients, page.size());
  std::printf("server      %8.0f requests/s  (%.3f s)\n", total / ours, ours);
  std::printf("bare loop   %8.0f requests/s  (%.3f s)\n", total / plain, plain);
  std::printf("ratio       %.2f of the bare loop's rate\n", plain / ours);
  return 0;
}
