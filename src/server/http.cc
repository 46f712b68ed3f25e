/*
 * Parses HTTP/1.x requests out of a connection's receive buffer and builds the pieces of a reply.
 * ReadRequest finds the end of the head with HeadEnd, walks its lines with Line and checks the
 * method and header names with IsToken. It then frames the body by Content-Length and reports how
 * many bytes it used, and every refusal goes through Refuse. The remaining functions write a
 * status line with headers, decode percent escapes and escape text for HTML.
 */
#include "server/http.h"

#include <charconv>

#include "common/text.h"

namespace ardentix::server {

namespace {

// -1 marks a non-hex character, so PercentDecode keeps that escape unchanged.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The end of the head: the offset just past its empty line, or npos.
std::size_t HeadEnd(std::string_view bytes) {
  // Each line feed is a candidate, and LF or CR LF right after it ends the head. For "GET /
  // HTTP/1.0\n\n" the first LF is at 14, so 16 is returned; "\r\n\r\n" matches at its first LF.
  for (std::size_t at = bytes.find('\n'); at != std::string_view::npos;
       at = bytes.find('\n', at + 1)) {
    if (at + 1 < bytes.size() && bytes[at + 1] == '\n') return at + 2;
    if (at + 2 < bytes.size() && bytes[at + 1] == '\r' && bytes[at + 2] == '\n') return at + 3;
  }
  return std::string_view::npos;
}

// Strips one trailing CR and moves from past the LF. On a last line without LF, from ends at
// size()+1, which the caller's bound check still stops.
std::string_view Line(std::string_view text, std::size_t& from) {
  std::size_t end = text.find('\n', from);
  if (end == std::string_view::npos) end = text.size();
  std::string_view line = text.substr(from, end - from);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  from = end + 1;
  return line;
}

bool IsToken(std::string_view s) {
  if (s.empty()) return false;
  // Rejects control characters, the blank and anything from 127 up; with a signed char, bytes
  // above 127 are negative and fail the first test instead.
  for (char c : s) {
    if (c <= ' ' || c >= 127 || c == ':' || c == '(' || c == ')' || c == ',' || c == '"')
      return false;
  }
  return true;
}

ReadResult Refuse(int code) {
  ReadResult r;
  r.status = ReadResult::Status::kRefused;
  r.refusal = code;
  return r;
}

}  // namespace

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (EqualsNoCase(key, name)) return value;
  }
  return {};
}

bool HttpRequest::HasHeader(std::string_view name) const {
  for (const auto& header : headers) {
    if (EqualsNoCase(header.first, name)) return true;
  }
  return false;
}

// Both tests are case-insensitive substring searches in the Connection value. The version must
// equal "HTTP/1.1" exactly, so any other version is treated like HTTP/1.0.
bool HttpRequest::KeepAlive() const {
  const std::string connection = Header("Connection");
  if (version == "HTTP/1.1") return FindNoCase(connection, "close") == std::string::npos;
  return FindNoCase(connection, "keep-alive") != std::string::npos;
}

ReadResult ReadRequest(std::string_view bytes, HttpRequest& request) {
  // Empty lines between pipelined requests are allowed before a request line.
  std::size_t start = 0;
  while (start < bytes.size() && (bytes[start] == '\r' || bytes[start] == '\n')) ++start;
  // The skipped leading line breaks are counted in consumed below, so the caller's offset stays
  // right.
  const std::string_view rest = bytes.substr(start);
  const std::size_t head_end = HeadEnd(rest);
  // Without a complete head, the reader refuses only once more than kMaxHead bytes are waiting;
  // otherwise it waits for more.
  if (head_end == std::string_view::npos) {
    return rest.size() > kMaxHead ? Refuse(413) : ReadResult{};
  }
  if (head_end > kMaxHead) return Refuse(413);

  // The request is reset only once a full head is present, so a kNeedMore result leaves it
  // untouched.
  request = HttpRequest{};
  request.head.assign(rest.substr(0, head_end));
  std::size_t at = 0;
  const std::string_view request_line = Line(request.head, at);
  const std::vector<std::string_view> parts = SplitPieces(request_line, ' ');
  if (parts.size() != 3 || !IsToken(parts[0]) || parts[1].empty() ||
      !parts[2].starts_with("HTTP/1.")) {
    return Refuse(400);
  }
  request.method.assign(parts[0]);
  request.target.assign(parts[1]);
  request.version.assign(parts[2]);
  while (at < request.head.size()) {
    const std::string_view line = Line(request.head, at);
    if (line.empty()) break;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Refuse(400);
    request.headers.emplace_back(std::string(line.substr(0, colon)),
                                 std::string(TrimWhitespace(line.substr(colon + 1))));
  }

  if (request.HasHeader("Transfer-Encoding")) return Refuse(501);
  std::size_t length = 0;
  bool seen_length = false;
  for (const auto& [key, value] : request.headers) {
    if (!EqualsNoCase(key, "Content-Length")) continue;
    std::size_t n = 0;
    // Every Content-Length is parsed as unsigned. A sign is invalid (400), too many digits
    // overflow (413), trailing text gives 400, and repeated values must agree.
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (error == std::errc::result_out_of_range) return Refuse(413);
    if (error != std::errc() || end != value.data() + value.size() || value.empty())
      return Refuse(400);
    if (seen_length && n != length) return Refuse(400);
    length = n;
    seen_length = true;
  }
  if (length > kMaxBody) return Refuse(413);
  if (rest.size() - head_end < length) return ReadResult{};
  request.body.assign(rest.substr(head_end, length));
  ReadResult done;
  done.status = ReadResult::Status::kDone;
  // Counts the skipped line breaks, the head with its empty line and the body, so any bytes after
  // them belong to the next request.
  done.consumed = start + head_end + length;
  return done;
}

std::string_view ReasonPhrase(int code) {
  switch (code) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 408:
      return "Request Timeout";
    case 413:
      return "Payload Too Large";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    default:
      return "Error";
  }
}

std::string ReplyHead(int code, std::string_view reason,
                      const std::vector<std::pair<std::string, std::string>>& headers) {
  // Always HTTP/1.0, whatever version the request used.
  std::string head = "HTTP/1.0 " + std::to_string(code) + " ";
  head.append(reason).append("\r\n");
  for (const auto& [key, value] : headers)
    head.append(key).append(": ").append(value).append("\r\n");
  head.append("\r\n");
  return head;
}

std::string PercentDecode(std::string_view text, bool plus_as_blank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // A % needs two characters after it. A decoded byte is appended and skipped, never decoded
    // again or turned into a blank, so "%252e" gives "%2e" and "%2B" stays '+'.
    if (c == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += (plus_as_blank && c == '+') ? ' ' : c;
  }
  return out;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace ardentix::server
