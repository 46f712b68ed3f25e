// The builders of new X12 files and HL7 messages, on the fixture of
// create_test_support.h.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "create/claim_file.h"
#include "create/claim_source.h"
#include "create/create_test_support.h"
#include "create/envelope.h"
#include "create/hl7.h"
#include "create/status_request.h"

namespace ardentix::create {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace testing;

constexpr std::time_t kNow = 1700000000;  // 2023-11-14

// Loaded declares bytes before file, so member initialization builds the string before
// LoadX12Bytes reads it. Reordering the two fields would pass an unconstructed string to the
// loader.
struct Loaded {
  explicit Loaded(std::string text) : bytes(std::move(text)), file(x12::LoadX12Bytes(bytes)) {}
  std::string bytes;
  x12::X12File file;
};

// The same ini text feeds both the ClaimSource and ReadConversionSettings, so one test setting
// reaches both the envelope and the body. The tests pass 1-based unit numbers, or 0 for every
// unit. The fixed kNow clock keeps the dates in the output stable enough to compare exactly.
std::string Build276(Loaded& f, std::size_t claim, std::string_view ini = {}) {
  ClaimSource source(f.file.list, f.file.index, ini);
  std::ostringstream out;
  Build276Text(out, source, ReadConversionSettings(ini, f.file.list), kNow, claim);
  return out.str();
}

// Takes the same path as Build276, but through BuildClaimFile, so the two builders see identical
// sources and settings.
std::string Build837(Loaded& f, std::size_t claim, std::string_view ini = {}) {
  ClaimSource source(f.file.list, f.file.index, ini);
  std::ostringstream out;
  BuildClaimFile(out, source, ReadConversionSettings(ini, f.file.list), kNow, claim);
  return out.str();
}

// A value with more than nine digits, or with any non-digit, falls back to 000000001 instead of
// being cut. FixedWidth clips longer text and pads shorter text with blanks.
TEST(Envelope, ControlNumbersAndWidthsAreFixed) {
  EXPECT_EQ(NineDigitControl("42"), "000000042");
  EXPECT_EQ(NineDigitControl("123456789"), "123456789");
  EXPECT_EQ(NineDigitControl("1234567890"), "000000001");
  EXPECT_EQ(NineDigitControl("12A"), "000000001");
  EXPECT_EQ(FixedWidth("A VERY LONG SENDER NAME", 15), "A VERY LONG SEN");
  EXPECT_EQ(FixedWidth("S", 3), "S  ");
}

// With no ini, every envelope value comes from the fixture or from defaults. The NM1 order is
// payer, submitter, provider, then subscriber, all taken from claim C001.
TEST(StatusRequest, DefaultsComeFromTheSource) {
  Loaded f(Interchange(FixtureBody()));
  const std::string text = Build276(f, 1);
  const Parsed p = ExpectValidInterchange(text, "276 of claim 1");
  const auto& isa = p.segments.front();
  EXPECT_EQ(isa[6], "SENDER         ");
  EXPECT_EQ(isa[8], "RECEIVER       ");
  EXPECT_EQ(isa[9], "231114");  // the clock, not a display format
  EXPECT_EQ(isa[13], "000000001");
  EXPECT_EQ(isa[15], "P");
  EXPECT_THAT(SegmentsOf(p, "GS"), ElementsAre(HasSubstr("*SENDERGS*RECEIVERGS*20231114*")));
  EXPECT_THAT(SegmentsOf(p, "GS").front(), HasSubstr("*1001*X*004010X093A1"));
  EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAre("ST*276*101"));
  EXPECT_THAT(
      SegmentsOf(p, "NM1"),
      ElementsAre("NM1*PR*2*ACME HEALTH*****PI*PAY1", "NM1*41*2*SUBMITTER CO*****46*SUB1",
                  "NM1*1P*2*FIRST CLINIC*****XX*1111111111", "NM1*QC*1*DOE*JOHN*A***MI*M001"));
  EXPECT_THAT(SegmentsOf(p, "TRN"), ElementsAre("TRN*1*C001"));
  EXPECT_THAT(SegmentsOf(p, "REF"), ElementsAre("REF*BLT*111"));
  EXPECT_THAT(SegmentsOf(p, "AMT"), ElementsAre("AMT*T3*100"));
  EXPECT_THAT(SegmentsOf(p, "DTP"), ElementsAre("DTP*232*RD8*20200105-20200105"));
}

// Each case holds an ini text and the expected ISA13, ISA15, GS06 and ST02. ISA15=TEST is ignored
// because a usage is taken only when it is one character. In the lowercase case, ISA13=77 becomes
// 000000077.
TEST(StatusRequest, SettingsOfQvIni) {
  Loaded f(Interchange(FixtureBody()));
  struct Case {
    std::string ini;
    std::string isa13, isa15, gs06, st02;
  } cases[] = {
      {"[X12837TO276]\r\nISA15=T\r\nCOMMAND=0\r\n", "000000001", "T", "1001", "101"},
      {"[X12837TO276]\r\nISA15=TEST\r\nCOMMAND=0\r\n", "000000001", "P", "1001", "101"},
      {"[x12837to837]\nisa13=77\ngs6=55\nst2=0009\nCOMMAND=0\n", "000000077", "P", "55", "0009"},
      // Keys outside the sections are not settings.
      {"[OTHER]\nISA13=5\nCOMMAND=0\n", "000000001", "P", "1001", "101"},
  };
  for (const Case& c : cases) {
    const Parsed p = ExpectValidInterchange(Build276(f, 2, c.ini), c.ini);
    EXPECT_EQ(p.segments.front()[13], c.isa13) << c.ini;
    EXPECT_EQ(p.segments.front()[15], c.isa15) << c.ini;
    // segments[1] is the GS, because the ISA is always first; element 6 of the GS is GS06.
    EXPECT_EQ(p.segments[1][6], c.gs06) << c.ini;
    EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAre("ST*276*" + c.st02)) << c.ini;
  }
}

// Unit 2 is the subscriber at HL 3, who holds C002 and C003. Each claim gets its own TRN, AMT and
// DTP under the one subscriber level. The BLT value 111 is facility code 11 followed by frequency
// 1, both from CLM05 11:B:1. REF*EA*MR77 is copied from C002's own REF.
TEST(StatusRequest, EveryClaimOfAUnitGetsItsOwnRequestGroup) {
  Loaded f(Interchange(FixtureBody()));
  const Parsed p = ExpectValidInterchange(Build276(f, 2), "276 of unit 2");
  EXPECT_THAT(SegmentsOf(p, "HL"),
              ElementsAre("HL*1**20*1", "HL*2*1*21*1", "HL*3*2*19*1", "HL*4*3*22*0"));
  EXPECT_THAT(SegmentsOf(p, "TRN"), ElementsAre("TRN*1*C002", "TRN*1*C003"));
  EXPECT_THAT(SegmentsOf(p, "REF"), ElementsAre("REF*BLT*111", "REF*EA*MR77", "REF*BLT*111"));
  EXPECT_THAT(SegmentsOf(p, "AMT"), ElementsAre("AMT*T3*50", "AMT*T3*25"));
  // A range is written as it stands.
  EXPECT_THAT(SegmentsOf(p, "DTP"),
              ElementsAre("DTP*232*RD8*20200201-20200203", "DTP*232*RD8*20200210-20200210"));
}

// Unit 3 is C004, under the second billing provider and PAY2. Its subscriber has no middle name,
// so NM1 element 5 stays empty.
TEST(StatusRequest, TheRequestGoesToTheClaimsOwnPayerAndProvider) {
  Loaded f(Interchange(FixtureBody()));
  const Parsed p = ExpectValidInterchange(Build276(f, 3), "276 of unit 3");
  EXPECT_THAT(
      SegmentsOf(p, "NM1"),
      ElementsAre("NM1*PR*2*OTHER PAYER*****PI*PAY2", "NM1*41*2*SUBMITTER CO*****46*SUB1",
                  "NM1*1P*2*SECOND CLINIC*****XX*2222222222", "NM1*QC*1*POE*EDGAR****MI*M003"));
  EXPECT_THAT(SegmentsOf(p, "HL").back(), "HL*4*3*22*0");
}

// Blanking the facility code in CLM05 leaves no BLT reference. C001 has no REF of its own, so no
// REF segment remains at all.
TEST(StatusRequest, WithoutPlaceOfServiceThereIsNoBltReference) {
  std::vector<std::string> body = FixtureBody();
  for (std::string& s : body) {
    if (s.starts_with("CLM*C001")) s = "CLM*C001*100***:B:1*Y*A*Y*Y";
  }
  Loaded f(Interchange(body));
  EXPECT_THAT(SegmentsOf(Parse(Build276(f, 1)), "REF"), ::testing::IsEmpty());
}

// Claim 0 puts all four claims into one request. The last HL is the sixth, and its parent is HL 3.
TEST(StatusRequest, AllClaimsInOneRequest) {
  Loaded f(Interchange(FixtureBody()));
  const Parsed p = ExpectValidInterchange(Build276(f, 0), "276 of every claim");
  EXPECT_THAT(SegmentsOf(p, "TRN"),
              ElementsAre("TRN*1*C001", "TRN*1*C002", "TRN*1*C003", "TRN*1*C004"));
  EXPECT_THAT(SegmentsOf(p, "HL").back(), "HL*6*3*22*0");
}

// The CLM and SV1 segments of a parsed file, in order.
std::vector<std::string> ClaimValues(const Parsed& p) {
  std::vector<std::string> out;
  for (const auto& s : p.segments) {
    if (s[0] != "CLM" && s[0] != "SV1") continue;
    std::string t;
    // Each element is followed by a bar, so empty elements and element boundaries stay visible
    // when the flattened rows are compared.
    for (const auto& e : s) t += e + "|";
    out.push_back(t);
  }
  return out;
}

// Units 1 to 3 each become a separate interchange. Their CLM and SV1 rows, joined in order, must
// equal the source's rows, so no claim or line is lost or duplicated. Units 1 and 2 both stand
// under HL 1, so both repeat FIRST CLINIC as the billing provider.
TEST(ClaimFile, EachClaimUnitIsAValidInterchangeUnderItsOwnBillingProvider) {
  Loaded f(Interchange(FixtureBody()));
  const Parsed source = Parse(f.bytes);
  std::vector<std::string> together;
  std::vector<std::string> providers;
  for (std::size_t c = 1; c <= 3; ++c) {
    const std::string text = Build837(f, c);
    const Parsed p = ExpectValidInterchange(text, "837 of unit " + std::to_string(c));
    const auto values = ClaimValues(p);
    together.insert(together.end(), values.begin(), values.end());
    const auto billing = SegmentsOf(p, "NM1");
    for (const std::string& nm1 : billing) {
      if (nm1.starts_with("NM1*85")) providers.push_back(nm1);
    }
    // Each set keeps its own ST02; the source's envelope numbers stay.
    EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAre("ST*837*0001*005010X222A1"));
    // 000000042 and 7 are the fixture's own ISA13 and GS06, which the output keeps.
    EXPECT_THAT(SegmentsOf(p, "IEA"), ElementsAre("IEA*1*000000042"));
    EXPECT_THAT(SegmentsOf(p, "GE"), ElementsAre("GE*1*7"));
  }
  EXPECT_EQ(together, ClaimValues(source));
  EXPECT_THAT(providers, ElementsAre(HasSubstr("FIRST CLINIC"), HasSubstr("FIRST CLINIC"),
                                     HasSubstr("SECOND CLINIC")));
}

TEST(ClaimFile, TrailersAreWrittenEvenWhereTheSourceLacksThem) {
  std::string text = Interchange(FixtureBody());
  // find gives the offset of the GE, so substr drops the GE and the IEA behind it. The builders
  // must still close the envelope, both for a single unit and for unit 0.
  text = text.substr(0, text.find("GE*1*7~"));  // no GE, no IEA
  Loaded f(text);
  ExpectValidInterchange(Build837(f, 3), "unit 3 of a file without trailers");
  ExpectValidInterchange(Build837(f, 0), "every unit of a file without trailers");
}

// CONVERSIONTYPE=1 yields ST02 101 and a TRN, the numbering and trace of a status request, inside
// an 837 set.
TEST(ClaimFile, MethodOneWrapsTheRequestBodyInAn837Set) {
  Loaded f(Interchange(FixtureBody()));
  const Parsed p = ExpectValidInterchange(
      Build837(f, 1, "[X12837TO837]\nCONVERSIONTYPE=1\nCOMMAND=0\n"), "method 1");
  EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAre("ST*837*101"));
  EXPECT_THAT(SegmentsOf(p, "TRN"), ElementsAre("TRN*1*C001"));
}

// ---- HL7 -------------------------------------------------------------------

// A strict reader of HL7 v2 messages: segments end with CR, every segment
// has a known name and at most the fields its name allows, MSH declares
// the encoding characters, and escapes are the defined ones.
struct Hl7Segment {
  std::string name;
  std::vector<std::string> fields;  // raw, fields[1] is field 1 (MSH: MSH-2)
};

// Splits the text into segments at CR and into fields at the bar. The field count is checked as
// fields.size() - 1, because index 0 holds the segment name. For MSH the escape scan starts at
// index 2, so the encoding characters, which contain a backslash, are not read as an escape.
std::vector<Hl7Segment> ReadHl7Strictly(std::string_view text) {
  static const std::map<std::string, std::size_t> kMostFields = {
      {"MSH", 21}, {"EVN", 7}, {"PID", 39}, {"PV1", 52}, {"FT1", 31}, {"DG1", 26}, {"IN1", 53}};
  std::vector<Hl7Segment> out;
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\r') << "the last segment ends with CR";
  for (std::string_view line : SplitPieces(text, '\r')) {
    if (line.empty()) continue;
    EXPECT_EQ(line.find('\n'), std::string_view::npos) << "no line feed inside a message";
    Hl7Segment s;
    const auto fields = SplitPieces(line, '|');
    s.name = std::string(fields[0]);
    for (std::string_view f : fields) s.fields.emplace_back(f);
    const auto most = kMostFields.find(s.name);
    EXPECT_NE(most, kMostFields.end()) << "unknown segment " << s.name;
    if (most != kMostFields.end()) {
      EXPECT_LE(s.fields.size() - 1, most->second) << s.name;
    }
    if (s.name == "MSH") {
      EXPECT_EQ(s.fields[1], "^~\\&");
    }
    // Every escape is one HL7 defines.
    for (std::size_t i = s.name == "MSH" ? 2 : 1; i < s.fields.size(); ++i) {
      const std::string& f = s.fields[i];
      // at points at an opening backslash and end at its closing one. Setting at to end makes the
      // next search begin after the closing backslash. Without that, the closing backslash would
      // be taken as the start of a new escape.
      for (std::size_t at = f.find('\\'); at != std::string::npos; at = f.find('\\', at + 1)) {
        const std::size_t end = f.find('\\', at + 1);
        EXPECT_NE(end, std::string::npos) << "unclosed escape in " << f;
        if (end == std::string::npos) break;
        const std::string code = f.substr(at + 1, end - at - 1);
        EXPECT_TRUE(code == "F" || code == "S" || code == "T" || code == "R" || code == "E" ||
                    (code.size() == 3 && code[0] == 'X'))
            << "escape \\" << code << "\\";
        at = end;
      }
    }
    out.push_back(std::move(s));
  }
  return out;
}

// Maps the codes F, S, T and R back to the bar, caret, ampersand and tilde. Any other code,
// including E and the hex X forms, becomes a single backslash. For example, DOE\F\SMITH becomes
// DOE|SMITH.
std::string Unescape(std::string_view v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] != '\\') {
      out += v[i];
      continue;
    }
    const std::size_t end = v.find('\\', i + 1);
    const std::string_view code = v.substr(i + 1, end - i - 1);
    out += code == "F" ? '|' : code == "S" ? '^' : code == "T" ? '&' : code == "R" ? '~' : '\\';
    i = end;
  }
  return out;
}

// Each unit is passed the next message number, messages + 1, and the returned count is added. Unit
// 2 yields two messages, one each for C002 and C003, so three units give four messages numbered 1
// to 4.
TEST(Hl7, OneMessagePerClaimWithLinesDiagnosesAndPayer) {
  Loaded f(Interchange(FixtureBody()));
  ClaimSource source(f.file.list, f.file.index);
  std::ostringstream out;
  std::size_t messages = 0;
  for (std::size_t c = 1; c <= source.Units(); ++c) {
    messages += BuildHl7Text(out, source, kNow, c, messages + 1);
  }
  EXPECT_EQ(messages, 4u);
  const auto segments = ReadHl7Strictly(out.str());
  std::vector<std::string> names, controls, ft1, dg1, in1;
  for (const Hl7Segment& s : segments) {
    names.push_back(s.name);
    // fields[9] is MSH-10, because index 1 already holds MSH-2.
    if (s.name == "MSH") controls.push_back(s.fields[9]);
    if (s.name == "FT1")
      ft1.push_back(s.fields[4] + " " + s.fields[7] + " " + s.fields[10] + " " + s.fields[11] +
                    " " + s.fields[25] + " " + s.fields[26]);
    if (s.name == "DG1") dg1.push_back(s.fields[3] + " " + s.fields[6]);
    if (s.name == "IN1") in1.push_back(s.fields[3] + " " + s.fields[4]);
  }
  EXPECT_THAT(controls, ElementsAre("1", "2", "3", "4"));
  EXPECT_EQ(std::count(names.begin(), names.end(), "PID"), 4);
  EXPECT_THAT(ft1, ElementsAre("20200105 99213 1 60 99213 25", "20200105 85025 2 40 85025 ",
                               "20200201^20200203 99212 1 50 99212 ", "20200210 99211 1 25 99211 ",
                               "20200301 99214 1 75 99214 "));
  // Only C001 has an HI segment, so only its two codes become DG1 segments.
  EXPECT_THAT(dg1, ElementsAre("J449^^I10 F", "E119^^I10 F"));
  EXPECT_THAT(in1, ElementsAre("PAY1 ACME HEALTH", "PAY1 ACME HEALTH", "PAY1 ACME HEALTH",
                               "PAY2 OTHER PAYER"));
  // The first PID belongs to C001's subscriber. Birth date and sex come from DMG; the address
  // comes from N3 and N4, with the second component left empty.
  const Hl7Segment& pid = *std::find_if(segments.begin(), segments.end(),
                                        [](const Hl7Segment& s) { return s.name == "PID"; });
  EXPECT_EQ(pid.fields[3], "M001");
  EXPECT_EQ(pid.fields[5], "DOE^JOHN^A");
  EXPECT_EQ(pid.fields[7], "19700101");
  EXPECT_EQ(pid.fields[8], "M");
  EXPECT_EQ(pid.fields[11], "5 ELM ST^^TOWN^PA^17111");
}

TEST(Hl7, DelimiterCharactersInDataAreEscaped) {
  // Each delimiter is replaced by its escape. A CR, which ends a segment, becomes the hex escape
  // X0D.
  EXPECT_EQ(Hl7Escape("A|B^C~D\\E&F"), "A\\F\\B\\S\\C\\R\\D\\E\\E\\T\\F");
  EXPECT_EQ(Hl7Escape(std::string("x\ry")), "x\\X0D\\y");
  // An X12 file whose delimiters leave "|^~\&" free for data.
  std::vector<std::string> body = FixtureBody();
  for (std::string& s : body) {
    if (s.starts_with("NM1*IL*1*DOE")) s = "NM1*IL*1*DOE|SMITH*JO^HN~X\\Y&Z*A***MI*M001";
  }
  Loaded f(Interchange(body, Delims{'*', ':', '!', 'U'}, "00401"));
  ClaimSource source(f.file.list, f.file.index);
  std::ostringstream out;
  BuildHl7Text(out, source, kNow, 1);
  const auto segments = ReadHl7Strictly(out.str());
  const auto pid = std::find_if(segments.begin(), segments.end(),
                                [](const Hl7Segment& s) { return s.name == "PID"; });
  ASSERT_NE(pid, segments.end());
  const auto name = SplitPieces(pid->fields[5], '^');
  // Exactly three components prove that the caret inside the first name was escaped and did not
  // split PID-5.
  ASSERT_EQ(name.size(), 3u);
  EXPECT_EQ(Unescape(name[0]), "DOE|SMITH");
  EXPECT_EQ(Unescape(name[1]), "JO^HN~X\\Y&Z");
}

}  // namespace
}  // namespace ardentix::create
