/*
 * Masks the identifying parts of one X12 segment in place, keeping the length and character class
 * of every byte. The sorted table of rows (one per segment identifier) is unfolded at compile time
 * into per-element rules and a packed numeric key per row. RowIndex finds a row by binary search
 * on those keys, and PositionAt reads an element's rule from the unfolded form.
 * AppendMaskedSegment copies the segment into the output buffer, walks its elements and hands each
 * masked span to the character, date or dates-inside mask. The InterchangeQualifiers it receives
 * carry state from an ISA segment to the segments after it.
 */
#include "utilities/deid_mask.h"

#include <algorithm>

#include "common/text.h"

namespace ardentix::utilities {

namespace {

constexpr MaskKind C = MaskKind::kCharacters;
constexpr MaskKind D = MaskKind::kDate;

// Element and component are stored in one byte each; the table's numbers fit easily.
constexpr MaskPosition P(int element, MaskKind kind = C, int component = 0) {
  return MaskPosition{static_cast<std::uint8_t>(element), static_cast<std::uint8_t>(component),
                      kind};
}

// A row that masks every element from the first on with one kind (or, when component is nonzero,
// only that component of each); it lists no single positions.
constexpr MaskRow Every(std::string_view segment, MaskKind kind, int component,
                        std::string_view holds) {
  return MaskRow{segment, kind, static_cast<std::uint8_t>(component), 1, {}, holds};
}

// A row that masks only the listed positions; unused slots of the array stay zero, and element 0
// ends the list.
constexpr MaskRow Some(std::string_view segment, std::array<MaskPosition, 8> positions,
                       std::string_view holds) {
  return MaskRow{segment, MaskKind::kKeep, 0, 1, positions, holds};
}

// Sorted by segment identifier (checked by the tests).
constexpr MaskRow kTable[] = {
    Some("AK4", {P(4)}, "a copy of the data element in error"),
    Some("BHT", {P(3), P(4, D)}, "the originator's reference, the date the set was made"),
    Some("BPR", {P(7), P(9), P(10), P(11), P(13), P(15), P(16, D)},
         "bank routing and account numbers, the originating company and its division, "
         "the payment date"),
    Some("CLM", {P(1)}, "the patient control number"),
    Some("CLP", {P(1), P(7)}, "the patient control number, the payer's claim control number"),
    Some("CTX", {P(1, C, 2)}, "the reference of the segment in error (a patient control number)"),
    Some("DMG", {P(2, D)}, "the date of birth"),
    Some("DTM", {P(2, D), P(6, D)}, "dates and date ranges"),
    Some("DTP", {P(3, D)}, "dates and date ranges"),
    Some("EB", {P(5)}, "the plan's description"),
    Some("GS", {P(2, MaskKind::kIfSenderSsn), P(3, MaskKind::kIfReceiverSsn)},
         "sender and receiver codes that are social security numbers (qualifier 34)"),
    Some("HCP", {P(4)}, "the repricing organisation"),
    Every("HI", MaskKind::kDatesInside, 0, "the dates of occurrence codes and spans"),
    Some("IK4", {P(4)}, "a copy of the data element in error"),
    Some("INS", {P(12, D)}, "the member's date of death"),
    Some("ISA", {P(6, MaskKind::kIfSenderSsn), P(8, MaskKind::kIfReceiverSsn)},
         "sender and receiver identifiers that are social security numbers (qualifier 34)"),
    Some("K3", {P(1)}, "free text"),
    Some("MIT", {P(2)}, "the message title"),
    Some("MSG", {P(1)}, "free text"),
    MaskRow{"N1", C, 0, 4, {P(2)}, "a name, its identification code and what follows it"},
    Every("N2", C, 0, "additional names"),
    Every("N3", C, 0, "address lines"),
    Every("N4", C, 0, "city, state, postal code and the rest of the location"),
    Some("NM1", {P(3), P(4), P(5), P(7), P(9), P(12)},
         "last or organisation name, first and middle name, suffix, identification code"),
    Some("NTE", {P(2)}, "free text"),
    Some("PAT", {P(6, D), P(8)}, "the date of death, the patient's weight"),
    Some("PER", {P(2), P(4), P(6), P(8)}, "contact name and communication numbers"),
    Some("PLB",
         {P(1), P(2, D), P(3, C, 2), P(5, C, 2), P(7, C, 2), P(9, C, 2), P(11, C, 2), P(13, C, 2)},
         "the provider, the fiscal period date, the references of the adjustments"),
    Some("PWK", {P(6)}, "the attachment control number"),
    Some("RDM", {P(2), P(3)}, "contact name and communication number"),
    Some("REF", {P(2), P(3)}, "reference identification and its description"),
    Some("SBR", {P(3), P(4)}, "group or policy number, group or plan name"),
    Some("STC", {P(2, D), P(12)}, "the status date, free text"),
    Some("SVD", {P(1)}, "the other payer's identifier"),
    Some("TRN", {P(2), P(3), P(4)}, "trace number, the originating company and its division"),
    Some("TS3", {P(1), P(3, D)}, "the provider, the fiscal period date"),
};

// The position rule of element `element` of a row, as the table says.
constexpr MaskPosition PositionIn(const MaskRow& row, int element) {
  // The clamp only shapes the returned byte; the comparisons below use the full int, so an element
  // above 255 matches no listed position.
  const auto e = static_cast<std::uint8_t>(element < 255 ? element : 255);
  for (const MaskPosition& p : row.positions) {
    // Listed positions are tried first. N1 masks element 2 by position and elements 4 onward by
    // every_from = 4, so its element 3 is copied as it stands.
    if (p.element == 0) break;
    if (p.element == element) return p;
  }
  if (row.every != MaskKind::kKeep && element >= row.every_from) {
    return MaskPosition{e, row.every_component, row.every};
  }
  return MaskPosition{e, 0, MaskKind::kKeep};
}

// The table unfolded for the masking loop: the rule of each element up to
// kDenseElements, and the last element any rule touches.
constexpr int kDenseElements = 31;
// at[0] stays unused, because element numbers start at 1.
struct DenseRow {
  std::array<MaskPosition, kDenseElements + 1> at{};
  int last = 0;
};
// For every row this stores the rules of elements 1 to 31, and last is the highest element among
// them that masks. A row with an every rule gets last = 1 << 30, so the masking loop runs to the
// segment's end. For BHT last is 4, so elements 5 onward of a BHT are copied without being
// examined.
constexpr auto kDense = [] {
  std::array<DenseRow, std::size(kTable)> dense{};
  for (std::size_t i = 0; i < std::size(kTable); ++i) {
    for (int e = 1; e <= kDenseElements; ++e) {
      dense[i].at[e] = PositionIn(kTable[i], e);
      if (dense[i].at[e].kind != MaskKind::kKeep) dense[i].last = e;
    }
    if (kTable[i].every != MaskKind::kKeep) dense[i].last = 1 << 30;
  }
  return dense;
}();

// Identifiers of up to three characters as one number, in the order of
// their texts.
constexpr std::uint32_t Key(std::string_view id) {
  // Packs three bytes, high to low, and pads a short identifier with zero bytes. A zero sorts
  // below any character, so comparing keys matches comparing texts: "N1" is 0x4E3100, which sorts
  // below "N2" (0x4E3200) and "NM1" (0x4E4D31).
  std::uint32_t key = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    key = (key << 8) | (i < id.size() ? static_cast<unsigned char>(id[i]) : 0u);
  }
  return key;
}
// The keys are in table order, which is sorted only because kTable is sorted by text; lower_bound
// in RowIndex relies on this.
constexpr auto kKeys = [] {
  std::array<std::uint32_t, std::size(kTable)> keys{};
  for (std::size_t i = 0; i < std::size(kTable); ++i) keys[i] = Key(kTable[i].segment);
  return keys;
}();

// The row index of an identifier (trimmed), or -1.
int RowIndex(std::string_view id) {
  // The caller trims the identifier; more than three characters can name no row. Upper-casing
  // before building the key lets "nm1" find NM1.
  if (id.empty() || id.size() > 3) return -1;
  char upper[3] = {0, 0, 0};
  for (std::size_t i = 0; i < id.size(); ++i) upper[i] = ToUpperAscii(id[i]);
  const std::uint32_t key = Key(std::string_view(upper, id.size()));
  const auto* it = std::lower_bound(kKeys.begin(), kKeys.end(), key);
  // lower_bound gives the first key not below the sought one; only an exact match is a row.
  return it != kKeys.end() && *it == key ? static_cast<int>(it - kKeys.begin()) : -1;
}

// element must be 1 or more. Elements up to 31 come from the unfolded table, and later ones are
// worked out from the row on each call.
MaskPosition PositionAt(int row, int element) {
  return element <= kDenseElements ? kDense[static_cast<std::size_t>(row)].at[element]
                                   : PositionIn(kTable[row], element);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// One lookup per byte: digits map to '0', A-Z to 'X' and a-z to 'x'. Every other byte, including
// those above 127, maps to itself, so separators and blanks survive.
constexpr auto kCharMask = [] {
  std::array<char, 256> map{};
  for (int c = 0; c < 256; ++c) {
    char m = static_cast<char>(c);
    if (c >= '0' && c <= '9') m = '0';
    if (c >= 'A' && c <= 'Z') m = 'X';
    if (c >= 'a' && c <= 'z') m = 'x';
    map[static_cast<std::size_t>(c)] = m;
  }
  return map;
}();

// The masks work in place: every one keeps the length.
void CharactersInPlace(char* p, char* end) {
  for (; p < end; ++p) *p = kCharMask[static_cast<unsigned char>(*p)];
}

// Calls other(c) for every byte that is not a digit and run(begin, end) for
// every run of digits.
template <typename Other, typename Run>
void WalkDigits(char* p, char* end, Other other, Run run) {
  // Non-digit bytes go to other by reference, so other may rewrite them. A digit run is always
  // taken whole, from its first digit to the first non-digit.
  while (p < end) {
    if (!IsDigit(*p)) {
      other(*p++);
      continue;
    }
    char* run_end = p;
    while (run_end < end && IsDigit(*run_end)) ++run_end;
    run(p, run_end);
    p = run_end;
  }
}

void DateInPlace(char* p, char* end) {
  // Non-digit bytes are masked as characters; digit runs are treated by their length, as below.
  WalkDigits(
      p, end, [](char& c) { c = kCharMask[static_cast<unsigned char>(c)]; },
      [](char* run, char* run_end) {
        // The year stays; month and day become 01; what follows (a time)
        // becomes zeros. Four digits alone (a year) stay; runs of other
        // lengths are not dates and become zeros.
        const auto n = static_cast<std::size_t>(run_end - run);
        // The year part is 4 digits for runs of 8 or more, 2 for runs of 6, and 4 for a run of
        // exactly 4 (which therefore stays). Any other length keeps nothing. After the year come
        // 0, 1, 0, 1 and then zeros: "202301151030" becomes "202301010000", and "123" becomes
        // "000".
        const std::size_t year = n >= 8 ? 4 : n == 6 ? 2 : n == 4 ? 4 : 0;
        for (std::size_t k = year; k < n; ++k) {
          run[k] = year > 0 && (k == year + 1 || k == year + 3) ? '1' : '0';
        }
      });
}

// Expects eight digits and reads the month from positions 4-5 and the day from 6-7. "12500000" has
// month 00, so it is not a date.
bool ReadsAsDate(const char* digits) {
  const int month = (digits[4] - '0') * 10 + (digits[5] - '0');
  const int day = (digits[6] - '0') * 10 + (digits[7] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void DatesInsideInPlace(char* p, char* end) {
  // Unlike DateInPlace, this leaves non-digits alone (the empty lambda). Only runs of exactly
  // eight digits that read as a date reach the date mask, so "J0100" stays.
  WalkDigits(
      p, end, [](char&) {},
      [](char* run, char* run_end) {
        if (run_end - run == 8 && ReadsAsDate(run)) DateInPlace(run, run_end);
      });
}

// kCharacters takes the default branch. Resolve has already turned the SSN kinds into kCharacters
// or kKeep, and the caller skips kKeep.
void MaskInPlace(char* p, char* end, MaskKind kind) {
  switch (kind) {
    case MaskKind::kDate:
      DateInPlace(p, end);
      break;
    case MaskKind::kDatesInside:
      DatesInsideInPlace(p, end);
      break;
    default:
      CharactersInPlace(p, end);
      break;
  }
}

// Resolves the kinds that depend on the interchange.
MaskKind Resolve(MaskKind kind, const InterchangeQualifiers& q) {
  switch (kind) {
    case MaskKind::kIfSenderSsn:
      return q.sender_ssn ? MaskKind::kCharacters : MaskKind::kKeep;
    case MaskKind::kIfReceiverSsn:
      return q.receiver_ssn ? MaskKind::kCharacters : MaskKind::kKeep;
    default:
      return kind;
  }
}

// Blanks around the qualifier are ignored.
bool IsSsnQualifier(std::string_view value) { return TrimBlanks(value) == "34"; }

// Masks a copy, so the viewed input is never written.
std::string Masked(std::string_view text, void (*mask)(char*, char*)) {
  std::string out(text);
  mask(out.data(), out.data() + out.size());
  return out;
}

}  // namespace

std::span<const MaskRow> MaskTable() { return kTable; }

const MaskRow* FindMaskRow(std::string_view segment_id) {
  const int row = RowIndex(TrimWhitespace(segment_id));
  return row < 0 ? nullptr : &kTable[row];
}

// An unknown identifier or an element below 1 gives the default position: kKeep, element 0.
MaskPosition MaskAt(std::string_view segment_id, int element) {
  const int row = RowIndex(TrimWhitespace(segment_id));
  if (row < 0 || element < 1) return MaskPosition{};
  return PositionAt(row, element);
}

std::string MaskCharacters(std::string_view text) { return Masked(text, CharactersInPlace); }
std::string MaskDate(std::string_view text) { return Masked(text, DateInPlace); }
std::string MaskDatesInside(std::string_view text) { return Masked(text, DatesInsideInPlace); }

std::string_view SegmentIdentifier(std::string_view text, char separator) {
  // Reads only up to the first separator; a text without one is all identifier.
  std::size_t end = 0;
  while (end < text.size() && text[end] != separator) ++end;
  std::string_view id = text.substr(0, end);
  // The byte-order mark is dropped only at the very front, before white space is trimmed.
  if (id.starts_with("\xEF\xBB\xBF")) id.remove_prefix(3);
  while (!id.empty() && IsWhite(id.front())) id.remove_prefix(1);
  while (!id.empty() && IsWhite(id.back())) id.remove_suffix(1);
  return id;
}

bool IsSegmentIdentifier(std::string_view id) {
  // Letters are ASCII only.
  if (id.size() < 2 || id.size() > 3) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(id[0])) return false;
  return std::all_of(id.begin() + 1, id.end(), [&](char c) { return letter(c) || IsDigit(c); });
}

void AppendMaskedSegment(std::string_view text, std::string_view id,
                         const x12::X12Delimiters& delimiters, InterchangeQualifiers& qualifiers,
                         std::string& out) {
  // The segment is appended first and then masked inside out, starting at base; bytes already in
  // out are not touched.
  const std::size_t base = out.size();
  out.append(text);
  const int row = RowIndex(id);
  // Segments without a row stay as copied.
  if (row < 0) return;
  const char sep = delimiters.element;
  char* const begin = out.data() + base;
  char* const end = begin + text.size();
  char* p = begin;
  while (p < end && *p != sep) ++p;
  // With no separator there are no elements, so "NM1" is copied as it stands.
  if (p == end) return;
  // The header sets the qualifiers before its own elements are masked, so ISA06 and ISA08 follow
  // this same header's ISA05 and ISA07. The values then hold for later segments until the next
  // ISA. As the tests confirm, pieces 6 and 8 are ISA05 and ISA07.
  if (kTable[row].segment == "ISA") {
    qualifiers.sender_ssn = IsSsnQualifier(Piece(text, sep, 6));
    qualifiers.receiver_ssn = IsSsnQualifier(Piece(text, sep, 8));
  }
  const int last = kDense[static_cast<std::size_t>(row)].last;
  // p is at the separator in front of `element`.
  for (int element = 1; p < end && element <= last; ++element) {
    // value is the first byte of the element. After the scan, p rests on the next separator or the
    // end, ready for the next pass.
    char* const value = ++p;
    while (p < end && *p != sep) ++p;
    const MaskPosition at = PositionAt(row, element);
    const MaskKind kind = Resolve(at.kind, qualifiers);
    // An empty element has nothing to mask.
    if (kind == MaskKind::kKeep || value == p) continue;
    if (at.component == 0) {
      MaskInPlace(value, p, kind);
      continue;
    }
    // Only one component: the others and their separators stay.
    char* c = value;
    // Steps over component separators to the wanted component. For CTX component 2 of
    // "CLM01:PATACCT1001", c moves past the colon to "PATACCT1001".
    for (int component = 1; component < at.component && c < p; ++component) {
      while (c < p && *c != delimiters.component) ++c;
      if (c < p) ++c;
    }
    // An element with fewer components than asked, such as "ABC" or "ABC:" for component 2, is
    // left unchanged.
    if (c >= p && at.component > 1) continue;
    char* c_end = c;
    while (c_end < p && *c_end != delimiters.component) ++c_end;
    // Only this component changes; the other components and their separators stay.
    MaskInPlace(c, c_end, kind);
  }
}

std::string MaskSegment(std::string_view text, const x12::X12Delimiters& delimiters,
                        InterchangeQualifiers* qualifiers) {
  // Without caller qualifiers, a local pair (both false) is used. An ISA given here still masks
  // itself, but nothing carries to later calls, so a GS masked alone keeps its codes.
  InterchangeQualifiers local;
  std::string out;
  AppendMaskedSegment(text, SegmentIdentifier(text, delimiters.element), delimiters,
                      qualifiers != nullptr ? *qualifiers : local, out);
  return out;
}

}  // namespace ardentix::utilities
