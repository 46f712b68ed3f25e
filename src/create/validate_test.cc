// Validation of 837 files and the acknowledgments built from it: broken
// fixtures give the expected AK3/AK4 (IK3/IK4) codes and plain-language
// lines, and our own 997/999 reader accepts what we write.
#include "create/validate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "create/acknowledgment_file.h"
#include "create/create_test_support.h"
#include "create/syntax_table.h"
#include "dictionary/segment_dictionary.h"
#include "transactions/acknowledgment_data.h"

namespace ardentix::create {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using namespace testing;

// A fixed time for BuildAcknowledgment, so every run builds its acknowledgment from the same
// moment.
constexpr std::time_t kNow = 1700000000;

// Everything one round trip produces: the validation, its plain lines, the acknowledgment text,
// the response segments picked out of it, and what the reader and the matcher make of that text.
struct Acked {
  std::string text;
  CheckResult check;
  std::vector<std::string> lines;      // plain-language lines
  std::vector<std::string> responses;  // AK2..AK9 / IK segments of the ack
  transactions::AcknowledgmentData read;
  transactions::AckMatch match;
};

// Runs the whole round trip on one source: load, validate, write the acknowledgment, require it to
// be a valid interchange, then read it back and apply it to the source list. A test can then
// assert on every stage at once.
Acked Acknowledge(const std::string& source) {
  Acked a;
  x12::X12File file = x12::LoadX12Bytes(source);
  a.check = Validate837(file.list);
  for (const Finding* f : a.check.All()) a.lines.push_back(FindingLine(*f));
  std::ostringstream out;
  BuildAcknowledgment(out, a.check, file.list, ReadConversionSettings({}, file.list), kNow);
  a.text = out.str();
  const Parsed p = ExpectValidInterchange(a.text, "acknowledgment");
  for (const auto& s : p.segments) {
    // Only these ids are kept, so each expected list names the responses alone, without the
    // envelope, ST, AK1 or AK2.
    static const std::set<std::string> kIds = {"TA1", "AK3", "AK4", "AK5", "IK3",
                                               "IK4", "IK5", "CTX", "AK9"};
    if (!kIds.contains(s[0])) continue;
    std::string t;
    // Rejoins the elements with '*' whatever separator the acknowledgment used, so expectations
    // have one form; {"IK5","R","4"} becomes "IK5*R*4".
    for (std::size_t i = 0; i < s.size(); ++i) t += (i ? "*" : "") + s[i];
    a.responses.push_back(t);
  }
  const x12::X12File ack = x12::LoadX12Bytes(a.text);
  a.read = transactions::ReadAcknowledgment(ack.list);
  a.match = transactions::ApplyAcknowledgment(file.list, ack.list);
  return a;
}

// Swaps each segment that starts with from for the whole of to, not just the matching prefix.
// Every match is replaced: in the "value too long" case both N4 segments change, which gives two
// IK3/IK4 pairs.
std::vector<std::string> Replaced(std::vector<std::string> body, std::string_view from,
                                  std::string to) {
  for (std::string& s : body) {
    if (s.starts_with(from)) s = to;
  }
  return body;
}

TEST(Acknowledgment, ACleanFileIsAcceptedBy999) {
  const Acked a = Acknowledge(Interchange(FixtureBody()));
  EXPECT_EQ(a.check.FindingCount(), 0u) << ::testing::PrintToString(a.lines);
  EXPECT_THAT(a.responses, ElementsAreArray({"IK5*A", "AK9*A*1*1*1"}));
  EXPECT_EQ(a.read.kind, transactions::AckKind::k999);
  EXPECT_EQ(a.read.group_control, "7");
  EXPECT_EQ(a.read.set_control, "0001");
  EXPECT_TRUE(a.read.errors.empty());
  EXPECT_TRUE(a.match.found) << a.match.summary;
  const Parsed p = Parse(a.text);
  // Addressed back to the sender.
  EXPECT_EQ(p.segments[0][6], "RECEIVER       ");
  EXPECT_EQ(p.segments[0][8], "SENDER         ");
  // 00501 because the source is a 5010 interchange; the 4010 test below expects 00401.
  EXPECT_EQ(p.segments[0][12], "00501");
  // GS02 and GS03 are swapped as well; matching on a substring leaves the GS date, time and
  // control number unchecked.
  EXPECT_THAT(SegmentsOf(p, "GS"), ElementsAreArray({HasSubstr("GS*FA*RECEIVERGS*SENDERGS*")}));
  EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAreArray({"ST*999*0001*005010X231A1"}));
  EXPECT_THAT(SegmentsOf(p, "AK1"), ElementsAreArray({"AK1*HC*7*005010X222A1"}));
}

TEST(Acknowledgment, BrokenFilesGiveTheirCodes) {
  struct Case {
    std::string name;
    std::string source;
    std::vector<std::string> responses;
    std::string line;  // part of the plain-language line
  };
  const std::vector<std::string> body = FixtureBody();
  // These text edits find the fixture's own trailers ("SE*54*0001", "GE*1*7", "IEA*1*000000042").
  // If the fixture changes, find returns npos and replace throws.
  std::string wrong_count = Interchange(body);
  wrong_count.replace(wrong_count.find("SE*54*"), 6, "SE*50*");
  std::string wrong_control = Interchange(body);
  wrong_control.replace(wrong_control.find("SE*54*0001"), 10, "SE*54*0002");
  std::vector<std::string> unknown = body;
  // Index 15 of the body is reported as set position 17. The unknown segment has no loop, so the
  // loop field of its IK3 is empty.
  unknown.insert(unknown.begin() + 15, "ZZZ*1");
  std::string group_count = Interchange(body);
  // "GE*2*8" breaks both the set count and the control number, which gives AK9 codes 4 and 5. The
  // set itself stays accepted (IK5*A).
  group_count.replace(group_count.find("GE*1*7"), 6, "GE*2*8");
  std::string wrong_interchange = Interchange(body);
  // An interchange fault shows only in the TA1 (note code 001); the group and the set still come
  // back accepted.
  wrong_interchange.replace(wrong_interchange.find("IEA*1*000000042"), 15, "IEA*1*000000043");
  const std::vector<Case> cases = {
      {"wrong SE01",
       wrong_count,
       {"IK5*R*4", "AK9*R*1*1*0"},
       "SE01 says 50 segments; the set has 54"},
      {"ST02 and SE02 differ",
       wrong_control,
       {"IK5*R*3", "AK9*R*1*1*0"},
       "SE02 \"0002\" differs from ST02 \"0001\""},
      {"no NM1*85",
       Interchange(Replaced(body, "NM1*85*2*FIRST", "PRV*BI*PXC*207Q00000X")),
       {"IK3*NM1*6*2010AA*3", "IK5*R*5", "AK9*R*1*1*0"},
       "HL 1 (billing provider) has no NM1*85 billing provider name"},
      {"orphan HL",
       Interchange(Replaced(body, "HL*5*4*22*0", "HL*5*9*22*0")),
       {"IK3*HL*45*2000B*8", "IK4*2**7*9", "IK5*R*5", "AK9*R*1*1*0"},
       "HL parent 9 is not an earlier HL of the set"},
      {"CLM02 does not balance",
       Interchange(Replaced(body, "CLM*C004*75", "CLM*C004*80***11:B:1*Y*A*Y*Y")),
       {"IK3*CLM*50*2300*8", "CTX*CLM01:C004", "IK4*2**I12*80", "IK5*R*5", "AK9*R*1*1*0"},
       "claim C004 totals 80 but its service lines add up to 75.00"},
      {"unknown segment id",
       Interchange(unknown),
       {"IK3*ZZZ*17**1", "IK5*R*5", "AK9*R*1*1*0"},
       "\"ZZZ\" is not a segment of an 837"},
      {"too many elements",
       Interchange(Replaced(body, "N3*1 MAIN ST", "N3*1 MAIN ST*SUITE 1*EXTRA")),
       {"IK3*N3*8*2010AA*8", "IK4*3**3*EXTRA", "IK5*R*5", "AK9*R*1*1*0"},
       "too many elements: 3 where N3 has at most 2"},
      {"value too long",
       Interchange(Replaced(body, "N4*TOWN*PA*17111", "N4*TOWN*PAX*17111")),
       {"IK3*N4*9*2010AA*8", "IK4*2**5*PAX", "IK3*N4*15*2010BA*8", "IK4*2**5*PAX", "IK5*R*5",
        "AK9*R*1*1*0"},
       "value is 3 characters long; at most 2"},
      {"bad date",
       Interchange(Replaced(body, "DTP*472*D8*20200301", "DTP*472*D8*2020031")),
       {"IK3*DTP*53*2400*8", "CTX*CLM01:C004", "IK4*3**8*2020031", "IK5*R*5", "AK9*R*1*1*0"},
       "\"2020031\" is not a D8 date"},
      {"set count of the group",
       group_count,
       {"IK5*A", "AK9*R*1*1*1*4*5"},
       "GE01 says 2 sets; the group has 1"},
      {"interchange control numbers",
       wrong_interchange,
       {"TA1*000000042*200101*1200*R*001", "IK5*A", "AK9*A*1*1*1"},
       "IEA02 \"000000043\" differs from ISA13 \"000000042\""},
  };
  // Each case compares the response segments exactly and the plain-language line by substring. It
  // also checks that the reader and the matcher handle the acknowledgment.
  for (const Case& c : cases) {
    const Acked a = Acknowledge(c.source);
    EXPECT_THAT(a.responses, ElementsAreArray(c.responses)) << c.name;
    EXPECT_THAT(a.lines, ::testing::Contains(HasSubstr(c.line))) << c.name;
    // Our own reader takes the acknowledgment and finds the group.
    EXPECT_EQ(a.read.kind, transactions::AckKind::k999) << c.name;
    // The reader counts one error per segment error, so cases whose only codes are in IK5 or AK9
    // expect zero.
    std::size_t ak3 = 0;
    for (const std::string& r : c.responses) ak3 += r.starts_with("IK3") ? 1 : 0;
    EXPECT_EQ(a.read.ErrorCount(), ak3) << c.name;
    EXPECT_TRUE(a.match.found) << c.name << ": " << a.match.summary;
  }
}

TEST(Acknowledgment, A4010SourceGetsA997) {
  const std::vector<std::string> body =
      Replaced(FixtureBody(), "CLM*C004*75", "CLM*C004*80***11:B:1*Y*A*Y*Y");
  // A 4010 envelope with 'U' in ISA11 and version 00401 gets a 997. The same CLM imbalance comes
  // back as AK segments, with element code 7 where the 999 case gave I12.
  const Acked a = Acknowledge(Interchange(body, Delims{'*', ':', '~', 'U'}, "00401"));
  EXPECT_THAT(a.responses,
              ElementsAreArray({"AK3*CLM*50*2300*8", "AK4*2**7*80", "AK5*R*5", "AK9*R*1*1*0"}));
  const Parsed p = Parse(a.text);
  EXPECT_EQ(p.segments[0][11], "U");
  EXPECT_EQ(p.segments[0][12], "00401");
  EXPECT_THAT(SegmentsOf(p, "ST"), ElementsAreArray({"ST*997*0001"}));
  EXPECT_EQ(a.read.kind, transactions::AckKind::k997);
  EXPECT_EQ(a.read.ErrorCount(), 1u);
  ASSERT_EQ(a.read.errors.size(), 1u);
  EXPECT_EQ(a.read.errors[0].error_text, "Segment has data element errors");
  EXPECT_TRUE(a.match.found);
}

TEST(Validation, MissingTrailersAreFindings) {
  std::string text = Interchange(FixtureBody());
  // Cutting just before "SE*54" drops SE, GE and IEA together, so one source yields all three
  // trailer findings and IK5 code 2 for the set.
  text = text.substr(0, text.find("SE*54"));
  const Acked a = Acknowledge(text);
  EXPECT_THAT(a.lines, ::testing::IsSupersetOf({HasSubstr("has no SE trailer"),
                                                HasSubstr("has no GE trailer"),
                                                HasSubstr("has no IEA trailer")}));
  EXPECT_THAT(a.responses, ::testing::Contains("IK5*R*2"));
}

// The syntax table's element counts agree with the segment dictionary
// wherever the dictionary describes the same segment.
TEST(SyntaxTable, ElementCountsAgreeWithTheDictionary) {
  std::size_t compared = 0;
  // Walks every slot of dictionary 2, skipping empty slots and segments the syntax table lacks.
  // The table may allow more elements than the dictionary lists, but never fewer.
  for (int slot = 1; slot <= dictionary::SegmentSlotCount(2); ++slot) {
    const dictionary::SegmentEntry* entry = dictionary::FindSegment(2, slot);
    if (entry == nullptr) continue;
    const SegmentSyntax* syntax = FindSegmentSyntax(entry->id);
    if (syntax == nullptr) continue;
    ++compared;
    EXPECT_GE(syntax->elements, entry->elements.size()) << entry->id;
  }
  // Keeps the loop from passing with too few segments compared.
  EXPECT_GE(compared, 10u);
}

}  // namespace
}  // namespace ardentix::create
