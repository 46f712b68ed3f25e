/*
 * Exercises the report formatter end to end. BuildReportText is compared byte for byte with the
 * expected Text, HTML and RTF frames for each report kind. FormatReport is driven through a
 * scripted or headless ui to check the format dialog, the save dialog, the meter, the written
 * file, the launch line and the error text. The fixture pins the time zone to UTC so kGenerated
 * always stamps 2012/05/04 07:05:09. Its listing body records every mode it is asked in, so a test
 * can tell which formats and kinds request a listing. The segment body comes from a fixture whose
 * data carries markup, which lets the tests check that the data stays inert.
 */
#include "viewer/report_format.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ui/headless.h"
#include "ui/scripted.h"
#include "viewer/segment_lines.h"
#include "viewer/test_support.h"
#include "x12/test_support.h"

namespace ardentix::viewer {
namespace {

using x12::DispatchMode;
using x12::testing::ReadBytes;
using x12::testing::TempDir;

// 2012-05-04 07:05:09 UTC.
constexpr std::time_t kGenerated = 1336115109;

class ReportFormatTest : public ::testing::Test {
 protected:
  // TZ must be set before any stamp is built, so that LocalMoment of kGenerated gives the same
  // date and time on every machine.
  void SetUp() override {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  // Each call returns a fresh request with the fixed stamp and PDF clock, the temporary folder as
  // the dialog's start and the recording listing body. A test's changes to one request therefore
  // do not carry into the next.
  FormatRequest Request(ReportKind kind) {
    FormatRequest request;
    request.kind = kind;
    request.dialog_folder = dir_.path().string();
    request.generated = kGenerated;
    request.pdf_clock = [] { return PdfDateTime{2012, 5, 4, 7, 5, 9}; };
    // A listing body that shows the mode and date style it was asked in.
    request.listing = [this](const ReportTarget& target) {
      // The mode number is recorded before any output, so asked_ holds one entry per call, in call
      // order. Checks such as ElementsAre(100, 100, 101, 101, 102) depend on this.
      asked_.push_back(x12::ModeNumber(target.mode));
      const std::string line =
          std::string("LISTING ") +
          (target.dates == DateStyle::kYearMonthDay ? "2012/05/04" : "05/04/12") + " <&>";
      // In mode 103 the target carries the open document. The body draws into it and returns empty
      // text, as ReportBody expects.
      if (target.pdf != nullptr) {
        PdfReportLinesFor(*target.pdf, line);
        return std::string();
      }
      std::string out;
      // Modes 100 to 102 go through AppendReportLine, so the "<&>" in the line is escaped and
      // ended as that mode requires. The expected listing strings in the frame test are built to
      // match this.
      AppendReportLine(out, line, target.mode);
      return out;
    };
    request.segments = SegmentListingBody(file_.list);
    return request;
  }
  // Draws the single line on a new LETTER page at y 750, x 20, the first-line position
  // report_text.h gives for report lines.
  static void PdfReportLinesFor(PdfWriter& writer, const std::string& line) {
    PdfPageSetup setup;
    setup.size_name = "LETTER";
    writer.NewPage(setup);
    writer.PlaceText(line, 750, 20);
  }
  // The expected segment body for a mode is computed from the fixture's list. The frame tests then
  // assert only the frame and the listing around it.
  std::string Segments(DispatchMode mode) const { return SegmentListingReport(file_.list, mode); }

  x12::X12File file_ = testing::LoadFixture("markup_in_data.x12");
  TempDir dir_;
  std::vector<int> asked_;
};

// The nine cases cover every kind in every text format. Kind 3 never has a listing, and kind 2
// loses its listing in RTF only.
TEST_F(ReportFormatTest, TextHtmlAndRtfFrames) {
  const std::string rule(60, '-');
  const std::string text_listing = "LISTING 2012/05/04 <&>\r\n";
  const std::string html_listing = "LISTING 2012/05/04 &lt;&amp;&gt;<BR>";
  const std::string rtf_listing = "LISTING 2012/05/04 <&>\\par \r\n";
  // The stamp is kGenerated read in UTC, in the default YYYY/MM/DD style.
  const std::string text_frame_end =
      rule + "\r\n\r\nGenerated - Date:2012/05/04\r\n Time:07:05:09\r\n" + rule + "\r\n\r\n";
  const std::string html_head =
      "<HTML>\r\n<HEAD>\r\n<TITLE>X12 Report</TITLE>\r\n</HEAD>\r\n<BODY BGCOLOR=\"ffffff\">\r\n"
      "<PRE>\r\n";
  const std::string html_end =
      "</PRE><HR>\r\nGenerated - Date:2012/05/04\r\n Time:07:05:09<BR>\r\n<HR>\r\n</BODY>\r\n"
      "</HTML>\r\n";
  // The RTF head ends in "\par" with no line end, so the listing or the segments follow it
  // directly.
  const std::string rtf_head =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f20\\froman emperorPS;}"
      "{Fsl240\\f5\\fmodern elite;}}\\par X12 Report \\par\r\n\\par";
  const std::string rtf_end =
      "\\par\r\nGenerated - Date:2012/05/04\r\n Time:07:05:09\r\n\\par\r\n\\par\r\n}\r\n";
  const struct {
    ReportKind kind;
    ReportFormat format;
    std::string bytes;
  } cases[] = {
      {ReportKind::kClaims, ReportFormat::kText,
       "X12 Report\r\n" + rule + "\r\n\r\n" + text_listing + Segments(DispatchMode::kReportText) +
           text_frame_end},
      {ReportKind::kClaimStatus, ReportFormat::kText,
       "X12 Report\r\n" + rule + "\r\n\r\n" + text_listing + Segments(DispatchMode::kReportText) +
           text_frame_end},
      {ReportKind::kRemittance, ReportFormat::kText,
       "X12 Report\r\n" + rule + "\r\n\r\n" + Segments(DispatchMode::kReportText) + text_frame_end},
      {ReportKind::kClaims, ReportFormat::kHtml,
       html_head + html_listing + Segments(DispatchMode::kReportHtml) + html_end},
      {ReportKind::kClaimStatus, ReportFormat::kHtml,
       html_head + html_listing + Segments(DispatchMode::kReportHtml) + html_end},
      {ReportKind::kRemittance, ReportFormat::kHtml,
       html_head + Segments(DispatchMode::kReportHtml) + html_end},
      {ReportKind::kClaims, ReportFormat::kRtf,
       rtf_head + rtf_listing + Segments(DispatchMode::kReportRtf) + rtf_end},
      {ReportKind::kClaimStatus, ReportFormat::kRtf,
       rtf_head + Segments(DispatchMode::kReportRtf) + rtf_end},
      {ReportKind::kRemittance, ReportFormat::kRtf,
       rtf_head + Segments(DispatchMode::kReportRtf) + rtf_end},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BuildReportText(c.format, Request(c.kind)), c.bytes)
        << static_cast<int>(c.kind) << "/" << static_cast<int>(c.format);
  }
  // Kinds 1 and 2 each ask in Text (100) and HTML (101), and only kind 1 asks in RTF (102). Kind 3
  // never asks, which gives five calls in all.
  EXPECT_THAT(asked_, ::testing::ElementsAre(100, 100, 101, 101, 102));
}

TEST_F(ReportFormatTest, MarkupInDataStaysInert) {
  const std::string html = BuildReportText(ReportFormat::kHtml, Request(ReportKind::kRemittance));
  // In HTML the markup in the segment data comes out with "&", "<" and ">" escaped, while the
  // braces and the backslash are left alone.
  EXPECT_NE(html.find("NM1*IL*1*SMITH &amp; &lt;B&gt;JONES&lt;/B&gt; {\\b x}*REN\xC9"
                      "E<BR>"),
            std::string::npos);
  // The frame writes only "<BR>", "<HR>" and similar tags, so any raw "<B>" could only have come
  // from unescaped data.
  EXPECT_EQ(html.find("<B>"), std::string::npos);
  const std::string rtf = BuildReportText(ReportFormat::kRtf, Request(ReportKind::kRemittance));
  // In RTF the backslash and the braces are escaped, the high byte becomes its two hex digits, and
  // "&", "<" and ">" are kept as they are.
  EXPECT_NE(rtf.find("SMITH & <B>JONES</B> \\{\\\\b x\\}*REN\\'c9E\\par "), std::string::npos);
  // Every brace that is not escaped has its partner.
  int depth = 0;
  // Skipping the character after each backslash keeps escaped braces out of the count. The depth
  // may not drop below zero and must end at zero.
  for (std::size_t i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i;
    } else if (rtf[i] == '{') {
      ++depth;
    } else if (rtf[i] == '}') {
      ASSERT_GT(depth, 0) << i;
      --depth;
    }
  }
  EXPECT_EQ(depth, 0);
}

// A month-day-year request reaches both the listing body, through target.dates, and the stamp. A
// fresh request afterwards shows the default style again.
TEST_F(ReportFormatTest, DateStyleIsTheRequestsOwn) {
  FormatRequest request = Request(ReportKind::kClaims);
  request.dates = DateStyle::kMonthDayYear;
  const std::string text = BuildReportText(ReportFormat::kText, request);
  EXPECT_NE(text.find("LISTING 05/04/12"), std::string::npos);
  EXPECT_NE(text.find("Generated - Date:05/04/12\r\n"), std::string::npos);
  // The next report is back to its own style: nothing lingers.
  EXPECT_NE(BuildReportText(ReportFormat::kText, Request(ReportKind::kClaims))
                .find("Generated - Date:2012/05/04\r\n"),
            std::string::npos);
}

TEST_F(ReportFormatTest, InteractiveChoiceWritesAndOpensTheReport) {
  const struct {
    const char* button;
    ReportFormat format;
    const char* title;
    const char* proposed;
    const char* launch;
  } cases[] = {
      {"text", ReportFormat::kText, "Formatting to Text", "format.txt", "editor"},
      {"html", ReportFormat::kHtml, "Formatting to HTML", "format.htm", "browser"},
      {"rtf", ReportFormat::kRtf, "Formatting to RTF", "format.rtf", "viewer"},
      {"pdf", ReportFormat::kPdf, "Formatting to PDF", "format.pdf", "viewer"},
  };
  // Each Select Format button leads to its own save dialog title and proposed name in the fixture
  // folder, then to a launch line naming the editor, the browser or the viewer.
  for (const auto& c : cases) {
    ui::ScriptedUi ui;
    const std::string target = (dir_ / c.proposed).string();
    // The click is scripted before FormatReport opens the dialog, and ChooseFileResult supplies
    // the save dialog's answer.
    ui.PlayDialog([&c](ui::Dialog& d) { d.Fire(ui::Event::Click(c.button)); });
    ui.ChooseFileResult(target);
    const FormatResult result = FormatReport(ui, Request(ReportKind::kClaims));
    EXPECT_EQ(result.status, FormatResult::Status::kWritten) << c.button;
    EXPECT_EQ(result.format, c.format);
    // Only the Text message ends with CR LF.
    EXPECT_EQ(result.text, "Format File " + target + " Complete" +
                               (c.format == ReportFormat::kText ? "\r\n" : ""));
    ASSERT_EQ(ui.file_choosers().size(), 1u);
    EXPECT_EQ(ui.file_choosers()[0].title, c.title);
    EXPECT_EQ(ui.file_choosers()[0].default_name, c.proposed);
    EXPECT_EQ(ui.file_choosers()[0].folder, dir_.path().string());
    EXPECT_TRUE(ui.file_choosers()[0].save);
    EXPECT_TRUE(ui.HasLine("meter open: Formatting File | Please Wait.."));
    EXPECT_EQ(ui.transcript().back(), std::string("launch: ") + c.launch + " " + target);
    EXPECT_EQ(ui.opened().at(0).title, "Select Format");
    // For PDF, BuildReportText returns empty text, so the PDF's content is checked in its own test
    // instead.
    if (c.format != ReportFormat::kPdf) {
      EXPECT_EQ(ReadBytes(target), BuildReportText(c.format, Request(ReportKind::kClaims)));
    }
  }
}

// With the format and the file given, neither dialog opens. qpdf checks the file's structure and
// pdftotext extracts its text. Because PDF has no frame, "X12 Report" and "Generated" must be
// absent.
TEST_F(ReportFormatTest, PdfReportHoldsListingAndSegments) {
  FormatRequest request = Request(ReportKind::kClaims);
  request.format = ReportFormat::kPdf;
  request.file = dir_ / "report.pdf";
  ui::ScriptedUi ui;
  const FormatResult result = FormatReport(ui, request);
  ASSERT_EQ(result.status, FormatResult::Status::kWritten);
  EXPECT_TRUE(ui.opened().empty());
  EXPECT_TRUE(ui.file_choosers().empty());
  EXPECT_EQ(std::system(("qpdf --check " + request.file.string() + " >/dev/null").c_str()), 0);
  const auto text_file = dir_ / "report.txt";
  ASSERT_EQ(std::system(
                ("pdftotext -layout " + request.file.string() + " " + text_file.string()).c_str()),
            0);
  const std::string text = ReadBytes(text_file);
  EXPECT_NE(text.find("LISTING 2012/05/04 <&>"), std::string::npos) << text;
  // In PDF the data is drawn as it is, with no escaping.
  EXPECT_NE(text.find("NM1*IL*1*SMITH & <B>JONES</B> {\\b x}"), std::string::npos) << text;
  EXPECT_EQ(text.find("X12 Report"), std::string::npos);
  EXPECT_EQ(text.find("Generated"), std::string::npos);
  // The listing asked in mode 103 only; nothing but the report is left.
  EXPECT_THAT(asked_, ::testing::ElementsAre(103));
  // Only the report and the extracted text may remain, which shows the file written beside the
  // target was renamed away.
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_THAT(names, ::testing::UnorderedElementsAre("report.pdf", "report.txt"));
}

// A cancel in the format dialog skips the file chooser. A nullopt from the file chooser opens no
// meter, launches nothing, returns empty text and never asks the listing. Nothing is built before
// a file is chosen.
TEST_F(ReportFormatTest, CancelWritesNothing) {
  ui::ScriptedUi ui;
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("cancel")); });
  EXPECT_EQ(FormatReport(ui, Request(ReportKind::kClaims)).status, FormatResult::Status::kNothing);
  EXPECT_TRUE(ui.file_choosers().empty());
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("rtf")); });
  ui.ChooseFileResult(std::nullopt);
  const FormatResult cancelled = FormatReport(ui, Request(ReportKind::kClaims));
  EXPECT_EQ(cancelled.status, FormatResult::Status::kNothing);
  EXPECT_EQ(cancelled.text, "");
  for (const std::string& line : ui.transcript()) {
    EXPECT_FALSE(line.starts_with("launch:") || line.starts_with("meter open:")) << line;
  }
  EXPECT_TRUE(asked_.empty());
}

// Mode 100 with an interactive ui, and a headless ui in view mode, both write nothing when the
// format and the file are not given.
TEST_F(ReportFormatTest, UnattendedRunsChooseNothingAndOpenNothing) {
  ui::ScriptedUi ui;
  FormatRequest request = Request(ReportKind::kClaims);
  request.mode = DispatchMode::kReportText;
  EXPECT_EQ(FormatReport(ui, request).status, FormatResult::Status::kNothing);
  ui::HeadlessUi headless(nullptr);
  request.mode = DispatchMode::kView;
  EXPECT_EQ(FormatReport(headless, request).status, FormatResult::Status::kNothing);
  EXPECT_TRUE(ui.opened().empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "format.txt"));

  // Given the format and the file, a report is written without a word.
  request.format = ReportFormat::kHtml;
  request.file = dir_ / "given.htm";
  const FormatResult given = FormatReport(headless, request);
  EXPECT_EQ(given.status, FormatResult::Status::kWritten);
  // The headless report has the same bytes BuildReportText gives for the same request.
  EXPECT_EQ(ReadBytes(request.file), BuildReportText(ReportFormat::kHtml, request));
}

TEST_F(ReportFormatTest, FailedWritesAreReportedAndNeverOpened) {
  // Because a_file is a regular file, a path beneath it cannot be opened. Text and PDF must both
  // return error number 20 with that path, no launch and no "Complete".
  dir_.Write("a_file", "not a folder");
  for (const ReportFormat format : {ReportFormat::kText, ReportFormat::kPdf}) {
    ui::ScriptedUi ui;
    FormatRequest request = Request(ReportKind::kClaims);
    request.format = format;
    request.file = dir_ / "a_file" / "report.out";
    const FormatResult result = FormatReport(ui, request);
    EXPECT_TRUE(result.failed());
    EXPECT_EQ(result.text, "Cfile <ERROR> FC-Open #20 " + request.file.string());
    for (const std::string& line : ui.transcript()) {
      EXPECT_FALSE(line.starts_with("launch:")) << line;
      EXPECT_EQ(line.find("Complete"), std::string::npos) << line;
    }
  }
  // An old report stays as it was when the new one cannot be written.
  dir_.Write("old.txt", "old report");
  // With the folder read-only, no file can be created beside old.txt. The access check skips this
  // part when write access remains anyway.
  std::filesystem::permissions(
      dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  if (::access(dir_.path().c_str(), W_OK) != 0) {  // not when the tests run as root
    ui::ScriptedUi ui;
    FormatRequest request = Request(ReportKind::kClaims);
    request.format = ReportFormat::kText;
    request.file = dir_ / "old.txt";
    EXPECT_TRUE(FormatReport(ui, request).failed());
    EXPECT_EQ(ReadBytes(dir_ / "old.txt"), "old report");
  }
  // Full permissions are restored whether or not the check ran, so the folder is writable again
  // after the test.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace ardentix::viewer
