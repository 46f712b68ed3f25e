// Shared by the tests of the creation library: a small 837P written here
// (two billing providers over three subscribers, one of them with two
// claims), loaded lists, and an independent checker of interchanges that
// does not use the library's own code.
#ifndef ARDENTIX_CREATE_CREATE_TEST_SUPPORT_H_
#define ARDENTIX_CREATE_CREATE_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"
#include "x12/loader.h"

namespace ardentix::create::testing {

struct Delims {
  char element = '*';
  char component = ':';
  char terminator = '~';
  char repetition = '^';
};

// The segments of the fixture between ST and SE (element separator "*",
// component ":"). Two billing providers (HL 1, HL 4) over three
// subscribers; subscriber HL 3 holds claims C002 and C003; C004 stands under
// the second billing provider and another payer.
inline std::vector<std::string> FixtureBody() {
  return {
      "BHT*0019*00*REF1*20200101*1200*CH",
      "NM1*41*2*SUBMITTER CO*****46*SUB1",
      "PER*IC*JANE*TE*5555555555",
      "NM1*40*2*RECEIVER CO*****46*REC1",
      "HL*1**20*1",
      "NM1*85*2*FIRST CLINIC*****XX*1111111111",
      "N3*1 MAIN ST",
      "N4*TOWN*PA*17111",
      "REF*EI*111111111",
      "HL*2*1*22*0",
      "SBR*P*18*******CI",
      "NM1*IL*1*DOE*JOHN*A***MI*M001",
      "N3*5 ELM ST",
      "N4*TOWN*PA*17111",
      "DMG*D8*19700101*M",
      "NM1*PR*2*ACME HEALTH*****PI*PAY1",
      "CLM*C001*100***11:B:1*Y*A*Y*Y",
      "HI*ABK:J449*ABF:E119",
      "LX*1",
      "SV1*HC:99213:25*60*UN*1***1",
      "DTP*472*D8*20200105",
      "LX*2",
      "SV1*HC:85025*40*UN*2***1",
      "DTP*472*D8*20200105",
      "HL*3*1*22*0",
      "SBR*P*18*******CI",
      "NM1*IL*1*ROE*JANE****MI*M002",
      "DMG*D8*19800202*F",
      "NM1*PR*2*ACME HEALTH*****PI*PAY1",
      "CLM*C002*50***11:B:1*Y*A*Y*Y",
      "REF*EA*MR77",
      "LX*1",
      "SV1*HC:99212*50*UN*1***1",
      "DTP*472*RD8*20200201-20200203",
      "CLM*C003*25***11:B:1*Y*A*Y*Y",
      "LX*1",
      "SV1*HC:99211*25*UN*1***1",
      "DTP*472*D8*20200210",
      "HL*4**20*1",
      "NM1*85*2*SECOND CLINIC*****XX*2222222222",
      "N3*2 OAK ST",
      "N4*CITY*PA*17112",
      "REF*EI*222222222",
      "HL*5*4*22*0",
      "SBR*P*18*******CI",
      "NM1*IL*1*POE*EDGAR****MI*M003",
      "DMG*D8*19900303*M",
      "NM1*PR*2*OTHER PAYER*****PI*PAY2",
      "CLM*C004*75***11:B:1*Y*A*Y*Y",
      "LX*1",
      "SV1*HC:99214*75*UN*1***1",
      "DTP*472*D8*20200301",
  };
}

// A whole interchange around `body` with a correct SE count, in the given
// delimiters (the body is written with "*" and ":").
inline std::string Interchange(const std::vector<std::string>& body, Delims d = {},
                               std::string_view version = "00501") {
  auto convert = [&](std::string s) {
    for (char& c : s) {
      if (c == '*')
        c = d.element;
      else if (c == ':')
        c = d.component;
    }
    return s;
  };
  const bool v5010 = version == "00501";
  std::string out = convert(std::string("ISA*00*          *00*          *ZZ*SENDER         *ZZ*") +
                            "RECEIVER       *200101*1200*") +
                    d.repetition +
                    convert(std::string("*") + std::string(version) + "*000000042*0*P*") +
                    d.component + d.terminator;
  out += convert(std::string("GS*HC*SENDERGS*RECEIVERGS*20200101*1200*7*X*") +
                 (v5010 ? "005010X222A1" : "004010X098A1")) +
         d.terminator;
  out += convert(std::string("ST*837*0001") + (v5010 ? "*005010X222A1" : "")) + d.terminator;
  for (const std::string& s : body) out += convert(s) + d.terminator;
  out += convert("SE*" + std::to_string(body.size() + 2) + "*0001") + d.terminator;
  out += convert("GE*1*7") + d.terminator;
  out += convert("IEA*1*000000042") + d.terminator;
  return out;
}

// The segments of an interchange text (split at the terminator that
// follows its 106-byte ISA), elements split.
struct Parsed {
  std::vector<std::vector<std::string>> segments;
  char element = '*';
  char component = ':';
  std::string isa;  // the ISA with its terminator
};

inline Parsed Parse(std::string_view text) {
  Parsed p;
  if (text.size() < 106) return p;
  p.element = text[3];
  p.component = text[104];
  const char terminator = text[105];
  p.isa = std::string(text.substr(0, 106));
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t at = text.find(terminator, from);
    if (at == std::string_view::npos) at = text.size();
    std::string seg(text.substr(from, at - from));
    while (!seg.empty() && (seg.front() == '\r' || seg.front() == '\n')) seg.erase(0, 1);
    if (!seg.empty()) {
      std::vector<std::string> elements;
      for (std::string_view e : SplitPieces(seg, p.element)) elements.emplace_back(e);
      p.segments.push_back(std::move(elements));
    }
    from = at + 1;
  }
  return p;
}

// Checks what any receiver checks of an interchange; failures name the
// fault. Returns the parsed segments.
inline Parsed ExpectValidInterchange(std::string_view text, const std::string& what) {
  Parsed p = Parse(text);
  EXPECT_EQ(p.isa.substr(0, 3), "ISA") << what;
  EXPECT_EQ(p.segments.empty() ? 0u : p.segments.front().size(), 17u) << what << ": ISA elements";
  if (p.segments.empty()) return p;
  const auto& isa = p.segments.front();
  EXPECT_EQ(isa[13].size(), 9u) << what << ": ISA13";
  std::size_t groups = 0, sets = 0, set_start = 0;
  std::string gs06, st02;
  std::map<std::string, std::string> hl_levels;
  for (std::size_t i = 0; i < p.segments.size(); ++i) {
    const auto& s = p.segments[i];
    auto at = [&](std::size_t n) { return n < s.size() ? s[n] : std::string(); };
    if (s[0] == "GS") {
      ++groups;
      sets = 0;
      gs06 = at(6);
    } else if (s[0] == "ST") {
      ++sets;
      set_start = i;
      st02 = at(2);
      hl_levels.clear();
    } else if (s[0] == "HL") {
      EXPECT_FALSE(hl_levels.contains(at(1))) << what << ": HL " << at(1) << " twice";
      if (!at(2).empty()) {
        EXPECT_TRUE(hl_levels.contains(at(2))) << what << ": HL parent " << at(2) << " missing";
      }
      hl_levels[at(1)] = at(3);
    } else if (s[0] == "SE") {
      EXPECT_EQ(at(1), std::to_string(i - set_start + 1)) << what << ": SE01";
      EXPECT_EQ(at(2), st02) << what << ": SE02";
    } else if (s[0] == "GE") {
      EXPECT_EQ(at(1), std::to_string(sets)) << what << ": GE01";
      EXPECT_EQ(at(2), gs06) << what << ": GE02";
    } else if (s[0] == "IEA") {
      EXPECT_EQ(at(1), std::to_string(groups)) << what << ": IEA01";
      EXPECT_EQ(at(2), isa[13]) << what << ": IEA02";
    }
  }
  EXPECT_EQ(p.segments.back()[0], "IEA") << what << ": last segment";
  return p;
}

// The segments of one id, joined back with "*".
inline std::vector<std::string> SegmentsOf(const Parsed& p, std::string_view id) {
  std::vector<std::string> out;
  for (const auto& s : p.segments) {
    if (s[0] != id) continue;
    std::string t;
    for (std::size_t i = 0; i < s.size(); ++i) t += (i ? "*" : "") + s[i];
    out.push_back(t);
  }
  return out;
}

}  // namespace ardentix::create::testing

#endif  // ARDENTIX_CREATE_CREATE_TEST_SUPPORT_H_
