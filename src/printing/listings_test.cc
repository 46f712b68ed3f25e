// Printed listings and data sheets as the scripted backend records them:
// pages, "Continued.", the moving body start, the end notices, the File and
// Clipboard destinations, and the PDF written when there is no printer.
#include "printing/listings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "ui/scripted.h"

namespace ardentix::printing {
namespace {

namespace fs = std::filesystem;

// A fixed moment keeps the header texts predictable: every page shows "Print Time : 12:00:00" and
// "Print Date : 02/14/23".
const PrintMoment kMoment{"02/14/23", "12:00:00"};

std::vector<std::string> Numbered(int count) {
  std::vector<std::string> lines;
  for (int n = 1; n <= count; ++n) lines.push_back("line " + std::to_string(n));
  return lines;
}

// The texts of a page at a row, in order.
std::vector<std::string> At(const ui::PrintedPage& page, double row, double column) {
  // A text matches only when its row and column equal the asked ones exactly. The result keeps the
  // page's own order.
  std::vector<std::string> found;
  for (const ui::PageText& t : page.texts) {
    if (t.row == row && t.column == column) found.push_back(t.text);
  }
  return found;
}

// Gives the row of the first text equal to `text`, or -1 when there is none. With duplicate texts,
// only the earliest one counts.
double RowOf(const ui::PrintedPage& page, std::string_view text) {
  for (const ui::PageText& t : page.texts) {
    if (t.text == text) return t.row;
  }
  return -1;
}

TEST(ListingPages, HundredTwentyLinesPrintThreePortraitPages) {
  const ui::PrintJob job = ListingPages(Numbered(120), {"X12 837 Claim Data"}, kMoment);
  EXPECT_EQ(job.title, "Preview X12 837 Claim Data.");
  EXPECT_FALSE(job.landscape);
  ASSERT_EQ(job.pages.size(), 3u);
  // Page 1 holds rows 6 to 56; page 2 starts one row lower.
  EXPECT_EQ(RowOf(job.pages[0], "line 1"), 6);
  EXPECT_EQ(RowOf(job.pages[0], "line 51"), 56);
  EXPECT_EQ(RowOf(job.pages[1], "line 52"), 7);
  EXPECT_EQ(RowOf(job.pages[2], "line 102"), 8);
  // "Continued." sits at the limit plus 3 (56 + 3 = 59), column 60, on every page but the last.
  // The end-notice column 36 stays empty there.
  for (int p = 0; p < 2; ++p) {
    EXPECT_EQ(At(job.pages[p], 59, 60), std::vector<std::string>{"Continued."});
    EXPECT_TRUE(At(job.pages[p], 59, 36).empty());
  }
  // The last page gets the end notice at column 36 instead of "Continued.".
  EXPECT_TRUE(At(job.pages[2], 59, 60).empty());
  EXPECT_EQ(At(job.pages[2], 59, 36), std::vector<std::string>{"End of X12 837 Claim Data."});
  // The header of every page.
  for (std::size_t p = 0; p < 3; ++p) {
    EXPECT_EQ(At(job.pages[p], 2, 2), std::vector<std::string>{"X12 837 Claim Data"});
    // The page number text is padded as shown and counts from 1.
    EXPECT_EQ(At(job.pages[p], 1, 52),
              std::vector<std::string>{"      Page :  " + std::to_string(p + 1)});
    EXPECT_EQ(At(job.pages[p], 2, 52), std::vector<std::string>{"Print Time : 12:00:00"});
    EXPECT_EQ(At(job.pages[p], 3, 52), std::vector<std::string>{"Print Date : 02/14/23"});
    // The rule under the header is as wide as the 80-column portrait grid.
    EXPECT_EQ(At(job.pages[p], 4, 0), std::vector<std::string>{std::string(80, '=')});
  }
}

TEST(ListingPages, LandscapeGridAndNoEndNotice) {
  // Landscape body ends at row 46. Page 1 holds rows 6 to 46, 41 lines, so 50 lines need two
  // pages, and "Continued." lands at row 46 + 3 = 49.
  ListingSpec spec{"EOB", Orientation::kLandscape, false};
  const ui::PrintJob job = ListingPages(Numbered(50), spec, kMoment);
  EXPECT_TRUE(job.landscape);
  EXPECT_EQ(job.rows, 92);
  EXPECT_EQ(job.columns, 120);
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_EQ(RowOf(job.pages[0], "line 41"), 46);
  EXPECT_EQ(At(job.pages[0], 49, 60), std::vector<std::string>{"Continued."});
  EXPECT_EQ(At(job.pages[0], 1, 138), std::vector<std::string>{"      Page :  1"});
  EXPECT_EQ(At(job.pages[0], 4, 0), std::vector<std::string>{std::string(148, '=')});
  // With end_notice false, the last page has no end notice.
  EXPECT_TRUE(At(job.pages[1], 49, 36).empty());
}

TEST(ListingPages, LongListingsKeepWholePages) {
  // The body start stops moving at row 15, so page 60 still holds 42 lines.
  const ui::PrintJob job = ListingPages(Numbered(3000), {"Listing"}, kMoment);
  ASSERT_GT(job.pages.size(), 60u);
  std::size_t body = 0;
  // The bool adds 1 for each body line on the page.
  for (const ui::PageText& t : job.pages[59].texts) body += t.text.starts_with("line ");
  EXPECT_EQ(body, 42u);
  for (const ui::PrintedPage& page : job.pages) {
    for (const ui::PageText& t : page.texts) EXPECT_LE(t.row, 59);
  }
}

TEST(ListingPages, ABlankListingPrintsNothing) {
  // A listing of only blanks prints nothing, the same as an empty one.
  EXPECT_TRUE(ListingPages({"   "}, {"Listing"}, kMoment).pages.empty());
  EXPECT_TRUE(ListingPages({}, {"Listing"}, kMoment).pages.empty());
}

TEST(AckSheetPages, HeaderOnEveryPageAndTwentyNineBodyLinesAPage) {
  AckSheet sheet;
  // The eight values fill header rows 5 to 12 in this order. Row 12 therefore shows the set error
  // code.
  sheet.header_values = {"000000001", "230105 1405", "Accepted", "No error",
                         "21",        "0021",        "Rejected", "Missing segment"};
  sheet.error_count = 3;
  // The body starts at row 17 with 29 lines a page (rows 17 to 45). 40 lines make 29 + 11, so two
  // pages.
  sheet.body = Numbered(40);
  const ui::PrintJob job = AckSheetPages(sheet, kMoment);
  EXPECT_EQ(job.title, "Preview X12 997 Data Sheet.");
  ASSERT_EQ(job.pages.size(), 2u);
  for (const ui::PrintedPage& page : job.pages) {
    // The AK3 count prints on row 3 of each page, next to the repeated header.
    EXPECT_EQ(At(page, 3, 2), std::vector<std::string>{"Total Error Count = 3"});
    EXPECT_EQ(At(page, 5, 2),
              std::vector<std::string>{"Interchange Acknowledgment Control Number :  000000001"});
    EXPECT_EQ(At(page, 12, 2),
              std::vector<std::string>{"Transaction Set Error Code :  Missing segment"});
  }
  EXPECT_EQ(RowOf(job.pages[0], "line 1"), 17);
  EXPECT_EQ(RowOf(job.pages[0], "line 29"), 45);
  EXPECT_EQ(RowOf(job.pages[1], "line 30"), 17);
  EXPECT_EQ(At(job.pages[0], 59, 60), std::vector<std::string>{"Continued."});
  EXPECT_EQ(At(job.pages[1], 59, 36),
            std::vector<std::string>{"End of 997 Acknowledgement Data Sheet."});
}

TEST(MessageReportPages, ManyMessagesPaginateUnderTheFooter) {
  // 100 messages on landscape pages make three pages. No message reaches row 47, where the footer
  // is printed.
  const ui::PrintJob job = MessageReportPages(Numbered(100), "in.864", kMoment);
  ASSERT_EQ(job.pages.size(), 3u);
  for (const ui::PrintedPage& page : job.pages) {
    for (const ui::PageText& t : page.texts) {
      if (t.text.starts_with("line ")) {
        EXPECT_LT(t.row, 47);
      }
    }
  }
  EXPECT_EQ(
      At(job.pages[2], 47, 2),
      std::vector<std::string>{"End of 864 Report.     File:in.864     Printed:02/14/23 12:00:00"});
}

TEST(ClaimSheetPages, EachClaimEndsWithItsNotice) {
  const ui::PrintJob job =
      ClaimSheetPages({{"claim one"}, {"claim two"}}, "EOB", Orientation::kLandscape, kMoment);
  ASSERT_EQ(job.pages.size(), 2u);
  for (const ui::PrintedPage& page : job.pages) {
    EXPECT_EQ(At(page, 59, 36), std::vector<std::string>{"End of EOB."});
  }
  EXPECT_EQ(RowOf(job.pages[1], "claim two"), 7);
}

class PrintListingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so `pattern` then names the new folder. TearDown removes
    // that folder.
    char pattern[] = "/tmp/ardentix-listing.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  // Queues a click on the named button of the next dialog, which is the "Send to:" choice.
  void Answer(const char* button) {
    ui_.PlayDialog([button](ui::Dialog& d) { d.Fire(ui::Event::Click(button)); });
  }
  // now = 1 keeps the run off the system clock, which only 0 would select.
  PrintPlace Place() { return PrintPlace{ui_, folder_, folder_.string(), 1}; }

  ui::ScriptedUi ui_;
  fs::path folder_;
};

TEST_F(PrintListingTest, FileHoldsExactlyTheLines) {
  // The File destination writes CR LF after each line, the last included. It asks the chooser once
  // and prints no job.
  Answer("file");
  const fs::path target = folder_ / "out.txt";
  ui_.ChooseFileResult(target.string());
  PrintListing(Place(), {"one", "two"}, {"Listing"});
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(target, bytes));
  EXPECT_EQ(bytes, "one\r\ntwo\r\n");
  ASSERT_EQ(ui_.file_choosers().size(), 1u);
  EXPECT_EQ(ui_.file_choosers()[0].title, "Destination File");
  EXPECT_EQ(ui_.file_choosers()[0].default_name, "x12data.txt");
  EXPECT_TRUE(ui_.printed().empty());
}

TEST_F(PrintListingTest, ClipboardPrinterAndCancel) {
  Answer("clipboard");
  PrintListing(Place(), {"one", "two"}, {"Listing"});
  EXPECT_EQ(ui_.Clipboard(), "one\r\ntwo\r\n");

  // The printer choice records one job and its notice. The later cancel adds no job, so the count
  // stays 1.
  Answer("printer");
  PrintListing(Place(), {"one", "two"}, {"Listing"});
  ASSERT_EQ(ui_.printed().size(), 1u);
  EXPECT_EQ(ui_.printed()[0].title, "Preview Listing.");
  EXPECT_TRUE(ui_.HasLine("notice: Printing Listing ....: Printing Listing ...."));

  Answer("cancel");
  PrintListing(Place(), {"one"}, {"Listing"});
  EXPECT_EQ(ui_.printed().size(), 1u);
}

TEST_F(PrintListingTest, WithoutAPrinterTheJobBecomesAPdf) {
  // With no printer, 70 portrait lines give two pages (51 + 19), hence "/Count 2". The PDF is
  // named after the title, with blanks as underscores, and is written in the working folder.
  ui_.SetPrinter(false);
  Answer("printer");
  PrintListing(Place(), Numbered(70), {"X12 277 Batch Listing"});
  const fs::path pdf = folder_ / "X12_277_Batch_Listing.pdf";
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(pdf, bytes));
  EXPECT_TRUE(bytes.starts_with("%PDF-1.3"));
  EXPECT_NE(bytes.find("/Count 2"), std::string::npos);
  EXPECT_NE(bytes.find("(Continued.) Tj"), std::string::npos);
  EXPECT_TRUE(ui_.HasLine("message: Print: " + pdf.string() + "  Created"));
}

TEST_F(PrintListingTest, TheAckSheetOfAMissingFilePrintsNothing) {
  // A missing file and an empty name both print nothing.
  PrintAckSheet(Place(), (folder_ / "absent.997").string(), AckSheet{});
  PrintAckSheet(Place(), "", AckSheet{});
  EXPECT_TRUE(ui_.printed().empty());
}

}  // namespace
}  // namespace ardentix::printing
