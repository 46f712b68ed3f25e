/*
 * Checks the escaping cases, the line end of each mode, the mapping of formats to modes 100 to 103
 * and back, and both date styles against a fixed moment.
 */
#include "viewer/report_text.h"

#include <gtest/gtest.h>

#include <string>

namespace ardentix::viewer {
namespace {

using x12::DispatchMode;

// Each escape touches only its own characters. HTML keeps braces and backslashes, RTF keeps "<",
// ">" and "&", and "&amp;" is escaped again rather than recognised as an entity.
TEST(ReportTextTest, DataIsEscapedForHtmlAndRtf) {
  const struct {
    std::string data;
    std::string html;
    std::string rtf;
  } cases[] = {
      {"SMITH & <B>JONES</B> {\\b x}", "SMITH &amp; &lt;B&gt;JONES&lt;/B&gt; {\\b x}",
       "SMITH & <B>JONES</B> \\{\\\\b x\\}"},
      {"<script>", "&lt;script&gt;", "<script>"},
      {"{\\field", "{\\field", "\\{\\\\field"},
      {"REN\xC9"
       "E",
       "REN\xC9"
       "E",
       "REN\\'c9E"},
      {"A\x1D"
       "B\xFF",
       "A\x1D"
       "B\xFF",
       "A\\'1dB\\'ff"},
      {"&amp;", "&amp;amp;", "&amp;"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeHtml(c.data), c.html) << c.data;
    EXPECT_EQ(EscapeRtf(c.data), c.rtf) << c.data;
  }
}

TEST(ReportTextTest, LinesEndAsTheirModeWants) {
  const struct {
    DispatchMode mode;
    std::string line;
  } cases[] = {
      {DispatchMode::kReportText, "a<b>{c}\r\n"},
      {DispatchMode::kReportHtml, "a&lt;b&gt;{c}<BR>"},
      {DispatchMode::kReportRtf, "a<b>\\{c\\}\\par \r\n"},
      {DispatchMode::kReportPdf, ""},
      {DispatchMode::kExport, ""},
      {DispatchMode::kView, ""},
  };
  for (const auto& c : cases) {
    // out starts as "x" to show that the line is appended rather than assigned.
    std::string out = "x";
    AppendReportLine(out, "a<b>{c}", c.mode);
    EXPECT_EQ(out, "x" + c.line) << x12::ModeNumber(c.mode);
  }
}

TEST(ReportTextTest, FormatsAndModesMapBothWays) {
  for (const ReportFormat f :
       {ReportFormat::kText, ReportFormat::kHtml, ReportFormat::kRtf, ReportFormat::kPdf}) {
    EXPECT_EQ(ReportFormatOfMode(ModeOfReportFormat(f)), f);
    // Text (1) maps to mode 100 and PDF (4) to mode 103.
    EXPECT_EQ(x12::ModeNumber(ModeOfReportFormat(f)), 99 + static_cast<int>(f));
  }
  EXPECT_FALSE(ReportFormatOfMode(DispatchMode::kExport));
}

TEST(ReportTextTest, DatesInEitherStyle) {
  std::tm moment{};
  moment.tm_year = 2012 - 1900;
  // tm_mon counts from zero, so 4 is printed as "05".
  moment.tm_mon = 4;
  moment.tm_mday = 4;
  moment.tm_hour = 7;
  moment.tm_min = 5;
  moment.tm_sec = 9;
  EXPECT_EQ(ReportDateText(moment, DateStyle::kYearMonthDay), "2012/05/04");
  EXPECT_EQ(ReportDateText(moment, DateStyle::kMonthDayYear), "05/04/12");
  EXPECT_EQ(ReportTimeText(moment), "07:05:09");
}

}  // namespace
}  // namespace ardentix::viewer
