/*
 * Tests the map file layer against a real working folder supplied by the MapFolderTest fixture. A
 * typical case writes files, sets the run's map file and calls Load. It then compares the returned
 * list with the expected one, and the whole of qvmap.log with the header StartMapLog leaves plus
 * the lines the loader adds. Further tests cover 835, 277 and 271 maps, broken and unreadable
 * maps, and saving with its overwrite question. The rest cover deleting within the default-button
 * flow and the MAP= and SELECTMAP= options.
 */
#include "export/map.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "export/map_file.h"
#include "export/map_test_support.h"

namespace ardentix {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// This is the first line each Load appends to qvmap.log; Lines puts it right after the header that
// StartMapLog leaves.
constexpr std::string_view kStamp = "12/11/2610:42:03 - Loading Configuration \r\n";
// The XML map of the single name "X", byte for byte as SaveMap writes it.
const std::string kXmlX =
    "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION>\r\n"
    "<FIELD>X</FIELD>\r\n</CONFIGURATION>\r\n";

// A three-row 835 catalogue; its names in catalogue order form the 835 default list.
FieldCatalogue Remit() {
  return FieldCatalogue("835", {{"CLAIMPATCTL", "Patient Control Number", 20, "H", "C"},
                                {"CLAIMTOTALPAID", "Claim Total Paid", 12, "T", "$"},
                                {"PAYERNAME", "Payer Name", 35, "H", "C"}});
}

class MapTest : public testing_support::MapFolderTest {
 protected:
  // qvmap.log as a catalogue build leaves it, so the loader adds to it.
  void StartMapLog() { logs::ResetMapLog(dir_, "Professional"); }
  // The expected qvmap.log after one Load: the header, the stamp line, then `lines`, each ended by
  // CR LF.
  std::string Lines(const std::vector<std::string>& lines) const {
    std::string text = "Maptype = Professional\r\n" + std::string(kStamp);
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
  }
  // The folder line exactly as the loader writes it, with no blank after "=".
  std::string Dir() const { return "Current Directory =" + dir_.string(); }
};

TEST_F(MapTest, Load837PicksTheMapAndLogsWhatItFound) {
  const FieldCatalogue institutional = BuildCatalogue(ClaimKind::kInstitutional);
  const FieldList professional_default = ProfessionalDefaultList();
  const FieldList institutional_default = CatalogueNames(institutional);
  // One loader case: the files written into the emptied folder (paths relative to it), the run's
  // map file, the claim type, the reset flag, and the expected list and log lines.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    std::string current_map;
    std::string claim_type;
    bool reset;
    FieldList expected;
    std::vector<std::string> log;
  };
  // The cases follow the search order: the run's map file when it counts and exists, then the
  // claim type's CSV map, then its XML map, then the default. A family map is logged under its
  // documented spelling, a MAP= file under the name as given.
  const Case cases[] = {
      {"no map: the fixed professional list",
       {},
       "",
       "PROFESSIONAL",
       false,
       professional_default,
       {"Mapping File Not Found. Using Default System Map PROFESSIONAL"}},
      {"no map: every institutional catalogue name",
       {},
       "",
       "INSTITUTIONAL",
       false,
       institutional_default,
       {"Mapping File Not Found. Using Default System Map INSTITUTIONAL"}},
      {"CSV before XML, names trimmed",
       {{"qv837p.csv", " A , B\r\n"}, {"qv837p.xml", kXmlX}},
       "",
       "PROFESSIONAL",
       false,
       {"A", "B"},
       {" CSV 837 Map File Present ", "Map File : qv837p.csv", Dir(), " Field Count          2"}},
      {"XML map under another letter case",
       {{"QV837P.XML", kXmlX}},
       "",
       "PROFESSIONAL",
       false,
       {"X"},
       {"XML 837 Map File Present ", "Map File : qv837p.xml", Dir(), " Field Count          1"}},
      {"reset gives the default even when a map was read",
       {{"qv837p.csv", "A,B"}},
       "",
       "PROFESSIONAL",
       true,
       professional_default,
       {" CSV 837 Map File Present ", "Map File : qv837p.csv", Dir(), " Field Count          2"}},
      {"the claim type picks the map",
       {{"qv837p.csv", "A"}, {"qv837i.xml", kXmlX}},
       "",
       "INSTITUTIONAL",
       false,
       {"X"},
       {"XML 837 Map File Present ", "Map File : qv837i.xml", Dir(), " Field Count          1"}},
      {"an XML map from MAP= replaces the XML name",
       {{"sub/Mine.Xml", "<FIELD>M</FIELD>"}, {"qv837p.xml", kXmlX}},
       "sub/Mine.Xml",
       "PROFESSIONAL",
       false,
       {"M"},
       {"XML 837 Map File Present ", "Map File : sub/Mine.Xml", Dir(), " Field Count          1"}},
      {"an existing XML map from MAP= comes before the claim type's CSV map",
       {{"mine.xml", "<FIELD>M</FIELD>"}, {"qv837p.csv", "C"}},
       "mine.xml",
       "PROFESSIONAL",
       false,
       {"M"},
       {"XML 837 Map File Present ", "Map File : mine.xml", Dir(), " Field Count          1"}},
      {"a map from MAP= that does not exist leaves the documented search",
       {{"qv837p.csv", "C"}},
       "gone.xml",
       "PROFESSIONAL",
       false,
       {"C"},
       {" CSV 837 Map File Present ", "Map File : qv837p.csv", Dir(), " Field Count          1"}},
      {"a map from MAP= of another extension is read by its text",
       {{"mine.txt", "T1, T2\r\n"}, {"other.map", "<FIELD>X1</FIELD>"}, {"qv837p.csv", "C"}},
       "mine.txt",
       "PROFESSIONAL",
       false,
       {"T1", "T2"},
       {" CSV 837 Map File Present ", "Map File : mine.txt", Dir(), " Field Count          2"}},
      {"a CSV map from MAP= replaces the CSV name",
       {{"mine.csv", "M1,M2"}, {"qv837p.csv", "C"}},
       "mine.csv",
       "PROFESSIONAL",
       false,
       {"M1", "M2"},
       {" CSV 837 Map File Present ", "Map File : mine.csv", Dir(), " Field Count          2"}},
      {"a map name of 4 characters does not count",
       {{"a.cs", "M"}},
       "a.cs",
       "DENTAL",
       false,
       CatalogueNames(BuildCatalogue(ClaimKind::kDental)),
       {"Mapping File Not Found. Using Default System Map DENTAL"}},
  };
  // Each case starts from an empty folder holding a "sub" folder and from a fresh log, so no file
  // or log line carries over between cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "sub");
    for (const auto& [name, bytes] : c.files) Write(name, bytes);
    StartMapLog();
    run_.map_file = c.current_map;
    // The catalogue is built for the case's claim type, because for claim types other than
    // professional the default list is its names in order.
    const FieldList list = Load("837", c.reset, c.claim_type, BuildClaimCatalogue(c.claim_type));
    EXPECT_EQ(list, c.expected);
    // The whole log is compared, so any extra or missing line fails the case.
    EXPECT_EQ(Read("qvmap.log"), Lines(c.log));
  }
  // The fixed professional list holds 164 names; entries 43 and 44 and the last one pin down its
  // order.
  EXPECT_EQ(professional_default.size(), 164u);
  EXPECT_EQ(professional_default[43], "DX5");
  EXPECT_EQ(professional_default[44], "PROC1");
  EXPECT_EQ(professional_default.back(), "ADJUDID10");
}

TEST_F(MapTest, Load835LogsEveryFieldAndTheOptionMap) {
  // qv835.csv is read because other.csv is missing; the 835 style still logs the option map's name
  // and one line per field.
  Write("qv835.csv", "CLAIMPATCTL,CLAIMTOTALPAID\r\n");
  Write("other.xml", "<FIELD>Z</FIELD>");
  run_.map_file = "other.csv";  // missing: the family's own maps are read
  StartMapLog();
  EXPECT_THAT(Load("835", false, "", Remit()), ElementsAre("CLAIMPATCTL", "CLAIMTOTALPAID"));
  EXPECT_EQ(Read("qvmap.log"), Lines({"835 CSV Map file ", "Map File : qv835.csv",
                                      "Option Map File : other.csv", Dir(), "1 Field = CLAIMPATCTL",
                                      "2 Field = CLAIMTOTALPAID", " Field Count          2"}));

  // Once the run's map file exists, it comes before qv835.csv.
  run_.map_file = "other.xml";  // exists: it comes before qv835.csv
  StartMapLog();
  EXPECT_THAT(Load("835", false, "", Remit()), ElementsAre("Z"));

  // With no map left the default is the catalogue, and the log gets only the message and the count
  // of 3.
  run_.map_file.clear();
  fs::remove(dir_ / "other.xml");
  fs::remove(dir_ / "qv835.csv");
  StartMapLog();
  EXPECT_EQ(Load("835", false, "", Remit()), CatalogueNames(Remit()));
  EXPECT_EQ(Read("qvmap.log"),
            Lines({"No Map Found, Using Default 835 Mapping. ", " Field Count          3"}));
}

TEST_F(MapTest, Load277And271ReadOnlyTheirXmlMap) {
  const FieldCatalogue status("277 ", {{"TRACEID", "Trace", 30, "H", "C"}});
  Write("qv277.xml", "<FIELD>TRACEID</FIELD><FIELD>CLAIMSTATUS1</FIELD>");
  Write("qv271.csv", "BENEFIT1");  // never read
  Write("mine.xml", "<FIELD>M</FIELD>");
  run_.map_file = "mine.xml";  // does not apply to these families
  StartMapLog();
  // 277 reads its XML map; 271 has no XML map here, so it returns its default, the catalogue
  // names.
  EXPECT_THAT(Load("277", false, "", status), ElementsAre("TRACEID", "CLAIMSTATUS1"));
  EXPECT_EQ(Load("271", false, "", status), FieldList{"TRACEID"});
  // Reset gives the default even though qv277.xml exists.
  EXPECT_EQ(Load("277", true, "", status), FieldList{"TRACEID"});
  // The log style of these families adds nothing, so each of the three Loads leaves only its stamp
  // line.
  EXPECT_EQ(Read("qvmap.log"), "Maptype = Professional\r\n" + std::string(kStamp) +
                                   std::string(kStamp) + std::string(kStamp));
  // A type with no family gives one empty name.
  EXPECT_EQ(Load("270", false, "", status), FieldList{""});
}

// Without StartMapLog there is no qvmap.log, and the loader does not create one.
TEST_F(MapTest, LoaderShowsItsMeterAndWritesNoMapLogOfItsOwn) {
  Write("qv837d.csv", "A");
  EXPECT_EQ(Load("837", false, "DENTAL", BuildCatalogue(ClaimKind::kDental)), FieldList{"A"});
  EXPECT_FALSE(FileExists(dir_ / "qvmap.log"));
  // The meter opens with the loading text, reaches 100 and is closed.
  EXPECT_TRUE(ui_->HasLine("meter open: Loading Configuration  | Please Wait.."));
  EXPECT_TRUE(ui_->HasLine("meter percent: 100"));
  EXPECT_TRUE(ui_->HasLine("meter close"));
}

// A broken XML map is read as far as its entries are complete; the person
// is told where it broke. A text that is no map at all gives the default.
TEST_F(MapTest, BrokenMapKeepsItsCompleteNamesAndSaysWhere) {
  StartMapLog();
  Write("qv837p.xml", "<CONFIGURATION>\r\n<FIELD>A</FIELD>\r\n<FIELD>B\r\n");
  EXPECT_EQ(Load("837", false, "PROFESSIONAL", BuildCatalogue(ClaimKind::kProfessional)),
            FieldList{"A"});
  // The same warning goes to the reporter and into the log ahead of the usual 837 lines, and the
  // count is of the kept names.
  const std::string warning =
      "Map File : qv837p.xml is broken (line 3: <FIELD> is not closed; the text from there on "
      "is not part of the map); its 1 complete names are used";
  EXPECT_EQ(reporter_.warnings, std::vector<std::string>{warning});
  EXPECT_EQ(Read("qvmap.log"), Lines({warning, "XML 837 Map File Present ", "Map File : qv837p.xml",
                                      Dir(), " Field Count          1"}));

  // Nothing complete: an empty list, which the export refuses.
  reporter_.warnings.clear();
  // With no complete name, the list is empty rather than the default.
  Write("qv837p.xml", "<CONFIGURATION>\r\n<FIELD>A\r\n");
  EXPECT_EQ(Load("837", false, "PROFESSIONAL", BuildCatalogue(ClaimKind::kProfessional)),
            FieldList{});
  ASSERT_EQ(reporter_.warnings.size(), 1u);
  EXPECT_THAT(reporter_.warnings[0], HasSubstr("it names no field, so nothing is exported"));
}

TEST_F(MapTest, TextThatIsNoMapGivesAMessageAndTheDefault) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"qv837p.csv", std::string("\0\0\0\0", 4), "line 1: NUL byte, this is not a text file"},
  };
  // Each case starts from an empty folder and a fresh log; the message is shown on the ui as a
  // warning and is the only line the log gets after the stamp.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Write(c.name, c.bytes);
    StartMapLog();
    EXPECT_EQ(Load("837", false, "PROFESSIONAL", BuildCatalogue(ClaimKind::kProfessional)),
              ProfessionalDefaultList());
    const std::string message = "Map File : " + std::string(c.name) + " can not be used (" +
                                c.reason + "). Using the default map.";
    EXPECT_TRUE(ui_->HasLine("message:  WARNING.: " + message));
    EXPECT_EQ(Read("qvmap.log"), Lines({message}));
  }
  // A map far too large is not read at all (a sparse file: no disk used).
  fs::create_directories(dir_ / "big");
  Write("big/qv835.xml", "");
  fs::resize_file(dir_ / "big/qv835.xml", kMaxMapBytes + 1);
  // The folder argument selects "big", where the oversized qv835.xml is the only map.
  EXPECT_EQ(Load("835", false, "", Remit(), dir_ / "big"), CatalogueNames(Remit()));
  EXPECT_TRUE(Shown("qv835.xml can not be used (the file is larger than 16 MB)"));
}

TEST_F(MapTest, UnreadableMapGivesTheOpenErrorAndTheDefault) {
  Write("qv835.xml", "<FIELD>A</FIELD>");
  // With no permissions the open fails, and the shown text carries the open error.
  fs::permissions(dir_ / "qv835.xml", fs::perms::none);
  // A user who can still read the file cannot exercise this path, so the test is skipped.
  if (ReadWholeFile(dir_ / "qv835.xml")) GTEST_SKIP() << "this user reads any file (root)";
  EXPECT_EQ(Load("835", false, "", Remit()), CatalogueNames(Remit()));
  EXPECT_TRUE(Shown("qv835.xml can not be used (Cfile <ERROR> FC-Open #13)"));
}

TEST_F(MapTest, SaveWritesTheDocumentedBytesAndAsksBeforeReplacing) {
  // Blank entries are dropped and names trimmed; a new map is written without any question, so the
  // transcript stays empty.
  EXPECT_EQ(SaveMap(*ui_, "837", {"SUBLNAME", " ", "DX1 "}, "PROFESSIONAL", dir_),
            MapSaveResult::kWritten);
  const std::string saved =
      "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<CONFIGURATION>\r\n"
      "<FIELD>SUBLNAME</FIELD>\r\n<FIELD>DX1</FIELD>\r\n</CONFIGURATION>\r\n";
  EXPECT_EQ(Read("qv837p.xml"), saved);
  EXPECT_THAT(ui_->transcript(), IsEmpty());

  // Answering No leaves the old bytes in place.
  ui_->AnswerYesNo(false);
  EXPECT_EQ(SaveMap(*ui_, "837", {"OTHER"}, "PROFESSIONAL", dir_), MapSaveResult::kDeclined);
  EXPECT_TRUE(ui_->HasLine("question:  WARNING.: qv837p.xml Already Exists. Overwrite it? -> No"));
  EXPECT_EQ(Read("qv837p.xml"), saved);

  // An old map under another spelling is replaced by the documented one.
  fs::rename(dir_ / "qv837p.xml", dir_ / "QV837P.XML");
  ui_->AnswerYesNo(true);
  EXPECT_EQ(SaveMap(*ui_, "837", {"OTHER"}, "PROFESSIONAL", dir_), MapSaveResult::kWritten);
  // The question names the file as it was found; afterwards the listing holds only the documented
  // spelling.
  EXPECT_TRUE(ui_->HasLine("question:  WARNING.: QV837P.XML Already Exists. Overwrite it? -> Yes"));
  EXPECT_THAT(Listing(), ElementsAre("qv837p.xml"));
  // Load with an empty catalogue still finds the XML map that was just saved.
  EXPECT_THAT(Load("837", false, "PROFESSIONAL", {}), ElementsAre("OTHER"));

  EXPECT_EQ(SaveMap(*ui_, "835", {"A"}, "", dir_), MapSaveResult::kWritten);
  EXPECT_TRUE(FileExists(dir_ / "qv835.xml"));
  // 277, and 837 with a claim type that has no map, save nothing and write no file.
  EXPECT_EQ(SaveMap(*ui_, "277", {"A"}, "", dir_), MapSaveResult::kNoMapFile);
  EXPECT_EQ(SaveMap(*ui_, "837", {"A"}, "VISION", dir_), MapSaveResult::kNoMapFile);
  EXPECT_THAT(Listing(), ElementsAre("qv835.xml", "qv837p.xml"));

  // A folder that is not there: nothing written, the error shown.
  EXPECT_EQ(SaveMap(*ui_, "837", {"A"}, "DENTAL", dir_ / "gone"), MapSaveResult::kFailed);
  EXPECT_EQ(ui_->transcript().back(), "message:  WARNING.: Cfile <ERROR> FC-Open #02 " +
                                          (dir_ / "gone" / "qv837d.xml").string());
}

TEST_F(MapTest, DefaultButtonFlowErasesOnlyTheXmlMap) {
  Write("qv837p.csv", "C1,C2");
  Write("qv837p.xml", kXmlX);
  // Both spellings of the professional XML map are erased; the institutional map and the CSV map
  // stay.
  Write("Qv837P.Xml", kXmlX);
  Write("qv837i.xml", kXmlX);
  EXPECT_TRUE(DeleteMap("837", "PROFESSIONAL", dir_));
  EXPECT_THAT(Listing(), ElementsAre("qv837i.xml", "qv837p.csv"));
  // With nothing left to erase the result is false, and 277 has no saved map at all.
  EXPECT_FALSE(DeleteMap("837", "PROFESSIONAL", dir_));
  EXPECT_FALSE(DeleteMap("277", "", dir_));
  // The dialog reloads with reset (the default list); the next export reads
  // the CSV map again.
  const FieldCatalogue catalogue = BuildCatalogue(ClaimKind::kProfessional);
  EXPECT_EQ(Load("837", true, "PROFESSIONAL", catalogue), ProfessionalDefaultList());
  EXPECT_THAT(Load("837", false, "PROFESSIONAL", catalogue), ElementsAre("C1", "C2"));
}

TEST_F(MapTest, MapOptionsChooseTheRunsMapFile) {
  fs::create_directories(dir_ / "maps");
  // The file exists only as "MY MAP.XML"; the option's name matches it under another letter case
  // and is kept as given.
  Write("maps/MY MAP.XML", "<FIELD>CHOSEN</FIELD>");
  run_.map_file = MapFileFromOption("maps/My Map.xml", dir_);
  EXPECT_EQ(run_.map_file, "maps/My Map.xml");
  EXPECT_TRUE(MapFileCounts(run_.map_file));
  EXPECT_THAT(Load("835", false, "", Remit()), ElementsAre("CHOSEN"));
  // The run's map file applies to 835 and to 837 of any claim type.
  EXPECT_THAT(Load("837", false, "DENTAL", {}), ElementsAre("CHOSEN"));

  // A missing file clears the run's map file, so 835 falls back to its default.
  run_.map_file = MapFileFromOption("missing.xml", dir_);
  EXPECT_EQ(run_.map_file, "");
  EXPECT_EQ(Load("835", false, "", Remit()), CatalogueNames(Remit()));

  // The chosen path becomes the run's map file; the chooser receives the title and the single
  // mask.
  ui_->ChooseFileResult((dir_ / "maps/MY MAP.XML").string());
  EXPECT_EQ(SelectMapFile(*ui_, "*.xml", dir_), (dir_ / "maps/MY MAP.XML").string());
  ASSERT_EQ(ui_->file_choosers().size(), 1u);
  EXPECT_EQ(ui_->file_choosers()[0].title, "Select a Map File");
  EXPECT_THAT(ui_->file_choosers()[0].masks, ElementsAre("*.xml"));
  EXPECT_EQ(SelectMapFile(*ui_, "*.xml", dir_), "");  // cancelled
}

}  // namespace
}  // namespace ardentix
