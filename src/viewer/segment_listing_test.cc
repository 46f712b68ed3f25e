/*
 * Tests the segment listing: the window's rows and labels in each view, Go To and Search moving
 * the current record, Print producing the segment dump, the mode rules of SegmentListing, and the
 * listing as the dispatcher's fallback handler. Each test queues ScriptedUi dialog scripts in the
 * order the dialogs are expected to open: the listing window first, then one script per nested
 * prompt or screen its events open. Expected texts come from the fixtures two_groups.x12 and
 * markup_in_data.x12.
 */
#include "viewer/segment_listing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/headless.h"
#include "ui/scripted.h"
#include "viewer/segment_lines.h"
#include "viewer/test_support.h"
#include "x12/test_support.h"

namespace ardentix::viewer {
namespace {

using testing::LoadFixture;
using testing::Rows;
using testing::ViewerFixture;
using x12::DispatchMode;

class SegmentListingTest : public ::testing::Test {
 protected:
  // The request points into file_, so file_ must live as long as the request; both are members,
  // and file_ is built first.
  SegmentListingTest() : file_(LoadFixture("two_groups.x12")) {
    request_.file_name = ViewerFixture("two_groups.x12").string();
    request_.list = &file_.list;
    request_.delimiters = file_.list.delimiters();
  }
  const x12::SegmentList& list() const { return file_.list; }
  // The record the listing's selection stands on (1-based).
  static std::size_t Current(const ui::Dialog& d) {
    // The selection is 0-based, so selection 11 means record 12.
    return static_cast<std::size_t>(d.At("segments").Selection() + 1);
  }
  x12::X12File file_;
  SegmentListingRequest request_;
  ui::ScriptedUi ui_;
};

// The label and the fourth row are recorded before each of five change_view clicks, and the label
// once more after the last click. So `labels` holds six entries and `fourth_rows` five.
TEST_F(SegmentListingTest, WindowShowsTheRecordsInTheirViews) {
  std::vector<std::string> labels;
  std::vector<std::string> fourth_rows;
  ui_.PlayDialog([&](ui::Dialog& d) {
    for (int k = 0; k < 5; ++k) {
      labels.push_back(d.Text("view"));
      fourth_rows.push_back(d.At("segments").Row(3));
      d.Fire(ui::Event::Click("change_view"));
    }
    labels.push_back(d.Text("view"));
    d.Fire(ui::Event::Click("exit"));
  });
  EXPECT_EQ(SegmentListing(ui_, request_), "");
  ASSERT_EQ(ui_.opened().size(), 1u);
  const ui::DialogSnapshot& shown = ui_.opened()[0];
  EXPECT_EQ(shown.title, "View X12 " + request_.file_name);
  // The header counts all 39 records, matching the 39 rows checked next.
  EXPECT_EQ(shown.Find("header")->text, "39 Segments\r\nST=CHR(126) DS=CHR(42) SS=CHR(58) ");
  const std::vector<std::string> rows = Rows(shown, "segments");
  ASSERT_EQ(rows.size(), 39u);
  // Row index 2 is record 3, yet it is numbered 1 in the listing. The last row, record 39, is
  // numbered 37.
  EXPECT_EQ(rows[2], "     1> - ST*837*0001*005010X222A1");
  EXPECT_EQ(rows[38], "    37> - IEA*2*000000007");
  EXPECT_THAT(labels,
              ::testing::ElementsAre("- ", "ID   Segment Error Note", "ID   Element Error Note",
                                     "Data Segment +2", "Loop     Segment ID", "Data Segment"));
  EXPECT_THAT(fourth_rows, ::testing::ElementsAre(
                               "     2> - BHT*0019*00*B0001*20230101*1200*CH", "     2> - BHT ",
                               "     2> - BHT ", "     4> - BHT*0019*00*B0001*20230101*1200*CH",
                               "     2>      ---- BHT*0019*00*B0001*20230101*1200*CH"));
}

// Selecting row 4 makes record 5 current, whose Go To number is 3. The later prompts move to
// records 12, 1, 11 and 1, and the closed prompt leaves record 1. Select then opens record 1, the
// ISA. Activating row 11 opens record 12, a CLM.
TEST_F(SegmentListingTest, GoToAndSearchMoveTheCurrentRecord) {
  std::vector<std::size_t> at;
  std::string proposed_number, proposed_search;
  ui_.PlayDialog([&](ui::Dialog& d) {
    d.Fire(ui::Event::Select("segments", 4));
    d.Fire(ui::Event::Click("go_to"));  // types 10: record 12
    at.push_back(Current(d));
    d.Fire(ui::Event::Click("go_to"));  // types 500: back to record 1
    at.push_back(Current(d));
    d.Fire(ui::Event::Click("search"));  // "doe1"
    at.push_back(Current(d));
    d.Fire(ui::Event::Click("search"));  // not found: record 1
    at.push_back(Current(d));
    d.Fire(ui::Event::Click("search"));  // closed without Find: stays
    at.push_back(Current(d));
    d.Fire(ui::Event::Click("select"));  // the segment screen of record 1
    d.Fire(ui::Event::Activate("segments", 11));
  });
  // The nested prompts' scripts run in the order the listing opens them: two Go To prompts, then
  // three Search prompts.
  ui_.PlayDialog([&](ui::Dialog& d) {
    proposed_number = d.Text("number");
    d.Fire(ui::Event::Change("number", "10"));
    d.Fire(ui::Event::Click("go_to"));
  });
  ui_.PlayDialog([&](ui::Dialog& d) {
    d.Fire(ui::Event::Change("number", "500"));
    d.Fire(ui::Event::Click("go_to"));
  });
  ui_.PlayDialog([&](ui::Dialog& d) {
    proposed_search = d.Text("text");
    d.Fire(ui::Event::Change("text", "doe1      "));
    d.Fire(ui::Event::Click("find"));
  });
  ui_.PlayDialog([&](ui::Dialog& d) {
    // The previous search was trimmed to "doe1" after the first Find, so the second prompt
    // proposes it padded again to 40 characters.
    EXPECT_EQ(d.Text("text"), "doe1" + std::string(36, ' '));
    d.Fire(ui::Event::Change("text", "NOWHERE"));
    d.Fire(ui::Event::Click("find"));
  });
  // Closing the third prompt without Find gives nullopt, so the position keeps record 1.
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::CloseBox()); });
  ShowSegmentListing(ui_, request_);

  EXPECT_EQ(proposed_number, "3");  // record 5 is number 3
  EXPECT_EQ(proposed_search, std::string(40, ' '));
  EXPECT_THAT(at, ::testing::ElementsAre(12u, 1u, 11u, 1u, 1u));
  EXPECT_TRUE(ui_.HasLine("message: Search: NOWHERE Not Found"));
  std::vector<std::string> titles;
  for (const auto& shown : ui_.opened()) titles.push_back(shown.title);
  EXPECT_THAT(titles, ::testing::ElementsAre("View X12 " + request_.file_name, "Go To Segement",
                                             "Go To Segement", "Search", "Search", "Search",
                                             "ISA Segment ", "CLM Segment "));
}

// Print opens the dump window, whose script clicks "clipboard". The clipboard text must begin with
// the ISA line and carry records numbered as in the listing, each followed by the terminator.
TEST_F(SegmentListingTest, PrintSendsTheDumpOfTheFile) {
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("clipboard")); });
  ShowSegmentListing(ui_, request_);
  const std::string clipboard = ui_.Clipboard();
  EXPECT_TRUE(clipboard.starts_with("    > ISA*00*")) << clipboard;
  EXPECT_NE(clipboard.find("\r\n1> ST*837*0001*005010X222A1~\r\n"), std::string::npos);
}

// The three text report modes must return exactly SegmentListingReport's text. The PDF mode and
// the non-report modes return empty text, and none of the nine modes opens a window.
TEST_F(SegmentListingTest, ModesDecideBetweenTextAndWindow) {
  for (const DispatchMode mode :
       {DispatchMode::kReportText, DispatchMode::kReportHtml, DispatchMode::kReportRtf}) {
    request_.mode = mode;
    EXPECT_EQ(SegmentListing(ui_, request_), SegmentListingReport(list(), mode));
  }
  for (const DispatchMode mode :
       {DispatchMode::kReportPdf, DispatchMode::kExport, DispatchMode::kClaimFiles,
        DispatchMode::kOutput835, DispatchMode::kHl7, DispatchMode::kCsvTo837I}) {
    request_.mode = mode;
    EXPECT_EQ(SegmentListing(ui_, request_), "");
  }
  EXPECT_TRUE(ui_.opened().empty());
  // A run without windows shows none, whatever the mode.
  ui::HeadlessUi headless(nullptr);
  // The same kView request returns nothing from a headless ui, while the scripted ui opens exactly
  // one window for it.
  request_.mode = DispatchMode::kView;
  EXPECT_EQ(SegmentListing(headless, request_), "");
  EXPECT_EQ(SegmentListing(ui_, request_), "");
  EXPECT_EQ(ui_.opened().size(), 1u);
}

// The listing as the dispatcher's handler for types without a listing.
class SegmentListingDispatchTest : public ::testing::Test {
 protected:
  // Every transaction type without its own handler goes to SegmentListingHandler.
  SegmentListingDispatchTest() { table_.SetFallback(SegmentListingHandler); }
  // Runs OpenX12File over the scripted ui and a silent reporter, with the handler table installed,
  // and returns the text it produced.
  std::string Open(const std::string& file, DispatchMode mode, x12::ParseSpec* spec = nullptr) {
    RunContext run(scripted_, reporter_);
    run.handlers = &table_;
    x12::OpenRequest request;
    request.file = file;
    request.mode = mode;
    request.spec = spec;
    return x12::OpenX12File(request, run).text;
  }
  x12::HandlerTable table_;
  ui::ScriptedUi scripted_;
  ui::ScriptedUi* ui_ = &scripted_;
  SilentReporter reporter_;
  x12::testing::TempDir dir_;
};

// Through the dispatcher, an HTML report run returns the listing report once, with markup in the
// data escaped, and opens no window.
TEST_F(SegmentListingDispatchTest, ReportRunsGetTheListingOnce) {
  x12::ParseSpec spec;
  spec.parse_type = "HTM";
  const std::string file = ViewerFixture("markup_in_data.x12").string();
  const std::string text = Open(file, DispatchMode::kReportHtml, &spec);
  EXPECT_EQ(text, SegmentListingReport(LoadFixture("markup_in_data.x12").list,
                                       DispatchMode::kReportHtml));
  EXPECT_NE(text.find("SMITH &amp; &lt;B&gt;JONES&lt;/B&gt;"), std::string::npos);
  EXPECT_TRUE(ui_->opened().empty());
}

// Answering "No" to seeing the sets one by one merges them; the listing of
// the merged sets still shows its records.
TEST_F(SegmentListingDispatchTest, MergedSetsStillShowTheirListing) {
  // Copies the span from ST*834 up to GE*1*8 and inserts it before that GE, giving two transaction
  // sets in one group.
  std::string bytes = testing::FixtureBytes("markup_in_data.x12");
  const std::size_t st = bytes.find("ST*834");
  const std::size_t ge = bytes.find("GE*1*8");
  bytes.insert(ge, bytes.substr(st, ge - st));
  const std::string file = dir_.Write("two_sets.x12", bytes).string();
  // The batch question is answered No, so the sets are merged and the listing window opens once
  // over the merged list.
  ui_->AnswerYesNo(false);
  std::vector<std::string> rows;
  ui_->PlayDialog([&rows](ui::Dialog& d) {
    for (std::size_t i = 0; i < d.At("segments").RowCount(); ++i) {
      rows.push_back(d.At("segments").Row(i));
    }
  });
  Open(file, DispatchMode::kView);
  EXPECT_TRUE(ui_->HasLine(
      "question:  Multiple Set Batch File.: Would you like to see the individual batchs? -> No"))
      << ui_->transcript().front();
  ASSERT_EQ(ui_->opened().size(), 1u);
  EXPECT_EQ(ui_->opened()[0].title, "View X12 " + file);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[2], "     1> - ST*834*0001*005010X220A1");
}

}  // namespace
}  // namespace ardentix::viewer
