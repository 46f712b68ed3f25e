/*
 * Tests RemitHandler and the remit view helpers against the three-claim sample from LoadRemit.
 * Short inline lists cover the one-claim and no-claim cases. The scripted UI plays the queued
 * dialog scripts in the order windows open and records a snapshot of each opened window. Run
 * builds a HandlerInput for one dispatch mode from the fixture's shared run, file, spec and
 * actions. Tests may set actions_ or queue scripts before calling Run.
 */
#include "remit/remit_handler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "remit/remit_test_support.h"
#include "remit/remit_view.h"
#include "ui/scripted.h"

namespace ardentix::remit {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Gives each test a loaded 835 file, a scripted UI and a quiet run that uses it.
class RemitHandlerTest : public ::testing::Test {
 protected:
  // Builds a fresh input on each call, so the same fixture state can be run in several modes
  // within one test.
  RemitResult Run(x12::DispatchMode mode) {
    HandlerInput input{.run = run_.run,
                       .list = file_.list,
                       .index = file_.index,
                       .transaction_type = "835",
                       .mode = mode,
                       .spec = spec_,
                       .file_name = "remit3.835",
                       .actions = actions_};
    return RemitHandler(input);
  }
  x12::X12File file_ = testing::LoadRemit();
  ui::ScriptedUi ui_;
  // Built from ui_, which must be declared above it because members are initialised in declaration
  // order.
  transactions::testing::QuietRun run_{ui_};
  x12::ParseSpec spec_;
  transactions::WindowActions actions_;
};

// Checks the listing rows' fixed-width columns and the totals. The totals are $210.00 = 200.00 -
// 50.00 + 60.00 billed and $90.50 = 120.50 - 30.00 + 0.00 paid.
TEST_F(RemitHandlerTest, ListingRowsAndTotals) {
  const RemitLookup lookup(file_.list);
  EXPECT_THAT(ListingRows(lookup),
              ElementsAre("1 JOHN  Q. DOEJANE DOE                 200.00     120.50  25.00",
                          "2 RICHARD ROE                          -50.00     -30.00  0.00",
                          "3                                       60.00       0.00  0.00"));
  EXPECT_THAT(TotalLines(lookup), ElementsAre("3 claims  Billed = $210.00   Paid = $90.50",
                                              "Patient Responsibility = $25.00"));
  // One claim: "claim", not "claims"; no claim: the single row.
  const x12::X12File one =
      testing::LoadText({"GS*HP*A*B*20230101*1200*1*X*005010X221A1", "ST*835*1", "BPR*I*5*C",
                         "CLP*X*1*7.5*5*2.5", "SE*4*1", "GE*1*1"});
  // CLP amounts 7.5 and 5 come out with two decimals, and the single claim is counted as "1
  // claim".
  EXPECT_EQ(TotalLines(RemitLookup(one.list))[0], "1 claim  Billed = $7.50   Paid = $5.00");
  const x12::X12File none = testing::LoadText(
      {"GS*HP*A*B*20230101*1200*1*X*005010X221A1", "ST*835*1", "BPR*I*0*C", "SE*3*1", "GE*1*1"});
  EXPECT_THAT(ListingRows(RemitLookup(none.list)), ElementsAre("No Claims Detected"));
}

// Report and refusal modes return their work in the result and must not open any dialog.
TEST_F(RemitHandlerTest, ReportsAndRefusalsOpenNoWindow) {
  EXPECT_THAT(Run(x12::DispatchMode::kReportText).text,
              HasSubstr("\r\n\r\nRICHARD ROE                          -50.00     -30.00  0.00\r\n"
                        "Patient:\r\n     RICHARD ROE\r\n"));
  EXPECT_THAT(Run(x12::DispatchMode::kReportHtml).text,
              HasSubstr("<B>RICHARD ROE                          -50.00     -30.00  0.00</B><BR>"
                        "Patient:<BR>"));
  EXPECT_THAT(Run(x12::DispatchMode::kReportRtf).text,
              HasSubstr("\\par \\par\r\nRemit # :2\\par\r\nPatient:\\par\r\n"));
  const RemitResult pdf = Run(x12::DispatchMode::kReportPdf);  // no document open
  EXPECT_TRUE(pdf.failed);
  for (x12::DispatchMode mode :
       {x12::DispatchMode::kClaimFiles, x12::DispatchMode::kStatusRequests}) {
    const RemitResult r = Run(mode);
    EXPECT_TRUE(r.failed);
    EXPECT_THAT(r.notes, ElementsAre("276 cannot be created from an 835."));
  }
  // Covers every Run in this test, the failed PDF run included.
  EXPECT_TRUE(ui_.opened().empty());
}

// The first script drives the listing: EOB All prints first, then Select opens claim 1's detail.
// The second script is played on that detail window: it switches to view 2 and prints.
TEST_F(RemitHandlerTest, ListingOpensTheDetailAndItsViews) {
  std::vector<std::pair<std::string, std::vector<std::string>>> printed;
  actions_.print_listing = [&](std::string_view title, const std::vector<std::string>& lines) {
    printed.emplace_back(std::string(title), lines);
  };
  ui_.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Click("eob_all"));
    d.Fire(ui::Event::Select("rows", 0));
    d.Fire(ui::Event::Click("select"));
  });
  ui_.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Click("view"));
    d.Fire(ui::Event::Click("print"));
  });
  Run(x12::DispatchMode::kView);
  // The listing opens first and the detail second, in the order the scripts were queued.
  ASSERT_EQ(ui_.opened().size(), 2u);
  const ui::DialogSnapshot& listing = ui_.opened()[0];
  EXPECT_EQ(listing.title, "View X12 835 Version 00501");
  EXPECT_EQ(listing.Find("rows")->text, std::string(kListingTitle));
  EXPECT_EQ(listing.Find("total1")->text, "3 claims  Billed = $210.00   Paid = $90.50");
  EXPECT_NE(listing.Find("export"), nullptr);  // opened in mode 2, above 1
  EXPECT_FALSE(listing.Find("view_data")->enabled);
  const ui::DialogSnapshot& detail = ui_.opened()[1];
  EXPECT_EQ(detail.title, " Remittance Data ");
  EXPECT_THAT(detail.Find("detail")->items, Contains("     JOHN Q. DOE"));
  // Entry 0 comes from EOB All in the listing and entry 1 from Print in the detail.
  ASSERT_EQ(printed.size(), 2u);
  EXPECT_EQ(printed[0].first, "EOB");
  EXPECT_THAT(printed[0].second, Contains(HasSubstr("Serv. Date  Proc  Mods")));
  EXPECT_EQ(printed[1].first, "X12 835 Reittance");  // view 2 after "Change View"
  EXPECT_THAT(printed[1].second, Contains("Transaction Handle Code : Remittance Information Only"));
}

}  // namespace
}  // namespace ardentix::remit
