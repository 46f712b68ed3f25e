/*
 * Appends data to report text with the HTML or RTF special bytes escaped. Both functions copy each
 * run of plain bytes in one append and write a replacement only where a byte needs one, so text
 * with nothing to escape is appended whole.
 */
#include "claims/report_escape.h"

namespace ardentix::claims {

void AppendHtmlEscaped(std::string& out, std::string_view text) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::string_view entity;
    switch (text[i]) {
      case '&':
        entity = "&amp;";
        break;
      case '<':
        entity = "&lt;";
        break;
      case '>':
        entity = "&gt;";
        break;
      default:
        continue;
    }
    out.append(text.substr(start, i - start));
    out.append(entity);
    start = i + 1;
  }
  out.append(text.substr(start));
}

void AppendRtfEscaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // Non-ASCII bytes become \'hh: byte 0xE9 gives \'e9 from kHex[14] and kHex[9].
    if (byte != '\\' && byte != '{' && byte != '}' && byte < 0x80) continue;
    out.append(text.substr(start, i - start));
    if (byte < 0x80) {
      out.push_back('\\');
      out.push_back(static_cast<char>(byte));
    } else {
      out.append("\\'");
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
    start = i + 1;
  }
  out.append(text.substr(start));
}

}  // namespace ardentix::claims
