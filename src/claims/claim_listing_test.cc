// The claim listing: rows, totals, configured columns, search, the
// acknowledgment matching from a 997 and a 999, and the listing window as a
// person uses it (scripted ui).
#include "claims/claim_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "claims/ack_matching.h"
#include "claims/claim_listing_rows.h"
#include "claims/claims_test_support.h"
#include "claims/register.h"
#include "export/export_837.h"
#include "print/pdf_test_util.h"
#include "ui/headless.h"
#include "ui/scripted.h"
#include "viewer/register.h"
#include "viewer/view_file.h"

namespace ardentix::claims {
namespace {

using ::testing::ElementsAre;
using testing::Fixture;
using ::testing::HasSubstr;
using testing::LoadedPart;
using testing::ReadBytes;

// Every test of this fixture runs with a headless ui installed for its whole length, so windows
// and messages need no script.
class ClaimListingTest : public ::testing::Test {
 protected:
  ui::ScopedUi quiet_{std::make_unique<ui::HeadlessUi>(nullptr)};
};

// Builds rows the way a viewing run does, with columns read from the given ini text; the default
// empty text configures none and so gives the default layout.
ListingRows RowsOf(const LoadedPart& part, std::string_view ini_text = {}) {
  ClaimReport report(part.file.list, part.file.index, ini_text);
  return BuildListingRows(report, ListingColumnsFromIni(ini_text), ini_text);
}

// ---- rows and totals ------------------------------------------------------

TEST_F(ClaimListingTest, DefaultRowsAndTheTotalOfEveryClaim) {
  LoadedPart part("837p_report.x12");
  const ListingRows rows = RowsOf(part);
  // Row 1's name part is cut at 32 characters, so its amount follows at once. Row 2 is a two-CLM
  // unit shown as a count and its total; 225.5 keeps its form because it holds a "." before its
  // last character. Row 3's 60 gains ".00".
  EXPECT_THAT(rows.rows, ElementsAre("1     P SMITH & <B>JONES</B> {\\b x} AN700.00    PCN-1001",
                                     "2     P BROWN ROBERT                  Total 2 Claims $225.5",
                                     "3     P GREEN LUCY                    60.00     PCN-3001"));
  // Three subscribers, one of them with two claims: four claims.
  EXPECT_EQ(rows.claims, 4u);
  // 985.50 adds 700, the two-CLM unit's 225.5 and 60, printed with two decimals.
  EXPECT_EQ(rows.summary, "4 claims with a total of $985.50");
}

TEST_F(ClaimListingTest, OneClaimAndNoClaim) {
  LoadedPart dental("837d_report.x12");
  // A single claim takes the singular word "claim".
  EXPECT_EQ(RowsOf(dental).summary, "1 claim with a total of $245.00");

  // An acknowledgment file holds no claims, so the rows fall back to the placeholder and the total
  // to zero.
  const x12::X12File none = x12::LoadX12Bytes(ReadBytes(Fixture("997_two_sets.x12")));
  ClaimReport report(none.list, none.index, "");
  const ListingRows rows = BuildListingRows(report, {}, "");
  EXPECT_THAT(rows.rows, ElementsAre("No Claims Detected"));
  EXPECT_EQ(rows.summary, "0 claims with a total of $0.00");
}

TEST_F(ClaimListingTest, ConfiguredColumnsCutOrPadAndShowTheLastClaimOfAUnit) {
  // CLAIMID padded to 10, CLAIMAMT left as it is (width 0), SUBLNAME cut to 3.
  const std::string ini =
      "[X12837LISTING]\r\nFIELD=CLAIMID,10\r\nFIELD=CLAIMAMT,0\r\nFIELD=SUBLNAME,3\r\nCOMMAND="
      "0\r\n";
  LoadedPart part("837p_report.x12");
  const ListingRows rows = RowsOf(part, ini);
  // Unit 2 shows 75, the amount of its last CLM rather than its total, while the summary still
  // counts every CLM and adds the unit total.
  EXPECT_THAT(rows.rows, ElementsAre("1     PCN-1001   700 SMI ", "2     PCN-2002   75 BRO ",
                                     "3     PCN-3001   60 GRE "));
  EXPECT_EQ(rows.summary, "4 claims with a total of $985.50");
}

TEST(ListingColumnsTest, NeedAFirstNameOfMoreThanOneCharacter) {
  // An empty first name and a one-character first name both give no columns.
  EXPECT_TRUE(ListingColumns({""}, {""}).empty());
  EXPECT_TRUE(ListingColumns({"X"}, {"4"}).empty());
  // The second name has no width entry, so its width is 0.
  const std::vector<ListingColumn> columns = ListingColumns({"CLAIMID", "CLAIMAMT"}, {"12"});
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[0].width, 12);
  EXPECT_EQ(columns[1].width, 0);
}

TEST(ListingSearchTest, FindsTheNextRowContainingTheText) {
  const std::vector<std::string> rows = {"1     18 SMITH JOHN   100.00   A-1",
                                         "2     18 BROWN ANN    20.00    B-2",
                                         "3     18 SMITHERS BO  5.00     C-3"};
  struct Case {
    std::string_view text;
    int selected;
    std::optional<std::size_t> found;
  };
  // Found values are zero-based row indexes; an empty optional means not found.
  const Case cases[] = {
      {"smith", -1, 0},      // letters compared without regard to case
      {"smith", 0, 2},       // from the row after the selected one
      {"smith", 2, {}},      // no wrapping round
      {"C-3", 0, 2},         // text at the very end of the last row
      {"  brown  ", -1, 1},  // blanks around the text do not count
      {"JONES", -1, {}},     // absent
      {"", -1, {}},          // nothing to look for
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SearchListingRows(rows, c.text, c.selected), c.found)
        << "\"" << c.text << "\" after " << c.selected;
  }
}

// ---- acknowledgment matching ------------------------------------------------

struct AckCase {
  const char* ack;
  bool found;
  const char* verdict;
  // (record, segment note, element note) of every noted record.
  std::vector<std::tuple<std::size_t, std::string, std::string>> notes;
};

class AckMatchingTest : public ClaimListingTest, public ::testing::WithParamInterface<AckCase> {};

// The two-set fixture's group has control number 7001; a note must land on records of the set the
// acknowledgment names, not on the same position in the first set.
TEST_P(AckMatchingTest, NotesLandOnTheRecordsOfTheirOwnSet) {
  const AckCase& c = GetParam();
  LoadedPart part("837p_two_sets.x12");
  const x12::X12File ack = x12::LoadX12File(Fixture(c.ack));
  const AckMatch match = MatchAcknowledgment(part.file.list, ack.list);
  EXPECT_EQ(match.found, c.found);
  // The control number is reported even when the group is not found.
  EXPECT_EQ(match.control_number, "7001");
  EXPECT_EQ(match.verdict, c.verdict);
  std::vector<std::tuple<std::size_t, std::string, std::string>> notes;
  // Records are one-based; every record carrying either note is collected, so an unexpected note
  // also fails the case.
  for (std::size_t i = 1; i <= part.file.list.size(); ++i) {
    const std::string segment(part.file.list.SegmentNote(i));
    const std::string element(part.file.list.ElementNote(i));
    if (!segment.empty() || !element.empty()) notes.emplace_back(i, segment, element);
  }
  EXPECT_EQ(notes, c.notes);
  EXPECT_EQ(match.message, c.found ? "" : "The 997/999 for batch 7001 was not found in this file.");
}

// Three acknowledgments: a 997 touching both sets, a 999 touching only the second, and one for
// another group, which is not found and leaves no notes.
INSTANTIATE_TEST_SUITE_P(
    SecondSetToo, AckMatchingTest,
    ::testing::Values(
        // Set 1001: the CLM (position 21, record 23); set 1002: the HI
        // (position 22, record 29 + 21 = 50); position 99 of set 1002 and
        // the set 5555 the file does not hold change nothing.
        AckCase{"997_two_sets.x12",
                true,
                "One or more segments in error",
                {{23, "Segment has data element errors", "Invalid code value"},
                 {50, "Segment has data element errors", "Mandatory data element missing"}}},
        // A 999 reads IK3/IK4/IK5 like AK3/AK4/AK5; its CTX adds to the note.
        AckCase{"999_second_set.x12",
                true,
                "One or more segments in error",
                {{49, "Segment has data element errors CLM01 CLA-2", "Invalid code value"}}},
        AckCase{"997_other_group.x12", false, "", {}}));

TEST(AckCodesTest, Descriptions) {
  // Each code maps to a fixed text, trailing blank included where shown; an unknown or empty code
  // gives an empty string.
  EXPECT_EQ(SegmentErrorText("8"), "Segment has data element errors");
  EXPECT_EQ(ElementErrorText("10"), "Exclusion condition violated");
  EXPECT_EQ(SetErrorText("13"), "aithentification failed");
  EXPECT_EQ(SetErrorText("23"), "Set control function unique error ");
  EXPECT_EQ(SetErrorText("14"), "");
  EXPECT_EQ(SetErrorText(""), "");
}

TEST_F(ClaimListingTest, RowsWithNotesNameEachClaimsFirstNote) {
  LoadedPart part("837p_report.x12");
  // Claim 1: both notes on one record; claim 2: a segment note on a later
  // record of its second CLM; claim 3: nothing.
  part.file.list.SetSegmentNote(30, "Unexpected segment");
  part.file.list.SetElementNote(30, "Invalid date");
  std::size_t second_clm = 0;
  // Scans backward for the CLM with id PCN-2002, so the element note two records later falls
  // inside claim 2's records.
  for (std::size_t i = part.file.list.size(); i >= 1 && second_clm == 0; --i) {
    if (part.file.list.Text(i).starts_with("CLM*PCN-2002")) second_clm = i;
  }
  ASSERT_NE(second_clm, 0u);
  part.file.list.SetElementNote(second_clm + 2, "Data element too long");
  ClaimReport report(part.file.list, part.file.index, "");
  // Claim 1 gets the combined verdict with no text, claim 2 its element note with the text, claim
  // 3 none; the name part matches the default rows.
  EXPECT_THAT(
      NotedListingRows(report, part.file.list, part.file.index),
      ElementsAre("1     P SMITH & <B>JONES</B> {\\b x} ANSegment/Element Error ",
                  "2     P BROWN ROBERT                  Element Error Data element too long",
                  "3     P GREEN LUCY                    No Errors Noted "));
}

// ---- the listing window -----------------------------------------------------

class ListingWindowTest : public ::testing::Test {
 protected:
  // Print, view data and the form are plugged in and record their calls in printed_; format and
  // 276 stay empty, so their buttons must be disabled.
  ClaimListingEnv Env() {
    ClaimListingEnv env{*ui_};
    env.actions.print_listing = [this](RunContext&, const std::vector<std::string>& lines,
                                       const std::string& title) {
      printed_.push_back(title + ": " + std::to_string(lines.size()) + " lines");
    };
    env.actions.view_data = [this](x12::DispatchContext&) { printed_.push_back("view data"); };
    env.actions.cms1500 = [this](x12::DispatchContext&, std::size_t claim) {
      printed_.push_back("cms1500 " + std::to_string(claim));
    };
    return env;
  }
  // The raw pointer lets the test script and inspect the ui, while ScopedUi owns it and installs
  // it for the test.
  ui::ScriptedUi* ui_ = new ui::ScriptedUi;
  ui::ScopedUi scoped_{std::unique_ptr<ui::Ui>(ui_)};
  std::vector<std::string> printed_;
};

TEST_F(ListingWindowTest, ShowsRowsTotalAndTheButtonsOfItsClaimType) {
  struct Case {
    const char* fixture;
    bool form_button;
  };
  // Only the professional fixture is expected to show the form button.
  for (const Case c : {Case{"837p_report.x12", true}, Case{"837i_report.x12", false},
                       Case{"837d_report.x12", false}}) {
    LoadedPart part(c.fixture);
    const ClaimListingEnv env = Env();
    // Each window is closed at once through Exit.
    ui_->PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("exit")); });
    // A viewing run returns no text.
    EXPECT_EQ(ClaimListing(part.context, env).text, "");
    ASSERT_FALSE(ui_->opened().empty());
    const ui::DialogSnapshot& shown = ui_->opened().back();
    EXPECT_EQ(shown.title, "View X12 837 Version 5010");
    EXPECT_EQ(shown.Find("claims")->text, "Claim");
    EXPECT_EQ(shown.Find("cms1500")->visible, c.form_button) << c.fixture;
    for (const char* id : {"exit", "select", "print", "load_ack", "view_data", "search", "export",
                           "format", "create_276"}) {
      ASSERT_NE(shown.Find(id), nullptr) << id;
      EXPECT_TRUE(shown.Find(id)->visible) << id;
    }
    // Actions not plugged in stay disabled.
    EXPECT_FALSE(shown.Find("format")->enabled);
    EXPECT_FALSE(shown.Find("create_276")->enabled);
    EXPECT_TRUE(shown.Find("print")->enabled);
  }
  // Window 0 belongs to the professional fixture, whose four CLM total 985.50.
  EXPECT_EQ(ui_->opened()[0].Find("summary")->text, "4 claims with a total of $985.50");
}

TEST_F(ListingWindowTest, SearchSelectPrintAndTheClaimWindow) {
  LoadedPart part("837p_report.x12");
  const ClaimListingEnv env = Env();
  // Events fired here consume the dialogs scripted below in order: two Search windows, the
  // export's format choice, then the claim window.
  ui_->PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Click("search"));
    // The first search, for "green  ", selects row index 2, the third claim.
    EXPECT_EQ(d.At("claims").Selection(), 2);  // GREEN
    d.Fire(ui::Event::Click("search"));        // "green" again: not after row 3
    EXPECT_EQ(d.At("claims").Selection(), 2);
    d.Fire(ui::Event::Click("print"));
    // The form is requested with claim 0.
    d.Fire(ui::Event::Click("cms1500"));
    d.Fire(ui::Event::Click("export"));
    d.Fire(ui::Event::Click("select"));
    d.Fire(ui::Event::Click("exit"));
  });
  ui_->PlayDialog([](ui::Dialog& d) {  // "Search"
    EXPECT_EQ(d.Text("text"), "");
    d.Fire(ui::Event::Change("text", "green  "));
    d.Fire(ui::Event::Click("find"));
  });
  ui_->PlayDialog([](ui::Dialog& d) {  // "Search" again, holding the last text
    EXPECT_EQ(d.Text("text"), "green");
    d.Fire(ui::Event::Click("find"));
  });
  ui_->PlayDialog([](ui::Dialog& d) {  // the export's format choice, left with Cancel
    EXPECT_EQ(d.title(), "Select Format");
  });
  ui_->PlayDialog([](ui::Dialog& d) {  // " Claim Data " of claim 3
    EXPECT_EQ(d.title(), " Claim Data ");
    // The claim window opens on claim 3 because the searches left row 2 selected.
    EXPECT_EQ(d.At("claim_data").items[2], "      LUCY GREEN");
  });
  ClaimListing(part.context, env);
  EXPECT_TRUE(ui_->ScriptDone());
  EXPECT_TRUE(ui_->HasLine("message: Search: green Not Found"));
  // Export and Select use no plugged action, so only print (three rows under the window title) and
  // the form call are recorded.
  EXPECT_THAT(printed_, ElementsAre("View X12 837 Version 5010: 3 lines", "cms1500 0"));
}

TEST_F(ListingWindowTest, LoadingAnAcknowledgmentNotesTheRowsAndTheVerdict) {
  LoadedPart part("837p_two_sets.x12");
  const ClaimListingEnv env = Env();
  // The three chooser answers serve the three Load clicks in order.
  ui_->ChooseFileResult(std::nullopt);  // cancelled: nothing changes
  ui_->ChooseFileResult(Fixture("997_other_group.x12").string());
  ui_->ChooseFileResult(Fixture("999_second_set.x12").string());
  std::vector<std::string> rows_before;
  ui_->PlayDialog([&](ui::Dialog& d) {
    rows_before = d.At("claims").items;
    d.Fire(ui::Event::Click("load_ack"));
    EXPECT_EQ(d.At("claims").items, rows_before);
    d.Fire(ui::Event::Click("load_ack"));
    // An acknowledgment for another group shows its message and leaves rows and the total line as
    // they were.
    EXPECT_EQ(d.At("claims").items, rows_before);
    EXPECT_EQ(d.Text("summary"), "2 claims with a total of $30.00");
    d.Fire(ui::Event::Click("load_ack"));
    // The 999 notes only the second claim, and the summary line then shows the verdict instead of
    // the total.
    EXPECT_THAT(d.At("claims").items,
                ElementsAre("1     P FIRST PAT                     No Errors Noted ",
                            "2     P SECOND PAT                    Segment/Element Error "));
    EXPECT_EQ(d.Text("summary"), "One or more segments in error");
  });
  ClaimListing(part.context, env);
  EXPECT_TRUE(ui_->HasLine(
      "message: Load 997/999: The 997/999 for batch 7001 was not found in this file."));
  EXPECT_EQ(ui_->file_choosers().at(0).title, "Select 997 File");
  // The notes stay on the part's records for the segment screens.
  EXPECT_EQ(part.file.list.SegmentNote(49), "Segment has data element errors CLM01 CLA-2");
}

TEST_F(ListingWindowTest, ReportModesOpenNoWindow) {
  // Text report mode returns the report text without opening a window; the export mode is turned
  // away, so handled is false and again nothing opens.
  LoadedPart part("837d_report.x12", x12::DispatchMode::kReportText);
  const ClaimListingOutcome outcome = ClaimListing(part.context, Env());
  EXPECT_EQ(outcome.text, ReadBytes(Fixture("837d_report.txt")));
  EXPECT_TRUE(ui_->opened().empty());
  LoadedPart export_part("837d_report.x12", x12::DispatchMode::kExport);
  EXPECT_FALSE(ClaimListing(export_part.context, Env()).handled);
  EXPECT_TRUE(ui_->opened().empty());
}

TEST_F(ListingWindowTest, AReportOfTheWholeFileOfTwoSetsNumbersItsUnitsInPlace) {
  LoadedPart part("837p_two_sets.x12", x12::DispatchMode::kReportText);
  // Before the call, the second set's unit is numbered 1 within its own set; the report renumbers
  // it to 2 to follow the whole file's index.
  ASSERT_EQ(part.file.list.SetClaimNo(part.file.index[2]), 1u);
  const ClaimListingOutcome outcome = ClaimListing(part.context, Env());
  EXPECT_THAT(outcome.text, HasSubstr("Claim # :2\r\n\r\nSubscriber:\r\n      PAT SECOND\r\n"));
  EXPECT_THAT(outcome.text, HasSubstr("Claim ID : CLA-2   Claim Amount : 20.00\r\n"));
  EXPECT_EQ(part.file.list.SetClaimNo(part.file.index[2]), 2u);
}

TEST_F(ListingWindowTest, IndividualClaimsFromTheParseOptions) {
  pdf_test::TempFolder folder;
  LoadedPart part("837p_report.x12", x12::DispatchMode::kReportPdf);
  // IC among the parse options makes the PDF report write one file per claim into the destination
  // folder.
  part.spec.parse_options = "OW,IC";
  // The run options are rescanned from the changed text because ClaimListing reads
  // part.run.options, not the text.
  part.run.options = ScanRunOptions(part.spec.parse_options);
  part.spec.destination_folder = folder.path().string();
  const ClaimListingOutcome outcome = ClaimListing(part.context, Env());
  EXPECT_FALSE(outcome.failed) << outcome.reason;
  // One PDF per unit, named from the CLAIMID of its first CLM, so the two-CLM unit gives
  // PCN-2001.pdf.
  EXPECT_THAT(outcome.written, ElementsAre(folder / "PCN-1001.pdf", folder / "PCN-2001.pdf",
                                           folder / "PCN-3001.pdf"));
}

}  // namespace
}  // namespace ardentix::claims

namespace ardentix::claims {
namespace {

// The main window's viewer opens an 837 file as the claim listing, with the
// program's registrations.
TEST(ViewFromTheMainWindow, An837FileOpensItsClaimListing) {
  // These registrations let the viewer dispatch an 837 file to the claim listing.
  Registry registry;
  RegisterClaims837(registry);
  viewer::RegisterViewer(registry);
  RegisterClaims(registry);
  ui::ScriptedUi ui;
  std::vector<std::string> rows;
  ui.PlayDialog([&rows](ui::Dialog& d) {
    for (std::size_t i = 0; i < d.At("claims").RowCount(); ++i)
      rows.push_back(d.At("claims").Row(i));
    d.Fire(ui::Event::Click("exit"));
  });
  // Opening the fixture through the viewer must open exactly one window, the listing with its
  // three rows.
  viewer::ViewFile(registry, ui, Fixture("837p_report.x12").string(), {}, "");
  ASSERT_EQ(ui.opened().size(), 1u);
  EXPECT_EQ(ui.opened()[0].title, "View X12 837 Version 5010");
  EXPECT_EQ(rows.size(), 3u);
}

}  // namespace
}  // namespace ardentix::claims
