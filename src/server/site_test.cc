#include "server/site.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "common/files.h"
#include "common/test_folder.h"

namespace ardentix::server {
namespace {

HttpRequest Request(std::string method, std::string target,
                    std::vector<std::pair<std::string, std::string>> headers = {},
                    std::string body = {}) {
  HttpRequest r;
  r.method = std::move(method);
  r.target = std::move(target);
  r.version = "HTTP/1.1";
  r.headers = std::move(headers);
  r.body = std::move(body);
  return r;
}

struct SiteFixture {
  TestFolder base;
  Site site;
  SiteFixture() : site(Config(base.path())) {
    std::string error;
    EXPECT_TRUE(site.Prepare(&error)) << error;
  }
  static SiteConfig Config(const fs::path& base) {
    SiteConfig c;
    c.document_root = base / "www";
    c.base_folder = base;
    c.product_title = "Ardentix";
    c.port = 8080;
    return c;
  }
  fs::path www() const { return base / "www"; }
};

TEST(OpenDocument, StaysInsideTheDocumentRoot) {
  SiteFixture f;
  WriteWholeFile(f.www() / "picture.htm", "p");
  WriteWholeFile(f.www() / "a b.gif", "g");
  fs::create_directories(f.www() / "sub");
  WriteWholeFile(f.www() / "sub" / "x.css", "c");
  WriteWholeFile(f.base / "qv.ini", "secret");
  fs::create_symlink(f.base / "qv.ini", f.www() / "out.htm");
  fs::create_symlink("picture.htm", f.www() / "in.htm");
  const struct {
    std::string path;
    std::string found;  // relative to www; empty: refused
  } cases[] = {
      {"picture", "picture.htm"},  // no extension: .htm
      {"picture.htm", "picture.htm"},
      {"a%20b.gif", "a b.gif"},
      {"sub/x.css", "sub/x.css"},
      {"", "index.htm"},
      {"in.htm", "picture.htm"},  // a link that stays inside
      {"../qv.ini", ""},
      {"%2e%2e/qv.ini", ""},
      {"%2E%2E%2Fqv.ini", ""},
      {"sub/../../qv.ini", ""},
      {"/etc/passwd", ""},  // "//etc/passwd" on the wire
      {"C:/x.htm", ""},
      {"sub%5c..%5cqv.ini", ""},
      {"picture.htm%00.gif", ""},
      {"out.htm", ""},  // a link leading out
      {"sub", ""},      // sub.htm does not exist
      {"sub/", ""},     // a folder
      {"missing.htm", ""},
  };
  DocumentRoot root(f.www());
  ASSERT_TRUE(root.Open());
  for (const auto& c : cases) {
    const int fd = OpenDocument(root, c.path);
    if (c.found.empty()) {
      EXPECT_LT(fd, 0) << c.path;
    } else {
      ASSERT_GE(fd, 0) << c.path;
      struct stat opened {
      }, expected{};
      ::fstat(fd, &opened);
      ::stat((f.www() / c.found).c_str(), &expected);
      EXPECT_EQ(opened.st_ino, expected.st_ino) << c.path;
    }
    if (fd >= 0) ::close(fd);
  }
}

TEST(OwnHost, OnlyTheLoopbackNamesOfThisPort) {
  const struct {
    std::string value;
    bool host, origin;
  } cases[] = {
      {"localhost:8080", true, false},
      {"LOCALHOST:8080", true, false},
      {"127.0.0.1:8080", true, false},
      {"[::1]:8080", true, false},
      {"localhost", false, false},  // port 80
      {"localhost:80800", false, false},
      {"evil.example:8080", false, false},
      {"127.0.0.1.evil.example:8080", false, false},
      {"http://localhost:8080", false, true},
      {"http://127.0.0.1:8080/index.htm?command:mainmenu", false, true},
      {"https://localhost:8080", false, false},
      {"http://localhost:8081", false, false},
      {"http://localhost:8080@evil.example", false, false},
      {"null", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOwnHost(c.value, 8080), c.host) << c.value;
    EXPECT_EQ(IsOwnOrigin(c.value, 8080), c.origin) << c.value;
  }
  EXPECT_TRUE(IsOwnHost("localhost", 80));
}

TEST(Site, AnswersTheDocumentedWays) {
  SiteFixture f;
  WriteWholeFile(f.www() / "small.gif", std::string(100, 'g'));
  WriteWholeFile(f.www() / "large.jpg", std::string(30001, 'j'));
  WriteWholeFile(f.www() / "notes.txt", "not a listed type");
  const struct {
    std::string method, target;
    int code;
    std::string reason, type;
  } cases[] = {
      {"GET", "/", 200, "OK OnGet 1", "text/html"},
      {"GET", "/index.htm", 200, "OK OnGet 2", "text/html"},
      {"GET", "/index", 200, "OK OnGet 2", "text/html"},
      {"GET", "/small.gif", 200, "OK OnGet 4", "image/gif"},
      {"GET", "/large.jpg", 200, "OK OnGet 3", "image/jpeg"},
      {"GET", "/notes.txt", 404, "Not Found", "text/html"},
      {"GET", "/missing.htm", 404, "Not Found", "text/html"},
      {"GET", "http://example.com/", 403, "Forbidden", "text/plain"},
      {"GET", "example.com:80", 403, "Forbidden", "text/plain"},
      {"PUT", "/index.htm", 501, "Not Implemented", "text/plain"},
      {"HEAD", "/", 501, "Not Implemented", "text/plain"},
  };
  for (const auto& c : cases) {
    Reply r = f.site.Answer(Request(c.method, c.target), 5);
    EXPECT_EQ(r.code, c.code) << c.method << " " << c.target;
    EXPECT_EQ(r.reason, c.reason) << c.target;
    bool typed = false;
    for (const auto& [k, v] : r.headers) typed = typed || (k == "Content-type" && v == c.type);
    EXPECT_TRUE(typed) << c.target;
    if (r.file >= 0) {
      EXPECT_EQ(r.file_size, 30001u);
      ::close(r.file);
    }
  }
}

TEST(Site, CommandPagesAreWrittenToIndexAndMerged) {
  SiteFixture f;
  Reply r = f.site.Answer(Request("GET", "/index.htm?command:configuration:ACC%3Cx"), 7);
  EXPECT_EQ(r.code, 200);
  EXPECT_NE(r.body.find("<TITLE>Ardentix  (Configuration)</TITLE>"), std::string::npos);
  EXPECT_NE(r.body.find("Header Configuration"), std::string::npos);
  EXPECT_NE(r.body.find("?command:saveconfiguration:ACC&lt;x:header.dat"), std::string::npos);
  EXPECT_EQ(r.body.find("ACC<x"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(f.www() / "index.htm").value_or(""), r.body);

  // A command word is compared by its beginning; an unknown word gives the timeout page.
  r = f.site.Answer(Request("GET", "/index.htm?command:parsefile:"), 7);
  EXPECT_NE(r.body.find("(Parse File)"), std::string::npos);
  EXPECT_EQ(r.body.find("Parse an X12 File"), std::string::npos);
  r = f.site.Answer(Request("GET", "/index.htm?command:bogus:"), 7);
  EXPECT_NE(r.body.find("<H3>999 Timeout Error</H3>"), std::string::npos);

  // Only the four variables are merged, escaped; anything else is an expression error.
  WriteWholeFile(f.www() / "m.htm", "<<PARAMETERS>>|<< nsocket >>|<<1+1>>|<<COOKIE>>|<<QUERY>>|<<");
  r = f.site.Answer(Request("GET", "/m.htm?a<b", {{"Cookie", "id=%3Cs%3E"}}), 9);
  EXPECT_EQ(r.body, "a&lt;b|9|( expression error )|id=&lt;s&gt;||<<");
}

TEST(Site, PostsOnlyFromItsOwnPages) {
  SiteFixture f;
  WriteWholeFile(f.base / "footer.dat", "<P>old footer");
  WriteWholeFile(f.base / "left.dat", "<TD>left</TD>");
  const std::string form = "ACCOUNT=&HEADER=&FOOTER=&LEFT=%3CTD%3Enew+left%3C%2FTD%3E&RIGHT=+";
  const std::string target = "/index.htm?command:saveconfiguration::header.dat";
  const struct {
    std::vector<std::pair<std::string, std::string>> headers;
    int code;
  } cases[] = {
      {{{"Host", "localhost:8080"}, {"Origin", "http://evil.example"}}, 403},
      {{{"Host", "localhost:8080"}}, 403},  // neither Origin nor Referer
      {{{"Host", "evil.example:8080"}, {"Origin", "http://localhost:8080"}}, 403},
      {{{"Origin", "http://localhost:8080"}}, 403},  // no Host
      {{{"Host", "localhost:8080"}, {"Referer", "http://evil.example/localhost:8080"}}, 403},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(f.site.Answer(Request("POST", target, c.headers, form), 3).code, c.code);
    EXPECT_TRUE(FileExists(f.base / "footer.dat"));
  }
  Reply r = f.site.Answer(
      Request("POST", target,
              {{"Host", "127.0.0.1:8080"}, {"Referer", "http://localhost:8080/index.htm"}}, form),
      3);
  EXPECT_EQ(r.code, 200);
  EXPECT_EQ(r.reason, "OK OnPost");
  EXPECT_FALSE(FileExists(f.base / "footer.dat"));  // empty FOOTER deletes it
  EXPECT_FALSE(FileExists(f.base / "right.dat"));   // a blank counts as empty
  EXPECT_EQ(ReadWholeFile(f.base / "left.dat").value_or(""), "<TD>new left</TD>");
  EXPECT_NE(r.body.find("<TD>new left</TD>"), std::string::npos);
  EXPECT_NE(r.body.find("(Main Menu)"), std::string::npos);
}

TEST(Site, RequestFileIsAnsweredIntoReplyFile) {
  SiteFixture f;
  WriteWholeFile(f.base / "request.dat",
                 "<COMMAND>configuration</COMMAND><PARAMETER>A1</PARAMETER>");
  const std::vector<std::pair<std::string, std::string>> own = {
      {"Host", "localhost:8080"}, {"Origin", "http://localhost:8080"}};
  EXPECT_EQ(f.site.Answer(Request("POST", "/index.htm?command:mainmenu:", own), 3).code, 200);
  EXPECT_FALSE(FileExists(f.base / "request.dat"));
  const std::string reply = ReadWholeFile(f.base / "reply.dat").value_or("");
  EXPECT_NE(reply.find("interface.pl?command:saveconfiguration:A1:header.dat"), std::string::npos);
  // An unanswered reply is not overwritten.
  WriteWholeFile(f.base / "request.dat", "<COMMAND>mainmenu</COMMAND>");
  f.site.Answer(Request("POST", "/", own), 3);
  EXPECT_EQ(ReadWholeFile(f.base / "reply.dat").value_or(""), reply);
}

TEST(Site, ParseFormRunsTheRunnerAndShowsItsResult) {
  TestFolder base;
  SiteConfig config = SiteFixture::Config(base.path());
  std::vector<std::string> asked;
  config.parse = [&](const ParseForm& form) {
    asked.push_back(form.type + "|" + form.source + "|" + form.destination + "|" + form.options);
    return std::string("Status : 0 <done>");
  };
  Site site(config);
  ASSERT_TRUE(site.Prepare(nullptr));
  const Reply r = site.Answer(
      Request("POST", "/index.htm?command:parse:",
              {{"Host", "localhost:8080"}, {"Origin", "http://localhost:8080"}},
              "ACCOUNT=&PARSETYPE=CSV&SOURCE=%2Fdata%2Fa+b.x12&DESTINATION=out&OPTIONS=HO"),
      3);
  EXPECT_EQ(asked, std::vector<std::string>{"CSV|/data/a b.x12|out|HO"});
  EXPECT_NE(r.body.find("<PRE>Status : 0 &lt;done&gt;</PRE>"), std::string::npos);
}

}  // namespace
}  // namespace ardentix::server
