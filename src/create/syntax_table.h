// The segments an 837 (4010 or 5010) may hold, with the most elements each
// may carry and the longest value each simple element may have (the larger
// of the two versions' limits). A length of 0 marks a composite; a segment
// whose lengths are not listed has only its element count checked.
#ifndef ARDENTIX_CREATE_SYNTAX_TABLE_H_
#define ARDENTIX_CREATE_SYNTAX_TABLE_H_

#include <cstdint>
#include <span>
#include <string_view>

namespace ardentix::create {

struct SegmentSyntax {
  std::string_view id;
  std::uint8_t elements;                   // most elements
  std::span<const std::uint16_t> lengths;  // per element from 1; may be shorter
};

// A segment id of up to four characters as one number (0 for a longer id),
// so that ids are told apart with one integer compare.
constexpr std::uint32_t IdKey(std::string_view id) {
  if (id.size() > 4) return 0;
  std::uint32_t key = 0;
  for (char c : id) key = (key << 8) | static_cast<unsigned char>(c);
  return key;
}

// nullptr for an id the 837 does not use.
const SegmentSyntax* FindSegmentSyntax(std::string_view id);
const SegmentSyntax* FindSegmentSyntax(std::uint32_t key);
std::span<const SegmentSyntax> SegmentSyntaxTable();

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_SYNTAX_TABLE_H_
