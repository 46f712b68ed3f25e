/*
 * Tests Meters and ScopedMeter against the scripted backend. Its transcript holds one line for
 * each meter call the backend saw, so each test compares transcript lines or counts them.
 */
#include "ui/meter.h"

#include <gtest/gtest.h>

#include "ui/scripted.h"

namespace ardentix::ui {
namespace {

class MeterTest : public ::testing::Test {
 protected:
  ScriptedUi ui_storage_;
  ScriptedUi* ui_ = &ui_storage_;
  // This reference is bound to ui_storage_'s own meters, so it must stay declared after
  // ui_storage_.
  Meters& meters_ = ui_storage_.meters();
};

TEST_F(MeterTest, FourOperations) {
  const MeterHandle h = meters_.Open("Loading File a.x12", "Please Wait..");
  meters_.SetPercent(50);
  // Meters clamps 150 to 100 before the view sees it, so the transcript reads 100.
  meters_.SetPercent(150);  // clamped
  meters_.SetStatus("Set 2");
  meters_.Close(h);
  EXPECT_EQ(ui_->transcript(),
            (std::vector<std::string>{"meter open: Loading File a.x12 | Please Wait..",
                                      "meter percent: 50", "meter percent: 100",
                                      "meter status: Set 2", "meter close"}));
  EXPECT_EQ(meters_.open(), 0);
}

TEST_F(MeterTest, MetersOffShowNothing) {
  meters_.SetOff(true);
  const MeterHandle h = meters_.Open("Exporting x", "Please Stand By..");
  // With meters off, ShowMeter is never called, so not even a "meter open" line appears.
  EXPECT_EQ(h, 0);
  meters_.SetPercent(10);
  meters_.SetStatus("x");
  meters_.Close(h);
  EXPECT_TRUE(ui_->transcript().empty());
}

TEST_F(MeterTest, ASecondMeterDoesNotBreakTheFirst) {
  const MeterHandle outer = meters_.Open("Formatting", "Please Stand By..");
  const MeterHandle inner = meters_.Open("Loading File b", "Please Wait..");
  meters_.SetPercent(30);  // the inner bar
  meters_.Close(inner);
  meters_.SetPercent(70);  // the outer bar again
  EXPECT_EQ(meters_.open(), 1);
  meters_.Close(outer);
  meters_.Close(outer);  // closing twice is harmless
  const auto& t = ui_->transcript();
  // Six lines: two opens, percent 30, the inner close, percent 70 and the outer close. The second
  // Close(outer) finds nothing and adds no line.
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[2], "meter percent: 30");
  EXPECT_EQ(t[3], "meter close");
  EXPECT_EQ(t[4], "meter percent: 70");
}

TEST_F(MeterTest, ScopedMeterSendsOnlyChangesAndClosesOnEarlyReturn) {
  {
    ScopedMeter m(*ui_, "Loading File c", "Please Wait..");
    // Each percent pos * 100 / 1000 from 0 to 100 appears about ten times across the 1001 updates
    // but is sent once, so there are 101 percent lines.
    for (unsigned long long pos = 0; pos <= 1000; ++pos) m.Update(pos, 1000);
  }
  int percents = 0;
  // rfind(prefix, 0) == 0 is a prefix test.
  for (const auto& line : ui_->transcript()) percents += line.rfind("meter percent", 0) == 0;
  EXPECT_EQ(percents, 101);
  EXPECT_EQ(ui_->transcript().back(), "meter close");
}

}  // namespace
}  // namespace ardentix::ui
