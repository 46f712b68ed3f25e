// Text eight bytes at a step: a 64-bit word read from eight bytes of text,
// and masks that mark the bytes of such a word that are a given byte or
// below a given value. A mark is the high bit of its byte, and the marks are
// exact (no byte is marked because of its neighbour), so they can be
// counted, walked and used to replace bytes. Words are read and written in
// the machine's order; First and the walks of the marks count from the
// word's lowest byte, the first byte of the text on the little-endian
// machines the program is built for.
#ifndef ARDENTIX_COMMON_BYTE_WORDS_H_
#define ARDENTIX_COMMON_BYTE_WORDS_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace ardentix::byte_words {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
inline constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;

inline std::uint64_t Load(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}
inline void Store(char* at, std::uint64_t word) { std::memcpy(at, &word, 8); }

// The bytes of `word` equal to `byte`.
inline std::uint64_t Equal(std::uint64_t word, unsigned char byte) {
  const std::uint64_t x = word ^ (kOnes * byte);  // zero where `byte` stands
  return ~(((x & kLow7) + kLow7) | x | kLow7);
}

// The bytes of `word` below `limit` (1 to 128).
inline std::uint64_t Below(std::uint64_t word, unsigned char limit) {
  return ~(((word & kLow7) + kOnes * (128u - limit)) | word) & kHighs;
}

// The place in the word (0 to 7) of the first byte marked; `marks` is not 0.
inline unsigned First(std::uint64_t marks) {
  return static_cast<unsigned>(std::countr_zero(marks)) >> 3;
}

// `word` with every marked byte replaced by `byte`.
inline std::uint64_t Replace(std::uint64_t word, std::uint64_t marks, unsigned char byte) {
  const std::uint64_t whole = (marks >> 7) * 0xFF;  // every bit of a marked byte
  return (word & ~whole) | ((kOnes * byte) & whole);
}

}  // namespace ardentix::byte_words

#endif  // ARDENTIX_COMMON_BYTE_WORDS_H_
