/*
 * Opens the status fixtures in view mode through the dispatcher, with the same registrations the
 * program makes, and plays a script against each dialog they open. The fixture adds the viewer and
 * the status handlers to one registry, then points the run at that registry and at a scratch
 * folder. Each test queues its dialog scripts and file-chooser answers before it opens a file,
 * because the windows run modally inside OpenX12File. Titles returns the dialog titles in the
 * order the scripted UI recorded them, so a test can check which windows the buttons opened.
 */
#include "transactions/status_register.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/files.h"
#include "common/test_folder.h"
#include "transactions/status_test_support.h"
#include "ui/scripted.h"
#include "viewer/register.h"

namespace ardentix::transactions {
namespace {

using ::testing::ElementsAre;
using testing::FixturePath;
using ::testing::HasSubstr;

// The fixtures opened for viewing through the dispatcher with the
// registrations of the program: the windows, and the buttons wired to the
// segment listing and the report formatter.
class StatusRegistrationTest : public ::testing::Test {
 protected:
  // Both registrations go into one registry, and the run dispatches through it. That lets the
  // status window's "View Data" button reach the segment listing in the same run.
  StatusRegistrationTest() {
    viewer::RegisterViewer(registry_);
    RegisterStatus(registry_);
    run_.run.handlers = &registry_.handlers();
    run_.run.working_folder = dir_.path();
  }
  x12::OpenResult View(const std::string& fixture) {
    x12::OpenRequest request;
    request.file = FixturePath(fixture).string();
    request.dialog_folder = dir_.path().string();
    request.mode = x12::DispatchMode::kView;
    return x12::OpenX12File(request, run_.run);
  }
  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const ui::DialogSnapshot& d : ui_.opened()) titles.push_back(d.title);
    return titles;
  }

  Registry registry_;
  TestFolder dir_;
  ui::ScriptedUi ui_;
  // run_ is built from ui_, so ui_ has to be declared before it: members are constructed in
  // declaration order.
  testing::QuietRun run_{ui_};
};

TEST_F(StatusRegistrationTest, StatusListingOpensTheSegmentListingAndFormatsAReport) {
  const std::string target = (dir_ / "status.txt").string();
  // The clicks are queued in this order, so the next three scripts answer "Send to:", then the
  // segment listing, then "Select Format", in that order.
  ui_.PlayDialog([](ui::Dialog& d) {
    EXPECT_TRUE(d.At("view_data").enabled);
    EXPECT_TRUE(d.At("format").enabled);
    EXPECT_TRUE(d.At("print").enabled);
    d.Fire(ui::Event::Click("print"));
    d.Fire(ui::Event::Click("view_data"));
    d.Fire(ui::Event::Click("format"));
  });
  // "Print": "Send to:" the clipboard.
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("clipboard")); });
  std::string first_set;
  ui_.PlayDialog([&first_set](ui::Dialog& d) {
    // The row is read while the listing is still open. Row 2 is expected to be the first set's ST
    // record (see the check below).
    first_set = d.At("segments").Row(2);
    d.Fire(ui::Event::Click("exit"));
  });
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("text")); });
  // This answers the file chooser that the "text" choice of "Select Format" opens, so the report
  // is written to target.
  ui_.ChooseFileResult(target);
  const x12::OpenResult result = View("277_three_claims.x12");
  EXPECT_FALSE(result.failed) << result.reason;
  EXPECT_TRUE(result.handled);
  const std::string file = FixturePath("277_three_claims.x12").string();
  // The status window comes first, then one dialog per button click in click order. The segment
  // listing's title carries the fixture's full path.
  EXPECT_THAT(Titles(),
              ElementsAre("View X12 277", "Send to:", "View X12 " + file, "Select Format"));
  EXPECT_NE(ui_.Clipboard().find("SMITH FRED Q."), std::string::npos) << ui_.Clipboard();
  EXPECT_EQ(first_set, "     1> - ST*277*0001*005010X212");
  // The report: the status listing in text form, then the segment listing.
  const std::string report = ReadWholeFile(target).value_or("");
  EXPECT_TRUE(report.starts_with("X12 Report\r\n")) << report;
  // The status rows have to come before the appended segment listing. Finding both positions and
  // comparing them checks that order.
  const std::size_t rows = report.find("1     SMITH FRED Q.");
  const std::size_t segments = report.find("     1> - ST*277*0001");
  EXPECT_NE(rows, std::string::npos) << report;
  EXPECT_NE(segments, std::string::npos);
  EXPECT_LT(rows, segments);
  // The formatter reports a successful write as this message line, with the target path in it.
  EXPECT_TRUE(ui_.HasLine("message: Format: Format File " + target + " Complete\r\n"))
      << ::testing::PrintToString(ui_.transcript());
  // ScriptDone confirms that every queued script was used, so no dialog was expected that never
  // opened.
  EXPECT_TRUE(ui_.ScriptDone());
}

TEST_F(StatusRegistrationTest, EachTypeOpensItsWindow) {
  struct Case {
    const char* fixture;
    const char* title;  // empty: the segment listing of the file
    bool handled;       // a handler other than the segment listing answered
  };
  const Case cases[] = {
      {"270_inquiry.x12", "View X12 270", true},
      {"271_three_subscribers.x12", "View X12 271", true},
      {"276_request.x12", "", true},
      {"997_errors.x12", "997/999 Acknowledgement", true},
      {"999_errors.x12", "997/999 Acknowledgement", true},
      {"864_message.x12", "View X12 864", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    // Each case gets its own UI and run, so opened() holds only that fixture's dialog and the
    // single-dialog assertion holds.
    ui::ScriptedUi ui;
    testing::QuietRun run(ui);
    run.run.handlers = &registry_.handlers();
    std::vector<bool> view_data;
    ui.PlayDialog([&view_data](ui::Dialog& d) {
      // Find returns null when the button is absent (the segment listing window), so view_data is
      // recorded only for the status windows.
      if (const ui::Control* button = d.Find("view_data")) view_data.push_back(button->enabled);
    });
    x12::OpenRequest request;
    request.file = FixturePath(c.fixture).string();
    request.mode = x12::DispatchMode::kView;
    const x12::OpenResult result = x12::OpenX12File(request, run.run);
    EXPECT_FALSE(result.failed) << result.reason;
    EXPECT_EQ(result.handled, c.handled);
    ASSERT_EQ(ui.opened().size(), 1u);
    // For the 276 fixture the expected title is "View X12 " followed by the fixture path, which is
    // the segment listing's title, yet handled is still true.
    const std::string title = *c.title ? c.title : "View X12 " + request.file;
    EXPECT_EQ(ui.opened()[0].title, title);
    // Every listing of its own reaches the segment listing.
    if (*c.title) {
      EXPECT_THAT(view_data, ElementsAre(true));
    }
  }
}

}  // namespace
}  // namespace ardentix::transactions
