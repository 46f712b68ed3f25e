/*
 * Turns the claims of a loaded 837 into HL7 DFT^P03 message text. BuildHl7Text walks the selected
 * units. For each CLM record it calls ReadClaim, which gathers service lines, HI diagnoses and a
 * fallback claim date from the records up to the next CLM, HL or SE. Names, addresses and payer
 * values come from ClaimSource lookups by unit and claim index. Every data value passes through
 * Hl7Escape, directly, via E or via Components, before Segment joins the fields with "|" and ends
 * them with CR, so delimiters in data never split a field.
 */
#include "create/hl7.h"

#include <initializer_list>
#include <vector>

#include "common/number.h"
#include "common/text.h"
#include "x12/access.h"

namespace ardentix::create {

std::string Hl7Escape(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '\\':
        out += "\\E\\";
        break;
      case '|':
        out += "\\F\\";
        break;
      case '^':
        out += "\\S\\";
        break;
      case '&':
        out += "\\T\\";
        break;
      case '~':
        out += "\\R\\";
        break;
      default:
        if (static_cast<unsigned char>(c) < 32) {
          const auto u = static_cast<unsigned char>(c);
          out += "\\X";
          out += kHex[u >> 4];
          out += kHex[u & 15];
          out += '\\';
        } else {
          out += c;
        }
    }
  }
  return out;
}

namespace {

// Fields already escaped (or built from escaped components), joined by "|".
void Segment(std::ostream& out, std::initializer_list<std::string_view> fields) {
  bool first = true;
  for (std::string_view f : fields) {
    if (!first) out.put('|');
    out << f;
    first = false;
  }
  out.put('\r');
}

// Each value is trimmed and escaped, then joined with "^". Trailing "^" are removed, so {"SMITH",
// "", ""} gives SMITH while {"A", "", "C"} keeps A^^C. Escaping has already turned any "^" in data
// into \S\, so the loop strips only separators.
std::string Components(std::initializer_list<std::string_view> values) {
  std::string out;
  bool first = true;
  for (std::string_view v : values) {
    if (!first) out += '^';
    out += Hl7Escape(TrimBlanks(v));
    first = false;
  }
  while (!out.empty() && out.back() == '^') out.pop_back();
  return out;
}

std::string E(std::string_view v) { return Hl7Escape(TrimBlanks(v)); }

std::string Number(std::size_t n) { return FormatInteger(static_cast<std::int64_t>(n)); }

struct Line {
  std::string date;
  std::string procedure;
  std::vector<std::string> modifiers;
  std::string units;
  std::string amount;
};

// A D8 or RD8 date as an HL7 date or range (start^end).
std::string DateOf(std::string_view value) {
  // A range "start-end" is split at its first dash into start^end; a value with no dash is escaped
  // as one field.
  const std::size_t dash = value.find('-');
  if (dash == std::string_view::npos) return E(value);
  return Components({value.substr(0, dash), value.substr(dash + 1)});
}

// The lines and diagnoses of the claim that begins at record `clm` and ends
// before the next CLM, HL or SE.
void ReadClaim(const x12::SegmentList& list, std::size_t clm, std::size_t last,
               std::vector<Line>& lines, std::vector<std::string>& diagnoses,
               std::string& claim_date) {
  const char comp = list.delimiters().component;
  for (std::size_t i = clm + 1; i <= last; ++i) {
    const std::string_view id = list.Id(i);
    if (id == "CLM" || id == "HL" || id == "SE") break;
    if (id == "HI") {
      // Up to twelve composites are read, stopping at the first empty one. Only a listed qualifier
      // with a nonempty code is kept, written as code^^I10 or code^^I9.
      for (std::size_t e = 1; e <= 12; ++e) {
        const std::string_view c = list.Element(i, e);
        if (c.empty()) break;
        const std::string_view qualifier = x12::FieldAt(c, 1, comp);
        const std::string_view code = x12::FieldAt(c, 2, comp);
        const bool icd10 = qualifier == "ABK" || qualifier == "ABF" || qualifier == "ABJ" ||
                           qualifier == "APR" || qualifier == "ABN";
        const bool icd9 = qualifier == "BK" || qualifier == "BF" || qualifier == "BJ" ||
                          qualifier == "PR" || qualifier == "BN";
        if ((icd10 || icd9) && !code.empty()) {
          diagnoses.push_back(Components({code, "", icd10 ? "I10" : "I9"}));
        }
      }
    } else if (id == "DTP") {
      const std::string_view q = list.Element(i, 1);
      if (q == "472" || q == "434") {
        // A 472 date goes to the latest line while that line has none. A 472 or 434 date seen
        // before any line becomes the claim date, and only the first one counts. Any other DTP
        // after the first line is ignored.
        if (!lines.empty() && lines.back().date.empty() && q == "472") {
          lines.back().date = DateOf(list.Element(i, 3));
        } else if (lines.empty() && claim_date.empty()) {
          claim_date = DateOf(list.Element(i, 3));
        }
      }
    } else if (id == "SV1" || id == "SV2" || id == "SV3") {
      // The procedure composite, the charge and the units of each kind.
      const std::size_t proc = id == "SV2" ? 2 : 1;
      // The element positions by kind: composite 1, 2, 1; charge 2, 3, 2; units 4, 5, 6 for SV1,
      // SV2 and SV3. An SV2 whose composite has no code takes element 1 as the procedure.
      const std::size_t amount = id == "SV2" ? 3 : 2;
      const std::size_t units = id == "SV1" ? 4 : id == "SV2" ? 5 : 6;
      const std::string_view c = list.Element(i, proc);
      Line line;
      line.procedure = E(x12::FieldAt(c, 2, comp));
      if (line.procedure.empty() && id == "SV2") line.procedure = E(list.Element(i, 1));
      for (std::size_t m = 3; m <= 6; ++m) {
        const std::string_view mod = x12::FieldAt(c, m, comp);
        if (!mod.empty()) line.modifiers.push_back(E(mod));
      }
      line.amount = E(list.Element(i, amount));
      line.units = E(list.Element(i, units));
      lines.push_back(std::move(line));
    }
  }
}

}  // namespace

std::size_t BuildHl7Text(std::ostream& out, ClaimSource& s, std::time_t now, std::size_t selector,
                         std::size_t first_number) {
  // Local time as CCYYMMDDHHMMSS, 14 characters, which fit the buffer. MSH and EVN share this
  // stamp, so all messages of one run carry the same time.
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[20];
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);
  const x12::SegmentList& list = s.list();
  const std::string sender = E(x12::HeaderValue(list, list.size(), "APPLICATIONSENDERID"));
  const std::string receiver = E(x12::HeaderValue(list, list.size(), "APPLICATIONRECEIVERID"));
  std::size_t messages = 0;
  // Selector 0 means units 1 through Units(). A selector above Units() leaves `to` below `from`,
  // so nothing is written and 0 is returned.
  const std::size_t from = selector == 0 ? 1 : selector;
  const std::size_t to = selector == 0 ? s.Units() : std::min(selector, s.Units());
  for (std::size_t unit = from; unit <= to; ++unit) {
    const RecordRange range = s.UnitRecords(unit);
    // k counts CLM records within the unit from 1 and is the claim index of every s.Claim lookup,
    // so it advances only on CLM.
    std::size_t k = 0;
    for (std::size_t i = range.first; !range.empty() && i <= range.last; ++i) {
      if (!list.IdIs(i, "CLM")) continue;
      ++k;
      ++messages;
      std::vector<Line> lines;
      std::vector<std::string> diagnoses;
      std::string claim_date;
      ReadClaim(list, i, range.last, lines, diagnoses, claim_date);
      // A nonblank patient last name makes the name, birth date, sex and address come from the PAT
      // fields, otherwise from the SUB fields. The identifier is SUBID in both cases.
      const bool patient = !TrimBlanks(s.Claim("PATLNAME", unit, k)).empty();
      auto who = [&](const char* pat, const char* sub) {
        return s.Claim(patient ? pat : sub, unit, k);
      };
      // MSH-10 is first_number plus the messages written before this one: with first_number 5, the
      // third message is 7. The encoding-characters field is written literally, not escaped.
      Segment(out, {"MSH", "^~\\&", "ARDENTIX", sender, "", receiver, stamp, "", "DFT^P03^DFT_P03",
                    Number(first_number + messages - 1), "P", "2.5"});
      Segment(out, {"EVN", "P03", stamp});
      Segment(out, {"PID", "1", "", E(s.Claim("SUBID", unit, k)), "",
                    Components({who("PATLNAME", "SUBLNAME"), who("PATFNAME", "SUBFNAME"),
                                who("PATMI", "SUBMI")}),
                    "", E(who("PATDOB", "SUBDOB")), E(who("PATSEX", "SUBSEX")), "", "",
                    Components({who("PATADDR1", "SUBADDR1"), who("PATADDR2", "SUBADDR2"),
                                who("PATCITY", "SUBCITY"), who("PATST", "SUBST"),
                                who("PATZIP", "SUBZIP")})});
      const bool institutional =
          StartsWithNoCase(TrimBlanks(s.Claim("CLAIMTYPE", unit, k)), "INST");
      Segment(out, {"PV1", "1", institutional ? "I" : "O"});
      std::size_t n = 0;
      for (const Line& line : lines) {
        std::string modifiers;
        for (const std::string& m : line.modifiers) {
          if (!modifiers.empty()) modifiers += '~';
          modifiers += m;
        }
        // The blank fields hold each value at its fixed FT1 position, counted from the segment id,
        // so adding or removing one shifts every later field. A line without a date of its own
        // uses the claim date.
        Segment(out, {"FT1",
                      Number(++n),
                      "",
                      "",
                      line.date.empty() ? claim_date : line.date,
                      "",
                      "CG",
                      line.procedure,
                      "",
                      "",
                      line.units,
                      line.amount,
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      line.procedure,
                      modifiers});
      }
      // DG1 set ids restart at 1 for each message.
      n = 0;
      for (const std::string& dx : diagnoses)
        Segment(out, {"DG1", Number(++n), "", dx, "", "", "F"});
      Segment(out, {"IN1", "1", E(s.Claim("PAYERID", unit, k)), E(s.Claim("PAYERID", unit, k)),
                    E(s.Claim("PAYERNAME", unit, k))});
    }
  }
  return messages;
}

}  // namespace ardentix::create
