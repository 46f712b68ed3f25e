// What the built-in web server answers to one request, apart from the
// sockets: the document files under the "www" folder, the command pages, the
// configuration form and the request.dat / reply.dat exchange.
//
// The rules that keep the site to itself:
//   - the document root is the "www" folder; a file path is decoded once and
//     refused (404) when it holds NUL, "\", "..", ":" or starts with "/",
//     when its real path (links followed) leaves the root, or when it is not
//     a regular file; only HTML pages and the listed picture, sound, style
//     and script types are sent;
//   - a request for another host (a request target that is not a path, or a
//     Host header that is not this server's loopback name) is answered 403;
//     nothing is ever forwarded;
//   - a POST is taken only when its Host and its Origin (or, without one, its
//     Referer) name this server on a loopback address (403 otherwise), so a
//     page of another site cannot post to it;
//   - methods other than GET and POST get 501.
#ifndef ARDENTIX_SERVER_SITE_H_
#define ARDENTIX_SERVER_SITE_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/http.h"
#include "server/pages.h"

namespace ardentix::server {

namespace fs = std::filesystem;

// The four fields of the parse form.
struct ParseForm {
  std::string type;
  std::string source;
  std::string destination;
  std::string options;
};
// Runs a conversion asked for by the parse form; returns the text the parse
// page shows.
using ParseRunner = std::function<std::string(const ParseForm& form)>;

struct SiteConfig {
  fs::path document_root;  // the "www" folder
  fs::path base_folder;    // page pieces, request.dat, reply.dat
  std::string product_title;
  std::uint16_t port = 80;  // the port Host and Origin must name
  ParseRunner parse;        // unset: the parse page shows no result
};

struct Reply {
  int code = 200;
  std::string reason;  // "OK OnGet 2"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // A large file is sent from here rather than from `body` (-1: none). The
  // reply owns the descriptor.
  int file = -1;
  std::uint64_t file_size = 0;
};

// The file types sent besides HTML pages: the Content-type of an extension
// (any letter case, without the dot); nullopt for a type that is not sent.
std::optional<std::string> ContentTypeOf(std::string_view extension);

// The document root, opened once; documents are opened beneath it.
class DocumentRoot {
 public:
  explicit DocumentRoot(fs::path root);
  ~DocumentRoot();
  DocumentRoot(const DocumentRoot&) = delete;
  DocumentRoot& operator=(const DocumentRoot&) = delete;
  // Opens (again) after the folder has been made.
  bool Open();
  int fd() const { return fd_; }
  const fs::path& real() const { return real_; }

 private:
  fs::path root_;
  fs::path real_;
  int fd_ = -1;
};

// Opens the document a request path names for reading: `path` is the part
// before "?", still percent-encoded, without its first "/". -1 (404) when
// the name is refused, when the file is missing or not a regular file, or
// when its path leaves the root (links are followed only while they stay
// beneath it; the kernel checks this as it opens, where it can). `name`
// gets the file name opened (".htm" added where it had no extension).
int OpenDocument(const DocumentRoot& root, std::string_view path, std::string* name = nullptr);

// Whether a Host, Origin or Referer value names this server: "localhost",
// "127.0.0.1" or "[::1]" with this port (no port: 80). Origin and Referer
// values carry "http://" in front.
bool IsOwnHost(std::string_view host, std::uint16_t port);
bool IsOwnOrigin(std::string_view origin, std::uint16_t port);

class Site {
 public:
  explicit Site(SiteConfig config);

  // Creates the document root when missing and writes the default page
  // into it when it has no index.htm. False when either fails.
  bool Prepare(std::string* error);

  // The reply to `request` from the client socket `socket_number`.
  Reply Answer(const HttpRequest& request, int socket_number);

  const SiteConfig& config() const { return config_; }
  // The port Host and Origin must name (the server sets it once it listens).
  void set_port(std::uint16_t port) { config_.port = port; }

 private:
  Reply Get(const HttpRequest& request, const MergeValues& values);
  Reply Post(const HttpRequest& request, MergeValues& values);
  Reply ServeFile(std::string_view path, const MergeValues& values, const char* html_reason);
  // Builds the page of a command word and writes it to `file`.
  void WriteCommandPage(std::string_view query, const fs::path& file, std::string_view address,
                        const std::string& parse_result = {});

  SiteConfig config_;
  DocumentRoot root_;
};

// A reply of `code` with the reason phrase and the error page (404) or a
// short text as its body.
Reply ErrorReply(int code);

}  // namespace ardentix::server

#endif  // ARDENTIX_SERVER_SITE_H_
