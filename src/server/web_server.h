// The built-in web server's sockets: one thread, non-blocking POSIX sockets
// and poll(). The desktop drives Poll from a timer of the status window; a
// run without a display calls it in a loop.
//
// It listens on the loopback addresses only (127.0.0.1, and ::1 where the
// system has it). Each connection reads requests (http.h bounds them), has
// them answered by the Site one after the other, pipelined ones included,
// and writes the replies without blocking: a large file goes out in pieces
// as the client takes them, so a slow client holds up nobody else. A
// connection is closed when its client asks for it, when a request is
// refused (after the refusal has been sent and what the client still sends
// has been read away), and when a request has not arrived complete, or a
// reply has not moved, for the timeout. Beyond the connection cap a new
// client gets 503 and is closed.
//
// Requests are logged (client address and request head, cookie values left
// out) to a file that only its owner may read (0600); when it would grow
// past its cap it is moved to NAME.1 and started afresh.
#ifndef ARDENTIX_SERVER_WEB_SERVER_H_
#define ARDENTIX_SERVER_WEB_SERVER_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "server/site.h"

namespace ardentix::server {

namespace fs = std::filesystem;

struct ServerOptions {
  std::uint16_t port = 80;  // 0: a free port (tests)
  fs::path log_file;        // empty: requests are not logged
  std::uintmax_t log_cap = 1024 * 1024;
  std::size_t max_connections = 128;
  std::chrono::milliseconds timeout{10000};
};

// The request log: appends entries to a private file with a size cap.
class RequestLog {
 public:
  RequestLog(fs::path file, std::uintmax_t cap) : file_(std::move(file)), cap_(cap) {}
  ~RequestLog();
  RequestLog(const RequestLog&) = delete;
  RequestLog& operator=(const RequestLog&) = delete;
  // Appends the client address and the request head, every Cookie value
  // replaced by "(not logged)".
  void Add(const std::string& client, std::string_view event, std::string_view head);

 private:
  bool Open();
  fs::path file_;
  std::uintmax_t cap_;
  int fd_ = -1;
  std::uintmax_t size_ = 0;
};

class WebServer {
 public:
  WebServer(SiteConfig site, ServerOptions options);
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // Prepares the document root and listens. False with the reason (for
  // instance no right to use the port) in `error`.
  bool Open(std::string* error);
  // The port listened on (the free port chosen when the options gave 0).
  std::uint16_t port() const { return port_; }
  // Serves what is ready, waiting at most `wait_ms` for something to happen.
  void Poll(int wait_ms);
  std::size_t connection_count() const { return connections_.size(); }

 private:
  struct Piece {
    std::string bytes;
    std::size_t sent = 0;
    int file = -1;  // streamed from this descriptor after `bytes`
    std::uint64_t file_left = 0;
    std::uint64_t file_offset = 0;
  };
  struct Connection {
    int fd = -1;
    std::string peer;
    std::string in;
    std::size_t in_start = 0;  // the first byte not read as a request yet
    std::deque<Piece> out;
    std::size_t out_bytes = 0;
    std::chrono::steady_clock::time_point deadline;
    bool close_after_reply = false;
    bool draining = false;  // a refused request: read and drop until the client closes
    bool write_shut = false;
    bool broken = false;  // a send failed
  };

  void Accept(int listener);
  void Read(Connection& c);
  void Answer(Connection& c);
  void Queue(Connection& c, Reply reply, bool keep_alive);
  bool Write(Connection& c);
  void Close(std::size_t index);

  Site site_;
  ServerOptions options_;
  std::uint16_t port_ = 0;
  std::vector<int> listeners_;
  std::vector<std::unique_ptr<Connection>> connections_;
  std::unique_ptr<RequestLog> log_;
};

}  // namespace ardentix::server

#endif  // ARDENTIX_SERVER_WEB_SERVER_H_
