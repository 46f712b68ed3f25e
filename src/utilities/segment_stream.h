// An X12 file read one segment at a time, for the tools that must work on
// files of any size (the de-identifier and the file information).
//
// The stream reads through 64 KiB reads into one buffer and holds at most
// one segment: a segment longer than kMaxSegment bytes (a missing or
// misdetected terminator) is reported as kTooLong, never gathered further.
// Offsets are 64-bit file offsets.
//
// Delimiters are read again at every interchange header: at the start of
// each segment (after blanks, tabs and line breaks, and at the start of the
// file a UTF-8 byte-order mark) the stream looks for "ISA" in any letter
// case followed by a byte that is not a letter or digit. The header's
// delimiters are those of x12::DetectDelimiters (element separator = the
// byte after "ISA", ISA16 found by counting separators, the terminator the
// byte after it), and the header segment ends at that terminator. So a
// file whose interchanges use different delimiters is cut right.
//
// Two modes:
//   - strict (the de-identifier): the file must begin with an interchange
//     header, and every header's delimiters must be usable (an element
//     separator that is not a letter, digit, blank or line break; a
//     terminator that is not a letter, digit or blank; three different
//     delimiters). Otherwise Next() returns kBadHeader with the reason.
//   - lenient (the file information): a file without a header at its start
//     is cut with the delimiters given to the constructor, and a header with
//     unusable delimiters is taken as an ordinary segment.
#ifndef ARDENTIX_UTILITIES_SEGMENT_STREAM_H_
#define ARDENTIX_UTILITIES_SEGMENT_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "x12/segment_list.h"

namespace ardentix::utilities {

struct StreamSegment {
  // From the byte after the previous terminator up to (not including) the
  // segment's own terminator: leading line breaks belong to the segment.
  // Valid until the next call of Next().
  std::string_view text;
  std::uint64_t offset = 0;  // file offset of text's first byte
  bool terminated = true;    // false for the bytes after the last terminator
  bool interchange = false;  // an interchange header whose delimiters were just read
};

enum class StreamEvent {
  kSegment,    // `segment` holds the next segment
  kEnd,        // no bytes left
  kTooLong,    // no terminator within kMaxSegment bytes from `offset()`
  kBadHeader,  // strict mode: see reason()
  kReadError,  // see error()
};

class SegmentStream {
 public:
  static constexpr std::size_t kReadSize = 64 * 1024;
  static constexpr std::size_t kMaxSegment = 1024 * 1024;
  // Bytes looked at for one interchange header (wrapped headers included).
  static constexpr std::size_t kHeaderWindow = 4096;

  // Reads from the open file `fd` (not closed here) from its start.
  SegmentStream(int fd, bool strict, const x12::X12Delimiters& initial = {});
  SegmentStream(const SegmentStream&) = delete;
  SegmentStream& operator=(const SegmentStream&) = delete;

  StreamEvent Next(StreamSegment& segment);
  // After kTooLong: drops the bytes up to and including the next terminator
  // so that reading can go on. Returns kSegment when it found one, kEnd at
  // the end of the file, kReadError after a failed read.
  StreamEvent SkipPastTerminator();

  const x12::X12Delimiters& delimiters() const { return delimiters_; }
  // File offset of the first byte not yet handed out.
  std::uint64_t offset() const { return base_ + head_; }
  const std::string& reason() const { return reason_; }
  // After kBadHeader: true when the file does not begin with an interchange
  // header at all (rather than with an unusable one).
  bool missing_header() const { return missing_header_; }
  int error() const { return error_; }

 private:
  // Reads more bytes; false at the end of the file or after a failure.
  bool Fill();
  // Makes at least `count` bytes from head_ available when the file has them.
  bool Ensure(std::size_t count);
  // Looks for an interchange header at the start of the segment at head_.
  // Returns the header's end (the position of its terminator) or npos.
  std::size_t ReadHeader(bool& failed);
  StreamEvent Refuse(std::string reason);

  int fd_;
  bool strict_;
  x12::X12Delimiters delimiters_;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t head_ = 0;    // first byte of the next segment
  std::size_t tail_ = 0;    // end of the bytes read
  std::uint64_t base_ = 0;  // file offset of buffer_[0]
  bool eof_ = false;
  bool started_ = false;
  bool missing_header_ = false;
  int error_ = 0;
  std::string reason_;
};

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_SEGMENT_STREAM_H_
