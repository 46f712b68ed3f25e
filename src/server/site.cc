#include "server/site.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "common/files.h"
#include "common/tag.h"
#include "common/text.h"

namespace ardentix::server {

namespace {

constexpr std::string_view kServerHeader = "Server";
// Files larger than this go out as a stream ("OnGet 3"); smaller ones whole.
constexpr std::uint64_t kWholeFileLimit = 30000;

std::pair<std::string_view, std::string_view> SplitQuery(std::string_view path) {
  const std::size_t mark = path.find('?');
  if (mark == std::string_view::npos) return {path, {}};
  return {path.substr(0, mark), path.substr(mark + 1)};
}

std::string ExtensionOf(std::string_view path) {
  const std::string name(FileNamePart(path));
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : ToUpper(name.substr(dot + 1));
}

// host[:port] -> the host and the port (80 when none); false when the port
// is not a number.
bool SplitHostPort(std::string_view value, std::string_view& host, unsigned& port) {
  port = 80;
  std::size_t colon = std::string_view::npos;
  if (value.starts_with("[")) {
    const std::size_t end = value.find(']');
    if (end == std::string_view::npos) return false;
    host = value.substr(0, end + 1);
    if (end + 1 < value.size()) {
      if (value[end + 1] != ':') return false;
      colon = end + 1;
    }
  } else {
    colon = value.find(':');
    host = value.substr(0, colon);
  }
  if (colon != std::string_view::npos) {
    const std::string_view digits = value.substr(colon + 1);
    if (digits.empty() || digits.size() > 5) return false;
    port = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      port = port * 10 + static_cast<unsigned>(c - '0');
    }
  }
  return true;
}

Reply HtmlReply(std::string reason, std::string body, bool padded_length) {
  Reply reply;
  reply.reason = std::move(reason);
  const std::string length = std::to_string(body.size());
  reply.headers = {{std::string(kServerHeader), std::string(kServerName)},
                   {"Content-type", "text/html"},
                   {"Content-length", padded_length ? PadLeft(length, 10) : length}};
  reply.body = std::move(body);
  return reply;
}

// Writes a page beside its place and renames it over the old one, so a
// reader never sees half a page. Pages are rebuilt for every command request,
// so they are not forced to disk one by one.
bool WritePage(const fs::path& file, std::string_view text) {
  std::string scratch = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(scratch.data());
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0644) == 0 && WriteAllAt(fd, 0, text);
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(scratch.c_str(), file.c_str()) == 0) return true;
  ::unlink(scratch.c_str());
  return false;
}

}  // namespace

std::optional<std::string> ContentTypeOf(std::string_view extension) {
  const std::string ext = ToUpper(extension);
  const std::string lower = ToLower(extension);
  if (ext == "CLASS") return "application/octet-stream";
  if (ext == "JPG") return "image/jpeg";
  if (ext == "BMP" || ext == "GIF" || ext == "PCX" || ext == "TIF") return "image/" + lower;
  if (ext == "CSS") return "text/css";
  if (ext == "AIF" || ext == "AU" || ext == "SND" || ext == "WAV") return "audio/" + lower;
  if (ext == "AVI" || ext == "QT") return "msvideo/" + lower;
  if (ext == "JS") return "text/javascript";
  if (ext == "MID" || ext == "RMI") return "midi/" + lower;
  if (ext == "MOV") return "quicktime/" + lower;
  if (ext == "SWF") return "application/futuresplash";
  return std::nullopt;
}

DocumentRoot::DocumentRoot(fs::path root) : root_(std::move(root)) {}

DocumentRoot::~DocumentRoot() {
  if (fd_ >= 0) ::close(fd_);
}

bool DocumentRoot::Open() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::error_code ec;
  real_ = fs::canonical(root_, ec);
  if (ec) real_.clear();
  return fd_ >= 0 && !real_.empty();
}

int OpenDocument(const DocumentRoot& root, std::string_view path, std::string* opened) {
  std::string name = PercentDecode(path);
  if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find(':') != std::string::npos ||
      name.starts_with("/") || root.fd() < 0) {
    return -1;
  }
  if (name.empty()) name = kDefaultPage;
  if (std::string_view(FileNamePart(name)).find('.') == std::string_view::npos) name += ".htm";
  if (opened) *opened = name;
  open_how how{};
  how.flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  int fd = static_cast<int>(::syscall(SYS_openat2, root.fd(), name.c_str(), &how, sizeof how));
  if (fd < 0 && errno == ENOSYS) {
    // Without openat2: the real path must lie beneath the root's.
    std::error_code ec;
    const fs::path real = fs::canonical(root.real() / name, ec);
    if (ec || !real.string().starts_with(root.real().string() + "/")) return -1;
    fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  }
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool IsOwnHost(std::string_view value, std::uint16_t port) {
  std::string_view host;
  unsigned named_port = 0;
  if (!SplitHostPort(TrimWhitespace(value), host, named_port) || named_port != port) return false;
  return EqualsNoCase(host, "localhost") || host == "127.0.0.1" || host == "[::1]";
}

bool IsOwnOrigin(std::string_view origin, std::uint16_t port) {
  origin = TrimWhitespace(origin);
  constexpr std::string_view kScheme = "http://";
  if (!StartsWithNoCase(origin, kScheme)) return false;
  origin.remove_prefix(kScheme.size());
  return IsOwnHost(origin.substr(0, origin.find('/')), port);
}

Reply ErrorReply(int code) {
  if (code == 404) {
    Reply reply = HtmlReply(std::string(ReasonPhrase(404)), ErrorPageHtml(), false);
    reply.code = 404;
    return reply;
  }
  Reply reply;
  reply.code = code;
  reply.reason = ReasonPhrase(code);
  reply.body = std::to_string(code) + " " + reply.reason + "\r\n";
  reply.headers = {{std::string(kServerHeader), std::string(kServerName)},
                   {"Content-type", "text/plain"},
                   {"Content-length", std::to_string(reply.body.size())}};
  return reply;
}

Site::Site(SiteConfig config) : config_(std::move(config)), root_(config_.document_root) {}

bool Site::Prepare(std::string* error) {
  std::error_code ec;
  fs::create_directories(config_.document_root, ec);
  if (ec) {
    if (error) *error = config_.document_root.string() + ": " + ec.message();
    return false;
  }
  const fs::path index = config_.document_root / kDefaultPage;
  if (!FileExists(index) && !WriteFileReplacing(index, DefaultPageHtml(), error)) return false;
  if (!root_.Open()) {
    if (error) *error = config_.document_root.string() + " cannot be opened";
    return false;
  }
  return true;
}

Reply Site::Answer(const HttpRequest& request, int socket_number) {
  MergeValues values;
  values.cookie = PercentDecode(request.Header("Cookie"), true);
  values.nsocket = std::to_string(socket_number);
  if (request.method != "GET" && request.method != "POST") return ErrorReply(501);
  // Only paths are served: a full address is a request for another host.
  if (!request.target.starts_with("/")) return ErrorReply(403);
  if (request.HasHeader("Host") && !IsOwnHost(request.Header("Host"), config_.port))
    return ErrorReply(403);
  if (request.method == "GET") return Get(request, values);
  const std::string origin =
      request.HasHeader("Origin") ? request.Header("Origin") : request.Header("Referer");
  if (!IsOwnHost(request.Header("Host"), config_.port) || !IsOwnOrigin(origin, config_.port))
    return ErrorReply(403);
  return Post(request, values);
}

Reply Site::Get(const HttpRequest& request, const MergeValues& values) {
  const std::string_view path = std::string_view(request.target).substr(1);
  if (path.empty()) return ServeFile(kDefaultPage, values, "OK OnGet 1");
  const auto [file, query] = SplitQuery(path);
  MergeValues merged = values;
  if (path.find('?') != std::string_view::npos) {
    merged.parameters = PercentDecode(query);
    WriteCommandPage(merged.parameters, config_.document_root / kDefaultPage, kDefaultPage);
  }
  return ServeFile(file, merged, "OK OnGet 2");
}

Reply Site::Post(const HttpRequest& request, MergeValues& values) {
  const std::string_view path = std::string_view(request.target).substr(1);
  values.parameters = PercentDecode(SplitQuery(path).second);
  values.query = request.body;
  const fs::path request_file = config_.base_folder / kRequestFile;
  if (FileExists(request_file)) {
    // The exchange with an outside web server: its command is answered into
    // reply.dat (unless the last reply has not been taken yet).
    std::string text;
    ReadWholeFile(request_file, text);
    std::error_code ec;
    fs::remove(request_file, ec);
    const fs::path reply_file = config_.base_folder / kReplyFile;
    if (!FileExists(reply_file)) {
      WriteCommandPage("command:" + ReadTag(text, "COMMAND") + ":" + ReadTag(text, "PARAMETER"),
                       reply_file, "interface.pl");
    }
  } else {
    const CommandPage page = PageForCommand(CommandWordOf(values.parameters));
    if (page.save) SavePagePieces(request.body, config_.base_folder);
    std::string result;
    if (page.code == PageCode::kParse && config_.parse) {
      auto fields = FormFields(request.body);
      ParseForm form{fields["PARSETYPE"], fields["SOURCE"], fields["DESTINATION"],
                     fields["OPTIONS"]};
      if (!TrimBlanks(form.type).empty() || !TrimBlanks(form.source).empty())
        result = config_.parse(form);
    }
    WriteCommandPage(values.parameters, config_.document_root / kDefaultPage, kDefaultPage, result);
  }
  std::string page;
  if (!ReadWholeFile(config_.document_root / kDefaultPage, page)) return ErrorReply(404);
  return HtmlReply("OK OnPost", MergeHtml(page, values), false);
}

Reply Site::ServeFile(std::string_view path, const MergeValues& values, const char* html_reason) {
  std::string name;
  const int fd = OpenDocument(root_, path, &name);
  if (fd < 0) return ErrorReply(404);
  struct stat st {};
  ::fstat(fd, &st);
  const auto size = static_cast<std::uint64_t>(st.st_size);
  const std::string ext = ExtensionOf(name);
  const bool html = ext == "HTM" || ext == "HTML";
  const std::optional<std::string> type =
      html ? std::optional<std::string>("text/html") : ContentTypeOf(ext);
  const bool large = !html && size > kWholeFileLimit;
  if (!type || large) {
    if (!type) {
      ::close(fd);
      return ErrorReply(404);
    }
    Reply reply;
    reply.reason = "OK OnGet 3";
    reply.headers = {{std::string(kServerHeader), "VOVavAdozov 1.0"},
                     {"Content-type", *type},
                     {"Content-length", std::to_string(size)}};
    reply.file = fd;
    reply.file_size = size;
    return reply;
  }
  std::string bytes(size, '\0');
  const long long got = ReadAllAt(fd, 0, bytes.data(), bytes.size());
  ::close(fd);
  if (got != static_cast<long long>(size)) return ErrorReply(404);
  if (html) return HtmlReply(html_reason, MergeHtml(bytes, values), true);
  Reply reply;
  reply.reason = "OK OnGet 4";
  reply.headers = {{std::string(kServerHeader), "voVavAdozov 1.0"},
                   {"Content-type", *type},
                   {"Content-length", std::to_string(size)}};
  reply.body = std::move(bytes);
  return reply;
}

void Site::WriteCommandPage(std::string_view query, const fs::path& file, std::string_view address,
                            const std::string& parse_result) {
  const CommandPage page = PageForCommand(CommandWordOf(query));
  PageSource source{config_.product_title, config_.base_folder, std::string(address), parse_result};
  WritePage(file, BuildPage(page.code, page.name, AccountOf(query), source));
}

}  // namespace ardentix::server
