// The HTTP/1.x wire format of the built-in web server: reading one request
// out of the bytes a connection has received so far, and writing a reply.
//
// A request is a head (request line and header lines, ended by an empty
// line; lines end in CR LF or LF) and a body framed by Content-Length. The
// reader is bounded: a head longer than kMaxHead or a body longer than
// kMaxBody is refused (413) without waiting for the rest; a request with
// Transfer-Encoding is refused (501) since bodies are framed by length
// only; a malformed request line or length is refused (400). Several
// requests may sit in one buffer (pipelining): the reader says how many
// bytes the first one took, and the caller reads the next from there.
#ifndef ARDENTIX_SERVER_HTTP_H_
#define ARDENTIX_SERVER_HTTP_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ardentix::server {

inline constexpr std::size_t kMaxHead = 16 * 1024;
inline constexpr std::size_t kMaxBody = 1024 * 1024;

struct HttpRequest {
  std::string method;   // "GET", "POST", ... as sent
  std::string target;   // the request target as sent ("/index.htm?command:mainmenu")
  std::string version;  // "HTTP/1.1"
  std::vector<std::pair<std::string, std::string>> headers;  // names as sent
  std::string body;
  std::string head;  // the request line and header lines as received

  // The value of the first header of this name (any letter case); empty
  // when missing.
  std::string Header(std::string_view name) const;
  bool HasHeader(std::string_view name) const;
  // Whether the connection stays open after the reply: HTTP/1.1 unless
  // "Connection: close", HTTP/1.0 only with "Connection: keep-alive".
  bool KeepAlive() const;
};

struct ReadResult {
  enum class Status { kNeedMore, kDone, kRefused };
  Status status = Status::kNeedMore;
  std::size_t consumed = 0;  // kDone: the bytes of this request
  int refusal = 0;           // kRefused: the status code to answer (400, 413, 501)
};

// Reads the first request in `bytes`.
ReadResult ReadRequest(std::string_view bytes, HttpRequest& request);

// The reason phrase of the status codes the server sends.
std::string_view ReasonPhrase(int code);

// A reply head: the status line "HTTP/1.0 " + code + " " + reason, the
// header lines, the empty line; each line ended by CR LF.
std::string ReplyHead(int code, std::string_view reason,
                      const std::vector<std::pair<std::string, std::string>>& headers);

// "%XX" (two hexadecimal digits) decoded once; other bytes, "%" without two
// digits included, as they are. With `plus_as_blank`, "+" becomes a blank
// (form fields).
std::string PercentDecode(std::string_view text, bool plus_as_blank = false);

// "&", "<", ">", the double and the single quotation mark as character
// references, so that a value is safe in element text and in quoted
// attribute values.
std::string EscapeHtml(std::string_view text);

}  // namespace ardentix::server

#endif  // ARDENTIX_SERVER_HTTP_H_
