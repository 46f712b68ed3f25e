/*
 * Cuts an X12 file into segments read from a file descriptor, holding only the segment in hand in
 * one fixed buffer. Next() first asks ReadHeader whether an interchange header starts at head_. If
 * so, that header sets the delimiters and is handed out as a segment; otherwise the bytes up to
 * the current terminator are. Fill and Ensure extend the held bytes [head_, tail_) and may move
 * them to the buffer's front, so positions kept across fills are relative to head_. End of file
 * and read errors stay set in eof_ and error_, and later fills do nothing.
 */
#include "utilities/segment_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/number.h"
#include "x12/loader.h"

namespace ardentix::utilities {

namespace {

// Returned by ReadHeader when no usable header starts at head_.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// ASCII-only tests that do not depend on the C locale.
bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsBreak(char c) { return c == '\r' || c == '\n'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || IsBreak(c); }

std::string AtByte(std::uint64_t offset) {
  return "the interchange header at byte " + FormatInteger(static_cast<std::int64_t>(offset));
}

}  // namespace

// The buffer holds 1,048,576 + 4,096 + 131,072 = 1,183,744 bytes, so after compaction a held
// segment of full length still leaves room for a header window and two reads.
SegmentStream::SegmentStream(int fd, bool strict, const x12::X12Delimiters& initial)
    : fd_(fd),
      strict_(strict),
      delimiters_(initial),
      buffer_(new char[kMaxSegment + kHeaderWindow + 2 * kReadSize]),
      capacity_(kMaxSegment + kHeaderWindow + 2 * kReadSize) {}

bool SegmentStream::Fill() {
  if (eof_ || error_ != 0) return false;
  // Compaction happens only when less than a full read fits at the end; base_ absorbs head_ so
  // that base_ plus a buffer position still gives the file offset after the move.
  if (capacity_ - tail_ < kReadSize) {
    // Only the segment in hand moves to the front.
    std::memmove(buffer_.get(), buffer_.get() + head_, tail_ - head_);
    base_ += head_;
    tail_ -= head_;
    head_ = 0;
  }
  ssize_t n;
  // A read interrupted by a signal is retried rather than taken as a failure.
  do {
    n = ::read(fd_, buffer_.get() + tail_, std::min(kReadSize, capacity_ - tail_));
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    error_ = errno;
    return false;
  }
  if (n == 0) {
    eof_ = true;
    return false;
  }
  tail_ += static_cast<std::size_t>(n);
  return true;
}

bool SegmentStream::Ensure(std::size_t count) {
  // Returns false when the file ends or a read fails before count bytes from head_ are held; the
  // bytes read so far stay available.
  while (tail_ - head_ < count) {
    if (!Fill()) return false;
  }
  return true;
}

StreamEvent SegmentStream::Refuse(std::string reason) {
  reason_ = std::move(reason);
  return StreamEvent::kBadHeader;
}

std::size_t SegmentStream::ReadHeader(bool& failed) {
  failed = false;
  // Positions are kept relative to head_: filling may move the bytes.
  std::size_t rel = 0;
  // base_ + head_ == 0 means both are 0, so comparing from the buffer's start is right; a file
  // shorter than three bytes skips the comparison.
  if (base_ + head_ == 0 && Ensure(3) && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) {
    rel = 3;
  }
  for (;;) {
    while (head_ + rel < tail_) {
      const char c = buffer_[head_ + rel];
      // Once reading has begun, a terminator that is itself a blank or line break, such as a line
      // feed, ends the skip. So a header is recognized only at the start of the current segment,
      // not after further terminators.
      if (!IsWhite(c) || (started_ && c == delimiters_.terminator)) break;
      ++rel;
    }
    // Stops at the first byte not skipped, after more than kMaxSegment blanks, or when no more
    // data comes.
    if (head_ + rel < tail_ || rel > kMaxSegment || !Fill()) break;
  }
  Ensure(rel + 4);
  const char* p = buffer_.get() + head_ + rel;
  // ORing with 0x20 folds I, S and A to lower case, so ISA matches in any case. The fourth byte
  // must not be a letter or digit, so a segment id that merely starts with ISA is not taken for a
  // header.
  if (head_ + rel + 4 > tail_ || (p[0] | 0x20) != 'i' || (p[1] | 0x20) != 's' ||
      (p[2] | 0x20) != 'a' || IsAlnum(p[3])) {
    return kNone;
  }
  Ensure(rel + kHeaderWindow);
  // Taken again because Ensure may have moved the bytes to the buffer's front.
  p = buffer_.get() + head_ + rel;
  const std::string_view view(p, std::min(tail_ - head_ - rel, kHeaderWindow));
  const std::uint64_t at = base_ + head_ + rel;
  // In lenient mode an unusable header is no error: kNone makes Next cut it as an ordinary segment
  // with the delimiters in force.
  auto bad = [&](std::string reason) {
    if (strict_) {
      failed = true;
      reason_ = std::move(reason);
    }
    return kNone;
  };
  const char sep = view[3];
  if (IsWhite(sep)) return bad(AtByte(at) + " has no usable element separator");
  const x12::DetectedDelimiters found = x12::DetectDelimiters(view, 0);
  if (!found.complete) return bad(AtByte(at) + " is cut short");
  const x12::X12Delimiters& d = found.delimiters;
  if (IsAlnum(d.terminator) || d.terminator == ' ' || d.terminator == sep ||
      d.component == d.terminator || d.component == sep) {
    return bad(AtByte(at) + " has no usable segment terminator");
  }
  // The header ends at the first terminator after ISA16.
  std::size_t i = 3;
  // view[3] is the first separator counted, so the 16th is the one before ISA16; in a plain
  // 106-byte header with '*' that is index 103.
  for (int seen = 0; i < view.size(); ++i) {
    if (view[i] == sep && ++seen == 16) break;
  }
  std::size_t q = i + 1;
  while (q < view.size() && IsBreak(view[q]) && view[q] != sep) ++q;
  const std::size_t t = view.find(d.terminator, q + 1);
  if (t == std::string_view::npos) return bad(AtByte(at) + " is cut short");
  // Delimiters change only after every check passed, so a refused header leaves the previous ones
  // in force.
  delimiters_ = d;
  return head_ + rel + t;
}

StreamEvent SegmentStream::Next(StreamSegment& segment) {
  if (error_ != 0) return StreamEvent::kReadError;
  bool failed = false;
  const std::size_t header_end = ReadHeader(failed);
  // ReadHeader may have filled the buffer, so a read error it met is reported first.
  if (error_ != 0) return StreamEvent::kReadError;
  if (failed) return StreamEvent::kBadHeader;
  if (header_end != kNone) {
    started_ = true;
    // The text starts at head_, so blanks, line breaks and a byte-order mark in front of the
    // header belong to it.
    segment.text = std::string_view(buffer_.get() + head_, header_end - head_);
    segment.offset = base_ + head_;
    segment.terminated = true;
    segment.interchange = true;
    head_ = header_end + 1;
    return StreamEvent::kSegment;
  }
  // Reached also for an empty file, which strict mode refuses the same way.
  if (strict_ && !started_) {
    missing_header_ = true;
    return Refuse("it does not begin with an interchange header (ISA)");
  }
  started_ = true;
  segment.interchange = false;
  std::size_t searched = 0;  // bytes from head_ known to hold no terminator
  for (;;) {
    const char* from = buffer_.get() + head_ + searched;
    const auto* t = static_cast<const char*>(
        std::memchr(from, delimiters_.terminator, tail_ - head_ - searched));
    if (t != nullptr) {
      const std::size_t end = static_cast<std::size_t>(t - buffer_.get());
      // head_ stays at the segment's start, so offset() points at it and SkipPastTerminator starts
      // from there.
      if (end - head_ > kMaxSegment) return StreamEvent::kTooLong;
      segment.text = std::string_view(buffer_.get() + head_, end - head_);
      segment.offset = base_ + head_;
      segment.terminated = true;
      head_ = end + 1;
      return StreamEvent::kSegment;
    }
    searched = tail_ - head_;
    // More than kMaxSegment bytes without a terminator ends the search, bounding what is held.
    if (searched > kMaxSegment) return StreamEvent::kTooLong;
    if (!Fill()) break;
  }
  if (error_ != 0) return StreamEvent::kReadError;
  if (head_ == tail_) return StreamEvent::kEnd;
  // Bytes after the last terminator become one unterminated segment; setting head_ to tail_ makes
  // the next call return kEnd.
  segment.text = std::string_view(buffer_.get() + head_, tail_ - head_);
  segment.offset = base_ + head_;
  segment.terminated = false;
  head_ = tail_;
  return StreamEvent::kSegment;
}

StreamEvent SegmentStream::SkipPastTerminator() {
  for (;;) {
    const char* from = buffer_.get() + head_;
    const auto* t =
        static_cast<const char*>(std::memchr(from, delimiters_.terminator, tail_ - head_));
    if (t != nullptr) {
      head_ = static_cast<std::size_t>(t - buffer_.get()) + 1;
      // Here kSegment means a terminator was found and reading can go on, not that a segment was
      // handed out.
      return StreamEvent::kSegment;
    }
    // Bytes without a terminator are dropped before each Fill, so skipping any amount of data
    // never fills the buffer.
    head_ = tail_;
    if (!Fill()) return error_ != 0 ? StreamEvent::kReadError : StreamEvent::kEnd;
  }
}

}  // namespace ardentix::utilities
