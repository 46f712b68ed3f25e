// Text many bytes at a step.
//
// Sixty-four bytes at a step: EqualBits64 and BelowBits64 give a bit per
// byte of 64 readable bytes (bit k for byte k), with SSE2 where the machine
// has it; EqualBits16 the same for 16 bytes.
//
// Eight bytes at a step: a 64-bit word read from eight bytes of text,
// and masks that mark the bytes of such a word that are a given byte or
// below a given value. A mark is the high bit of its byte, and the marks are
// exact (no byte is marked because of its neighbour), so they can be
// counted, walked and used to replace bytes. Words are read and written in
// the machine's order; First and the walks of the marks count from the
// word's lowest byte, the first byte of the text on the little-endian
// machines the program is built for.
#ifndef ARDENTIX_COMMON_BYTE_WORDS_H_
#define ARDENTIX_COMMON_BYTE_WORDS_H_

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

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

// The last one to seven bytes of `text`, from `at`, read as one word of the
// string's own room: true when the room holds eight bytes there (a short
// string's always does, its room being inside the string). The word's
// bytes past the text are not the text's: cut its marks with FirstBytes.
inline bool LoadInRoom(const std::string& text, std::size_t at, std::uint64_t& word) {
  if (at + 8 > text.capacity() + 1) return false;  // the room includes the closing null
  word = Load(text.data() + at);
  return true;
}

// The bits of the first `n` bytes of a word (0 to 7).
inline std::uint64_t FirstBytes(std::size_t n) { return (std::uint64_t{1} << (8 * n)) - 1; }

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

// Bit k set when byte k of the 64 bytes at `at` is `byte`.
inline std::uint64_t EqualBits64(const char* at, char byte) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i wanted = _mm_set1_epi8(byte);
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
    bits |= static_cast<std::uint64_t>(
                static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, wanted))))
            << (16 * k);
  }
#else
  for (unsigned i = 0; i < 64; ++i) bits |= static_cast<std::uint64_t>(at[i] == byte) << i;
#endif
  return bits;
}

// Bit k set when byte k of the 16 bytes at `at` is `byte`: for short texts,
// a step of one compare.
inline std::uint32_t EqualBits16(const char* at, char byte) {
#if defined(__SSE2__)
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  return static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(byte))));
#else
  std::uint32_t bits = 0;
  for (unsigned i = 0; i < 16; ++i) bits |= static_cast<std::uint32_t>(at[i] == byte) << i;
  return bits;
#endif
}

// Bit k set when byte k of the 64 bytes at `at` is below `limit` (1 to 255).
inline std::uint64_t BelowBits64(const char* at, unsigned char limit) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i top = _mm_set1_epi8(static_cast<char>(limit - 1));
#pragma GCC unroll 4
  for (int k = 0; k < 4; ++k) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
    bits |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(x, top), x))))
            << (16 * k);
  }
#else
  for (unsigned i = 0; i < 64; ++i) {
    bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(at[i]) < limit) << i;
  }
#endif
  return bits;
}

}  // namespace ardentix::byte_words

#endif  // ARDENTIX_COMMON_BYTE_WORDS_H_
