/*
 * Tests the parse-log viewer for each case it handles. An empty folder gives a message. A single
 * parse.log goes straight to the editor. Several logs are ordered newest first by their write
 * times, are offered in a list, and the activated row is opened in the editor.
 */
#include "viewers/log_viewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "ui/scripted.h"

namespace ardentix::viewers {
namespace {

TEST(LogViewer, OpensTheLogOrLetsThePersonPickAmongTheRunLogs) {
  TestFolder dir;
  ui::ScriptedUi none;
  RunLogViewer(none, dir.path());
  // With no log in the folder, the first transcript line is the alert naming the folder.
  EXPECT_EQ(none.transcript().at(0),
            "message: View Parse Log: There is no parse log in " + dir.path().string() + ".");

  WriteWholeFile(dir / "parse.log", "run\r\n");
  ui::ScriptedUi one;
  RunLogViewer(one, dir.path());
  EXPECT_TRUE(one.HasLine("launch: editor " + (dir / "parse.log").string()));
  // With only parse.log present, the editor is launched at once, with nothing recorded in
  // opened().
  EXPECT_TRUE(one.opened().empty());

  // Logs of "ML" runs: the newest first; other files are not logs.
  WriteWholeFile(dir / "PARSE010224101112.LOG", "a");
  WriteWholeFile(dir / "PARSE123125235959.LOG", "b");
  WriteWholeFile(dir / "PARSE1.LOG", "not a run log");
  WriteWholeFile(dir / "temp.log", "");
  // The write times are set explicitly, so the order no longer depends on how quickly the files
  // were written.
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(dir / "parse.log", now - std::chrono::hours(2));
  fs::last_write_time(dir / "PARSE010224101112.LOG", now - std::chrono::hours(1));
  fs::last_write_time(dir / "PARSE123125235959.LOG", now);
  const std::vector<fs::path> logs = ParseLogs(dir.path());
  // PARSE1.LOG and temp.log are expected to be left out, and the order is by last write time,
  // newest first.
  EXPECT_EQ(logs, (std::vector<fs::path>{dir / "PARSE123125235959.LOG",
                                         dir / "PARSE010224101112.LOG", dir / "parse.log"}));
  ui::ScriptedUi many;
  many.PlayDialog([](ui::Dialog& d) {
    EXPECT_EQ(d.title(), "View Parse Log");
    EXPECT_EQ(d.At(log_ids::kLogs).items.size(), 3u);
    // Activating row 1 picks the second entry of that order.
    d.Fire(ui::Event::Activate(log_ids::kLogs, 1));
    d.Fire(ui::Event::Click(log_ids::kExit));
  });
  RunLogViewer(many, dir.path());
  EXPECT_TRUE(many.HasLine("launch: editor " + (dir / "PARSE010224101112.LOG").string()));
}

}  // namespace
}  // namespace ardentix::viewers
