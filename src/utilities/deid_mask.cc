#include "utilities/deid_mask.h"

#include <algorithm>

#include "common/text.h"

namespace ardentix::utilities {

namespace {

constexpr MaskKind C = MaskKind::kCharacters;
constexpr MaskKind D = MaskKind::kDate;

constexpr MaskPosition P(int element, MaskKind kind = C, int component = 0) {
  return MaskPosition{static_cast<std::uint8_t>(element), static_cast<std::uint8_t>(component),
                      kind};
}

constexpr MaskRow Every(std::string_view segment, MaskKind kind, int component,
                        std::string_view holds) {
  return MaskRow{segment, kind, static_cast<std::uint8_t>(component), 1, {}, holds};
}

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

// The identifier in capitals, or empty text when it is longer than any
// identifier of the table.
std::string_view UpperId(std::string_view id, char (&buffer)[4]) {
  if (id.size() > 3) return {};
  for (std::size_t i = 0; i < id.size(); ++i) buffer[i] = ToUpperAscii(id[i]);
  return std::string_view(buffer, id.size());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

char MaskChar(char c) {
  if (IsDigit(c)) return '0';
  if (c >= 'A' && c <= 'Z') return 'X';
  if (c >= 'a' && c <= 'z') return 'x';
  return c;
}

void AppendCharacters(std::string_view text, std::string& out) {
  for (const char c : text) out.push_back(MaskChar(c));
}

void AppendDate(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!IsDigit(text[i])) {
      out.push_back(MaskChar(text[i]));
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    const std::size_t run = end - i;
    // The year stays; month and day become 01; what follows (a time)
    // becomes zeros. Four digits alone (a year) stay; runs of other
    // lengths are not dates and become zeros.
    const std::size_t year = run >= 8 ? 4 : run == 6 ? 2 : run == 4 ? 4 : 0;
    out.append(text.substr(i, year));
    for (std::size_t k = year; k < run; ++k) {
      out.push_back(year > 0 && (k == year + 1 || k == year + 3) ? '1' : '0');
    }
    i = end;
  }
}

bool ReadsAsDate(std::string_view digits) {
  const int month = (digits[4] - '0') * 10 + (digits[5] - '0');
  const int day = (digits[6] - '0') * 10 + (digits[7] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void AppendDatesInside(std::string_view text, std::string& out) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    if (end == i) {
      out.push_back(text[i++]);
      continue;
    }
    const std::string_view run = text.substr(i, end - i);
    if (run.size() == 8 && ReadsAsDate(run)) {
      AppendDate(run, out);
    } else {
      out.append(run);
    }
    i = end;
  }
}

void AppendMasked(std::string_view value, MaskKind kind, std::string& out) {
  if (kind == MaskKind::kDate) {
    AppendDate(value, out);
  } else if (kind == MaskKind::kDatesInside) {
    AppendDatesInside(value, out);
  } else {
    AppendCharacters(value, out);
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

MaskPosition PositionIn(const MaskRow& row, int element) {
  for (const MaskPosition& p : row.positions) {
    if (p.element == 0) break;
    if (p.element == element) return p;
  }
  if (row.every != MaskKind::kKeep && element >= row.every_from) {
    return MaskPosition{static_cast<std::uint8_t>(std::min(element, 255)), row.every_component,
                        row.every};
  }
  return MaskPosition{static_cast<std::uint8_t>(std::min(element, 255)), 0, MaskKind::kKeep};
}

bool IsSsnQualifier(std::string_view value) { return TrimBlanks(value) == "34"; }

}  // namespace

std::span<const MaskRow> MaskTable() { return kTable; }

const MaskRow* FindMaskRow(std::string_view segment_id) {
  char buffer[4];
  const std::string_view id = UpperId(TrimWhitespace(segment_id), buffer);
  if (id.empty()) return nullptr;
  const auto* it =
      std::lower_bound(std::begin(kTable), std::end(kTable), id,
                       [](const MaskRow& row, std::string_view key) { return row.segment < key; });
  return it != std::end(kTable) && it->segment == id ? it : nullptr;
}

MaskPosition MaskAt(std::string_view segment_id, int element) {
  const MaskRow* row = FindMaskRow(segment_id);
  if (row == nullptr || element < 1) return MaskPosition{};
  return PositionIn(*row, element);
}

std::string MaskCharacters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendCharacters(text, out);
  return out;
}

std::string MaskDatesInside(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendDatesInside(text, out);
  return out;
}

std::string MaskDate(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendDate(text, out);
  return out;
}

std::string_view SegmentIdentifier(std::string_view text, char separator) {
  const std::size_t end = text.find(separator);
  std::string_view id = text.substr(0, end);
  if (id.starts_with("\xEF\xBB\xBF")) id.remove_prefix(3);
  while (!id.empty() && IsWhite(id.front())) id.remove_prefix(1);
  while (!id.empty() && IsWhite(id.back())) id.remove_suffix(1);
  return id;
}

bool IsSegmentIdentifier(std::string_view id) {
  if (id.size() < 2 || id.size() > 3) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(id[0])) return false;
  return std::all_of(id.begin() + 1, id.end(), [&](char c) { return letter(c) || IsDigit(c); });
}

void AppendMaskedSegment(std::string_view text, const x12::X12Delimiters& delimiters,
                         InterchangeQualifiers& qualifiers, std::string& out) {
  const char sep = delimiters.element;
  const std::size_t first = text.find(sep);
  const std::string_view id = SegmentIdentifier(text, sep);
  const MaskRow* row = first == std::string_view::npos ? nullptr : FindMaskRow(id);
  if (row == nullptr) {
    out.append(text);
    return;
  }
  if (row->segment == "ISA") {
    qualifiers.sender_ssn = IsSsnQualifier(Piece(text, sep, 6));
    qualifiers.receiver_ssn = IsSsnQualifier(Piece(text, sep, 8));
  }
  out.append(text.substr(0, first));
  std::size_t begin = first + 1;
  for (int element = 1;; ++element) {
    out.push_back(sep);
    const std::size_t end = std::min(text.find(sep, begin), text.size());
    const std::string_view value = text.substr(begin, end - begin);
    const MaskPosition at = PositionIn(*row, element);
    const MaskKind kind = Resolve(at.kind, qualifiers);
    if (kind == MaskKind::kKeep || value.empty()) {
      out.append(value);
    } else if (at.component == 0) {
      AppendMasked(value, kind, out);
    } else {
      // Only one component: the others and their separators stay.
      std::size_t c_begin = 0;
      for (int component = 1; c_begin <= value.size(); ++component) {
        const std::size_t c_end = std::min(value.find(delimiters.component, c_begin), value.size());
        const std::string_view part = value.substr(c_begin, c_end - c_begin);
        if (component == at.component) {
          AppendMasked(part, kind, out);
        } else {
          out.append(part);
        }
        if (c_end == value.size()) break;
        out.push_back(delimiters.component);
        c_begin = c_end + 1;
      }
    }
    if (end >= text.size()) break;
    begin = end + 1;
  }
}

std::string MaskSegment(std::string_view text, const x12::X12Delimiters& delimiters,
                        InterchangeQualifiers* qualifiers) {
  InterchangeQualifiers local;
  std::string out;
  out.reserve(text.size());
  AppendMaskedSegment(text, delimiters, qualifiers != nullptr ? *qualifiers : local, out);
  return out;
}

}  // namespace ardentix::utilities
