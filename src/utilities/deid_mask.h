// What the de-identifier masks in a segment, and how.
//
// The masking table names, per segment identifier, the elements (or the
// components of an element) that carry what identifies a person: names,
// identification numbers, addresses, contact numbers, dates of a person or
// an encounter, account and control numbers, free text. Everything else of
// a segment is copied as it stands.
//
// Masking keeps the length and the character class of every byte, so a
// masked file keeps its structure and its interchange header its 106 bytes:
//   - characters: a digit becomes "0", a capital letter "X", a small letter
//     "x"; every other byte (blanks, punctuation, separators, bytes above
//     127) stays;
//   - dates (every date of a transaction set; the dates of the interchange
//     and group headers stay): every run of eight or more digits keeps its first four (the
//     year) and becomes CCYY0101 followed by zeros (times become 0000), a
//     run of six digits keeps its first two and becomes YY0101, four digits
//     alone (a year) stay, other runs become zeros; letters are masked as
//     characters; so "20220115-20220120" becomes "20220101-20220101" and
//     stays a valid date range.
//
// Segment identifiers are the first piece of the segment with blanks, tabs
// and line breaks around it removed, compared without regard to letter
// case, so a file written in small letters is masked the same way.
#ifndef ARDENTIX_UTILITIES_DEID_MASK_H_
#define ARDENTIX_UTILITIES_DEID_MASK_H_

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "x12/segment_list.h"

namespace ardentix::utilities {

enum class MaskKind : std::uint8_t {
  kKeep,
  kCharacters,
  kDate,
  // Dates inside a composite: runs of eight digits that read as a date
  // (month 01 to 12, day 01 to 31) are masked as dates, alone or in a
  // range; the rest stays. Independent of the component separator, so a
  // composite written with another separator than the header's is masked
  // as well.
  kDatesInside,
  // Characters, when the interchange's sender (ISA05) or receiver (ISA07)
  // qualifier is "34" (a social security number).
  kIfSenderSsn,
  kIfReceiverSsn,
};

struct MaskPosition {
  std::uint8_t element = 0;    // X12 numbering: 1 is the first data element
  std::uint8_t component = 0;  // 0: the whole element
  MaskKind kind = MaskKind::kKeep;
};

struct MaskRow {
  std::string_view segment;
  // How every element from `every_from` on (or its component
  // `every_component`) is masked; kKeep: only the positions below.
  MaskKind every = MaskKind::kKeep;
  std::uint8_t every_component = 0;
  std::uint8_t every_from = 1;
  std::array<MaskPosition, 8> positions{};  // element 0 ends the list
  std::string_view holds;                   // what the masked elements hold
};

// The table, sorted by segment identifier.
std::span<const MaskRow> MaskTable();
// The row of a segment identifier (trimmed, any letter case); nullptr when
// the segment is copied unchanged.
const MaskRow* FindMaskRow(std::string_view segment_id);
// How element `element` of a segment is masked, or component `component`
// of it when only a component is (component 0: the whole element).
MaskPosition MaskAt(std::string_view segment_id, int element);

// The character mask.
std::string MaskCharacters(std::string_view text);
// The date mask.
std::string MaskDate(std::string_view text);
// The mask of dates inside a composite.
std::string MaskDatesInside(std::string_view text);

// The sender and receiver qualifiers of the interchange a segment belongs
// to, read from its header.
struct InterchangeQualifiers {
  bool sender_ssn = false;    // ISA05 is "34"
  bool receiver_ssn = false;  // ISA07 is "34"
};

// Appends the masked form of one segment (its text without terminator,
// `id` its SegmentIdentifier) to `out`. Pieces are joined with the element
// separator exactly as they stood; line breaks in front of the identifier
// are kept. An interchange header first sets `qualifiers` for itself and
// the segments after it.
void AppendMaskedSegment(std::string_view text, std::string_view id,
                         const x12::X12Delimiters& delimiters, InterchangeQualifiers& qualifiers,
                         std::string& out);
// The same as a text (tests and single segments).
std::string MaskSegment(std::string_view text, const x12::X12Delimiters& delimiters,
                        InterchangeQualifiers* qualifiers = nullptr);

// The identifier of a segment text: its first piece without a byte-order
// mark in front and blanks, tabs and line breaks around it.
std::string_view SegmentIdentifier(std::string_view text, char separator);
// True for an identifier of two or three letters and digits beginning with
// a letter.
bool IsSegmentIdentifier(std::string_view id);

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_DEID_MASK_H_
