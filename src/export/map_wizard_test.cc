/*
 * Exercises the map wizard through a scripted ui. Players queued with PlayDialog act on each
 * opened dialog in turn, and AnswerYesNo queues the yes/no replies. Each written map is parsed
 * back into its field names and compared, together with transcript lines and snapshots of the
 * opened dialogs. CountedGroupNames is checked on its own, and ScriptDone is checked wherever the
 * whole script must be used up.
 */
#include "export/map_wizard.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/text.h"
#include "export/map_file.h"
#include "export/map_test_support.h"

namespace ardentix {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Names = std::vector<std::string>;

// A player that clicks the control with this id; the expectation fails, naming the id, when the
// dialog does not handle the click.
ui::ScriptedUi::Player Click(std::string id) {
  return [id](ui::Dialog& d) { EXPECT_TRUE(d.Fire(ui::Event::Click(id))) << id; };
}
// A player for a count dialog: it types the value into the "count" field and presses "continue",
// and the wizard then checks the value.
ui::ScriptedUi::Player Count(std::string value) {
  return [value](ui::Dialog& d) {
    EXPECT_TRUE(d.Fire(ui::Event::Change("count", value)));
    EXPECT_TRUE(d.Fire(ui::Event::Click("continue")));
  };
}

class MapWizardTest : public testing_support::MapFolderTest {
 protected:
  // Queues the replies in order, one per yes/no question the wizard asks.
  void Answers(std::initializer_list<bool> answers) {
    for (bool a : answers) ui_->AnswerYesNo(a);
  }
  // Picks the parser by extension, so one helper reads both XML and CSV maps back as their list of
  // names.
  Names Map(const std::string& name) {
    const std::string bytes = Read(name);
    return name.ends_with(".xml") ? ParseXmlMap(bytes).names : ParseCsvMap(bytes).names;
  }
};

// One segment numbers the elements 01, 02, and so on. More segments letter the elements and number
// the segments, so 2 x 2 gives A1, A2, B1, B2, and 24 segments of 12 elements end at L (the
// twelfth letter) with segment 24.
TEST(CountedGroupNamesTest, OneSegmentNumbersElementsElseLettersBySegment) {
  EXPECT_THAT(CountedGroupNames("OTHERDX", 2, 2),
              ElementsAre("OTHERDXA1", "OTHERDXA2", "OTHERDXB1", "OTHERDXB2"));
  EXPECT_THAT(CountedGroupNames("OTHERDX", 1, 3),
              ElementsAre("OTHERDX01", "OTHERDX02", "OTHERDX03"));
  EXPECT_EQ(CountedGroupNames("VALUECODE", 1, 12).back(), "VALUECODE12");
  EXPECT_EQ(CountedGroupNames("VALUECODE", 24, 12).back(), "VALUECODEL24");
  // A zero count on either side gives no names at all.
  EXPECT_THAT(CountedGroupNames("OTHERDX", 0, 5), ElementsAre());
  EXPECT_THAT(CountedGroupNames("OTHERDX", 3, 0), ElementsAre());
}

// The first Diagnosis count, 30, is above the limit of 25, so a message is shown and the dialog is
// asked again from its default of 1. Then 2 x 2 Diagnosis gives lettered names, 1 x 3 Procedure
// gives numbered ones, and two service lines repeat the service-line stems with 1 and 2.
TEST_F(MapWizardTest, InstitutionalXmlMapWithCountedGroups) {
  ui_->PlayDialog(Click("837i"));
  ui_->PlayDialog(Click("xml"));
  ui_->PlayDialog(Count("30"));  // Diagnosis segments: out of bound, asked again
  ui_->PlayDialog(Count("2"));
  ui_->PlayDialog(Count("2"));                               // Diagnosis elements
  ui_->PlayDialog(Count("1"));                               // Procedure segments
  ui_->PlayDialog(Count("3"));                               // Procedure elements
  ui_->PlayDialog(Count("2"));                               // service lines
  // The first reply confirms creating the map, since none exists yet; the rest answer this type's
  // questions in the order they are asked.
  Answers({true,                                             // create
           false, false, false, false, false, false, false,  // submitter .. payer
           false, false, false, false,                       // referring .. facility
           true,  true,  false, false, false, false, false,
           false, false, false, false, false, true,  true});  // service lines, NDC
  const auto file = MapWizard(*ui_, dir_);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(*file, dir_ / "qv837i.xml");
  // The XML map begins with its declaration, CRLF line ends and the CONFIGURATION root, followed
  // by one FIELD per name.
  EXPECT_TRUE(Read("qv837i.xml")
                  .starts_with("<?xml version=\"1.0\"  "
                               "encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION>\r\n<FIELD>CLAIMID<"));

  Names expected = {"CLAIMID",       "CLAIMAMT",          "POSCODE",     "ICNDCN",
                    "OTHERDXA1",     "OTHERDXA2",         "OTHERDXB1",   "OTHERDXB2",
                    "PRINCIPLEPROC", "PRINCIPLEPROCDATE", "OTHERPROC01", "OTHERPROC02",
                    "OTHERPROC03"};
  for (const char* n : {"1", "2"}) {
    for (const char* stem : {"IREVCODE", "IPROCTYPE", "IPROC", "IMODA", "IMODB", "IMODC", "IDOS",
                             "IAMT", "IUNITS", "IPRICEAMT", "IPRICEREF", "IADJUDID", "IADJUDAMT",
                             "IADJUDDATE", "NDCUNITS", "NDCCODE", "NDCUNITPRICE"}) {
      expected.push_back(std::string(stem) + n);
    }
  }
  EXPECT_THAT(Map("qv837i.xml"), ElementsAreArray(expected));

  EXPECT_TRUE(ui_->HasLine("dialog: Select Transaction Type"));
  EXPECT_TRUE(
      ui_->HasLine("question:  Create a QV837I.XML Mapping File?: Do you wish to create an 837I "
                   "map file? -> Yes"));
  EXPECT_TRUE(ui_->HasLine("question: OtherDX: Include Other Diagnosis Information? -> Yes"));
  EXPECT_TRUE(ui_->HasLine("message: OtherDX: Must be 0 minimum 25 maximum."));
  EXPECT_TRUE(ui_->HasLine("question: VALUEQTY: Include Other Value Quantity  Information? -> No"));
  EXPECT_TRUE(ui_->HasLine("question: NDC: Include National Drug Code Information? -> Yes"));
  EXPECT_TRUE(ui_->HasLine("launch: editor " + (dir_ / "qv837i.xml").string()));
  EXPECT_TRUE(ui_->ScriptDone());

  // The count dialog: the prompt, the default in a three-digit field, "Continue".
  const ui::DialogSnapshot& counts = ui_->opened()[2];
  EXPECT_EQ(counts.title, "OtherDX");
  EXPECT_EQ(counts.Find("prompt")->text, "Number of Other Diagnosis Segments to include?");
  EXPECT_EQ(counts.Find("count")->text, "1");
  EXPECT_EQ(counts.Find("count")->max_length, 3);
  EXPECT_EQ(counts.Find("continue")->text, "Continue");
  EXPECT_EQ(ui_->opened()[3].Find("count")->text, "1");  // asked again from the default
  // The captions of the type dialog's controls, in order, are the eight transaction types.
  const ui::DialogSnapshot& types = ui_->opened()[0];
  std::vector<std::string> captions;
  for (const ui::Control& c : types.controls) captions.push_back(c.text);
  EXPECT_THAT(captions, ElementsAre("837I", "837P", "837D", "835", "270", "271", "276", "277"));
}

// With nothing scripted, the closed choice dialogs fall back to 837I and CSV. The map then holds
// 390 names on a single CRLF-ended line.
TEST_F(MapWizardTest, ClosedDialogsMean837IAndCsvAndDefaultsFillTheMap) {
  // No players: both choice dialogs are closed; every question takes Yes
  // and every count its default.
  const auto file = MapWizard(*ui_, dir_);
  ASSERT_TRUE(file.has_value());
  EXPECT_THAT(Listing(), ElementsAre("qv837i.csv"));
  const std::string bytes = Read("qv837i.csv");
  EXPECT_TRUE(bytes.ends_with("NDCUNITPRICE10\r\n"));
  // The only CR is the one before the final LF, so the CSV map is one line.
  EXPECT_EQ(bytes.find('\r'), bytes.size() - 2);  // one line
  const Names names = Map("qv837i.csv");
  EXPECT_EQ(names.size(), 390u);
  EXPECT_EQ(names.front(), "SUBMITTERLNAME");
  EXPECT_EQ(std::count(names.begin(), names.end(), "OTHERDX10"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "TREATMENTCODE10"), 1);
}

// An existing upper-case map is found. Declining to replace it returns the file as it is spelled,
// leaves its bytes unchanged, still opens the editor and asks no other question.
TEST_F(MapWizardTest, KeepingAnExistingMapOpensItUnchanged) {
  Write("QV835.XML", "<FIELD>OLD</FIELD>");
  ui_->PlayDialog(Click("835"));
  ui_->PlayDialog(Click("xml"));
  Answers({false});
  const auto file = MapWizard(*ui_, dir_);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(*file, dir_ / "QV835.XML");
  EXPECT_EQ(Read("QV835.XML"), "<FIELD>OLD</FIELD>");
  EXPECT_TRUE(ui_->HasLine(
      "question:  Erase Existing QV835.XML Mapping File?: A map file already exists. Do you wish "
      "to replace the existing 835 map file? -> No"));
  EXPECT_TRUE(ui_->HasLine("launch: editor " + (dir_ / "QV835.XML").string()));
  EXPECT_EQ(std::count_if(ui_->transcript().begin(), ui_->transcript().end(),
                          [](const std::string& l) { return l.starts_with("question"); }),
            1);
}

// Declining to create leaves the folder empty, returns nullopt and launches no editor.
TEST_F(MapWizardTest, DecliningToCreateWritesNothing) {
  ui_->PlayDialog(Click("270"));
  ui_->PlayDialog(Click("csv"));
  Answers({false});
  EXPECT_FALSE(MapWizard(*ui_, dir_).has_value());
  EXPECT_THAT(Listing(), ElementsAre());
  EXPECT_TRUE(ui_->HasLine(
      "question:  Create a QV270.XML Mapping File?: Do you wish to create an 270 map file? -> No"));
  for (const std::string& line : ui_->transcript()) EXPECT_FALSE(line.starts_with("launch"));
}

// For each type, an upper-case map already exists and is replaced. Counts are played as dialogs
// and replies as answers. The result must be the lower-case file alone, with the expected number
// of names and the given names at chosen positions.
TEST_F(MapWizardTest, QuestionsOfEachTransactionType) {
  struct Case {
    const char* button;
    std::vector<bool> answers;  // after the create question
    std::vector<std::string> counts;
    std::size_t size;
    // Pairs of a position in the map and the name expected there.
    std::vector<std::pair<std::size_t, std::string>> at;
  };
  const Case cases[] = {
      {"837p",
       {false, false, false, false, false, false, false, false, false, false,  // .. operating
        false, false, false, false, false, true},                              // .. service lines
       {"51", "2"},
       32,
       {{0, "CLAIMID"}, {7, "DX5"}, {8, "PROC1"}, {19, "ADJUDID1"}, {31, "ADJUDID2"}}},
      {"837d",
       {false, false, true, true},
       {"1"},
       25,
       {{0, "PAYERNAME"}, {6, "CLAIMID"}, {14, "DPROC1"}, {24, "DADJUDID1"}}},
      {"835",
       {false, false, false, true, true, true},
       {"1", "1", "3", "1"},
       64,
       {{0, "CLMADJGRPCODE"},
        {5, "CLMADJCODE1"},
        {8, "DATEOFSERVICE1"},
        {35, "PROCREMARKCODE1"},
        {36, "PROCADJGRPCODE1.1"},
        {43, "PROCADJQTY1.2"},
        {44, "PROVADJREFID1"},
        {46, "PROVADJREASONCODEA1"},
        {48, "PROVADJAMTA1"},
        {63, "PROVADJAMTF1"}}},
      {"271",
       {false, true},
       {"1"},
       31,
       {{0, "DEPID"},
        {4, "INQUIRYCODE"},
        {23, "SERVICEPROVIDER"},
        {24, "BENEFIT1"},
        {30, "AMOUNT1"}}},
      {"276", {false, false, true}, {}, 15, {{0, "DATEOFSERVICE"}, {14, "CLAIMSTATUSCODE3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Each case starts from an empty folder. The ui transcript is not reset, so the check after
    // the loop sees the lines of every case.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string name = std::string("qv") + c.button + ".csv";
    Write(ToUpper(name), "OLD");  // replaced, under its documented spelling
    ui_->PlayDialog(Click(c.button));
    ui_->PlayDialog(Click("csv"));
    for (const std::string& v : c.counts) ui_->PlayDialog(Count(v));
    ui_->AnswerYesNo(true);  // replace
    for (bool a : c.answers) ui_->AnswerYesNo(a);
    ASSERT_EQ(MapWizard(*ui_, dir_), dir_ / name);
    EXPECT_TRUE(ui_->ScriptDone());
    // Only the new lower-case map remains; the old upper-case file was replaced rather than kept
    // beside it.
    EXPECT_THAT(Listing(), ElementsAre(name));
    const Names names = Map(name);
    EXPECT_EQ(names.size(), c.size);
    for (const auto& [i, expected] : c.at) {
      // The guard lets a wrong count be reported once by the size check instead of indexing past
      // the end.
      if (i < names.size()) {
        EXPECT_EQ(names[i], expected) << i;
      }
    }
  }
  // The 837P service-line count of 51 is over 50, so it is refused and asked again; the 2 that
  // follows is taken.
  EXPECT_TRUE(ui_->HasLine("message: Service Lines: Must be 0 minimum 50 maximum."));
}

}  // namespace
}  // namespace ardentix
