/*
 * Checks the settings readers in a temporary folder, first without qv.ini and then with one,
 * including the cap on check-table rows. It also checks that ParseSpecValue finds fields by name
 * and that Select997File opens a chooser only for flag 0.
 */
#include "x12/settings.h"

#include <gtest/gtest.h>

#include <string>

#include "x12/parse_spec.h"
#include "x12/test_support.h"

namespace ardentix::x12 {
namespace {

using testing::ScriptedScope;
using testing::TempDir;

TEST(ParseSpecTest, ParseSpecValueByName) {
  ParseSpec spec{"CSV", "in.x12", "out", "HO", "in"};
  // The names match whatever their case, X12TYPE answers with the third argument, and SUBFNAME
  // gives empty text for this spec.
  EXPECT_EQ(ParseSpecValue("parsetype", spec, "837"), "CSV");
  EXPECT_EQ(ParseSpecValue("SOURCEFILE", spec, "837"), "in.x12");
  EXPECT_EQ(ParseSpecValue("DestinationFolder", spec, "837"), "out");
  EXPECT_EQ(ParseSpecValue("PARSEOPTIONS", spec, "837"), "HO");
  EXPECT_EQ(ParseSpecValue("DESTINATIONFILE", spec, "837"), "in");
  EXPECT_EQ(ParseSpecValue("X12TYPE", spec, "837"), "837");
  EXPECT_EQ(ParseSpecValue("SUBFNAME", spec, "837"), "");
}

TEST(SettingsTest, ViewerSettingsAndCheckTableComeFromQvIni) {
  TempDir dir;
  // With no qv.ini the defaults come back: "*.*" for request 1, "0" for MERGEST and one empty
  // entry for list 100.
  EXPECT_EQ(ViewerSetting(1, dir.path()), "*.*");
  EXPECT_EQ(ViewerSetting(115, dir.path()), "0");
  EXPECT_EQ(ViewerSettingList(100, dir.path()), std::vector<std::string>{""});
  std::string ini =
      "[X12VIEWER]\r\nSETEXTENSION=*.x12\r\nCOMMAND=0\r\n"
      "[X12837VIEWER]\r\nFIELD=SUBLNAME,Last Name\r\nFIELD=CLAIMID,Claim\r\nCOMMAND=0\r\n"
      "[X12PARSER]\r\nMERGEST=OFF\r\nFILEREADBLOCK=5000\r\nXMLENCODING=utf-8\r\nCOMMAND=0\r\n"
      "[X12CHECKTABLE]\r\n";
  // Writing 101 rows lets the test see the table stop at 100, with KEY100 last.
  for (int i = 1; i <= 101; ++i)
    ini += "KEY" + std::to_string(i) + "=V" + std::to_string(i) + "\r\n";
  ini += "COMMAND=0\r\n";
  dir.Write("qv.ini", ini);
  // Answers come back upper-cased: "*.x12" gives "*.X12" and "utf-8" gives "UTF-8".
  EXPECT_EQ(ViewerSetting(1, dir.path()), "*.X12");
  EXPECT_EQ(ViewerSetting(115, dir.path()), "1");
  EXPECT_EQ(ViewerSetting(112, dir.path()), "5000");
  EXPECT_EQ(ViewerSetting(118, dir.path()), "UTF-8");
  // Request 101 takes the second piece of each FIELD= line, while lists[0] (request 100) takes the
  // first.
  EXPECT_EQ(ViewerSettingList(101, dir.path()), (std::vector<std::string>{"LAST NAME", "CLAIM"}));
  const auto lists = ViewerFieldLists(dir.path());
  EXPECT_EQ(lists[0], (std::vector<std::string>{"SUBLNAME", "CLAIMID"}));
  // Request 102 finds no FIELD= lines, so its list is one empty entry.
  EXPECT_EQ(lists[2], std::vector<std::string>{""});
  const ini::CheckPairs table = CheckTable(dir.path());
  ASSERT_EQ(table.size(), 100u);
  EXPECT_EQ(table.back(), (std::pair<std::string, std::string>{"KEY100", "V100"}));
}

TEST(SettingsTest, Select997FileAsksOnlyWithFlagZero) {
  ScriptedScope ui;
  // Only one chosen file is scripted, so the second call below is answered as cancelled.
  ui->ChooseFileResult(std::string("/data/ack.997"));
  EXPECT_EQ(Select997File(*ui, 0, "*.997"), "/data/ack.997");
  EXPECT_EQ(ui->file_choosers().back().title, "Select 997 File");
  EXPECT_EQ(ui->file_choosers().back().masks, std::vector<std::string>{"*.997"});
  EXPECT_EQ(Select997File(*ui, 0, "*.997"), "");  // cancelled
  EXPECT_EQ(Select997File(*ui, 1, "*.997"), "");
  // Only the two flag-0 calls opened a chooser.
  EXPECT_EQ(ui->file_choosers().size(), 2u);
}

}  // namespace
}  // namespace ardentix::x12
