// The " Claim Data " window and the claim file operations behind its
// buttons and the listing's "Create 276", played with the scripted ui; the
// file-name rule for names made from claim data.
#include "claims/claim_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "claims/claim_file_name.h"
#include "claims/claim_files.h"
#include "claims/claims_test_support.h"
#include "print/pdf_test_util.h"
#include "ui/scripted.h"

namespace ardentix::claims {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::LoadedPart;
using ::testing::Not;
using testing::ReadBytes;

// Runs the window under the scripted ui; every action callback writes into a member, so a test can
// check afterwards what each button did.
class ClaimWindowTest : public ::testing::Test {
 protected:
  ClaimWindowTest() {
    // Records the title and the lines rather than printing them, so a test can compare both after
    // the window closes.
    actions_.print_listing = [this](RunContext&, const std::vector<std::string>& lines,
                                    const std::string& title) {
      printed_title_ = title;
      printed_ = lines;
    };
    // The 837 and 276 texts carry the claim number, so a written file shows which claim it came
    // from.
    actions_.claim_837_text = [](x12::DispatchContext&, std::size_t claim) {
      return "837 of claim " + std::to_string(claim);
    };
    actions_.claim_276_text = [](x12::DispatchContext&, std::size_t claim) {
      return "276 of claim " + std::to_string(claim);
    };
    // Counts calls, so a test can check the button fired exactly once.
    actions_.view_data = [this](x12::DispatchContext&) { ++viewed_; };
    actions_.cms1500 = [this](x12::DispatchContext&, std::size_t claim) { forms_.insert(claim); };
  }

  // Shows the window of `claim` with `player` acting on it.
  void Show(LoadedPart& part, std::size_t claim, int view_flag, ui::ScriptedUi::Player player) {
    // The report and the state live on this frame; ShowClaimWindow runs the dialog modally and
    // returns only after it closes, so both outlive it.
    ClaimReport report(part.file.list, part.file.index, "");
    ClaimWindowState state{*ui_, part.context, report, actions_, claim, view_flag, folder_.path()};
    // The player is queued before the window is shown, so the scripted ui already has it when the
    // modal run begins.
    ui_->PlayDialog(std::move(player));
    ShowClaimWindow(state);
  }

  // ui_ is declared before scoped_, so it is set first; scoped_ then owns it and deletes it, and
  // ui_ stays a non-owning handle for scripting and inspection.
  ui::ScriptedUi* ui_ = new ui::ScriptedUi;
  ui::ScopedUi scoped_{std::unique_ptr<ui::Ui>(ui_)};
  pdf_test::TempFolder folder_;
  ClaimActions actions_;
  std::string printed_title_;
  std::vector<std::string> printed_;
  int viewed_ = 0;
  std::set<std::size_t> forms_;
};

TEST_F(ClaimWindowTest, ButtonsByClaimTypeAndRun) {
  struct Case {
    const char* fixture;
    x12::DispatchMode mode;
    int view_flag;
    bool form, create;
  };
  // The CMS-1500 button shows only for the professional fixture, and the three create buttons only
  // when the view flag is 0; flags 1 and 2 both hide them.
  const Case cases[] = {
      {"837p_report.x12", x12::DispatchMode::kView, 0, true, true},
      {"837p_report.x12", x12::DispatchMode::kView, 1, true, false},  // merged sets
      {"837i_report.x12", x12::DispatchMode::kView, 0, false, true},
      {"837d_report.x12", x12::DispatchMode::kView, 2, false, false},
  };
  for (const Case& c : cases) {
    LoadedPart part(c.fixture, c.mode);
    Show(part, 1, c.view_flag, [](ui::Dialog&) {});
    // The last opened snapshot is the window of this case, because every iteration opens one more
    // dialog.
    const ui::DialogSnapshot& shown = ui_->opened().back();
    EXPECT_EQ(shown.title, " Claim Data ");
    EXPECT_EQ(shown.width, 600);
    EXPECT_EQ(shown.height, 400);
    EXPECT_EQ(shown.Find("claim_data")->text, "Claim Data");
    for (const char* id : {"exit", "print", "change_view"}) EXPECT_TRUE(shown.Find(id)->visible);
    EXPECT_EQ(shown.Find("cms1500")->visible, c.form) << c.fixture;
    for (const char* id : {"create_837", "create_276", "view_data"}) {
      EXPECT_EQ(shown.Find(id)->visible, c.create) << c.fixture << " " << id;
    }
  }
}

TEST_F(ClaimWindowTest, ChangeViewCyclesAndKeepsEveryClaimOfTheUnit) {
  LoadedPart part("837p_report.x12");
  // Claim 2's unit holds two CLM segments, PCN-2001 and PCN-2002, so the views must keep both.
  Show(part, 2, 0, [](ui::Dialog& d) {
    const std::vector<std::string> first = d.At("claim_data").items;
    EXPECT_THAT(first, Contains("   Claim : 2"));
    d.Fire(ui::Event::Click("change_view"));
    // Item 1 is compared because it differs between the three views; the selection check confirms
    // each refill returns to the top line.
    EXPECT_EQ(d.At("claim_data").items.at(1), "Loop 2000A : - Billing Pay-Provider Name");
    EXPECT_EQ(d.At("claim_data").Selection(), 0);
    d.Fire(ui::Event::Click("change_view"));
    EXPECT_EQ(d.At("claim_data").items.at(1), "Box 1 : Type of Coverage ");
    d.Fire(ui::Event::Click("change_view"));
    // View 0 again, with both claims of the unit.
    EXPECT_EQ(d.At("claim_data").items, first);
    EXPECT_THAT(d.At("claim_data").items, Contains("Claim ID : PCN-2002   Claim Amount : 75.00"));
    d.Fire(ui::Event::Click("print"));
    d.Fire(ui::Event::Click("cms1500"));
    d.Fire(ui::Event::Click("view_data"));
  });
  // Print ran after the third click, so the listing is view 0 and holds the unit's first CLM as
  // well.
  EXPECT_EQ(printed_title_, "X12 837 Claim Data");
  EXPECT_THAT(printed_, Contains("Claim ID : PCN-2001   Claim Amount : 150.5"));
  EXPECT_THAT(forms_, ElementsAre(2u));
  EXPECT_EQ(viewed_, 1);
}

TEST_F(ClaimWindowTest, Create837ProposesTheClaimIdAndAsksBeforeReplacing) {
  LoadedPart part("837p_report.x12");
  const fs::path target = folder_ / "chosen.837";
  // The existing "old" content shows whether a write replaced the file or left it alone.
  WriteWholeFile(target, "old");
  // Three scripted runs are queued: choose the file and refuse the overwrite, choose it again and
  // accept, then cancel the chooser.
  ui_->ChooseFileResult(target.string());
  ui_->AnswerYesNo(false);
  ui_->ChooseFileResult(target.string());
  ui_->AnswerYesNo(true);
  ui_->ChooseFileResult(std::nullopt);
  Show(part, 3, 0, [&](ui::Dialog& d) {
    d.Fire(ui::Event::Click("create_837"));
    EXPECT_EQ(ReadBytes(target), "old");
    d.Fire(ui::Event::Click("create_837"));
    EXPECT_EQ(ReadBytes(target), "837 of claim 3");
    d.Fire(ui::Event::Click("create_837"));
  });
  // ScriptDone confirms every queued answer was used, so no question was skipped and none was
  // added.
  EXPECT_TRUE(ui_->ScriptDone());
  const ui::FileChooserSpec& spec = ui_->file_choosers().at(0);
  EXPECT_EQ(spec.title, "Create a 837 Claims File");
  // The proposed name comes from claim 3's identifier with the 837 extension.
  EXPECT_EQ(spec.default_name, "PCN-3001.837");
  EXPECT_TRUE(spec.save);
  EXPECT_EQ(spec.folder, part.context.dialog_folder);
  EXPECT_TRUE(ui_->HasLine("question: Overwite File?: " + target.string() +
                           " already exists. Overwrite it? -> No"));
}

TEST_F(ClaimWindowTest, StatusRequestsForOneClaimAndForEveryClaim) {
  // Claim 2 and 3 have no identifier.
  std::string bytes = ReadBytes(testing::Fixture("837p_report.x12"));
  // Twelve characters cover "CLM*PCN-2001"; putting back only "CLM*" leaves claims 2 and 3 with
  // empty identifiers.
  bytes.replace(bytes.find("CLM*PCN-2001"), 12, "CLM*");
  bytes.replace(bytes.find("CLM*PCN-3001"), 12, "CLM*");
  LoadedPart part("837p_report.x12");
  part.file = x12::LoadX12Bytes(bytes);
  ClaimReport report(part.file.list, part.file.index, "");
  const ClaimFileRequest request{*ui_, part.context, report, folder_.path()};

  ui_->ChooseFileResult((folder_ / "one.276").string());
  // A nonzero claim writes a single 276 file, whose proposed name is PCN-1001.276 from claim 1's
  // identifier.
  EXPECT_THAT(CreateStatusRequests(request, 1, actions_.claim_276_text),
              ElementsAre(folder_ / "one.276"));
  EXPECT_EQ(ui_->file_choosers().at(0).title, "Create a 276 Claims File");
  EXPECT_EQ(ui_->file_choosers().at(0).default_name, "PCN-1001.276");

  // With PCN-1001.276 already present and the overwrite refused, claim 0 (every claim) writes only
  // the two claims without identifiers, named claimstatus and claimstatus_2, and leaves "kept"
  // untouched.
  WriteWholeFile(folder_ / "PCN-1001.276", "kept");
  ui_->AnswerYesNo(false);
  EXPECT_THAT(CreateStatusRequests(request, 0, actions_.claim_276_text),
              ElementsAre(folder_ / "claimstatus.276", folder_ / "claimstatus_2.276"));
  EXPECT_TRUE(ui_->HasLine("question: Overwite Files?: Overwrite any existing files? -> No"));
  EXPECT_EQ(ReadBytes(folder_ / "PCN-1001.276"), "kept");
  EXPECT_EQ(ReadBytes(folder_ / "claimstatus_2.276"), "276 of claim 3");

  // With the overwrite accepted, all three claims are written and the existing file gets claim 1's
  // text.
  ui_->AnswerYesNo(true);
  EXPECT_EQ(CreateStatusRequests(request, 0, actions_.claim_276_text).size(), 3u);
  EXPECT_EQ(ReadBytes(folder_ / "PCN-1001.276"), "276 of claim 1");
}

TEST_F(ClaimWindowTest, AFailedWriteIsShown) {
  LoadedPart part("837d_report.x12");
  // The folder "missing" is never created, so the write fails and the error has to show up in the
  // transcript.
  ui_->ChooseFileResult((folder_ / "missing" / "x.837").string());
  Show(part, 1, 0, [](ui::Dialog& d) { d.Fire(ui::Event::Click("create_837")); });
  bool shown = false;
  for (const std::string& line : ui_->transcript()) {
    shown = shown || line.find("Cfile <ERROR> FC-Write #") != std::string::npos;
  }
  EXPECT_TRUE(shown);
}

TEST(ClaimFileNameTest, ValuesNeverNameAPath) {
  struct Case {
    std::string_view value, expected;
  };
  // Path separators, colons and control bytes each turn into "_", a leading dot is replaced, outer
  // blanks are trimmed, empty or blank values fall back to the given name, and a byte above 0x7F
  // passes through unchanged.
  const Case cases[] = {
      {"PCN-1001", "PCN-1001.pdf"}, {"../etc/passwd", "_._etc_passwd.pdf"},
      {"A\\B:C", "A_B_C.pdf"},      {std::string_view("A\0B\x1F\x7F", 5), "A_B__.pdf"},
      {".hidden", "_hidden.pdf"},   {"  padded  ", "padded.pdf"},
      {"", "Claim7.pdf"},           {"   ", "Claim7.pdf"},
      {"caf\xE9", "caf\xE9.pdf"},
  };
  for (const Case& c : cases) {
    ClaimFileNames names;
    EXPECT_EQ(names.Next(c.value, "Claim7", ".pdf"), c.expected) << c.value;
  }
  // A 300-character part is cut to 200 characters.
  EXPECT_EQ(SafeFileNamePart(std::string(300, 'x')).size(), 200u);
}

TEST(ClaimFileNameTest, ANameUsedTwiceInARunGetsANumber) {
  ClaimFileNames names;
  std::string log;
  EXPECT_EQ(names.Next("A1", "Claim1", ".pdf", &log), "A1.pdf");
  EXPECT_EQ(log, "");
  // A repeated name gets _2, then _3, and the log line names both the wanted and the written name.
  EXPECT_EQ(names.Next("A1", "Claim2", ".pdf", &log), "A1_2.pdf");
  EXPECT_EQ(log, " - File name A1.pdf is used twice, written as A1_2.pdf");
  EXPECT_EQ(names.Next("A1", "Claim3", ".pdf", &log), "A1_3.pdf");
  // "A1_2.pdf" is already taken by the second call, so asking for A1_2 gives A1_2_2.
  EXPECT_EQ(names.Next("A1_2", "Claim4", ".pdf", &log), "A1_2_2.pdf");
  // Counting is per full name including the extension, so A1 with ".837" is still free.
  EXPECT_EQ(names.Next("A1", "Claim5", ".837", &log), "A1.837");
}

}  // namespace
}  // namespace ardentix::claims
