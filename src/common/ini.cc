/*
 * Reads qv.ini and config.xml settings for the rest of the program. ReadIni finds qv.ini under any
 * letter case and returns its bytes, and each public reader passes them to its ...FromText twin,
 * so one reading can answer many requests. Viewer, parser, form and check-table readers see the
 * file through SectionLines, and WalkSections tracks which section a line belongs to. Export
 * switches, export settings and user fields read RawLines instead, comparing keys with blanks
 * squeezed out or case ignored. The config.xml helpers build its path and write DATADIR with date
 * and time tags.
 */
#include "common/ini.h"

#include <array>
#include <ctime>

#include "common/files.h"
#include "common/number.h"
#include "common/tag.h"
#include "common/text.h"

namespace ardentix::ini {

namespace {

// Character 26 ends a line just as CR and LF do, and is never kept as text.
bool IsBreak(char c) { return c == '\r' || c == '\n' || c == 26; }

// The size test comes first so compare never reads past the end of a short line.
bool Begins(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && line.compare(0, key.size(), key) == 0;
}

// Sections of the viewer and parser keys: the header that switches each on.
enum class Section {
  kNone,
  kViewer,
  k837Viewer,
  k837Listing,
  k837Screen,
  k837Form,
  kParser,
  kCms1500,
  kCheckTable,
  kSkipped,
  kOther
};

// Matching is by prefix, so a padded header or one with trailing text still matches. Any header
// not in the table gives kOther, which silences the keys under it.
Section SectionOf(std::string_view header) {
  struct Entry {
    std::string_view header;
    Section section;
  };
  static constexpr Entry kEntries[] = {
      {"[X12VIEWER]", Section::kViewer},
      {"[X12837VIEWER]", Section::k837Viewer},
      {"[X12837LISTING]", Section::k837Listing},
      {"[X12837SCREEN]", Section::k837Screen},
      {"[X12837FORM]", Section::k837Form},
      {"[X12PARSER]", Section::kParser},
      {"[PARSER]", Section::kParser},
      {"[CMS1500]", Section::kCms1500},
      {"[CMS-1500]", Section::kCms1500},
      {"[X12CHECKTABLE]", Section::kCheckTable},
      {"[X12837CHECKTABLE]", Section::kSkipped},
      {"[X12837CHECK]", Section::kSkipped},
  };
  // Entries are tried in table order and the first prefix match wins.
  for (const auto& e : kEntries) {
    if (Begins(header, e.header)) return e.section;
  }
  return Section::kOther;
}

// Walks the section lines, calling `visit(section, line)` for every key line
// inside a section (headers switch sections, "COMMAND=0" ends them). Stops
// when `visit` returns false.
template <typename Visit>
void WalkSections(const std::vector<std::string>& lines, Visit visit) {
  Section current = Section::kNone;
  for (const std::string& line : lines) {
    // Every line starting with "[" switches the section, even an unknown one, so an unknown header
    // ends the section before it.
    if (!line.empty() && line[0] == '[') {
      current = SectionOf(line);
      continue;
    }
    // After "COMMAND=0", key lines are ignored until the next header.
    if (Begins(line, "COMMAND=0")) {
      current = Section::kNone;
      continue;
    }
    // kSkipped headers are still recognized so that they close the section before them, while
    // their own keys are never visited.
    if (current == Section::kNone || current == Section::kOther || current == Section::kSkipped) {
      continue;
    }
    if (!visit(current, line)) return;
  }
}

// The value of a key line (the line is padded to 5 characters; the padding
// is not part of the value).
std::string ValueAfter(std::string_view line, std::string_view key) {
  // Callers check Begins first, so the substr start never passes the end of the line. Example:
  // "WORKERS=4" with key "WORKERS=" gives "4".
  return std::string(TrimBlanks(line.substr(key.size())));
}

struct ScalarKey {
  int request;
  Section section;
  std::string_view key;
};
// Maps each request number of IniValue to the section and key that answer it. Request numbers are
// unique, so the lookup finds at most one entry.
constexpr ScalarKey kScalarKeys[] = {
    {1, Section::kViewer, "SETEXTENSION="}, {112, Section::kParser, "FILEREADBLOCK="},
    {113, Section::kParser, "STARTBLOCK="}, {114, Section::kParser, "BLOCKCOUNT="},
    {115, Section::kParser, "MERGEST="},    {116, Section::kCms1500, "BOX25EIN="},
    {117, Section::kCms1500, "BOX25SSN="},  {118, Section::kParser, "XMLENCODING="},
    {119, Section::kParser, "WORKERS="},
};

// Lines split at CR/LF for the whole-file readers; `terminated` tells
// whether a line end followed the line.
struct RawLine {
  std::string_view text;
  bool terminated;
};
// Returned views point into `bytes`, which must outlive them. CR LF counts as one break, but CR CR
// gives an empty line. Example: "a\r\nb" gives {"a", true} and {"b", false}.
std::vector<RawLine> RawLines(std::string_view bytes) {
  std::vector<RawLine> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      out.push_back({bytes.substr(start, i - start), true});
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      start = i + 1;
    }
  }
  if (start < bytes.size()) out.push_back({bytes.substr(start), false});
  return out;
}

}  // namespace

std::optional<fs::path> FindIni(const fs::path& folder) { return FindFileNoCase(folder, kIniName); }

// A missing or unreadable file gives empty bytes, so every reader falls back to its defaults.
std::string ReadIni(const fs::path& folder) {
  std::string bytes;
  if (auto path = FindIni(folder)) ReadWholeFile(*path, bytes);
  return bytes;
}

std::vector<std::string> SectionLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool have_line = false;
  auto finish = [&]() {
    if (!have_line) return;
    // The cut to 80 comes before trimming, so leading blanks count toward the 80.
    if (line.size() > 80) line.resize(80);
    std::string text = ToUpper(TrimBlanks(line));
    // A line of blanks only becomes five blanks. A line of control bytes only sets no have_line
    // and gives no line at all.
    if (text.size() < 5) text.resize(5, ' ');
    lines.push_back(std::move(text));
    line.clear();
    have_line = false;
  };
  for (char c : bytes) {
    if (IsBreak(c)) {
      finish();  // consecutive breaks give no empty line
      continue;
    }
    // Tabs and other control bytes are dropped, not turned into blanks.
    if (static_cast<unsigned char>(c) < 32) continue;
    line.push_back(c);
    have_line = true;
  }
  finish();
  return lines;
}

std::string FormSwitchesFromText(std::string_view default_string, std::string_view bytes) {
  std::string result(default_string);
  // Short defaults are padded with 'A' to 64 letters, so every rule position (at most 40) is in
  // range.
  if (result.size() < 64) result.resize(64, 'A');
  struct Rule {
    std::string_view key;
    int position;
    char letter;
  };
  static constexpr Rule kRules[] = {
      {"BOX12=ONFILE", 3, 'B'},          {"BOX13=ONFILE", 4, 'B'},
      {"BOX12=DATEOFF", 8, 'A'},         {"BOX12=TODAY", 8, 'B'},
      {"DATECTL=MMDDYY", 13, 'A'},       {"DATECTL=MMDDCCYY", 13, 'B'},
      {"FONT=ARIAL8", 29, 'A'},          {"FONT=COURRIERNEW8", 29, 'B'},
      {"FONT=TIMESNEWROMAN8", 29, 'C'},  {"FONT=SANSERIF8", 29, 'D'},
      {"FONT=ARIAL10", 29, 'E'},         {"FONT=COURRIERNEW10", 29, 'F'},
      {"FONT=TIMESNEWROMAN10", 29, 'G'}, {"FONT=SANSERIF10", 29, 'H'},
      {"FONT=ARIAL12", 29, 'I'},         {"FONT=COURRIERNEW12", 29, 'J'},
      {"FONT=SANSERIF12", 29, 'L'},      {"BOX30=BOX28", 37, 'C'},
      {"FORMREVISION=0805", 39, 'A'},    {"FORMREVISION=1290", 39, 'B'},
      {"TEXTFORMCONTROL=FLAT", 40, 'A'}, {"TEXTFORMCONTROL=FORMFEED", 40, 'B'},
  };
  bool in_form = false;
  for (const std::string& line : SectionLines(bytes)) {
    if (!line.empty() && line[0] == '[') {
      const std::string_view header = TrimRightBlanks(line);
      // "[CMS1500-" needs a total length over 12, so "[CMS1500-ABC]" (13 characters) counts and
      // "[CMS1500-AB]" does not. The "[HCFA1500-" test works the same way, one longer.
      const bool form = Begins(header, "[CMS1500]") || Begins(header, "[HCFA1500]") ||
                        (Begins(header, "[CMS1500-") && header.size() > 12) ||
                        (Begins(header, "[HCFA1500-") && header.size() > 13);
      if (form) {
        in_form = true;
      } else if (SectionOf(header) != Section::kOther || Begins(header, "[X12UDF]") ||
                 Begins(header, "[X12837TO276]") || Begins(header, "[X12837TO837]")) {
        in_form = false;  // another known section ends the form section
      }
      continue;
    }
    if (!in_form) continue;
    // Only the first matching rule of a line applies. Every line is read, so a later line for the
    // same position overrides an earlier one.
    for (const Rule& rule : kRules) {
      if (Begins(line, rule.key)) {
        // Positions are 1-based. Example: "BOX12=TODAY" writes 'B' at index 7.
        result[static_cast<std::size_t>(rule.position - 1)] = rule.letter;
        break;
      }
    }
  }
  return result;
}

std::string FormSwitches(std::string_view default_string, const fs::path& folder) {
  return FormSwitchesFromText(default_string, ReadIni(folder));
}

std::string IniValueFromText(int key, std::string_view bytes) {
  const ScalarKey* spec = nullptr;
  for (const auto& k : kScalarKeys) {
    if (k.request == key) spec = &k;
  }
  // Requests 112-114 and 119 come back as numbers formatted as text, "0" when the key is absent.
  const bool numeric = (key >= 112 && key <= 114) || key == 119;
  std::string answer;
  bool found = false;
  if (spec != nullptr) {
    WalkSections(SectionLines(bytes), [&](Section section, const std::string& line) {
      if (section != spec->section || !Begins(line, spec->key)) return true;
      answer = ValueAfter(line, spec->key);
      found = true;
      // Unlike the form rules, the first matching line wins here and later repeats are ignored.
      return false;  // the first match ends the reading
    });
  }
  if (key == 1) return found ? answer : "*.*";
  if (numeric) return FormatInteger(found ? LeadingInteger(answer) : 0);
  // "1" only when the value is exactly "OFF".
  if (key == 115) return found && answer == "OFF" ? "1" : "0";
  // Any other request returns the value as found, or empty text. Unknown request numbers have no
  // spec and give empty text.
  return answer;
}

std::string IniValue(int key, const fs::path& folder) {
  return IniValueFromText(key, ReadIni(folder));
}

std::vector<std::string> IniListFromText(int key, std::string_view bytes) {
  Section section = Section::kNone;
  std::size_t piece = 0;
  if (key == 100 || key == 101) {
    section = Section::k837Viewer;
    // The piece number is 1-based within each group. Example: 105 selects the screen section and
    // piece 2.
    piece = static_cast<std::size_t>(key - 99);
  } else if (key == 102 || key == 103) {
    section = Section::k837Listing;
    piece = static_cast<std::size_t>(key - 101);
  } else if (key >= 104 && key <= 107) {
    section = Section::k837Screen;
    piece = static_cast<std::size_t>(key - 103);
  } else if (key >= 108 && key <= 111) {
    section = Section::k837Form;
    piece = static_cast<std::size_t>(key - 107);
  }
  std::vector<std::string> list;
  if (section != Section::kNone) {
    WalkSections(SectionLines(bytes), [&](Section s, const std::string& line) {
      if (s != section) return true;
      std::string_view value;
      if (Begins(line, "FIELD=")) {
        value = std::string_view(line).substr(6);
      } else if (section == Section::k837Screen && Begins(line, "TITLE=")) {
        value = std::string_view(line).substr(6);
      } else {
        return true;
      }
      const std::string_view p = TrimRightBlanks(Piece(value, ',', piece));
      // Empty pieces are skipped rather than kept as empty entries.
      if (!p.empty()) list.emplace_back(p);
      return true;
    });
  }
  // The list is never empty: without matches it holds one empty string.
  if (list.empty()) list.emplace_back();
  return list;
}

std::vector<std::string> IniList(int key, const fs::path& folder) {
  return IniListFromText(key, ReadIni(folder));
}

CheckPairs CheckTableFromText(std::string_view bytes) {
  CheckPairs pairs;
  WalkSections(SectionLines(bytes), [&](Section s, const std::string& line) {
    if (s != Section::kCheckTable) return true;
    // Lines arrive padded to 5 characters, so every line passes the
    // "longer than 3" test; what counts is a non-blank name and value.
    if (line.size() <= 3) return true;
    const std::string_view text = TrimRightBlanks(line);
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) return true;
    // Example: "A=B=C" gives the name "A" and the value "BC".
    const std::string_view name = TrimBlanks(text.substr(0, eq));
    // Further "=" signs are left out of the value.
    std::string value;
    for (char c : text.substr(eq + 1)) {
      if (c != '=') value.push_back(c);
    }
    const std::string_view trimmed = TrimBlanks(value);
    if (name.empty() || trimmed.empty()) return true;
    pairs.emplace_back(std::string(name), std::string(trimmed));
    // Returning false stops the walk once 100 pairs are held.
    return pairs.size() < 100;
  });
  return pairs;
}

CheckPairs CheckTable(const fs::path& folder) { return CheckTableFromText(ReadIni(folder)); }

std::string ExportSwitchesFromText(std::string_view initial, std::string_view bytes) {
  std::string result(initial);
  // Only the first 12 positions can change. Positions 13-16 keep what `initial` (padded with 'A')
  // had.
  if (result.size() < 16) result.resize(16, 'A');
  static constexpr std::array<std::string_view, 12> kKeys = {
      "LOOP1000A=OFF",      "LOOP1000B=OFF",      "LOOP2010AABATCH=OFF", "LOOP2010ABBATCH=OFF",
      "LOOP2010AACLAIM=ON", "LOOP2010ABCLAIM=ON", "LOOP2000=OFF",        "LOOP2300=OFF",
      "LOOP2400=OFF",       "NAMEMERGE=ON",       "XML=DROPEMPTYFIELDS", "DEBUG=ON",
  };
  // Reads the whole file, not one section. Blanks and tabs are squeezed out and letters
  // upper-cased before matching, so "loop 2300 = off" matches "LOOP2300=OFF" and sets index 7.
  for (const RawLine& raw : RawLines(bytes)) {
    std::string compact;
    for (char c : raw.text) {
      if (c != ' ' && c != '\t') compact.push_back(ToUpperAscii(c));
    }
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
      if (Begins(compact, kKeys[i])) {
        // A switch is only ever set to 'B', never back to 'A'.
        result[i] = 'B';
        break;
      }
    }
  }
  return result;
}

std::string ExportSwitches(std::string_view initial, const fs::path& folder) {
  return ExportSwitchesFromText(initial, ReadIni(folder));
}

namespace {
struct SettingKey {
  std::string_view key;
  std::string_view default_value;
};
// The order is the key number minus one and must stay in step with the numbering in ini.h.
constexpr SettingKey kSettingKeys[] = {
    {"servicelinecount=", "0"},    {"otherdiagnosiscount=", "12"}, {"otherprocedurecount=", "12"},
    {"occurancespancount=", "12"}, {"occurancecodecount=", "12"},  {"valuecodecount=", "10"},
    {"conditioncodecount=", "12"}, {"treatmentcodecount=", "12"},  {"dbffieldcount=", "255"},
    {"maxfieldcount=", "999999"},  {"xmlencoding=", "ISO-8859-1"},
};
}  // namespace

std::string_view ExportSettingDefault(int key) {
  // Out-of-range keys give an empty view.
  if (key < 1 || key > 11) return {};
  return kSettingKeys[key - 1].default_value;
}

std::string ExportSettingFromText(int key, std::string_view default_value, std::string_view bytes) {
  if (key < 1 || key > 11) return std::string(default_value);
  const std::string_view name = kSettingKeys[key - 1].key;
  for (const RawLine& raw : RawLines(bytes)) {
    if (!raw.terminated) break;  // a last line without a line end is not read
    const std::string_view line = TrimWhitespace(raw.text);
    // The name is matched ignoring case at the start of the trimmed line, and the first such line
    // wins.
    if (!StartsWithNoCase(line, name)) continue;
    const std::string_view value = TrimWhitespace(line.substr(name.size()));
    // Key 11 is the only one returned as text. All others are parsed and formatted back as an
    // integer.
    if (key == 11) return std::string(value);
    return FormatInteger(LeadingInteger(value));
  }
  return std::string(default_value);
}

std::string ExportSetting(int key, std::string_view default_value, const fs::path& folder) {
  return ExportSettingFromText(key, default_value, ReadIni(folder));
}

std::vector<UserField> UserFieldsFromText(std::string_view bytes) {
  std::vector<UserField> fields;
  bool in_section = false;
  for (const RawLine& raw : RawLines(bytes)) {
    const std::string_view line = TrimWhitespace(raw.text);
    if (!in_section) {
      // Once a "[X12UDF]" line is seen, every later line is read as part of it, headers of other
      // sections included.
      in_section = StartsWithNoCase(line, "[X12UDF]");
      continue;
    }
    auto value_of = [&](std::string_view key) {
      return std::string(TrimBlanks(line.substr(key.size())));
    };
    if (StartsWithNoCase(line, "UDF=")) {
      // Each UDF= line starts a new field, and the keys after it fill that field. A repeated key
      // overwrites the earlier value.
      fields.push_back(UserField{value_of("UDF="), {}, {}, {}, {}});
    } else if (fields.empty()) {
      continue;  // key lines before the first UDF= are ignored
    } else if (StartsWithNoCase(line, "SEGMENT=")) {
      fields.back().segment = value_of("SEGMENT=");
    } else if (StartsWithNoCase(line, "QUALIFIER=")) {
      fields.back().qualifier = value_of("QUALIFIER=");
    } else if (StartsWithNoCase(line, "LOOP=")) {
      fields.back().loop = value_of("LOOP=");
    } else if (StartsWithNoCase(line, "RETURN=")) {
      fields.back().returned = value_of("RETURN=");
    }
  }
  // Without definitions the list holds one empty field rather than none.
  if (fields.empty()) fields.emplace_back();
  return fields;
}

std::vector<UserField> UserFields(const fs::path& folder) {
  return UserFieldsFromText(ReadIni(folder));
}

fs::path ConfigXmlPath(std::string_view base_folder, std::string_view drive) {
  std::string path(drive);
  // A one-letter drive gets a colon. Example: drive "C" and base "/data" give
  // "C:/data/config.xml". With both empty the path is "/config.xml".
  if (drive.size() == 1) path.push_back(':');
  path.append(base_folder);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path.append("config.xml");
  return ResolveFixedName(fs::path(path).parent_path(), "config.xml");
}

std::string GetX12Folder(std::string_view base_folder, std::string_view drive) {
  std::string text;
  // An unreadable config.xml gives an empty folder.
  if (!ReadWholeFile(ConfigXmlPath(base_folder, drive), text)) return {};
  return ReadTag(text, "DATADIR");
}

bool SaveX12Folder(std::string_view base_folder, std::string_view folder, std::string_view drive) {
  // The three tags are joined with no separator, and the date uses the default month/day/year
  // format.
  const std::string text =
      MakeTag(folder, "DATADIR") + MakeTag(TagDateText(), "DATE") + MakeTag(TagTimeText(), "TIME");
  return WriteWholeFile(ConfigXmlPath(base_folder, drive), text);
}

namespace {
// Pads to two digits. Example: 7 gives "07".
std::string Two(int v) {
  std::string s = FormatInteger(v);
  return s.size() < 2 ? "0" + s : s;
}
}  // namespace

std::string TagDateText(std::string_view format) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Uses local time, through the reentrant localtime_r.
  localtime_r(&now, &tm);
  const int year = tm.tm_year + 1900;
  // Any other format text gives month/day/two-digit year, the year kept as year % 100.
  if (format == "YYYY/MM/DD") {
    return FormatInteger(year) + "/" + Two(tm.tm_mon + 1) + "/" + Two(tm.tm_mday);
  }
  return Two(tm.tm_mon + 1) + "/" + Two(tm.tm_mday) + "/" + Two(year % 100);
}

std::string TagTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The hour comes from tm_hour, so it runs 00 to 23.
  return Two(tm.tm_hour) + ":" + Two(tm.tm_min) + ":" + Two(tm.tm_sec);
}

}  // namespace ardentix::ini
