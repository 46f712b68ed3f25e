/*
 * Tests the segment and element screens and the dictionary lookups behind them. ElementLines is
 * checked on hand-written texts, and FindSegmentPlace on fixture records and on REF records
 * inserted into the fixture bytes. ElementDictionaryLines is checked on an inline 835 file, and
 * the screens' titles, rows and labels are checked as opened through a ScriptedUi. RecordOf finds
 * records by the start of their text, so no expectation depends on a record's position in the
 * fixture.
 */
#include "viewer/segment_screens.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/scripted.h"
#include "viewer/segment_texts.h"
#include "viewer/test_support.h"

namespace ardentix::viewer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Labels;
using testing::LoadFixture;
using testing::Rows;

// The record of `list` whose text begins with `start`.
std::size_t RecordOf(const x12::SegmentList& list, std::string_view start) {
  // Records are 1-based. When nothing matches, the test is marked failed and 0 is returned, which
  // is no record.
  for (std::size_t i = 1; i <= list.size(); ++i) {
    if (list.Text(i).starts_with(start)) return i;
  }
  ADD_FAILURE() << "no record " << start;
  return 0;
}

TEST(SegmentScreensTest, ElementLinesCountSeparatorsAndComponents) {
  // The cases use '*' between elements and ':' between components.
  const x12::X12Delimiters d{'~', '*', ':'};
  const struct {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"NM1*41*2*CLINIC", {"Element 1 = 41", "Element 2 = 2", "Element 3 = CLINIC"}},
      // A separator in the last position opens no element.
      {"NM1*41*2*", {"Element 1 = 41", "Element 2 = 2"}},
      {"REF*EI**", {"Element 1 = EI", "Element 2 = "}},
      {"CLM*C1*100***11:B:1",
       {"Element 1 = C1", "Element 2 = 100",
        "Element 3 = ", "Element 4 = ", "Element 5 = 3 Subelements 11:B:1"}},
      {"SV1*HC:99213*100", {"Element 1 = 2 Subelements HC:99213", "Element 2 = 100"}},
      // A component separator in an element's last position adds no component.
      {"HI*ABK:", {"Element 1 = ABK:"}},
      {"SE", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ElementLines(c.text, d), c.lines) << c.text;
}

TEST(SegmentScreensTest, DictionaryPlacesOfRecords) {
  const x12::X12File f = LoadFixture("two_groups.x12");
  const struct {
    std::string start;
    std::string name;  // empty: no dictionary entry
  } cases[] = {
      {"ST*837*0002", "Tranasction Set Header"},
      {"BHT*0019*00*B0001", "Beginning of Hierarchical Transaction"},
      {"NM1*41*2*SECOND", "Submitter Name"},
      {"NM1*85*2*BILLING TWO", "Billing provider"},
      {"SBR*S", "Subscriber Information"},
      {"CLM*C3", "Claim Information"},
      {"NM1*40", ""},
      {"NM1*IL*1*POE", ""},
      {"ISA", ""},
  };
  // An empty name means FindSegmentPlace found no dictionary entry for that record.
  for (const auto& c : cases) {
    const SegmentPlace place = FindSegmentPlace(f.list, RecordOf(f.list, c.start));
    EXPECT_EQ(place.entry ? std::string(place.entry->name) : "", c.name) << c.start;
  }
  // A REF is the header's before the first HL and a claim's after a CLM
  // (its REF01 in the dictionary's second slot); elsewhere it has no entry.
  std::string bytes = testing::FixtureBytes("two_groups.x12");
  // Each insert searches the already changed bytes, so the three REFs land before the first
  // submitter NM1, before the second HL and before the third HL.
  bytes.insert(bytes.find("NM1*41*2*FIRST"), "REF*87*004010X098A1~\n");
  bytes.insert(bytes.find("HL*2*1*22*0"), "REF*EI*123456789~\n");
  bytes.insert(bytes.find("HL*3*1*22*0"), "REF*1C*PROV1~\n");
  const x12::X12File refs = x12::LoadX12Bytes(bytes);
  EXPECT_EQ(FindSegmentPlace(refs.list, RecordOf(refs.list, "REF*87")).slot, 3);
  EXPECT_EQ(FindSegmentPlace(refs.list, RecordOf(refs.list, "REF*EI")).entry, nullptr);
  const SegmentPlace claim_ref = FindSegmentPlace(refs.list, RecordOf(refs.list, "REF*1C"));
  EXPECT_EQ(claim_ref.slot, 111);
  EXPECT_THAT(ElementDictionaryLines(claim_ref, 1, "1C", ':'),
              ElementsAre("Element Name : Claim Submitter Idenifier", "Usage : Required",
                          "Code : 1C Medicare Provider Number"));
  // The claim REF's second element has no entry, so no lines are given.
  EXPECT_THAT(ElementDictionaryLines(claim_ref, 2, "PROV1", ':'), IsEmpty());
}

TEST(SegmentScreensTest, ElementTextsFollowTheFieldLookupsNumbering) {
  const std::string bytes =
      "ISA*00*          *00*          *ZZ*PAYER          *ZZ*PROVIDER       *230101*1200*^*00501*"
      "000000001*0*P*:~GS*HP*PAYER*PROVIDER*20230101*1200*1*X*005010X221A1~ST*835*0001~"
      "BPR*I*100*C*CHK************20230101~N1*PR*PAYER~N1*PE*CLINIC*XX*1234567893~REF*TJ*123~"
      "LX*1~REF*ZZ*9~CLP*C1*1*100*80**MB~CAS*CO*45*20~NM1*QC*1*DOE~NM1*82*1*SMITH*****XX*1~"
      "SE*13*0001~GE*1*1~IEA*1*000000001~";
  const x12::X12File f = x12::LoadX12Bytes(bytes);
  const char comp = f.list.delimiters().component;
  // The element value is read with the list's own Element accessor and passed with the file's
  // component separator.
  auto texts = [&](std::string_view start, int element) {
    const std::size_t i = RecordOf(f.list, start);
    return ElementDictionaryLines(FindSegmentPlace(f.list, i), element,
                                  f.list.Element(i, static_cast<std::size_t>(element)), comp);
  };
  EXPECT_THAT(texts("BPR", 1), ElementsAre("Element Name : Claim Status Code", "Usage : Required",
                                           "Code : I Remittance Information Only"));
  // Elements with no entry, such as BPR's amount, give no lines at all.
  EXPECT_THAT(texts("BPR", 2), IsEmpty());  // the amount: no entry
  EXPECT_THAT(texts("BPR", 3), ElementsAre("Element Name : Trans Debit Credit", "Usage : Required",
                                           "Code : C Credit"));
  EXPECT_THAT(texts("BPR", 4), ElementsAre("Element Name : Trans Pay Method", "Usage : Required",
                                           "Code : CHK Check"));
  EXPECT_THAT(texts("N1*PE", 3), ElementsAre("Element Name : Code", "Usage : Required",
                                             "Code : XX Health Care Financing Administration "
                                             "National"));
  EXPECT_THAT(texts("REF*TJ", 1),
              ElementsAre("Element Name : Code", "Usage : Required",
                          "Code : TJ Federal Taxpayer's Identification Number"));
  // A REF after LX is outside the payee's place, so the same lookup gives nothing.
  EXPECT_THAT(texts("REF*ZZ", 1), IsEmpty());  // not the payee's REF
  EXPECT_THAT(texts("CLP", 2), ElementsAre("Element Name : Claim Status Code", "Usage : Required",
                                           "Code : 1 Processed as Primary"));
  EXPECT_THAT(texts("CLP", 6), ElementsAre("Element Name : Claim Status Code", "Usage : Required",
                                           "Code : MB Medicare Part B"));
  EXPECT_THAT(texts("CAS", 1),
              ElementsAre("Element Name : Claim Adjustment Group Code", "Usage : Required",
                          "Code : CO Contractual Obligations"));
  EXPECT_THAT(texts("NM1*82", 8), ElementsAre("Element Name : Code", "Usage : Required",
                                              "Code : XX Health Care Financing Administration "
                                              "National"));
  // A code that is not in the list shows the name alone.
  EXPECT_THAT(texts("NM1*QC", 8), ElementsAre("Element Name : Code", "Usage : Required"));
}

// The segment screen of the SBR of claim C3, then its ninth element.
TEST(SegmentScreensTest, SegmentAndElementScreensShowDictionaryTexts) {
  const x12::X12File f = LoadFixture("two_groups.x12");
  const std::size_t sbr = RecordOf(f.list, "SBR*S*18");
  ui::ScriptedUi ui;
  ui.PlayDialog([](ui::Dialog& d) {
    EXPECT_TRUE(d.Fire(ui::Event::Select("lines", 8)));
    EXPECT_TRUE(d.Fire(ui::Event::Click("select")));
    EXPECT_TRUE(d.Fire(ui::Event::Activate("lines", 0)));
    EXPECT_TRUE(d.Fire(ui::Event::Click("exit")));
  });
  ShowSegmentScreen(ui, f.list, sbr, f.list.delimiters());
  ASSERT_EQ(ui.opened().size(), 3u);

  const ui::DialogSnapshot& segment = ui.opened()[0];
  EXPECT_EQ(segment.title, "SBR Segment ");
  // SBR*S*18 followed by six empty elements and MB gives nine lines, the empty ones shown with
  // nothing after "= ".
  EXPECT_THAT(
      Rows(segment, "lines"),
      ElementsAre("Element 1 = S", "Element 2 = 18", "Element 3 = ", "Element 4 = ", "Element 5 = ",
                  "Element 6 = ", "Element 7 = ", "Element 8 = ", "Element 9 = MB"));
  EXPECT_THAT(
      Labels(segment),
      ElementsAre("lines_title: Line Data", "dictionary1: Segment Name : Subscriber Information",
                  "dictionary2: Area : Detail  Position : 005  Loop : 2000",
                  "dictionary3: Usage : Opional  Max Use : 1"));

  const ui::DialogSnapshot& ninth = ui.opened()[1];
  EXPECT_EQ(ninth.title, "Segment SBR Element 9");
  EXPECT_THAT(Labels(ninth), ElementsAre("current: Current Value:", "value: MB",
                                         "dictionary1: Element Name : Claim Filing Indicator Code",
                                         "dictionary2: Usage : Situational",
                                         "dictionary3: Code : MB Medicare Part B"));
  const ui::DialogSnapshot& first = ui.opened()[2];
  EXPECT_EQ(first.title, "Segment SBR Element 1");
  EXPECT_THAT(Labels(first),
              ElementsAre("current: Current Value:", "value: S",
                          "dictionary1: Element Name : Payer Resposibility Sequence Number Code",
                          "dictionary2: Usage : Required", "dictionary3: Code : S Secondary"));
}

TEST(SegmentScreensTest, CompositesAndSegmentsWithoutEntries) {
  const x12::X12File f = LoadFixture("two_groups.x12");
  const auto d = f.list.delimiters();
  // CLM05: each component with an entry is described.
  auto clm = BuildElementScreen(f.list, RecordOf(f.list, "CLM*C3"), 5, d);
  EXPECT_EQ(clm->Text("value"), "12:B:1");
  EXPECT_EQ(clm->Text("dictionary1"), "Component 1 Name : Claim Submitter Idenifier");
  EXPECT_EQ(clm->Text("dictionary3"), "Code : 12 Home");
  // NM1*IL has no entry: the value alone, no dictionary labels.
  ui::ScriptedUi ui;
  // A segment without a dictionary entry still gets its screen, but no dictionary labels are
  // added.
  auto name = BuildSegmentScreen(ui, f.list, RecordOf(f.list, "NM1*IL*1*POE"), d);
  EXPECT_EQ(name->title(), "NM1 Segment ");
  EXPECT_EQ(name->Find("dictionary1"), nullptr);
  auto element = BuildElementScreen(f.list, RecordOf(f.list, "NM1*IL*1*POE"), 4, d);
  EXPECT_EQ(element->Text("value"), "JIM");
  EXPECT_EQ(element->Find("dictionary1"), nullptr);
  // Beyond the last element: an empty value.
  EXPECT_EQ(BuildElementScreen(f.list, RecordOf(f.list, "SE*7"), 9, d)->Text("value"), "");
}

}  // namespace
}  // namespace ardentix::viewer
