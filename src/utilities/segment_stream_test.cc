/*
 * Checks SegmentStream against a plain split of the same bytes at one terminator, in strict and
 * lenient modes. ReadAll drives the stream to its last event and copies each segment into a Cut,
 * since a StreamSegment's text is valid only until the next call. Split builds the expected cuts
 * from the bytes and the position of the header's terminator. Other tests cover delimiters that
 * change between interchanges, strict-mode refusals, a segment longer than kMaxSegment, and a
 * failed read.
 */
#include "utilities/segment_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "utilities/test_support.h"

namespace ardentix::utilities {
namespace {

using namespace testing;

// Owns its text so cuts outlive the next Next(), and compares member by member.
struct Cut {
  std::string text;
  std::uint64_t offset = 0;
  bool terminated = true;
  bool interchange = false;
  bool operator==(const Cut&) const = default;
};

// Printed by gtest on a mismatch; the text is cut to 60 bytes so a 200,000-byte segment does not
// flood the output.
std::ostream& operator<<(std::ostream& os, const Cut& c) {
  return os << "{" << c.offset << (c.terminated ? "" : " unterminated")
            << (c.interchange ? " header" : "") << " \"" << c.text.substr(0, 60) << "\"}";
}

struct Read {
  std::vector<Cut> cuts;
  StreamEvent last = StreamEvent::kEnd;
  std::string reason;
};

// With skip_long, a kTooLong becomes a placeholder cut at the long segment's start offset and
// SkipPastTerminator resumes; if no terminator follows, the read ends as kEnd.
Read ReadAll(const fs::path& file, bool strict, bool skip_long = false) {
  Read r;
  const int fd = ::open(file.c_str(), O_RDONLY);
  SegmentStream stream(fd, strict);
  StreamSegment s;
  for (;;) {
    r.last = stream.Next(s);
    if (r.last == StreamEvent::kTooLong && skip_long) {
      r.cuts.push_back(Cut{"(too long)", stream.offset(), false, false});
      if (stream.SkipPastTerminator() == StreamEvent::kSegment) continue;
      r.last = StreamEvent::kEnd;
    }
    if (r.last != StreamEvent::kSegment) break;
    r.cuts.push_back(Cut{std::string(s.text), s.offset, s.terminated, s.interchange});
  }
  // Copied before the stream goes out of scope.
  r.reason = stream.reason();
  ::close(fd);
  return r;
}

// The reference: the bytes split at one terminator, with offsets.
std::vector<Cut> Split(std::string_view bytes, char term, std::size_t header_end) {
  // Everything before header_end, leading bytes included, is the header cut at offset 0, as the
  // stream hands it out.
  std::vector<Cut> cuts{Cut{std::string(bytes.substr(0, header_end)), 0, true, true}};
  std::size_t begin = header_end + 1;
  while (begin < bytes.size()) {
    const std::size_t end = bytes.find(term, begin);
    if (end == std::string_view::npos) {
      // Bytes after the last terminator form the unterminated final cut, as Next returns them.
      cuts.push_back(Cut{std::string(bytes.substr(begin)), begin, false, false});
      break;
    }
    cuts.push_back(Cut{std::string(bytes.substr(begin, end - begin)), begin, true, false});
    begin = end + 1;
  }
  return cuts;
}

// Segments of many lengths, one of them longer than a read, so that cuts
// fall on every kind of read boundary.
std::string Body(char sep, char term, std::string_view after) {
  std::string body;
  // Segment texts run from 8 to 104 bytes (NTE, ADD and two separators, then i % 97 letters), so
  // terminators land at many positions within the 64 KiB reads. The 200,000-byte K3 segment spans
  // several reads but stays under kMaxSegment.
  for (int i = 0; i < 3000; ++i) {
    body += "NTE" + std::string(1, sep) + "ADD" + std::string(1, sep) +
            std::string(static_cast<std::size_t>(i % 97), 'a' + static_cast<char>(i % 26)) + term;
    body += after;
    if (i == 1500) body += "K3" + std::string(1, sep) + std::string(200000, 'k') + term;
  }
  return body + "IEA" + sep + "1" + sep + "000000001" + term;
}

TEST(SegmentStream, CutsLikeASplitAcrossReadBoundaries) {
  struct Case {
    const char* name;
    std::string lead;  // bytes in front of the header
    char sep, comp, term;
    std::string after;  // bytes after every terminator
    std::string tail;   // bytes after the last terminator
  };
  const Case cases[] = {
      {"tilde", "", '*', ':', '~', "", ""},
      {"tilde, CR LF and a last line break", "", '*', ':', '~', "\r\n", "\r\n"},
      {"line feed terminator", "", '*', ':', '\n', "", ""},
      {"control delimiters", "", '\x1d', '\x1f', '\x1c', "", ""},
      {"byte-order mark and blank lines first", "\xEF\xBB\xBF\r\n  ", '|', '>', '~', "\n", ""},
      {"unterminated last segment", "", '*', ':', '~', "", "GE*1*1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const std::string header = c.lead + Header(c.sep, c.comp, c.term);
    // after also follows the header, so every terminator has the same bytes behind it.
    const std::string bytes = header + c.after + Body(c.sep, c.term, c.after) + c.tail;
    const fs::path file = folder.Write("in.x12", bytes);
    // Both modes must cut a well-formed file the same way.
    for (const bool strict : {true, false}) {
      const Read r = ReadAll(file, strict);
      EXPECT_EQ(r.last, StreamEvent::kEnd);
      // header.size() - 1 is the position of the header's terminator, lead bytes included.
      const std::vector<Cut> expected = Split(bytes, c.term, header.size() - 1);
      ASSERT_EQ(r.cuts.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(r.cuts[i], expected[i]) << i;
    }
  }
}

TEST(SegmentStream, DelimitersAreReadAgainAtEveryHeader) {
  TempDir folder;
  const std::string first = Header('*', ':', '~') + "GS*HC~NM1*IL*1*DOE~IEA*1*000000001~\n";
  // The second interchange's terminator "!" never occurs in the first.
  const std::string second = Header('|', '>', '!') + "GS|HC!NM1|IL|1|ROE!IEA|1|000000002!";
  const fs::path file = folder.Write("two.x12", first + second);
  const int fd = ::open(file.c_str(), O_RDONLY);
  SegmentStream stream(fd, true);
  StreamSegment s;
  std::vector<std::string> texts;
  std::vector<char> separators;
  while (stream.Next(s) == StreamEvent::kSegment) {
    texts.emplace_back(s.text);
    // Taken after each Next, so it shows the delimiters in force when that segment was cut.
    separators.push_back(stream.delimiters().element);
  }
  ::close(fd);
  // Four segments per interchange; the line feed after the first IEA is no segment of its own but
  // leads the second header.
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[3], "IEA*1*000000001");
  // substr(0, 105) drops the terminator from the 106-byte header.
  EXPECT_EQ(texts[4], "\n" + Header('|', '>', '!').substr(0, 105));
  EXPECT_EQ(texts[6], "NM1|IL|1|ROE");
  EXPECT_EQ(separators, (std::vector<char>{'*', '*', '*', '*', '|', '|', '|', '|'}));
}

TEST(SegmentStream, StrictReadingRefusesWhatCannotBeCutSafely) {
  const std::string good = Header('*', ':', '~');
  // 60 bytes end inside the header, well before ISA16.
  std::string cut_short = good.substr(0, 60);
  std::string letter_terminator = good;
  // The terminator becomes the letter G, and the S*HC~ appended in the case below completes a GS
  // segment after it.
  letter_terminator.back() = 'G';
  std::string star_terminator = good;
  star_terminator.back() = '*';
  std::string blank_separator = Header(' ', ':', '~');
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // the start of the reason
    std::size_t cuts;    // segments handed out before the refusal
  };
  const Case cases[] = {
      {"text before the header", "Batch of 2023-01-15\r\n" + good + "GS*HC~",
       "it does not begin with an interchange header", 0},
      {"empty file", "", "it does not begin with an interchange header", 0},
      {"no header at all", "ST*837*0001~BHT*0019~", "it does not begin with an interchange", 0},
      {"blank element separator", blank_separator + "GS HC~",
       "the interchange header at byte 0 has no usable element separator", 0},
      {"header cut short", cut_short, "the interchange header at byte 0 is cut short", 0},
      {"letter after ISA16", letter_terminator + "S*HC~",
       "the interchange header at byte 0 has no usable segment terminator", 0},
      {"terminator equal to the separator", star_terminator + "GS*HC~",
       "the interchange header at byte 0 has no usable segment terminator", 0},
      {"a later header with unusable delimiters", good + "GS*HC~IEA*1*1~" + letter_terminator,
       "the interchange header at byte 120 has no usable segment terminator", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const fs::path file = folder.Write("in.x12", c.bytes);
    const Read strict = ReadAll(file, true);
    EXPECT_EQ(strict.last, StreamEvent::kBadHeader);
    EXPECT_TRUE(strict.reason.starts_with(c.reason)) << strict.reason;
    EXPECT_EQ(strict.cuts.size(), c.cuts);
    // Read leniently, the same bytes are simply cut.
    EXPECT_EQ(ReadAll(file, false).last, StreamEvent::kEnd);
  }
}

TEST(SegmentStream, ASegmentWithoutTerminatorIsNotGathered) {
  TempDir folder;
  const std::string header = Header('*', ':', '~');
  // kMaxSegment + 10 bytes with no terminator, so the stream gives up before the next ~.
  const std::string huge = "NTE*ADD*" + std::string(SegmentStream::kMaxSegment + 10, 'x');
  const fs::path file = folder.Write("long.x12", header + "GS*HC~" + huge + "~SE*1*1~");
  const Read strict = ReadAll(file, true);
  EXPECT_EQ(strict.last, StreamEvent::kTooLong);
  // Without skipping, the read stops at kTooLong after the header and GS.
  ASSERT_EQ(strict.cuts.size(), 2u);
  // Lenient readers skip to the next terminator and go on.
  const Read lenient = ReadAll(file, false, /*skip_long=*/true);
  ASSERT_EQ(lenient.cuts.size(), 4u);
  EXPECT_EQ(lenient.cuts[2].text, "(too long)");
  // Next leaves offset() at the long segment's start: 106 + 6 = 112 bytes in.
  EXPECT_EQ(lenient.cuts[2].offset, header.size() + 6);
  EXPECT_EQ(lenient.cuts[3].text, "SE*1*1");
  // SE begins one byte past the long segment's terminator.
  EXPECT_EQ(lenient.cuts[3].offset, header.size() + 6 + huge.size() + 1);
}

TEST(SegmentStream, AFailedReadIsReported) {
  TempDir folder;
  // Opening the directory succeeds, but reading it fails with EISDIR, which the first Next meets
  // through ReadHeader's fill.
  const int fd = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  SegmentStream stream(fd, false);
  StreamSegment s;
  EXPECT_EQ(stream.Next(s), StreamEvent::kReadError);
  EXPECT_EQ(stream.error(), EISDIR);
  ::close(fd);
}

}  // namespace
}  // namespace ardentix::utilities
