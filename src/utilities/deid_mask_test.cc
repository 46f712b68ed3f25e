/*
 * Checks the masking table and the masks against fixed expected outputs. The tests cover the
 * table's order and lookup under any letter case and white space, the character and date masks,
 * and one case per table row plus segments that stay unchanged. They also cover SSN qualifier
 * state carried across headers through one InterchangeQualifiers, and delimiters other than the
 * star. A seeded random check confirms that masking keeps the length and class of every byte. Each
 * case is a plain input and output pair, so a change to a mask shows up as a failing pair.
 */
#include "utilities/deid_mask.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ardentix::utilities {
namespace {

// The cases rely on the star as element separator and the colon as component separator.
const x12::X12Delimiters kStar{'~', '*', ':', '^'};

TEST(DeidMask, TableIsSortedAndFoundUnderAnyCaseAndWhiteSpace) {
  const auto table = MaskTable();
  for (std::size_t i = 1; i < table.size(); ++i) {
    // Strictly increasing, as RowIndex's binary search needs; a duplicate identifier fails here.
    EXPECT_LT(table[i - 1].segment, table[i].segment);
  }
  for (const MaskRow& row : table) {
    // Lookup must give the row itself, compared by address.
    EXPECT_EQ(FindMaskRow(row.segment), &row);
    std::string lower;
    for (char c : row.segment) lower.push_back(static_cast<char>(std::tolower(c)));
    // A lower-case identifier with CR, LF and blanks around it must still find its row.
    EXPECT_EQ(FindMaskRow("\r\n " + lower + " "), &row) << row.segment;
    EXPECT_FALSE(row.holds.empty());
  }
  // Empty, one-character and four-character identifiers can name no row; the others are real
  // segments that are copied unmasked.
  for (const char* id : {"", "N", "NM", "NM1X", "HL", "LX", "SV1", "CAS", "AMT", "IEA", "SE"}) {
    EXPECT_EQ(FindMaskRow(id), nullptr) << id;
  }
}

TEST(DeidMask, CharactersAndDates) {
  struct Case {
    const char* in;
    const char* characters;
    const char* date;
  };
  // Each input with its expected character mask and date mask.
  const Case cases[] = {
      {"", "", ""},
      {"Holmes, Sherlock W.", "Xxxxxx, Xxxxxxxx X.", "Xxxxxx, Xxxxxxxx X."},
      {"221B Baker St", "000X Xxxxx Xx", "000X Xxxxx Xx"},
      {"M\xFCller-Stra\xDF"
       "e",
       "X\xFCxxxx-Xxxx\xDFx", "X\xFCxxxx-Xxxx\xDFx"},
      {"20230115", "00000000", "20230101"},
      {"20230115-20230120", "00000000-00000000", "20230101-20230101"},
      {"202301151030", "000000000000", "202301010000"},
      {"230115", "000000", "230101"},
      {"2023", "0000", "2023"},
      {"123", "000", "000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskCharacters(c.in), c.characters) << c.in;
    EXPECT_EQ(MaskDate(c.in), c.date) << c.in;
  }
  // Inside a composite only what reads as a date changes.
  EXPECT_EQ(MaskDatesInside("BH:11:D8:20230104"), "BH:11:D8:20230101");
  // '>' works as a separator too, since only digit runs matter to this mask.
  EXPECT_EQ(MaskDatesInside("BI>70>RD8>20230101-20230103"), "BI>70>RD8>20230101-20230101");
  // Month 00 does not read as a date.
  EXPECT_EQ(MaskDatesInside("BE:80:::12500000"), "BE:80:::12500000");  // an amount
  // A run of four digits is not a date here.
  EXPECT_EQ(MaskDatesInside("ABK:J0100"), "ABK:J0100");
}

TEST(DeidMask, SegmentsOfTheTable) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Each case is one segment without terminator, passed through MaskSegment without qualifiers, so
  // envelope segments show only the path where no qualifier is 34.
  const Case cases[] = {
      // Names and identifiers; qualifiers and empty elements stay.
      {"NM1*IL*1*HOLMES*SHERLOCK*W***MI*123456789", "NM1*IL*1*XXXXXX*XXXXXXXX*X***MI*000000000"},
      {"NM1*IL*1*Holmes*Sherlock*W**Jr*MI*123456789**IL*Doe",
       "NM1*IL*1*Xxxxxx*Xxxxxxxx*X**Xx*MI*000000000**IL*Xxx"},
      {"N1*PE*Baker Street Clinic*XX*1234567893", "N1*PE*Xxxxx Xxxxxx Xxxxxx*XX*0000000000"},
      {"N1*PE*FI*888888888*P.O.BOX 456*SHINE CITY", "N1*PE*XX*888888888*X.X.XXX 000*XXXXX XXXX"},
      {"N2*Mrs Hudson*Landlady", "N2*Xxx Xxxxxx*Xxxxxxxx"},
      // Addresses: every element.
      {"N3*221B Baker St*Flat 2", "N3*000X Xxxxx Xx*Xxxx 0"},
      {"N4*Harrisburg*PA*17101*US", "N4*Xxxxxxxxxx*XX*00000*XX"},
      // Contact data.
      {"PER*IC*Mrs Hudson*TE*7175550123*EX*42*EM*mh@example.org",
       "PER*IC*Xxx Xxxxxx*TE*0000000000*EX*00*EM*xx@xxxxxxx.xxx"},
      {"RDM*BM*Mrs Hudson*mh@example.org", "RDM*BM*Xxx Xxxxxx*xx@xxxxxxx.xxx"},
      // Dates of a person or an encounter, and every other date of a set.
      {"DMG*D8*19700106*M", "DMG*D8*19700101*M"},
      {"DTP*472*RD8*20230105-20230109", "DTP*472*RD8*20230101-20230101"},
      {"DTP*435*DT*202301051130", "DTP*435*DT*202301010000"},
      {"DTM*050*20230112", "DTM*050*20230101"},
      {"PAT*19****D8*20221231*01*180", "PAT*19****D8*20220101*01*000"},
      {"BHT*0019*00*BATCH42*20230115*1200*CH", "BHT*0019*00*XXXXX00*20230101*1200*CH"},
      {"STC*A1:20*20230111*WQ*125********Claim for Mr Holmes",
       "STC*A1:20*20230101*WQ*125********Xxxxx xxx Xx Xxxxxx"},
      {"INS*Y*18*024*07*A******D8*20230102", "INS*Y*18*024*07*A******D8*20230101"},
      {"HI*BH:11:D8:20230104*BI:70:RD8:20230101-20230103",
       "HI*BH:11:D8:20230101*BI:70:RD8:20230101-20230101"},
      // Account and control numbers.
      {"CLM*PATACCT-1001*150***11:B:1*Y*A*Y*Y", "CLM*XXXXXXX-0000*150***11:B:1*Y*A*Y*Y"},
      {"CLP*PATACCT-1001*1*150*100*20*12*PAYERCLM77*11*1",
       "CLP*XXXXXXX-0000*1*150*100*20*12*XXXXXXXX00*11*1"},
      {"REF*EI*25-1234567*Tax id", "REF*EI*00-0000000*Xxx xx"},
      {"SBR*P*18*GRP-100*Acme Widgets*****CI", "SBR*P*18*XXX-000*Xxxx Xxxxxxx*****CI"},
      {"TRN*1*12345*1512345678*DIV9", "TRN*1*00000*0000000000*XXX0"},
      {"BPR*I*150*C*ACH*CCP*01*999988880*DA*123456*1512345678*DIV9*01*071000013*DA*987654*"
       "20230115",
       "BPR*I*150*C*ACH*CCP*01*000000000*DA*000000*0000000000*XXX0*01*000000000*DA*000000*"
       "20230101"},
      {"PLB*1234567893*20231231*WO:ACCT88:x*-125*CS:AB12*10",
       "PLB*0000000000*20230101*WO:XXXX00:x*-125*CS:XX00*10"},
      {"CTX*CLM01:PATACCT1001", "CTX*CLM01:XXXXXXX0000"},
      {"PWK*OZ*BM***AC*ATT-0042", "PWK*OZ*BM***AC*XXX-0000"},
      {"SVD*PAYER01*40*HC:99213**1", "SVD*XXXXX00*40*HC:99213**1"},
      {"HCP*03*182.88*54.62*908231234", "HCP*03*182.88*54.62*000000000"},
      {"TS3*1234567893*11*20231231*3", "TS3*0000000000*11*20230101*3"},
      {"EB*1*IND*30**Gold Plan 123", "EB*1*IND*30**Xxxx Xxxx 000"},
      // Free text and copies of data in error.
      {"NTE*ADD*Call Mrs Hudson", "NTE*ADD*Xxxx Xxx Xxxxxx"},
      {"K3*Patient prefers mornings", "K3*Xxxxxxx xxxxxxx xxxxxxxx"},
      {"MSG*Refer to Dr Watson", "MSG*Xxxxx xx Xx Xxxxxx"},
      {"MIT*REF1*Letter for Holmes", "MIT*REF1*Xxxxxx xxx Xxxxxx"},
      {"AK4*3**7*Holmes", "AK4*3**7*Xxxxxx"},
      {"IK4*3**7*Holmes", "IK4*3**7*Xxxxxx"},
      // Copied as they are: other segments, envelopes without qualifier 34.
      {"HL*2*1*22*0", "HL*2*1*22*0"},
      {"SV1*HC:99213*150*UN*1***1", "SV1*HC:99213*150*UN*1***1"},
      {"GS*HC*SUBMITTER*RECEIVER*20230115*1200*1*X*005010X222A1",
       "GS*HC*SUBMITTER*RECEIVER*20230115*1200*1*X*005010X222A1"},
      {"ST*837*0001*005010X222A1", "ST*837*0001*005010X222A1"},
      {"SE*33*0001", "SE*33*0001"},
      {"GE*1*1", "GE*1*1"},
      {"IEA*1*000000001", "IEA*1*000000001"},
      // Joins stay exactly as they stood.
      {"NM1", "NM1"},
      {"NM1*", "NM1*"},
      {"NM1*IL*1*DOE*", "NM1*IL*1*XXX*"},
      {"\r\nNM1*IL*1*DOE", "\r\nNM1*IL*1*XXX"},
      {"  nm1 *IL*1*doe", "  nm1 *IL*1*xxx"},
      {"N3*12^34:56", "N3*00^00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MaskSegment(c.in, kStar), c.out) << c.in;
  }
}

TEST(DeidMask, InterchangeIdentifiersThatAreSocialSecurityNumbers) {
  // Both qualifiers are ZZ, so nothing in the header is masked.
  const std::string zz =
      "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *230115*1200*^*00501*"
      "000000001*0*P*:";
  const std::string ssn =
      "ISA*00*          *00*          *34*123456789      *34*987654321      *230115*1200*^*00501*"
      "000000001*0*P*:";
  // Its sender and receiver codes are masked only after an ISA whose qualifiers are 34.
  const std::string gs = "GS*HC*123456789*987654321*20230115*1200*1*X*005010X222A1";
  // One q is carried across calls, the way state passes from segment to segment.
  InterchangeQualifiers q;
  EXPECT_EQ(MaskSegment(zz, kStar, &q), zz);
  EXPECT_EQ(MaskSegment(gs, kStar, &q), gs);
  // Both qualifiers are 34: the ISA06 and ISA08 digits become zeros, and their padding blanks
  // stay.
  const std::string masked = MaskSegment(ssn, kStar, &q);
  EXPECT_EQ(masked,
            "ISA*00*          *00*          *34*000000000      *34*000000000      *230115*1200*^*"
            "00501*000000001*0*P*:");
  // The header text without its terminator; masking leaves its length unchanged.
  EXPECT_EQ(masked.size(), 105u);
  EXPECT_EQ(MaskSegment(gs, kStar, &q), "GS*HC*000000000*000000000*20230115*1200*1*X*005010X222A1");
  // Only the side whose qualifier is 34; the next header decides anew.
  const std::string sender_only =
      "ISA*00*          *00*          *34*123456789      *ZZ*987654321      *230115*1200*^*00501*"
      "000000002*0*P*:";
  // The result is ignored; only the state left in q matters.
  MaskSegment(sender_only, kStar, &q);
  EXPECT_EQ(MaskSegment(gs, kStar, &q), "GS*HC*000000000*987654321*20230115*1200*1*X*005010X222A1");
  // A header with ZZ on both sides clears both flags for the GS after it.
  MaskSegment(zz, kStar, &q);
  EXPECT_EQ(MaskSegment(gs, kStar, &q), gs);
}

TEST(DeidMask, OtherDelimitersAreUsed) {
  // Control characters as delimiters; the expected outputs show 0x1d separating elements and 0x1f
  // separating components.
  const x12::X12Delimiters control{'\x1c', '\x1d', '\x1f', '\x1e'};
  EXPECT_EQ(MaskSegment("NM1\x1dIL\x1d"
                        "1\x1dHOLMES\x1d\x1d\x1d\x1d\x1dMI\x1dMEM1",
                        control),
            "NM1\x1dIL\x1d"
            "1\x1dXXXXXX\x1d\x1d\x1d\x1d\x1dMI\x1dXXX0");
  EXPECT_EQ(MaskSegment("CTX\x1d"
                        "CLM01\x1f"
                        "ACCT7",
                        control),
            "CTX\x1d"
            "CLM01\x1f"
            "XXXX0");
  // A star is data here, not a separator.
  EXPECT_EQ(MaskSegment("N3\x1dUnit *4", control), "N3\x1dXxxx *0");
}

// Whatever a segment holds, its mask has the same length and every byte
// keeps its class: digits stay digits, capitals capitals, small letters
// small letters, every other byte stays as it is.
TEST(DeidMask, MaskingKeepsLengthAndCharacterClass) {
  // A fixed seed, so any failure repeats.
  std::mt19937 random(7);
  // Each character class is mixed with separators, CR, LF, a control byte and a byte above 127, so
  // the masks meet bytes that must stay as they are.
  const std::string alphabet = "ABCXYZabcxyz0123456789 -.,:^*'/\r\n\x1d\xE9";
  // Digits, capitals and small letters each map to one class name, and any other byte stands for
  // itself, so changing such a byte fails the check.
  auto klass = [](char c) {
    if (c >= '0' && c <= '9') return std::string("9");
    if (c >= 'A' && c <= 'Z') return std::string("A");
    if (c >= 'a' && c <= 'z') return std::string("a");
    return std::string(1, c);
  };
  for (const MaskRow& row : MaskTable()) {
    for (int n = 0; n < 50; ++n) {
      std::string text(row.segment);
      // One to 20 elements of 0 to 13 bytes each, so empty elements and elements past a row's
      // listed positions occur. Star bytes in the alphabet split elements further.
      const int elements = 1 + static_cast<int>(random() % 20);
      for (int e = 0; e < elements; ++e) {
        text.push_back('*');
        const int length = static_cast<int>(random() % 14);
        for (int k = 0; k < length; ++k) text.push_back(alphabet[random() % alphabet.size()]);
      }
      const std::string masked = MaskSegment(text, kStar);
      // ASSERT stops at the first bad segment and prints that segment's text.
      ASSERT_EQ(masked.size(), text.size()) << text;
      for (std::size_t i = 0; i < text.size(); ++i) {
        ASSERT_EQ(klass(masked[i]), klass(text[i])) << text << " -> " << masked;
      }
    }
  }
}

}  // namespace
}  // namespace ardentix::utilities
