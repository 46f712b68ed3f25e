/*
 * Tests the request reader on a table of byte strings and on one pipelined buffer read twice, then
 * tests percent decoding and HTML escaping.
 */
#include "server/http.h"

#include <gtest/gtest.h>

#include <string>

namespace ardentix::server {
namespace {

using Status = ReadResult::Status;

// Consumed counts every byte of a request. 16 for the request line plus 17 for the Host line plus
// the final CR LF give 35. In the POST case, 18 + 19 + 2 plus a 2-byte body give 41, leaving "GET"
// for the next read.
TEST(ReadRequest, FramesRequestsAndRefusesWhatItCannotTake) {
  // The header line alone exceeds kMaxHead, so the reader refuses with 413 even though the head is
  // complete.
  const std::string big_head = "GET / HTTP/1.1\r\nX: " + std::string(kMaxHead, 'a') + "\r\n\r\n";
  const struct {
    std::string bytes;
    Status status;
    int refusal;
    std::size_t consumed;
  } cases[] = {
      {"GET / HTTP/1.1\r\nHost: localhost\r\n\r\n", Status::kDone, 0, 35},
      {"GET / HTTP/1.0\n\n", Status::kDone, 0, 16},  // bare line feeds
      {"\r\nGET / HTTP/1.0\r\n\r\n", Status::kDone, 0, 20},
      {"GET / HTTP/1.1\r\nHost: x\r\n", Status::kNeedMore, 0, 0},
      {"POST /a HTTP/1.1\r\nContent-Length: 5\r\n\r\nab", Status::kNeedMore, 0, 0},
      {"POST /a HTTP/1.1\r\nContent-Length: 2\r\n\r\nabGET", Status::kDone, 0, 41},
      {big_head, Status::kRefused, 413, 0},
      {std::string(kMaxHead + 1, 'G'), Status::kRefused, 413, 0},  // no end of head in sight
      {"POST / HTTP/1.1\r\nContent-Length: 1048577\r\n\r\n", Status::kRefused, 413, 0},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n", Status::kRefused, 413,
       0},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", Status::kRefused, 501, 0},
      {"POST / HTTP/1.1\r\nContent-Length: -1\r\n\r\n", Status::kRefused, 400, 0},
      {"POST / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", Status::kRefused, 400,
       0},
      {"GET /\r\n\r\n", Status::kRefused, 400, 0},
      {"GET / FTP/1.0\r\n\r\n", Status::kRefused, 400, 0},
      {"GET / HTTP/1.1\r\nno colon here\r\n\r\n", Status::kRefused, 400, 0},
  };
  // consumed is compared only for completed requests; refusal is checked for every case and must
  // be 0 unless refused.
  for (const auto& c : cases) {
    HttpRequest request;
    const ReadResult r = ReadRequest(c.bytes, request);
    // Only the first 60 bytes are printed, so the long cases stay readable.
    EXPECT_EQ(r.status, c.status) << c.bytes.substr(0, 60);
    EXPECT_EQ(r.refusal, c.refusal) << c.bytes.substr(0, 60);
    if (c.status == Status::kDone) {
      EXPECT_EQ(r.consumed, c.consumed) << c.bytes;
    }
  }
}

// The first request is HTTP/1.1 without Connection and stays open; the second is HTTP/1.0 and
// closes. The second read starts at r.consumed, so a parse there also shows the first body ended
// exactly at that offset.
TEST(ReadRequest, ReadsTheFirstOfPipelinedRequests) {
  const std::string two =
      "POST /x?command:parse: HTTP/1.1\r\nHost: localhost\r\nContent-Length: 3\r\n"
      "Cookie: a=1\r\n\r\nA=1GET /second HTTP/1.0\r\n\r\n";
  HttpRequest first;
  const ReadResult r = ReadRequest(two, first);
  ASSERT_EQ(r.status, Status::kDone);
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.target, "/x?command:parse:");
  EXPECT_EQ(first.body, "A=1");
  EXPECT_EQ(first.Header("cookie"), "a=1");
  EXPECT_TRUE(first.KeepAlive());
  HttpRequest second;
  ASSERT_EQ(ReadRequest(std::string_view(two).substr(r.consumed), second).status, Status::kDone);
  EXPECT_EQ(second.target, "/second");
  EXPECT_FALSE(second.KeepAlive());
}

// Covers both hex letter cases, single decoding, a % with too few characters, '+' with and without
// form decoding, and a NUL byte.
TEST(PercentDecode, DecodesOnceAndLeavesBrokenEscapes) {
  EXPECT_EQ(PercentDecode("%2e%2E/x"), "../x");
  EXPECT_EQ(PercentDecode("%252e"), "%2e");  // once only
  EXPECT_EQ(PercentDecode("a+b%2"), "a+b%2");
  EXPECT_EQ(PercentDecode("a+b%zz", true), "a b%zz");
  EXPECT_EQ(PercentDecode("%00"), std::string(1, '\0'));
}

TEST(EscapeHtml, EscapesMarkupAndQuotes) {
  EXPECT_EQ(EscapeHtml("<a href=\"x\">'&'</a>"),
            "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
}

}  // namespace
}  // namespace ardentix::server
