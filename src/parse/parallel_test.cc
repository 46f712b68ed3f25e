#include "parse/parallel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "ui/headless.h"

namespace ardentix::parse {
namespace {

TEST(WorkerCount, EnvironmentThenQvIniThenProcessors) {
  const std::string ini = "[X12PARSER]\r\nWORKERS=3\r\nCOMMAND=0\r\n";
  const int processors = WorkerCount(nullptr, "");
  EXPECT_GE(processors, 1);
  struct Case {
    const char* env;
    std::string ini;
    int workers;
  };
  const Case cases[] = {
      {"5", ini, 5},
      {" 2 ", ini, 2},
      {"0", ini, 3},
      {"-4", ini, 3},
      {"two", ini, 3},
      {"", ini, 3},
      {nullptr, ini, 3},
      {"1", ini, 1},
      {nullptr, "", processors},
      {"99999", "", 256},
      {nullptr, "[X12PARSER]\r\nWORKERS=0\r\nCOMMAND=0\r\n", processors},
      // The key belongs to [X12PARSER]; elsewhere it is not ours.
      {nullptr, "[X12VIEWER]\r\nWORKERS=7\r\nCOMMAND=0\r\n", processors},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WorkerCount(c.env, c.ini), c.workers) << (c.env ? c.env : "(unset)") << " " << c.ini;
  }
}

// Collects what a replay hands on: reporter lines and the ui's logged
// messages in one sequence.
class Collector : public Reporter {
 public:
  void Step(std::string_view m) override { lines.push_back("step " + std::string(m)); }
  void Warn(std::string_view m) override { lines.push_back("warn " + std::string(m)); }
  void Failure(std::string_view m) override { lines.push_back("failure " + std::string(m)); }
  std::vector<std::string> lines;
};

TEST(RecordedFile, ReplaysStepsAndMessagesInTheOrderTheyCame) {
  ui::HeadlessUi real(nullptr);
  Collector reporter;
  real.SetLogSink(
      [&reporter](std::string_view line) { reporter.lines.push_back("ui " + std::string(line)); });
  RecordedFile record(real);
  EXPECT_EQ(record.kind(), real.kind());
  EXPECT_TRUE(record.unattended());
  record.Step(" - one");
  record.Message("Cfile <ERROR> FC-Open # 2", "Error", ui::MessageIcon::kStop);
  record.Warn("two");
  record.Failure("three");
  record.Step(" - four");
  EXPECT_TRUE(reporter.lines.empty());  // nothing reaches the run before its turn
  record.Replay(reporter, real);
  ASSERT_EQ(reporter.lines.size(), 5u);
  EXPECT_EQ(reporter.lines[0], "step  - one");
  EXPECT_NE(reporter.lines[1].find("Cfile <ERROR> FC-Open # 2"), std::string::npos);
  EXPECT_EQ(reporter.lines[2], "warn two");
  EXPECT_EQ(reporter.lines[3], "failure three");
  EXPECT_EQ(reporter.lines[4], "step  - four");
  EXPECT_FALSE(record.needs_serial());
}

TEST(RecordedFile, AnythingThatWaitsForAPersonSendsTheFileBackToTheRun) {
  ui::HeadlessUi real(nullptr);
  {
    RecordedFile record(real);
    EXPECT_TRUE(record.AskYesNo("out.csv already exists. Overwrite it?", "Overwite File?", false) ==
                false);
    EXPECT_TRUE(record.needs_serial());
  }
  {
    RecordedFile record(real);
    EXPECT_FALSE(record.ChooseFile({}).has_value());
    EXPECT_TRUE(record.needs_serial());
  }
  {
    RecordedFile record(real);
    EXPECT_FALSE(record.Launch(ui::LaunchKind::kEditor, "x"));
    EXPECT_TRUE(record.needs_serial());
  }
}

// Working files written on a worker reach the disk only when replayed, in
// the order they were asked for, with the meaning they have one at a time.
TEST(RecordedFile, WorkingFileWritesWaitForTheirTurn) {
  TestFolder dir;
  ASSERT_TRUE(WriteWholeFile(dir / "temp.log", "earlier file\r\n"));
  ui::HeadlessUi real(nullptr);
  RecordedFile record(real);
  std::thread worker([&] {
    const logs::CaptureWorkingFiles capture(record.working_files());
    EXPECT_TRUE(logs::AppendTempLog(dir.path(), {"dropped by the replace"}));
    EXPECT_TRUE(logs::ReplaceTempLog(dir.path(), {" File Type = 835 "}));
    EXPECT_TRUE(logs::AppendTempLog(dir.path(), {" Claim Count = 2"}));
    // qvmap.log is missing: adding to it does nothing, as one at a time.
    EXPECT_TRUE(logs::AppendMapLog(dir.path(), {"Map File : x"}));
  });
  worker.join();
  // Outside a capture the thread writes as usual.
  EXPECT_TRUE(logs::AppendTempLog(dir.path(), {"this thread"}));
  std::string temp;
  ASSERT_TRUE(ReadWholeFile(dir / "temp.log", temp));
  EXPECT_EQ(temp, "earlier file\r\nthis thread\r\n");
  Collector reporter;
  record.Replay(reporter, real);
  ASSERT_TRUE(ReadWholeFile(dir / "temp.log", temp));
  EXPECT_EQ(temp, " File Type = 835 \r\n Claim Count = 2\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "qvmap.log"));
  EXPECT_TRUE(reporter.lines.empty());
}

}  // namespace
}  // namespace ardentix::parse
