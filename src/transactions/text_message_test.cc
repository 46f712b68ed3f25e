/*
 * Tests the 864 text message handler against a fixture file and a three-segment text. The view
 * mode opens one window, and the test checks its title fields and has its print button hand the
 * message lines to the print action. The report, PDF, claim-file and export modes open nothing,
 * and export fails with a note. Each test builds its HandlerInput through the fixture's Input
 * helper, which wires in the shared scripted ui, quiet run, parse spec and window actions.
 */
#include "transactions/text_message.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "transactions/status_test_support.h"
#include "ui/scripted.h"

namespace ardentix::transactions {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LoadFixture;
using testing::LoadText;

class TextMessageTest : public ::testing::Test {
 protected:
  // Every test passes transaction type 864 and the same file name, varying only the file and the
  // mode.
  HandlerInput Input(x12::X12File& file, x12::DispatchMode mode) {
    return HandlerInput{.run = run_.run,
                        .list = file.list,
                        .index = file.index,
                        .transaction_type = "864",
                        .mode = mode,
                        .spec = spec_,
                        .file_name = "msg.864",
                        .actions = actions_};
  }
  ui::ScriptedUi ui_;
  // ui_ is declared before run_, so it is already constructed when run_ is built from it.
  testing::QuietRun run_{ui_};
  x12::ParseSpec spec_;
  WindowActions actions_;
};

TEST_F(TextMessageTest, WindowShowsTheLastTitleAndPrintsTheMessage) {
  x12::X12File file = LoadFixture("864_message.x12");
  EXPECT_EQ(TextMessageTitle(file.list), "CLAIMS SYSTEM NOTICE");
  std::vector<std::string> printed;
  // Captures the lines the print button sends, so they can be compared with the MSG01 values in
  // file order.
  actions_.print_message = [&](const std::vector<std::string>& lines) { printed = lines; };
  // The scripted ui plays this script on the dialog it opens: one click on print, which runs the
  // print action before the handler returns.
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });
  EXPECT_EQ(TextMessageHandler(Input(file, x12::DispatchMode::kView)).text, "");
  ASSERT_EQ(ui_.opened().size(), 1u);
  const ui::DialogSnapshot& w = ui_.opened()[0];
  EXPECT_EQ(w.title, "View X12 864");
  EXPECT_EQ(w.Find("title_label")->text, "Message Title :  ");
  // Six blanks precede MIT02, the same prefix the HTML report text shows below.
  EXPECT_EQ(w.Find("title")->text, "      CLAIMS SYSTEM NOTICE");
  EXPECT_FALSE(w.Find("view_data")->enabled);
  EXPECT_THAT(
      printed,
      ElementsAre("This message is superseded.", "The claims system will be down on Sunday.",
                  "Files sent then are held until Monday & processed <in order>."));
}

TEST_F(TextMessageTest, WithoutMitTheTitleIsSixBlanks) {
  // With no MIT segment the title is empty, leaving only the six leading blanks.
  x12::X12File file = LoadText({"ST*864*1", "MSG*HELLO", "SE*3*1"});
  TextMessageHandler(Input(file, x12::DispatchMode::kView));
  ASSERT_EQ(ui_.opened().size(), 1u);
  EXPECT_EQ(ui_.opened()[0].Find("title")->text, "      ");
}

TEST_F(TextMessageTest, UnattendedModesShowNothingAndAMessageHasNoExport) {
  x12::X12File file = LoadFixture("864_message.x12");
  for (x12::DispatchMode mode : {x12::DispatchMode::kReportText, x12::DispatchMode::kReportPdf,
                                 x12::DispatchMode::kClaimFiles}) {
    const HandlerResult r = TextMessageHandler(Input(file, mode));
    EXPECT_EQ(r.text, "");
    EXPECT_FALSE(r.failed);
  }
  const HandlerResult exported = TextMessageHandler(Input(file, x12::DispatchMode::kExport));
  EXPECT_TRUE(exported.failed);
  EXPECT_THAT(exported.notes, ElementsAre(HasSubstr("864 text messages have no export")));
  // No mode here may speak to the ui, not even the failing export.
  EXPECT_TRUE(ui_.transcript().empty());
  // The HTML form escapes &, < and >, ends each line with <BR> and leaves an empty line after the
  // title.
  EXPECT_EQ(TextMessageReport(file.list, ReportForm::kHtml, nullptr).text,
            "Message Title :  <BR>      CLAIMS SYSTEM NOTICE<BR><BR>This message is superseded.<BR>"
            "The claims system will be down on Sunday.<BR>Files sent then are held until Monday "
            "&amp; processed &lt;in order&gt;.<BR>");
}

}  // namespace
}  // namespace ardentix::transactions
