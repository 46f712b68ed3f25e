/*
 * Serves HTTP on loopback listeners from one thread. Each Poll call puts the listeners and
 * connections into one poll set, accepts new clients, and for each ready connection runs Read.
 * Read appends input and calls Answer, which parses the complete requests in the unread tail of
 * `in`, asks the Site for each reply and hands it to Queue. Write sends the queued pieces and
 * refills file-backed ones by pread. The counters `in_start` and `out_bytes`, shared by these
 * steps, give back-pressure: no reading past kMaxUnread and no answering past kMaxQueued.
 */
#include "server/web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/text.h"

namespace ardentix::server {

namespace {

using Clock = std::chrono::steady_clock;

// Both the recv buffer size and the threshold above which Answer compacts the consumed front of
// `in`.
constexpr std::size_t kReadPiece = 64 * 1024;
// Size of each pread from a file-backed reply, so a large file never sits in memory whole.
constexpr std::size_t kFilePiece = 64 * 1024;
// Pipelined requests are answered while less than this waits to be sent.
constexpr std::size_t kMaxQueued = 256 * 1024;
// A connection reads no further while this much is unread.
constexpr std::size_t kMaxUnread = kMaxHead + kMaxBody + kReadPiece;
// Caps accepts per readiness, so a burst of connects cannot hold Poll in Accept while open
// connections wait.
constexpr int kAcceptsPerRound = 64;
// Replies waiting to be sent are sent once they add up to this.
constexpr std::size_t kSendAt = 16 * 1024;

// Numeric text of the peer address; "?" for any family other than IPv4 or IPv6, or if inet_ntop
// fails.
std::string PeerText(const sockaddr_storage& addr) {
  char text[INET6_ADDRSTRLEN] = "?";
  if (addr.ss_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(addr).sin_addr, text, sizeof text);
  } else if (addr.ss_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(addr).sin6_addr, text, sizeof text);
  }
  return text;
}

// Binds a listener on one loopback address; -1 with errno set on failure.
int Listen(int family, std::uint16_t port) {
  // Non-blocking, because Accept calls accept4 in a loop until it would block.
  const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  int rc;
  if (family == AF_INET) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  } else {
    ::setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    a.sin6_addr = in6addr_loopback;
    rc = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // errno is saved across close, so the caller's strerror reports the bind or listen failure
  // rather than the close.
  if (rc != 0 || ::listen(fd, 128) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

// Reports the port really bound, which is how a requested port 0 becomes a known one; 0 if
// getsockname fails.
std::uint16_t BoundPort(int fd) {
  sockaddr_storage addr{};
  socklen_t len = sizeof addr;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return 0;
  if (addr.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in&>(addr).sin_port);
  return ntohs(reinterpret_cast<sockaddr_in6&>(addr).sin6_port);
}

// Copies the head line by line, keeping each line ending. Any line starting with "Cookie:" in any
// letter case becomes a fixed line ending in CRLF. "Host: a\r\ncookie: s=1\r\n" gives "Host:
// a\r\nCookie: (not logged)\r\n".
std::string MaskCookies(std::string_view head) {
  std::string out;
  std::size_t at = 0;
  while (at < head.size()) {
    std::size_t end = head.find('\n', at);
    end = end == std::string_view::npos ? head.size() : end + 1;
    const std::string_view line = head.substr(at, end - at);
    if (StartsWithNoCase(line, "Cookie:")) {
      out += "Cookie: (not logged)\r\n";
    } else {
      out.append(line);
    }
    at = end;
  }
  return out;
}

}  // namespace

// ---- request log ----------------------------------------------------------------

RequestLog::~RequestLog() {
  if (fd_ >= 0) ::close(fd_);
}

// O_APPEND keeps entries whole at the end, and O_NOFOLLOW refuses a symbolic link at the name.
// fchmod resets an existing file to 0600, and fstat seeds size_ so the cap counts what the file
// already holds.
bool RequestLog::Open() {
  fd_ = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) return false;
  ::fchmod(fd_, 0600);
  struct stat st {};
  size_ = ::fstat(fd_, &st) == 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
  return true;
}

// The entry is "client CRLF event CRLF head", cut to the cap so that one entry alone never exceeds
// it. The file opens lazily on first use. With cap 4096, size_ 4000 and a 200-byte entry, the file
// is renamed to NAME.1 and reopened empty first; if the rename fails the file is removed instead.
// Only bytes actually written are added to size_.
void RequestLog::Add(const std::string& client, std::string_view event, std::string_view head) {
  std::string entry = client + "\r\n" + std::string(event) + "\r\n" + MaskCookies(head);
  if (entry.size() > cap_) entry.resize(static_cast<std::size_t>(cap_));
  if (fd_ < 0 && !Open()) return;
  if (size_ + entry.size() > cap_) {
    ::close(fd_);
    fd_ = -1;
    std::error_code ec;
    fs::rename(file_, fs::path(file_.string() + ".1"), ec);
    if (ec) fs::remove(file_, ec);
    if (!Open()) return;
  }
  const ssize_t n = ::write(fd_, entry.data(), entry.size());
  if (n > 0) size_ += static_cast<std::uintmax_t>(n);
}

// ---- server ----------------------------------------------------------------------

WebServer::WebServer(SiteConfig site, ServerOptions options)
    : site_(std::move(site)), options_(std::move(options)) {
  // Without a log file log_ stays null, and each logging call checks for it.
  if (!options_.log_file.empty())
    log_ = std::make_unique<RequestLog>(options_.log_file, options_.log_cap);
}

// Closes from the back, so each erase removes the last element and shifts nothing.
WebServer::~WebServer() {
  while (!connections_.empty()) Close(connections_.size() - 1);
  for (int fd : listeners_) ::close(fd);
}

// The IPv4 listener is required and the IPv6 one optional. The IPv6 one binds to port_ as reported
// for the IPv4 socket, so with port 0 both share the one chosen port. The Site learns that port
// before Prepare runs.
bool WebServer::Open(std::string* error) {
  const int v4 = Listen(AF_INET, options_.port);
  if (v4 < 0) {
    if (error)
      *error = "the web server cannot listen on 127.0.0.1 port " + std::to_string(options_.port) +
               ": " + std::strerror(errno);
    return false;
  }
  listeners_.push_back(v4);
  port_ = BoundPort(v4);
  // ::1 as well where the system has IPv6 (on the same port).
  const int v6 = Listen(AF_INET6, port_);
  if (v6 >= 0) listeners_.push_back(v6);
  site_.set_port(port_);
  return site_.Prepare(error);
}

void WebServer::Poll(int wait_ms) {
  std::vector<pollfd> fds;
  fds.reserve(listeners_.size() + connections_.size());
  for (int fd : listeners_) fds.push_back({fd, POLLIN, 0});
  const Clock::time_point now = Clock::now();
  for (const auto& c : connections_) {
    short events = 0;
    if (!c->write_shut || c->draining) {
      // Reading pauses while a full request's worth is unread or too much waits to be sent; POLLIN
      // is asked for again once Answer or Write brings the count below its limit.
      if (c->in.size() - c->in_start < kMaxUnread && c->out_bytes < kMaxQueued) events |= POLLIN;
    }
    if (!c->out.empty()) events |= POLLOUT;
    fds.push_back({c->fd, events, 0});
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(c->deadline - now).count();
    // The wait is cut to reach the nearest deadline, plus one millisecond so the check after poll
    // sees it expired. A deadline 5 ms away with 20 ms asked gives 6; a passed deadline gives 0.
    wait_ms = static_cast<int>(std::clamp<long long>(left + 1, 0, wait_ms));
  }
  const int ready = ::poll(fds.data(), fds.size(), wait_ms);
  if (ready < 0) return;  // interrupted: the caller looks at its flags and comes back

  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    if (fds[i].revents & POLLIN) Accept(listeners_[i]);
  }
  // Connections accepted in this round come after the ones polled.
  const std::size_t polled = fds.size() - listeners_.size();
  const Clock::time_point after = Clock::now();
  // Walks backwards, so Close(k) erasing entry k leaves the indices still to visit unchanged.
  for (std::size_t k = polled; k-- > 0;) {
    Connection& c = *connections_[k];
    const short revents = fds[listeners_.size() + k].revents;
    bool open = true;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      Read(c);
      if (c.fd < 0) open = false;
    }
    if (open && !c.out.empty()) open = Write(c);
    // Write may have brought out_bytes under kMaxQueued, so requests Answer had left waiting are
    // taken up now.
    if (open && c.out_bytes < kMaxQueued && c.in.size() > c.in_start) {
      // Room again for pipelined requests that waited.
      Answer(c);
      if (!c.out.empty()) open = Write(c);
    }
    if (c.broken) open = false;
    // A connection marked to close goes once its last reply is sent. A draining one stays open
    // until Read sees the client close.
    if (open && c.out.empty() && c.close_after_reply && !c.draining) open = false;
    // After a refusal has gone out, the write side is shut so the client sees the reply end, while
    // its remaining bytes are still read and dropped.
    if (open && c.out.empty() && c.draining && !c.write_shut) {
      ::shutdown(c.fd, SHUT_WR);
      c.write_shut = true;
    }
    if (open && after >= c.deadline) {
      // A request that did not arrive complete in time is told so first.
      if (c.out.empty() && c.in.size() > c.in_start && !c.draining) {
        // Only a request that has started arriving gets 408. An idle connection with nothing
        // unread is closed silently.
        Queue(c, ErrorReply(408), false);
        Write(c);
      }
      open = false;
    }
    if (!open) Close(k);
  }
}

void WebServer::Accept(int listener) {
  for (int n = 0; n < kAcceptsPerRound; ++n) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int fd =
        ::accept4(listener, reinterpret_cast<sockaddr*>(&addr), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Stops when accept4 fails, which includes the expected would-block once the backlog is empty.
    if (fd < 0) return;
    if (connections_.size() >= options_.max_connections) {
      // Over the cap, one non-blocking send of a 503 is tried and the socket is closed whatever
      // happens.
      Reply busy = ErrorReply(503);
      busy.headers.emplace_back("Connection", "close");
      const std::string text = ReplyHead(busy.code, busy.reason, busy.headers) + busy.body;
      (void)::send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      ::close(fd);
      continue;
    }
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->peer = PeerText(addr);
    c->deadline = Clock::now() + options_.timeout;
    connections_.push_back(std::move(c));
  }
}

// Reads until a short read, would-block, kMaxUnread unread bytes, end of stream or error. Only the
// last two take the early return.
void WebServer::Read(Connection& c) {
  char buffer[kReadPiece];
  while (true) {
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      // While draining, input is received and thrown away, so the client can finish sending
      // without filling the socket.
      if (!c.draining) c.in.append(buffer, static_cast<std::size_t>(n));
      // A short read took what there was; poll tells when more comes.
      if (static_cast<std::size_t>(n) < sizeof buffer) break;
      if (c.in.size() - c.in_start >= kMaxUnread) break;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The client closed (or failed): what it asked for in full is still answered.
    Answer(c);
    // At end of stream with nothing left to send, or on a read error, the socket is closed at once
    // and fd set to -1 for Poll to see. Otherwise the queued replies are still sent; clearing
    // draining lets Poll close the connection when `out` empties.
    if (c.out.empty() || n < 0) {
      ::close(c.fd);
      c.fd = -1;
      return;
    }
    c.close_after_reply = true;
    c.draining = false;
    return;
  }
  Answer(c);
}

// Answers the complete requests waiting in the buffer, one after the other
// (a loop, not a call per request: a long pipeline needs no deep stack).
void WebServer::Answer(Connection& c) {
  // Stops on an incomplete request, a draining or closing connection, or once kMaxQueued bytes
  // wait to be sent.
  while (!c.draining && !c.close_after_reply && c.out_bytes < kMaxQueued) {
    HttpRequest request;
    const ReadResult r = ReadRequest(std::string_view(c.in).substr(c.in_start), request);
    if (r.status == ReadResult::Status::kNeedMore) break;
    // A refusal drops everything unread, because the stream position after a malformed request
    // cannot be trusted.
    if (r.status == ReadResult::Status::kRefused) {
      if (log_) log_->Add(c.peer, "Refused " + std::to_string(r.refusal), {});
      Queue(c, ErrorReply(r.refusal), false);
      c.draining = true;
      c.in.clear();
      c.in_start = 0;
      return;
    }
    // Advancing in_start, not erasing, keeps each request O(1); compaction happens once after the
    // loop.
    c.in_start += r.consumed;
    if (log_) log_->Add(c.peer, request.method == "POST" ? "OnPost" : "OnGet", request.head);
    Reply reply = site_.Answer(request, c.fd);
    // A refused request ends the connection; a missing page does not.
    const bool keep = request.KeepAlive() && (reply.code < 400 || reply.code == 404);
    Queue(c, std::move(reply), keep);
    // Each answered request restarts the timeout.
    c.deadline = Clock::now() + options_.timeout;
    if (!keep) c.close_after_reply = true;
    // Replies go out as they are made, not after the whole pipeline.
    if (c.out_bytes >= kSendAt && !Write(c)) {
      c.broken = true;
      break;
    }
  }
  // Fully consumed input is cleared for free. A partial tail is moved to the front only once more
  // than kReadPiece consumed bytes precede it, so a long pipeline is not shifted after every small
  // request.
  if (c.in_start > 0 && c.in_start == c.in.size()) {
    c.in.clear();
    c.in_start = 0;
  } else if (c.in_start > kReadPiece) {
    c.in.erase(0, c.in_start);
    c.in_start = 0;
  }
}

// out_bytes counts only the head and body bytes here; file content is counted one chunk at a time
// as Write reads it.
void WebServer::Queue(Connection& c, Reply reply, bool keep_alive) {
  reply.headers.emplace_back("Connection", keep_alive ? "keep-alive" : "close");
  Piece piece;
  piece.bytes = ReplyHead(reply.code, reply.reason, reply.headers);
  piece.bytes += reply.body;
  piece.file = reply.file;
  piece.file_left = reply.file_size;
  c.out_bytes += piece.bytes.size();
  c.out.push_back(std::move(piece));
  if (!keep_alive) c.close_after_reply = true;
}

// Returns false only on a hard send error or a failed or early-ending pread; a would-block or
// EINTR returns true so Poll waits for POLLOUT.
bool WebServer::Write(Connection& c) {
  while (!c.out.empty()) {
    Piece& p = c.out.front();
    // When a piece's bytes are all sent and file data remains, its buffer is reused for the next
    // chunk at file_offset.
    if (p.sent == p.bytes.size() && p.file >= 0 && p.file_left > 0) {
      // The next piece of a large file.
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(kFilePiece, p.file_left));
      p.bytes.resize(want);
      const ssize_t got = ::pread(p.file, p.bytes.data(), want, static_cast<off_t>(p.file_offset));
      // A read of 0 bytes means the file is shorter than the size announced, and it ends the
      // connection like an error.
      if (got <= 0) return false;
      p.bytes.resize(static_cast<std::size_t>(got));
      p.sent = 0;
      p.file_offset += static_cast<std::uint64_t>(got);
      p.file_left -= static_cast<std::uint64_t>(got);
      c.out_bytes += p.bytes.size();
    }
    if (p.sent < p.bytes.size()) {
      const ssize_t n =
          ::send(c.fd, p.bytes.data() + p.sent, p.bytes.size() - p.sent, MSG_NOSIGNAL);
      if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
      p.sent += static_cast<std::size_t>(n);
      c.out_bytes -= static_cast<std::size_t>(n);
      c.deadline = Clock::now() + options_.timeout;
      // On a partial send the rest waits for the next POLLOUT.
      if (p.sent < p.bytes.size()) return true;
    }
    // The same piece loops back to read its next file chunk; its descriptor is closed only when
    // file_left reaches zero.
    if (p.file >= 0 && p.file_left > 0) continue;
    if (p.file >= 0) ::close(p.file);
    c.out.pop_front();
  }
  return true;
}

// Also closes the file descriptors of pieces never fully sent; c.fd may already be -1 after Read
// closed it.
void WebServer::Close(std::size_t index) {
  Connection& c = *connections_[index];
  for (Piece& p : c.out) {
    if (p.file >= 0) ::close(p.file);
  }
  if (c.fd >= 0) ::close(c.fd);
  connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(index));
}

}  // namespace ardentix::server
