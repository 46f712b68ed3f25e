/*
 * Tests the log writers against one temporary folder and a fixed clock. The parse log clears the
 * temp log and empties the map log when it is built, then gathers step lines, temp and map text
 * and the command array at Finish. Other tests cover the append and reset rules of the temp and
 * map logs, and the export log, which folds temp, map and debug-trace text into one file and
 * removes them. The rest cover date formatting and a run lock that a second process must wait for.
 */
#include "logs/logs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>

#include "common/files.h"
#include "common/test_folder.h"

namespace ardentix::logs {
namespace {

class LogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    // tzset makes the C library reread TZ, so the fixed clock turns into the same date and time on
    // any host.
    tzset();
  }
  std::string Read(std::string_view name) {
    // A missing file reads as "<missing>", so a failed comparison shows that text rather than
    // stopping at an empty optional.
    return ReadWholeFile(dir_ / name).value_or("<missing>");
  }
  // 12/11/26 10:42:03 UTC
  const Clock clock_ = [] { return std::time_t{1796985723}; };
  TestFolder folder_;
  // Members initialize in declaration order, so folder_ exists before its path is taken here.
  const fs::path dir_ = folder_.path();
};

TEST_F(LogsTest, ParseLogBytes) {
  ASSERT_TRUE(WriteWholeFile(dir_ / "temp.log", "stale"));
  ParseLog log(dir_, clock_);
  EXPECT_FALSE(FileExists(dir_ / "temp.log"));  // deleted at the start
  EXPECT_EQ(Read("qvmap.log"), "");             // created empty at the start
  log.Step(" - Parse CSV.");
  AppendTempLog(dir_, {" File Type = 837 ", " Claim Count = 2"});
  AppendMapLog(dir_, {"Mapping File Not Found. Using Default System Map Professional"});
  // With false the text goes to parse.log, as checked below.
  const std::string text = log.Finish({"CSV", "in.x12", "out", "HO,OW", "in"}, false, "/work");
  const std::string expected =
      "Qorvane Software Model QVK0M318 X12 Parser Log\r\n"
      "Started 12/11/26  10:42:03\r\n"
      "Parser Version Number :  1.18H-20\r\n"
      "   Sub Version Number :  1.18H-20\r\n"
      "     Operating System : OS\r\n"
      "     Compiler Version : CC\r\n"
      "\r\n"
      "10:42:03 - Parse CSV.\r\n"
      " File Type = 837 \r\n Claim Count = 2\r\n\r\n\r\n"
      "\r\nEnded   12/11/26  10:42:03\r\n"
      "\r\nElapsed 0.00 seconds.\r\n"
      "Current Operating Directory:\r\n   /work\r\n\r\n"
      "Command Array:\r\n  1 CSV\r\n  2 in.x12\r\n  3 out\r\n  4 HO,OW\r\n  5 in\r\n"
      "\r\nMap Log Data.\r\n"
      "Mapping File Not Found. Using Default System Map Professional\r\n\r\n";
  // The operating-system, compiler and elapsed texts depend on the machine.
  const std::regex varying(
      "(Operating System : )[^\r]*|(Compiler Version : )[^\r]*|"
      "(Elapsed )[0-9.]+");
  // The capture groups keep each label and drop its value, so "Elapsed 0.00" becomes "Elapsed ".
  const std::string normal = std::regex_replace(text, varying, "$1$2$3");
  EXPECT_EQ(normal, std::regex_replace(expected, varying, "$1$2$3"));
  EXPECT_EQ(Read("parse.log"), text);
  // The name is PARSE plus month, day, year, hour, minute and second: 12, 11, 26, 10, 42, 03.
  EXPECT_EQ(log.FileName(true), "PARSE121126104203.LOG");
}

TEST_F(LogsTest, RunWithoutMapLogSaysSoAndMultipleLogsGetTheirName) {
  ParseLog log(dir_, clock_);
  // Removing the map log before Finish selects the "No Map Log Available." ending.
  fs::remove(dir_ / "qvmap.log");
  const std::string text = log.Finish({"TXT", "a", "", "ML", "a"}, true, "/w");
  EXPECT_TRUE(text.ends_with("\r\nNo Map Log Available.\r\n"));
  EXPECT_EQ(Read("PARSE121126104203.LOG"), text);
  EXPECT_FALSE(FileExists(dir_ / "parse.log"));
}

TEST_F(LogsTest, TempAndMapLogRules) {
  AppendMapLog(dir_, {"x"});  // only added to an existing map log
  EXPECT_FALSE(FileExists(dir_ / "qvmap.log"));
  ResetMapLog(dir_, "Institutional ");
  // Padded(2) right-aligns the number in ten characters, giving nine spaces and then 2.
  AppendMapLog(dir_, {" Field Count " + Padded(2)});
  EXPECT_EQ(Read("qvmap.log"), "Maptype = Institutional \r\n Field Count          2\r\n");
  AppendTempLog(dir_, {"  "});  // blank text is not written
  EXPECT_FALSE(FileExists(dir_ / "temp.log"));
  AppendTempLog(dir_, {"a"});
  AppendTempLog(dir_, {"b"});
  EXPECT_EQ(Read("temp.log"), "a\r\nb\r\n");
  // Replacing discards the earlier a and b lines.
  ReplaceTempLog(dir_, {" File Type = 835 "});
  EXPECT_EQ(Read("temp.log"), " File Type = 835 \r\n");
}

TEST_F(LogsTest, ExportLogCollectsAndRemovesItsWorkingFiles) {
  ASSERT_TRUE(WriteWholeFile(dir_ / "qvdebug.log", "old"));
  BeginExportLog(dir_, clock_);
  EXPECT_FALSE(FileExists(dir_ / "qvdebug.log"));
  AppendTempLog(dir_, {" File Type = 837 "});
  ResetMapLog(dir_, "Professional");
  DebugTrace trace(dir_, true, 109, "837", clock_);
  trace.Line("Claim :          1  10:42:03");
  trace.Finish();
  const std::string text = EndExportLog(dir_, "/w", clock_);
  // rfind at position 0 only matches at the start, so this checks that the text begins with the
  // header twice and then the start time.
  EXPECT_EQ(
      text.rfind("Qorvane Software Model QVK0M318 X12 Export Log\r\n"
                 "Qorvane Software Model QVK0M318 X12 Export Log\r\nStarted 12/11/26  10:42:03",
                 0),
      0u);
  EXPECT_NE(text.find(" File Type = 837 \r\nEnded   12/11/26  10:42:03\r\n"), std::string::npos);
  EXPECT_NE(text.find("Map Log Data.\r\nMaptype = Professional\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\n\r\nQorvane Software Model Export Debug Log\r\nStarted   12/11/26"),
            std::string::npos);
  EXPECT_NE(text.find(" - XFunction=       109\r\n - XType=837\r\n"), std::string::npos);
  EXPECT_FALSE(FileExists(dir_ / "temp.log"));
  EXPECT_FALSE(FileExists(dir_ / "qvmap.log"));
  EXPECT_EQ(Read("export.log"), text);
}

TEST_F(LogsTest, DateFormatIsAParameter) {
  EXPECT_EQ(DateText(Now(clock_), "YYYY/MM/DD"), "2026/12/11");
  EXPECT_EQ(DateText(Now(clock_)), "12/11/26");
}

// The pipe byte is sent only after the child holds the lock, so the parent's RunLock surely finds
// it taken.
TEST_F(LogsTest, RunLockMakesASecondRunWait) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  if (child == 0) {
    RunLock lock(dir_);
    char c = 'x';
    (void)!write(ready[1], &c, 1);
    usleep(300 * 1000);
    // _exit skips the atexit handlers and stdio flushing that the child shares with the test
    // process. Status 0 means the child still held the lock after 300 ms.
    _exit(lock.held() ? 0 : 1);
  }
  char c;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  RunLock second(dir_);
  EXPECT_TRUE(second.held());
  // The second lock is expected to be held and to report that it had to wait for the child.
  EXPECT_TRUE(second.waited());
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace ardentix::logs
