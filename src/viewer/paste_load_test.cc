/*
 * Checks PasteAndLoad through a scripted ui that replays edits and clicks in the paste window.
 * "Continue" must replace an older paste with the exact pasted bytes at mode 0600. Closing the
 * window, or writing into a folder that does not exist, must report nothing to view and leave the
 * older file untouched.
 */
#include "viewer/paste_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "ui/scripted.h"
#include "x12/test_support.h"

namespace ardentix::viewer {
namespace {

using x12::testing::ReadBytes;
using x12::testing::TempDir;

TEST(PasteLoadTest, ContinueWritesThePastedTextPrivately) {
  TempDir dir;
  dir.Write("QVK0M318.tmp", "an older paste");
  ::chmod((dir / "QVK0M318.tmp").c_str(), 0644);
  // CR LF pairs and a byte above 0x7F check that the text is written byte for byte, with no
  // line-end or character conversion.
  const std::string pasted = "ISA*00*...~\r\nGS*HC~\r\nM\xFCller~";
  ui::ScriptedUi ui;
  ui.PlayDialog([&pasted](ui::Dialog& d) {
    d.Fire(ui::Event::Change("text", pasted));
    d.Fire(ui::Event::Click("continue"));
  });
  const PasteResult result = PasteAndLoad(ui, dir.path(), "QVK0M318");
  EXPECT_TRUE(result.written);
  EXPECT_EQ(result.file, dir / "QVK0M318.tmp");
  EXPECT_EQ(ReadBytes(result.file), pasted);
  struct stat st {};
  ASSERT_EQ(::stat(result.file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(ui.opened().at(0).title, "Paste and Load X12 File");
}

TEST(PasteLoadTest, ClosingOrAFailedWriteGivesNothingToView) {
  TempDir dir;
  dir.Write("QVK0M318.tmp", "an older paste");
  ui::ScriptedUi ui;
  ui.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Change("text", "ISA~"));
    d.Fire(ui::Event::CloseBox());
  });
  EXPECT_FALSE(PasteAndLoad(ui, dir.path(), "QVK0M318").written);
  EXPECT_EQ(ReadBytes(dir / "QVK0M318.tmp"), "an older paste");

  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("continue")); });
  // "missing" is never created under dir, so the write fails and the message carries the error
  // number of that failed open.
  const PasteResult failed = PasteAndLoad(ui, dir / "missing", "QVK0M318");
  EXPECT_FALSE(failed.written);
  EXPECT_TRUE(ui.HasLine("message: Paste and Load X12 File: Cfile <ERROR> FC-Open # 2 " +
                         failed.file.string()))
      << ui.transcript().back();
}

}  // namespace
}  // namespace ardentix::viewer
