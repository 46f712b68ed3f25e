// form.cfg and the "Form Alignment Offset" window: the bytes written, the
// offsets as their fields hold them, damaged files, and each button.
#include "printing/form_control.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/files.h"
#include "ui/scripted.h"

namespace ardentix::printing {
namespace {

namespace fs = std::filesystem;

// The exact bytes of a file holding the defaults: four tags back to back, offsets padded to three
// characters, no line end.
constexpr std::string_view kDefaults =
    "<ARTSWITCH>ON</ARTSWITCH><FORMREVISION>0805</FORMREVISION>"
    "<VERTICAL>  0</VERTICAL><HORIZONTAL>  0</HORIZONTAL>";

class FormControlTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the XXXXXX in place with a unique name, so each test gets its own empty
  // folder, removed in TearDown.
  void SetUp() override {
    char pattern[] = "/tmp/ardentix-formcfg.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Reads form.cfg as the code under test left it in the test folder.
  std::string Written() {
    std::string bytes;
    ReadWholeFile(folder_ / "form.cfg", bytes);
    return bytes;
  }
  // Opens the window and plays `player` on it.
  std::string Run(ui::ScriptedUi::Player player) {
    // The player is queued before RunFormAlignment opens its window, so it acts on that window.
    ui_.PlayDialog(std::move(player));
    return RunFormAlignment(ui_, folder_);
  }

  ui::ScriptedUi ui_;
  fs::path folder_;
};

// The close box presses no button, so the returned text is the one written when the window opened,
// and the file holds the defaults.
TEST_F(FormControlTest, OpeningAndClosingWritesTheDefaults) {
  EXPECT_EQ(Run([](ui::Dialog& d) { d.Fire(ui::Event::CloseBox()); }), kDefaults);
  EXPECT_EQ(Written(), kDefaults);
  ASSERT_FALSE(ui_.opened().empty());
  const ui::DialogSnapshot& window = ui_.opened().front();
  EXPECT_EQ(window.title, "Form Alignment Offset");
  EXPECT_EQ(window.width, 457);
  EXPECT_EQ(window.Find("switch_text")->text, "Currently set to print with form");
  EXPECT_EQ(window.Find("switch")->text, "Use Preprinted Forms");
  EXPECT_EQ(window.Find("revision_text")->text, "Currently Form Revision 0805");
  EXPECT_EQ(window.Find("use_1290")->text, "Use Form Revision 1290");
  EXPECT_NE(window.Find("use_0212"), nullptr);
}

TEST_F(FormControlTest, AnOffsetOfTwelveIsStoredAsThreeCharacters) {
  Run([](ui::Dialog& d) {
    // The continue handler reads the field with Text, so the value is set directly as well as
    // announced by the change event.
    d.Fire(ui::Event::Change("vertical", "12"));
    d.SetText("vertical", "12");
    d.Fire(ui::Event::Click("continue"));
  });
  // The typed "12" is stored padded on the left to three characters.
  EXPECT_NE(Written().find("<VERTICAL> 12</VERTICAL>"), std::string::npos);
  const FormControlReading reading = ReadFormControl(folder_);
  EXPECT_EQ(reading.control.VerticalDots(), 12);
  EXPECT_EQ(reading.control.HorizontalDots(), 0);
}

// Each Run reads the file the previous one wrote, so the three changes pile up and the final bytes
// show all of them.
TEST_F(FormControlTest, ButtonsChangeOneSettingEach) {
  Run([](ui::Dialog& d) { d.Fire(ui::Event::Click("switch")); });
  EXPECT_EQ(ReadFormControl(folder_).control.art_switch, "OFF");
  EXPECT_FALSE(ReadFormControl(folder_).control.artwork());

  Run([](ui::Dialog& d) {
    // The labels now describe the OFF state written by the first run.
    EXPECT_EQ(d.Text("switch_text"), "Currently set to print on perprinted forms");
    EXPECT_EQ(d.Text("switch"), "Print with Form");
    d.Fire(ui::Event::Click("use_1290"));
  });
  EXPECT_EQ(ReadFormControl(folder_).control.revision, FormRevision::k1290);

  Run([](ui::Dialog& d) {
    EXPECT_EQ(d.Text("revision_text"), "Currently Form Revision 1290");
    // The 0212 button exists because the current revision is 1290; the button for the current
    // revision is left out.
    d.Fire(ui::Event::Click("use_0212"));
  });
  EXPECT_EQ(Written(),
            "<ARTSWITCH>OFF</ARTSWITCH><FORMREVISION>0212</FORMREVISION>"
            "<VERTICAL>  0</VERTICAL><HORIZONTAL>  0</HORIZONTAL>");
}

TEST(FormControlReading, DamagedAndMissingFiles) {
  const FormControlReading missing = ReadFormControl("/nonexistent/folder");
  EXPECT_FALSE(missing.existed);
  EXPECT_TRUE(missing.control.artwork());
  EXPECT_EQ(missing.control.revision, FormRevision::k0805);

  // Truncated text: no revision text matches, so it is flagged damaged and read as 0805, and the
  // cut ARTSWITCH is not "ON".
  const FormControlReading damaged = ParseFormControl("<ARTSWITCH>O");
  EXPECT_TRUE(damaged.revision_damaged);
  EXPECT_EQ(damaged.control.revision, FormRevision::k0805);
  EXPECT_FALSE(damaged.control.artwork());
  EXPECT_EQ(damaged.control.VerticalDots(), 0);

  // Lowercase tag names, a negative offset and a blank-led offset are all expected to be read.
  const FormControlReading lower = ParseFormControl(
      "<artswitch>ON</artswitch><formrevision>1290</formrevision>"
      "<vertical>-5</vertical><horizontal> 40</horizontal>");
  EXPECT_FALSE(lower.revision_damaged);
  EXPECT_EQ(lower.control.revision, FormRevision::k1290);
  EXPECT_EQ(lower.control.VerticalDots(), -5);
  EXPECT_EQ(lower.control.HorizontalDots(), 40);
  EXPECT_EQ(OffsetField("7"), "  7");
  // Blanks are trimmed before the text is cut to three characters.
  EXPECT_EQ(OffsetField(" 123 "), "123");
}

}  // namespace
}  // namespace ardentix::printing
