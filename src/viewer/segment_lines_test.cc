/*
 * Checks the listing helpers on loaded fixtures: each view's line shape with notes on chosen
 * records, the view cycle and header text, Go To and Search, and SegmentListingReport in every
 * dispatch mode. The PDF case writes a real file with a fixed clock and inspects it with the
 * external qpdf and pdftotext tools, so those tools must be installed.
 */
#include "viewer/segment_lines.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "viewer/report_text.h"
#include "viewer/test_support.h"
#include "x12/parts.h"
#include "x12/test_support.h"

namespace ardentix::viewer {
namespace {

using testing::LoadFixture;
using x12::DispatchMode;

class SegmentLinesTest : public ::testing::Test {
 protected:
  // Notes go on records 8, 10 and 11; record 12 gets a one-character note that must count as
  // absent.
  SegmentLinesTest() : file_(LoadFixture("two_groups.x12")) {
    list().SetSegmentNote(10, "Unexpected segment");  // SBR
    list().SetElementNote(8, "Invalid NPI");          // NM1*85
    list().SetSegmentNote(12, " x ");                 // one character: no note
    list().SetSegmentNote(11, "Wrong loop");          // NM1*IL, both notes
    list().SetElementNote(11, "Bad qualifier");
  }
  x12::SegmentList& list() { return file_.list; }
  x12::X12File file_;
};

TEST_F(SegmentLinesTest, EachViewShapesItsLines) {
  const std::string isa(list().Text(1));
  // Records after the ISA and GS show as index - 2 (record 10 as 8), except in view 5, which shows
  // the raw index. Views 3 and 4 show the id and a blank even when the note is empty.
  const struct {
    std::size_t record;
    int view;
    std::string line;
  } cases[] = {
      {1, 2, "        - " + isa},
      {2, 2, "        - GS*HC*SUBMITTER*RECEIVER*20230101*1200*1*X*005010X222A1"},
      {3, 2, "     1> - ST*837*0001*005010X222A1"},
      {10, 2, "*     8> - SBR*P*18*******CI"},
      {8, 2, "*     6> - NM1*85*2*BILLING ONE*****XX*1234567893"},
      {11, 2, "**     9> - NM1*IL*1*DOE*JOHN****MI*DOE1"},
      {12, 2, "    10> - CLM*C1*100***11:B:1*Y*A*Y*Y"},
      {39, 2, "    37> - IEA*2*000000007"},
      {10, 3, "     8> - SBR Unexpected segment"},
      {10, 4, "     8> - SBR "},
      {11, 4, "     9> - NM1 Bad qualifier"},
      {8, 3, "     6> - NM1 "},
      {10, 5, "    10> - SBR*P*18*******CI"},
      {1, 5, "     1> - " + isa},
      // View 1: the loop label (HL's dashes unpadded), a dash per level.
      {7, 1, "     5>------------- HL*1**20*1"},
      {8, 1, "*     6>2010AA---- NM1*85*2*BILLING ONE*****XX*1234567893  Element Error"},
      {10, 1, "*     8>2000B ------ SBR*P*18*******CI  Segment Error"},
      {11, 1, "**     9>2010BA------ NM1*IL*1*DOE*JOHN****MI*DOE1  Error"},
      {3, 1, "     1>      --- ST*837*0001*005010X222A1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListingLine(list(), c.record, c.view), c.line) << c.record << " view " << c.view;
  }
}

TEST_F(SegmentLinesTest, ViewsLabelsAndHeader) {
  // Starting from kFirstView, six steps run 2, 3, 4, 5, 1 and back to 2.
  int view = kFirstView;
  std::string labels;
  for (int k = 0; k < 6; ++k) {
    labels += std::string(ViewLabel(view)) + "|";
    view = NextView(view);
  }
  EXPECT_EQ(labels,
            "Data Segment|ID   Segment Error Note|ID   Element Error Note|Data Segment +2|"
            "Loop     Segment ID|Data Segment|");
  // The fixture's delimiters "~", "*" and ":" are shown by their byte codes.
  EXPECT_EQ(ListingHeader(list().size(), list().delimiters()),
            "39 Segments\r\nST=CHR(126) DS=CHR(42) SS=CHR(58) ");
  // Control characters are shown by code the same way.
  x12::X12Delimiters control{'\x1C', '\x1D', '\x1F'};
  EXPECT_EQ(ListingHeader(0, control), "0 Segments\r\nST=CHR(28) DS=CHR(29) SS=CHR(31) ");
}

TEST_F(SegmentLinesTest, GoToAndSearchFindRecords) {
  // Typed numbers are the ones the views show (record - 2 after ISA and GS).
  EXPECT_EQ(GoToRecord(list(), 1), 3u);
  // Record = typed + 2: 37 gives the last record, 39, while 38 and -5 fall outside 2 to 39 and
  // give record 1. GoToNumber maps 12 back to 10 and raises record 1 to 1.
  EXPECT_EQ(GoToRecord(list(), 37), 39u);
  EXPECT_EQ(GoToRecord(list(), 38), 1u);
  EXPECT_EQ(GoToRecord(list(), -5), 1u);
  EXPECT_EQ(GoToNumber(list(), 12), 10);
  EXPECT_EQ(GoToNumber(list(), 1), 1);

  // Each search starts again from record 2 and returns the first match.
  const struct {
    std::string text;
    std::size_t record;
  } searches[] = {
      {"DOE1", 11},            // the last element of an NM1
      {"second clinic", 18},   // any letter case
      {"BILLING TWO   ", 21},  // trailing blanks of the typed text are trimmed
      {"CLM*C", 12},           // the first match, from the top every time
      {"IEA*2", 39},           // the last segment is searched too
      {"000000007*0*P", 0},    // only the first record holds it
      {"NOWHERE", 0},         {"", 1}, {"   ", 1},
  };
  for (const auto& s : searches) {
    EXPECT_EQ(SearchRecord(list(), s.text), s.record) << s.text;
  }
}

// Every record of the fixture that holds a segment, in view 2, with `end`.
TEST(SegmentListingReportTest, ReportModesGiveTheirBytes) {
  const x12::X12File f = LoadFixture("markup_in_data.x12");
  const std::string isa(f.list.Text(1));
  // Each expected line is 7 blanks for the ISA and GS, or a number for later records, then the
  // view-2 text. The literal is split after \xC9 so the following E is not read as part of the hex
  // escape.
  const std::string lines[] = {
      "        - " + isa,
      "        - GS*BE*SUBMITTER*RECEIVER*20230101*1200*8*X*005010X220A1",
      "     1> - ST*834*0001*005010X220A1",
      "     2> - NM1*IL*1*SMITH & <B>JONES</B> {\\b x}*REN\xC9"
      "E",
      "     3> - SE*3*0001",
      "     4> - GE*1*8",
      "     5> - IEA*1*000000008",
  };
  std::string text, html, rtf;
  for (const std::string& line : lines) {
    text += line + "\r\n";
    html += EscapeHtml(line) + "<BR>";
    rtf += EscapeRtf(line) + "\\par \r\n";
  }
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kReportText), text);
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kReportHtml), html);
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kReportRtf), rtf);
  // HTML escapes & and angle brackets but leaves braces and backslash; RTF does the reverse and
  // writes byte 0xC9 as \'c9.
  EXPECT_NE(html.find("SMITH &amp; &lt;B&gt;JONES&lt;/B&gt; {\\b x}*REN\xC9"
                      "E<BR>"),
            std::string::npos);
  EXPECT_NE(rtf.find("SMITH & <B>JONES</B> \\{\\\\b x\\}*REN\\'c9E\\par \r\n"), std::string::npos);
  // Modes with no report line end give empty text.
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kExport), "");
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kView), "");
  // Without a document mode 103 draws nothing.
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kReportPdf, nullptr), "");
}

TEST(SegmentListingReportTest, PaddedRecordsOfACutSetAreLeftOut) {
  const x12::X12File f = LoadFixture("two_groups.x12");
  // A cut set ends in empty records; the report must still end at the IEA, and LastListedRecord
  // lies two records before the end.
  const x12::SegmentList third = x12::ExtractSet(f.list, 3);
  ASSERT_TRUE(third.Text(third.size()).empty());
  const std::string text = SegmentListingReport(third, DispatchMode::kReportText);
  EXPECT_TRUE(text.ends_with("> - IEA*2*000000007\r\n")) << text;
  EXPECT_EQ(LastListedRecord(third), third.size() - 2);
}

// The listing drawn into a PDF: 60 lines a page, every page "LETTER".
TEST(SegmentListingReportTest, PdfPagesHoldSixtyLines) {
  std::string bytes = testing::FixtureBytes("markup_in_data.x12");
  std::string many;
  // 70 REF segments inserted before SE give 77 records: ISA, GS, ST, NM1 and REF 1 to 56 fill the
  // 60 lines of page 1.
  for (int k = 1; k <= 70; ++k) many += "REF*ZZ*LINE" + std::to_string(k) + "~\n";
  bytes.insert(bytes.find("SE*"), many);
  const x12::X12File f = x12::LoadX12Bytes(bytes);
  ASSERT_EQ(f.list.size(), 77u);
  x12::testing::TempDir dir;
  const auto pdf_file = dir / "listing.pdf";
  // A fixed clock keeps the PDF's date the same on every run.
  PdfWriter writer([] { return PdfDateTime{2023, 1, 2, 3, 4, 5}; });
  ASSERT_TRUE(writer.Open(pdf_file).ok());
  EXPECT_EQ(SegmentListingReport(f.list, DispatchMode::kReportPdf, &writer), "");
  EXPECT_EQ(writer.page_count(), 2);
  ASSERT_TRUE(writer.Close().ok());

  // qpdf checks the file's structure; pdftotext -layout extracts its text with a form feed between
  // pages.
  EXPECT_EQ(std::system(("qpdf --check " + pdf_file.string() + " >/dev/null").c_str()), 0);
  const auto text_file = dir / "listing.txt";
  ASSERT_EQ(
      std::system(("pdftotext -layout " + pdf_file.string() + " " + text_file.string()).c_str()),
      0);
  const std::string text = x12::testing::ReadBytes(text_file);
  EXPECT_NE(text.find("SMITH & <B>JONES</B> {\\b x}"), std::string::npos) << text;
  // Line 60 (REF 56) ends page 1; line 61 opens page 2.
  const std::size_t page_break = text.find('\f');
  ASSERT_NE(page_break, std::string::npos);
  EXPECT_LT(text.find("LINE56\n"), page_break);
  EXPECT_GT(text.find("LINE57\n"), page_break);
  EXPECT_GT(text.find("IEA*1*000000008"), page_break);
}

}  // namespace
}  // namespace ardentix::viewer
