/*
 * Turns reason and remark codes into their descriptions and lays a description out as labelled
 * lines. TextOf trims the code and looks for an exact match in the given list, falling back to the
 * code as passed. WrapDescription either emits one line or cuts the text into pieces at blanks.
 * ReasonLines and RemarkLines join the two under their own labels.
 */
#include "dictionary/adjustment_codes.h"

namespace ardentix::dictionary {

namespace {

std::string_view WithoutTrailingBlanks(std::string_view code) {
  while (!code.empty() && code.back() == ' ') code.remove_suffix(1);
  return code;
}

// The fallback is the untrimmed code, so an unknown "45 " comes back with its blank.
std::string TextOf(const CodeList& list, std::string_view code) {
  const std::string_view key = WithoutTrailingBlanks(code);
  const std::size_t at = list.Find(key, CodeMatch::kExact);
  return at == CodeList::npos ? std::string(code) : std::string(list[at].description);
}

constexpr std::size_t kOneLine = 30;   // a description this long fits after the label
constexpr std::size_t kPieceEnd = 28;  // a blank after this many characters ends a piece
constexpr std::string_view kIndent = "                     ";  // 21 blanks

}  // namespace

std::string ReasonText(std::string_view code) { return TextOf(ReasonCodes(), code); }
std::string RemarkText(std::string_view code) { return TextOf(RemarkCodes(), code); }

void WrapDescription(std::string_view label, std::string_view description,
                     std::vector<std::string>& lines) {
  if (description.size() <= kOneLine) {
    lines.push_back(std::string(label) + std::string(description));
    return;
  }
  std::string piece;
  bool first = true;
  for (char c : description) {
    // A piece closes at the first blank once it holds at least 29 characters. That blank is
    // dropped, and the next character starts a fresh piece.
    if (c == ' ' && piece.size() > kPieceEnd) {
      lines.push_back(std::string(first ? label : kIndent) + piece);
      first = false;
      piece.clear();
      continue;
    }
    piece += c;
  }
  if (!piece.empty()) lines.push_back(std::string(kIndent) + piece);
}

void ReasonLines(std::string_view code, std::vector<std::string>& lines) {
  WrapDescription("Reason Description = ", ReasonText(code), lines);
}

void RemarkLines(std::string_view code, std::vector<std::string>& lines) {
  WrapDescription("Remark Description = ", RemarkText(code), lines);
}

}  // namespace ardentix::dictionary
