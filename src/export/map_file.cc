/*
 * Reads and writes the two text formats of map files. ParseXmlMap and ParseCsvMap first pass the
 * raw bytes through NormalizeMapBytes, which rejects oversized or NUL-bearing input and brings
 * UTF-8-marked or UTF-16 text to single bytes. Each then scans the text once, reporting progress
 * through the optional callback. The XML reader collects the text of FIELD elements, decoding
 * references with AppendDecoded and skipping comments, declarations and processing instructions.
 * When the text breaks off, it returns the complete names together with a `broken` note built from
 * LineOf. XmlMapText and CsvMapText produce the written forms with CR LF line ends.
 */
#include "export/map_file.h"

#include <algorithm>
#include <cstdint>

#include "common/number.h"
#include "common/tag.h"
#include "common/text.h"

namespace ardentix {

namespace {

// Every line the writers produce ends this way; the readers also accept LF alone or a lone CR.
constexpr std::string_view kCrLf = "\r\n";

// The 1-based line of a byte position (CR LF, LF and a lone CR each end a
// line); only computed for error texts.
std::string LineOf(std::string_view text, std::size_t pos) {
  long long line = 1;
  // A position past the end is clamped so the loop stays inside the text.
  pos = std::min(pos, text.size());
  for (std::size_t i = 0; i < pos; ++i) {
    // A CR counts only when no LF follows it, so CR LF ends one line, not two; a CR as the very
    // last byte still counts.
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++line;
    }
  }
  return "line " + FormatInteger(line);
}

// An unreadable text: an error text and no names, so ok() is false.
MapText Failure(std::string error) {
  MapText result;
  result.error = std::move(error);
  return result;
}

// A map whose text breaks off: the names read so far are the map.
MapText BrokenRest(MapText result, std::string where) {
  // A note already present (from a FIELD nested in another) is kept, and the new note follows
  // after "; ".
  if (!result.broken.empty()) result.broken += "; ";
  result.broken += std::move(where) + "; the text from there on is not part of the map";
  return result;
}

// Brings the bytes of a map to single-byte text: a UTF-8 mark is skipped;
// UTF-16 (marked FF FE or FE FF) keeps the code units below 256 and turns
// the others into "?". Returns false with an error text for what cannot be
// a map.
bool NormalizeMapBytes(std::string_view raw, std::string& storage, std::string_view& text,
                       std::string& error) {
  // Checked on the raw size, before any UTF-16 conversion; the message gives the limit in MB by
  // shifting out 20 bits, so 16 << 20 bytes reads as 16.
  if (raw.size() > kMaxMapBytes) {
    error = "the file is larger than " + FormatInteger(kMaxMapBytes >> 20) + " MB";
    return false;
  }
  text = raw;
  // A UTF-8 mark is dropped without copying, so `text` stays a view into `raw`.
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
    // FF FE means the low byte of each unit comes first; FE FF means the high byte does.
    const bool little = text[0] == '\xFF';
    storage.reserve(text.size() / 2);
    // Bytes are taken in pairs after the two-byte mark, and a trailing odd byte is dropped; e.g.
    // little-endian bytes E9 00 form unit 0xE9, kept as one byte, while any unit from 256 upward
    // becomes "?".
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
      const auto lo = static_cast<unsigned char>(text[little ? i : i + 1]);
      const auto hi = static_cast<unsigned char>(text[little ? i + 1 : i]);
      const unsigned unit = (static_cast<unsigned>(hi) << 8) | lo;
      if (unit >= 0xDC00 && unit < 0xE000) continue;  // second half of a pair: one "?" per pair
      storage.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    }
    // From here `text` views `storage`, so the caller's `storage` must outlive every use of
    // `text`.
    text = storage;
  }
  // Checked after conversion, so the zero high bytes of UTF-16 text do not count; any NUL still
  // present rejects the whole text.
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) {
    error = LineOf(text, nul) + ": NUL byte, this is not a text file";
    return false;
  }
  return true;
}

// Letters, "_", ":" and every byte from 0x80 may start a tag name, so tag names in any single-byte
// encoding are accepted.
bool IsNameStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || u >= 0x80;
}

// Digits, "-" and "." may follow the first character but not start a name, so "<1" is treated as
// text, not a tag.
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// Appends `text` with the predefined and numeric character references
// decoded. Anything else that begins with "&" is kept as it stands.
void AppendDecoded(std::string& out, std::string_view text) {
  // Only the five predefined XML names are known; any other, such as "&nbsp;", stays literal.
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      return;
    }
    out.append(text.substr(i, amp - i));
    i = amp + 1;
    const std::size_t semi = text.find(';', i);
    // With no ";" at all, or one more than 10 characters after the "&", the "&" is plain text: it
    // is written out and the scan resumes just after it.
    if (semi == std::string_view::npos || semi - i > 10) {
      out.push_back('&');
      continue;
    }
    const std::string_view ref = text.substr(i, semi - i);
    bool done = false;
    // A numeric reference is "#" followed by decimal digits, or "#x" or "#X" followed by hex
    // digits; e.g. "&#x42;" gives 0x42, one byte.
    if (ref.size() >= 2 && ref[0] == '#') {
      const bool hex = ref[1] == 'x' || ref[1] == 'X';
      const std::string_view digits = ref.substr(hex ? 2 : 1);
      std::uint32_t value = 0;
      bool valid = !digits.empty();
      for (char c : digits) {
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        // Once the value passes 0x10FFFF, the next digit marks the reference invalid, so long
        // digit strings cannot overflow; such a reference stays literal.
        if (d < 0 || value > 0x10FFFF) {
          valid = false;
          break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(d);
      }
      if (valid) {
        // Values from 1 to 255 become that byte; zero or anything above 255 becomes "?", just as
        // high UTF-16 units do.
        out.push_back(value > 0 && value < 256 ? static_cast<char>(value) : '?');
        done = true;
      }
    } else {
      for (const auto& [name, c] : kNamed) {
        if (ref == name) {
          out.push_back(c);
          done = true;
          break;
        }
      }
    }
    if (done) {
      i = semi + 1;
    } else {
      // An unknown or malformed reference keeps its "&", and the scan resumes right after it, so
      // the rest of the reference is copied as ordinary text.
      out.push_back('&');
    }
  }
}

// Blanks around the piece are removed first, then one pair of enclosing double quotes and the
// blanks inside them; e.g. ` " B " ` gives "B". Quotes do not protect commas, because the reader
// splits on every comma before cleaning.
std::string CleanCsvName(std::string_view name) {
  name = TrimWhitespace(name);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = TrimWhitespace(name.substr(1, name.size() - 2));
  }
  return std::string(name);
}

}  // namespace

MapText ParseXmlMap(std::string_view bytes, const MapProgress& progress) {
  std::string storage;
  std::string_view text;
  std::string error;
  if (!NormalizeMapBytes(bytes, storage, text, error)) return Failure(std::move(error));

  MapText result;
  const std::size_t n = text.size();
  // In_field is true between a FIELD start tag and its closing tag; text is collected into `name`
  // only during that span.
  bool in_field = false;
  std::size_t field_at = 0;  // where the open FIELD element began
  std::string name;
  std::size_t i = 0;
  while (i < n) {
    // Text up to the next "<", or to the end, joins the name only while a FIELD is open; outside a
    // FIELD it is dropped.
    std::size_t lt = text.find('<', i);
    if (lt == std::string_view::npos) lt = n;
    if (in_field) AppendDecoded(name, text.substr(i, lt - i));
    i = lt;
    if (i >= n) break;
    const std::string_view rest = text.substr(i);

    // Markup that holds no elements: comments, CDATA, processing
    // instructions and declarations.
    if (rest.starts_with("<!--")) {
      // A comment is skipped even inside a FIELD, so its text never enters a name.
      const std::size_t end = text.find("-->", i + 4);
      if (end == std::string_view::npos) {
        return BrokenRest(std::move(result), LineOf(text, i) + ": comment not closed");
      }
      i = end + 3;
      continue;
    }
    if (rest.starts_with("<![CDATA[")) {
      const std::size_t end = text.find("]]>", i + 9);
      if (end == std::string_view::npos) {
        return BrokenRest(std::move(result), LineOf(text, i) + ": CDATA section not closed");
      }
      // CDATA content is added exactly as it stands, with no reference decoding.
      if (in_field) name.append(text.substr(i + 9, end - i - 9));
      i = end + 3;
      continue;
    }
    if (rest.starts_with("<?")) {
      const std::size_t end = text.find("?>", i + 2);
      if (end == std::string_view::npos) {
        return BrokenRest(std::move(result), LineOf(text, i) + ": \"<?\" not closed with \"?>\"");
      }
      i = end + 2;
      continue;
    }
    if (rest.starts_with("<!")) {
      // Brackets are counted so that a DOCTYPE with an internal subset, e.g. "<!DOCTYPE c
      // [<!ELEMENT c ANY>]>", ends at the final ">", not at the first one.
      std::size_t j = i + 2;
      int depth = 0;  // a DOCTYPE may hold "[...]" with ">" inside
      for (; j < n; ++j) {
        if (text[j] == '[') ++depth;
        if (text[j] == ']') --depth;
        if (text[j] == '>' && depth <= 0) break;
      }
      if (j >= n) {
        return BrokenRest(std::move(result), LineOf(text, i) + ": \"<!\" not closed with \">\"");
      }
      i = j + 1;
      continue;
    }

    // A start or end tag; a "<" that begins no name is text.
    const bool closing = rest.size() > 1 && rest[1] == '/';
    const std::size_t name_start = i + 1 + (closing ? 1 : 0);
    // A "<" not followed by a name character, as in "< " or "<1", is kept as one character of
    // text.
    if (name_start >= n || !IsNameStart(text[name_start])) {
      if (in_field) name.push_back('<');
      ++i;
      continue;
    }
    std::size_t j = name_start;
    while (j < n && IsNameChar(text[j])) ++j;
    const std::string_view tag = text.substr(name_start, j - name_start);
    char quote = 0;
    std::size_t k = j;
    // The scan over attributes runs to ">"; quotes hide ">" and "<" inside attribute values, and a
    // bare "<" before any ">" means the tag is cut off.
    for (; k < n; ++k) {
      const char c = text[k];
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>' || c == '<') {
        break;
      }
    }
    // An unterminated tag ends the reading, and the names completed before it are kept.
    if (k >= n || text[k] != '>') {
      return BrokenRest(std::move(result), LineOf(text, i) + ": tag <" +
                                               std::string(closing ? "/" : "") + std::string(tag) +
                                               " not closed with \">\"");
    }
    // "<FIELD/>" and "<FIELD />" both count as self-closing, since only the character just before
    // ">" is looked at.
    const bool self_closing = !closing && text[k - 1] == '/';
    // FIELD is compared without regard to case, so "<field>" counts; "FIELDS" is a different tag
    // because the name scan takes every name character. All other tags are passed over.
    if (EqualsNoCase(tag, "FIELD")) {
      // A closing tag with no FIELD open is ignored; otherwise it completes one name, kept exactly
      // as collected, blanks and line ends included.
      if (closing) {
        if (in_field) {
          result.names.push_back(std::move(name));
          name.clear();
          in_field = false;
          // Progress is reported once for each completed name, with the bytes read up to and
          // including the closing ">".
          if (progress) progress(k + 1, n);
        }
      } else if (in_field) {
        // The name goes on to the next closing tag, this tag included.
        if (result.broken.empty()) {
          // Only the first nested FIELD is described; the scan goes on, so names after it are
          // still collected.
          result.broken = LineOf(text, i) + ": <FIELD> inside the <FIELD> of " +
                          LineOf(text, field_at) +
                          " (a closing </FIELD> is missing; the two make one name)";
        }
        name.append(text.substr(i, k + 1 - i));
      } else if (self_closing) {
        // A self-closing FIELD adds an empty name, which keeps its place in the column order of
        // the map.
        result.names.emplace_back();
      } else {
        // The name is cleared here so that text seen before this tag never becomes part of it.
        in_field = true;
        field_at = i;
        name.clear();
      }
    }
    i = k + 1;
  }
  // A FIELD still open at the end is dropped and named in `broken`; every name completed earlier
  // is kept.
  if (in_field) {
    return BrokenRest(std::move(result), LineOf(text, field_at) + ": <FIELD> is not closed");
  }
  // The final call reports done equal to total, even when no FIELD was found.
  if (progress) progress(n, n);
  return result;
}

MapText ParseCsvMap(std::string_view bytes, const MapProgress& progress) {
  std::string storage;
  std::string_view text;
  std::string error;
  if (!NormalizeMapBytes(bytes, storage, text, error)) return Failure(std::move(error));

  MapText result;
  std::string name;
  // Every comma ends a piece, even an empty one, so "A,,B" gives three entries with an empty
  // middle one. CR and LF are skipped anywhere, which joins a name split across lines.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') continue;
    if (c == ',') {
      result.names.push_back(CleanCsvName(name));
      name.clear();
      if (progress) progress(i + 1, text.size());
    } else {
      name.push_back(c);
    }
  }
  // The piece after the last comma is kept only when it is non-empty after cleaning, so "A,B," and
  // "A,B,   " both give two names, and an empty text gives none.
  std::string last = CleanCsvName(name);
  if (!last.empty()) result.names.push_back(std::move(last));
  if (progress) progress(text.size(), text.size());
  return result;
}

std::string XmlMapText(const std::vector<std::string>& names) {
  // The tests compare this declaration byte for byte, including the two blanks before "encoding".
  std::string text = "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>";
  text.append(kCrLf).append("<CONFIGURATION>").append(kCrLf);
  for (const std::string& entry : names) {
    // Entries are trimmed and blank ones dropped; e.g. {"SUBLNAME", "  ", " DX1 "} writes two
    // FIELD lines.
    const std::string_view name = TrimWhitespace(entry);
    if (name.empty()) continue;
    std::string escaped;
    // Only "&", "<" and ">" are escaped; the reader decodes all three, so a trimmed name reads
    // back unchanged.
    for (char c : name) {
      switch (c) {
        case '&':
          escaped.append("&amp;");
          break;
        case '<':
          escaped.append("&lt;");
          break;
        case '>':
          escaped.append("&gt;");
          break;
        default:
          escaped.push_back(c);
      }
    }
    // Each name gets its own line ended by CR LF, which is the form the tests compare.
    text.append(MakeTag(escaped, "FIELD")).append(kCrLf);
  }
  text.append("</CONFIGURATION>").append(kCrLf);
  return text;
}

std::string CsvMapText(const std::vector<std::string>& names) {
  std::string text;
  // Names are written as given: not trimmed, not quoted and not escaped. Empty entries keep their
  // commas, and a name holding a comma would read back as two names.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text.push_back(',');
    text.append(names[i]);
  }
  text.append(kCrLf);
  return text;
}

}  // namespace ardentix
