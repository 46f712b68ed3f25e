// The CMS-1500 form: the text form of a professional fixture against a
// hand-checked expected file, the layout rules that matter (pages of six
// service lines, totals on the last page, the subscriber standing in for the
// patient, the secondary payer cut, box 25 overrides, form feeds), the
// revisions, and the printer output as the scripted backend records it.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/files.h"
#include "printing/cms1500_form.h"
#include "printing/cms1500_outputs.h"
#include "printing/form_control.h"
#include "printing/register.h"
#include "ui/headless.h"
#include "ui/scripted.h"
#include "x12/loader.h"
#include "x12/parts.h"

namespace ardentix::printing {
namespace {

namespace fs = std::filesystem;

// Fixtures are found under the source tree, so tests do not depend on the working folder.
fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/printing" / name;
}

// 2023-02-14 12:00 local time: box 31 shows 021423.
std::time_t Valentine() {
  // tm_year counts from 1900 and tm_mon from 0, so 123 and 1 mean February 2023.
  std::tm tm{};
  tm.tm_year = 123;
  tm.tm_mon = 1;
  tm.tm_mday = 14;
  tm.tm_hour = 12;
  // -1 lets mktime decide daylight saving, so noon stays noon in local time.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

// Members are built in declaration order, so set and index exist before claims, which must not
// outlive them.
struct Loaded {
  explicit Loaded(std::string_view name = "837p_form.x12", std::string ini = {})
      : file(x12::LoadX12File(Fixture(name))),
        set(x12::ExtractSet(file.list, 1)),
        index(x12::BuildClaimIndex(set, 3)),
        ini_text(std::move(ini)),
        claims(set, index, ini_text) {}
  x12::X12File file;
  x12::SegmentList set;
  x12::ClaimIndex index;
  std::string ini_text;
  Cms1500Claims claims;
};

std::vector<FormPage> PagesOf(Cms1500Claims& claims, const FormOptions& options,
                              std::size_t unit = 0) {
  std::vector<FormPage> pages;
  // Each page is copied, because FormRun hands over storage that the next claim overwrites.
  FormRun(claims, unit, options, [&](const FormPage& page) { pages.push_back(page); });
  return pages;
}

FormOptions TextOptions(std::string_view ini = {}) {
  FormOptions options = TextFormOptions(ini);
  // A fixed today keeps the dates in boxes 12 and 31 equal to the expected files.
  options.today = Valentine();
  return options;
}

// The whole fixture is written without form feeds and compared byte for byte.
TEST(Cms1500Text, FixtureMatchesTheHandCheckedForms) {
  Loaded loaded;
  std::string text;
  for (const FormPage& page : PagesOf(loaded.claims, TextOptions())) {
    AppendFormText(page, false, text);
  }
  std::string expected;
  ASSERT_TRUE(ReadWholeFile(Fixture("837p_form.1500.txt"), expected));
  EXPECT_EQ(text, expected);
}

TEST(Cms1500Form, EightServiceLinesTakeTwoPagesWithTheTotalsOnTheSecond) {
  Loaded loaded;
  const std::vector<FormPage> pages = PagesOf(loaded.claims, TextOptions(), 1);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Line(43).substr(26, 5), "99211");
  EXPECT_EQ(pages[0].Line(53).substr(26, 5), "99216");
  EXPECT_EQ(pages[1].Line(43).substr(26, 5), "99217");
  EXPECT_EQ(pages[1].Line(45).substr(26, 5), "99218");
  EXPECT_TRUE(pages[1].Line(47).empty());
  // Box 28 and 29 on the last page only; box 26 on both.
  EXPECT_EQ(pages[0].Line(55).size(), 38u);
  EXPECT_EQ(pages[1].Line(55).substr(53), "800 00      0 00");
  EXPECT_EQ(pages[0].Line(55).substr(23, 8), "CLAIM001");
}

TEST(Cms1500Form, LayoutRules) {
  struct Case {
    const char* what;
    std::string ini;
    FormRevision revision;
    std::size_t unit;
    int line;
    std::string expected;  // the whole form line
  };
  // Each ini ends with COMMAND=0 and gives box 25 overrides; the second sets both keys.
  const std::string ssn = "[CMS1500]\r\nBOX25SSN=123456789\r\nCOMMAND=0\r\n";
  const std::string ein = "[CMS1500]\r\nBOX25SSN=123456789\r\nBOX25EIN=987654321\r\nCOMMAND=0\r\n";
  const Case cases[] = {
      {"SELF without a patient name: the subscriber in boxes 2, 3 and 5", "", FormRevision::k0805,
       1, 9, "DOE, JOHN Q.                  01 02 60    X       DOE, JOHN Q."},
      {"box 6 SELF", "", FormRevision::k0805, 1, 11,
       "1 ELM ST                        X                 1 ELM ST"},
      {"a patient of its own", "", FormRevision::k0805, 2, 9,
       "ROE, TIMMY                    07 04 10    X       ROE, MARY"},
      {"box 6 CHILD", "", FormRevision::k0805, 2, 11,
       "9 PINE ST                             X           9 PINE ST"},
      {"a 30-character secondary payer: 28 characters at column 1", "", FormRevision::k0805, 1, 19,
       " ABCDEFGHIJKLMNOPQRSTUVWXYZ12           X            01 02 60       X"},
      {"box 1 other, 1a", "", FormRevision::k0805, 1, 7,
       "                                            X     SUB111"},
      {"box 21", "", FormRevision::k0805, 1, 37, "  E11 9"},
      {"BOX25SSN: the value and X at 16", ssn, FormRevision::k0805, 2, 55,
       "123456789       X      CLAIM002                      50 00       0 00"},
      {"BOX25EIN wins over BOX25SSN", ein, FormRevision::k0805, 2, 55,
       "987654321         X    CLAIM002                      50 00       0 00"},
      {"12/90: box 6 SELF at 29", "", FormRevision::k1290, 1, 11,
       "1 ELM ST                     X                    1 ELM ST"},
      {"12/90: box 21 one blank then DX1", "", FormRevision::k1290, 1, 37, " E119"},
      {"12/90: the claim amount at 58 on the last page", "", FormRevision::k1290, 2, 55,
       std::string(24, ' ') + "CLAIM002" + std::string(26, ' ') + "50"},
      {"02/12: the ICD indicator", "", FormRevision::k0212, 1, 36,
       "                                        0"},
      {"02/12: codes A to D", "", FormRevision::k0212, 1, 37, "  E119        I10"},
      {"02/12: letter pointers in 24E", "", FormRevision::k0212, 2, 43,
       " 01 10 23                 99212             A       50 00   1"},
  };
  // Each case loads the fixture afresh with its own ini, so one case's overrides cannot leak into
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Loaded loaded("837p_form.x12", c.ini);
    // The same ini feeds the options, which carry the box 25 overrides.
    FormOptions options = TextOptions(c.ini);
    options.revision = c.revision;
    const std::vector<FormPage> pages = PagesOf(loaded.claims, options, c.unit);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back().Line(c.line), c.expected);
  }
}

TEST(Cms1500Text, FormFeedGivesSixtyFiveLinesAndAFormFeedPerPage) {
  Loaded loaded;
  const std::vector<FormPage> pages = PagesOf(loaded.claims, TextOptions());
  // The whole fixture yields three pages, so the counts below are per page times three.
  ASSERT_EQ(pages.size(), 3u);
  std::string flat;
  std::string fed;
  for (const FormPage& page : pages) {
    AppendFormText(page, false, flat);
    AppendFormText(page, true, fed);
  }
  auto count = [](const std::string& s, std::string_view what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
  };
  // Without form feeds each page gives 72 CR LF; with them it gives 65 CR LF and one form feed,
  // and the feed ends the text.
  EXPECT_EQ(count(flat, "\r\n"), 72u * 3);
  EXPECT_EQ(count(fed, "\r\n"), 65u * 3);
  EXPECT_EQ(count(fed, "\f"), 3u);
  EXPECT_EQ(fed.back(), '\f');
  // Every slot is cut to 80 characters.
  FormPage wide;
  // Line(1) is slot 4, so the three empty slots before it give six characters of CR LF; the 90 W's
  // are then cut to 80 and followed by CR LF.
  wide.Line(1) = std::string(90, 'W');
  std::string text;
  AppendFormText(wide, false, text);
  EXPECT_EQ(text.substr(6, 82), std::string(80, 'W') + "\r\n");
}

TEST(Cms1500Form, DatesAreCutOnlyFromWholeDates) {
  EXPECT_EQ(FormDate("20230105"), "01 05 23");
  // A seven-character date is rejected whole rather than cut short.
  EXPECT_EQ(FormDate("2023010"), "");
  EXPECT_EQ(FormDate(""), "");
  std::string line = "ABC";
  // Columns count from 0. "ABC" is already past column 1, so X follows directly; at column 6 two
  // blanks pad "ABCX" to six characters before Y.
  PutAt(line, 1, "X");
  EXPECT_EQ(line, "ABCX");
  PutAt(line, 6, "");
  EXPECT_EQ(line, "ABCX");
  PutAt(line, 6, "Y");
  EXPECT_EQ(line, "ABCX  Y");
}

TEST(Cms1500Form, AClaimWithoutServiceLinesStillGetsOnePage) {
  // A hand-built interchange with one CLM and no service lines, so the claim has no type of its
  // own.
  const std::string bytes =
      "ISA*00*          *00*          *ZZ*A              *ZZ*B              *230105*1405*^*00501*"
      "000000001*0*P*:~GS*HC*A*B*20230105*1405*1*X*005010X222A1~ST*837*0001*005010X222A1~"
      "HL*1**20*1~NM1*85*2*BILLER*****XX*1~HL*2*1*22*0~SBR*P*18*******CI~NM1*IL*1*LONE*LEE~"
      "CLM*C9*10***11:B:1*Y*A*Y*Y~SE*9*0001~GE*1*1~IEA*1*000000001~";
  x12::X12File file = x12::LoadX12Bytes(bytes);
  const x12::SegmentList set = x12::ExtractSet(file.list, 1);
  const x12::ClaimIndex index = x12::BuildClaimIndex(set, 3);
  Cms1500Claims claims(set, index, "");
  // The claim still gets exactly one page, with the claim id and amount 10 in box 28.
  const std::vector<FormPage> pages = PagesOf(claims, TextOptions());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Line(55).substr(23), "C9            X               10 00       0 00");
}

// The printer output through the scripted backend.
class Cms1500Printer : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so pattern then holds the folder that was made.
    char pattern[] = "/tmp/ardentix-forms.XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // form.cfg for preprinted forms: no artwork, the given offsets.
  void WritePreprinted(const std::string& vertical, const std::string& horizontal) {
    FormControl control;
    control.art_switch = "OFF";
    control.vertical = vertical;
    control.horizontal = horizontal;
    // The offsets are written as strings with leading blanks; the checks expect them read as plain
    // numbers.
    ASSERT_TRUE(WriteFormControl(folder_, control));
  }
  // The second fixture claim on one page without artwork, shifted as given.
  static void ExpectPreprinted(const ui::PrintJob& job, int down, int right) {
    ASSERT_EQ(job.pages.size(), 1u);
    // No rules and no title caption show that the artwork is off.
    EXPECT_TRUE(job.pages[0].lines.empty());
    EXPECT_FALSE(HasText(job.pages[0], "HEALTH INSURANCE CLAIM FORM"));
    EXPECT_TRUE(HasText(job.pages[0], "CLAIM002"));
    EXPECT_EQ(job.shift_down_dots, down);
    EXPECT_EQ(job.shift_right_dots, right);
  }

  // A viewing run over the fixture's set, on `ui`, in `folder`.
  struct Part {
    // The initialiser list uses reporter, loaded, loops, checks, lists and spec, all declared
    // before run and context, so the member order must stay as it is.
    Part(ui::Ui& ui, const fs::path& folder, x12::DispatchMode mode)
        : run(ui, reporter), context{run,
                                     "form.x12",
                                     folder.string(),
                                     folder.string(),
                                     loaded.set,
                                     loaded.set.delimiters(),
                                     loops,
                                     checks,
                                     "837",
                                     lists,
                                     mode,
                                     loaded.index,
                                     spec,
                                     "5010"} {
      run.base_folder = folder.string();
      run.working_folder = folder;
      // The run clock also returns the fixed day, so printed dates match the text tests.
      run.clock = [] { return Valentine(); };
    }
    Loaded loaded;
    SilentReporter reporter;
    RunContext run;
    std::array<std::vector<std::string>, 12> lists;
    ini::CheckPairs checks;
    std::vector<std::string> loops;
    x12::ParseSpec spec;
    x12::DispatchContext context;
  };

  // The forms of `unit` through PrintClaimForms on the scripted backend.
  const ui::PrintJob& Print(std::size_t unit) {
    Part part(ui_, folder_, x12::DispatchMode::kView);
    PrintClaimForms(part.context, unit);
    EXPECT_FALSE(ui_.printed().empty());
    // When nothing was printed, the failed expectation has already been recorded and a static
    // empty job keeps the returned reference valid.
    static const ui::PrintJob kNone;
    return ui_.printed().empty() ? kNone : ui_.printed().back();
  }

  static bool HasText(const ui::PrintedPage& page, std::string_view text) {
    for (const ui::PageText& t : page.texts) {
      if (t.text.find(text) != std::string::npos) return true;
    }
    return false;
  }

  fs::path folder_;
  ui::ScriptedUi ui_;
};

TEST_F(Cms1500Printer, EightLinesPrintTwoPagesWithArtworkAndTotalsOnTheSecond) {
  // Unit 1's eight service lines print as two pages: page 1 carries the artwork and title, and
  // only page 2 carries the 800 00 total.
  const ui::PrintJob& job = Print(1);
  EXPECT_EQ(job.title, " CMS-1500 Printing/Preview ");
  ASSERT_EQ(job.pages.size(), 2u);
  EXPECT_FALSE(job.pages[0].lines.empty());
  EXPECT_TRUE(HasText(job.pages[0], "HEALTH INSURANCE CLAIM FORM"));
  EXPECT_FALSE(HasText(job.pages[0], "800 00"));
  EXPECT_TRUE(HasText(job.pages[1], "800 00"));
  EXPECT_EQ(job.columns, 85);
  EXPECT_EQ(job.rows, 66);
  // Form line 1 sits at 0.30 of a line; line L one line lower each.
  for (const ui::PageText& t : job.pages[0].texts) {
    if (t.text.find("PRIMARY PAYER") != std::string::npos) {
      EXPECT_DOUBLE_EQ(t.row, 0.30);
      EXPECT_EQ(t.text.substr(0, 35), std::string(35, ' '));
    }
  }
  EXPECT_TRUE(ui_.HasLine("notice:  Printing/Preview...: CMS-1500 Printing/Preview"));
}

TEST_F(Cms1500Printer, PreprintedFormsPrintNoArtworkAndTheOffsetsShiftTheJob) {
  // Leading blanks in the offsets still give shifts of 12 and 7 dots.
  WritePreprinted(" 12", "  7");
  ExpectPreprinted(Print(2), 12, 7);
}

TEST_F(Cms1500Printer, TheListingButtonAsksTheFormatFirst) {
  // "Cancel" on the format choice prints nothing.
  Part part(ui_, folder_, x12::DispatchMode::kView);
  // Closing the format choice with 0 cancels it, and no job is recorded.
  ui_.PlayDialog([](ui::Dialog& d) { d.Close(0); });
  PrintClaimForms(part.context, 0);
  EXPECT_TRUE(ui_.printed().empty());
  // "Print" prints every claim: three form pages.
  ui_.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });
  // Clicking "print" sends every claim as one job of three pages.
  PrintClaimForms(part.context, 0);
  ASSERT_EQ(ui_.printed().size(), 1u);
  EXPECT_EQ(ui_.printed().back().pages.size(), 3u);
}

// Mode 108: the forms as pictures through the ui layer.
class Cms1500Image : public Cms1500Printer {
 protected:
  // Runs mode 108 over the claims of `unit`, answering the format choice
  // with `button` ("" closes it).
  x12::PartOutcome Draw(std::size_t unit, const char* button = "bmp") {
    Part part(ui_, folder_, x12::DispatchMode::kFormImage);
    ui_.PlayDialog([button](ui::Dialog& d) {
      if (*button != '\0') d.Fire(ui::Event::Click(button));
    });
    // Unit 0 goes through FormHandler; any other unit goes through ClaimFormOutput for that unit
    // alone.
    return unit == 0 ? FormHandler(part.context) : ClaimFormOutput(part.context, unit);
  }
  std::string File(std::string_view name) const { return (folder_ / name).string(); }
};

TEST_F(Cms1500Image, EveryFormPageGivesABitmapAndATiffNamedAfterItsPage) {
  const x12::PartOutcome outcome = Draw(0);
  ASSERT_EQ(outcome.status, x12::PartStatus::kDone) << outcome.reason;
  EXPECT_TRUE(ui_.HasLine("images: test (3 pages)"));
  ASSERT_EQ(ui_.imaged().size(), 1u);
  const ui::ScriptedUi::Imaged& drawn = ui_.imaged()[0];
  EXPECT_EQ(drawn.images.dots_per_inch, 150);
  // Each of the three pages gives a bitmap and a TIFF, and the outcome lists them flat in page
  // order.
  const std::vector<std::vector<std::string>> expected = {{File("test.bmp"), File("test.tif")},
                                                          {File("test2.bmp"), File("test2.tif")},
                                                          {File("test3.bmp"), File("test3.tif")}};
  EXPECT_EQ(drawn.images.files, expected);
  EXPECT_EQ(outcome.outputs,
            (std::vector<std::string>{File("test.bmp"), File("test.tif"), File("test2.bmp"),
                                      File("test2.tif"), File("test3.bmp"), File("test3.tif")}));
  // The printer's grid and artwork, in Courier New 10 whatever option 29 says.
  const ui::PrintJob& job = drawn.job;
  EXPECT_EQ(job.rows, 66);
  EXPECT_EQ(job.columns, 85);
  ASSERT_FALSE(job.fonts.empty());
  // The image job uses Courier New 10 whatever the option letters say.
  EXPECT_EQ(job.fonts[0].face, "Courier New");
  EXPECT_EQ(job.fonts[0].points, 10);
  ASSERT_EQ(job.pages.size(), 3u);
  EXPECT_FALSE(job.pages[0].lines.empty());
  EXPECT_TRUE(HasText(job.pages[0], "HEALTH INSURANCE CLAIM FORM"));
  // Every filled slot of every form page is on its picture, at its row.
  Loaded loaded;
  // The expected pages are built from printer options with no letters and the fixed day, to match
  // what the image run fills.
  FormOptions options = PrinterFormOptions("");
  options.letters.clear();
  options.today = Valentine();
  const std::vector<FormPage> pages = PagesOf(loaded.claims, options);
  ASSERT_EQ(pages.size(), job.pages.size());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    std::vector<std::pair<double, std::string>> want;
    std::vector<std::pair<double, std::string>> got;
    for (int line = 1; line <= 61; ++line) {
      // Form line L is expected at row 0.30 + (L - 1), the printer's row mapping.
      if (!pages[p].Line(line).empty()) want.emplace_back(0.30 + (line - 1), pages[p].Line(line));
    }
    for (const ui::PageText& t : job.pages[p].texts) {
      // Font 0 marks form text; captions use fonts from 1 upward, so they are left out of the
      // comparison.
      if (t.font == 0) got.emplace_back(t.row, t.text);
    }
    EXPECT_EQ(got, want) << "page " << p + 1;
  }
}

TEST_F(Cms1500Image, EightServiceLinesGiveTwoPicturesWithTheTotalsOnTheSecond) {
  // Unit 1 alone yields two pictures, with the totals only on the second.
  const x12::PartOutcome outcome = Draw(1);
  ASSERT_EQ(outcome.status, x12::PartStatus::kDone) << outcome.reason;
  ASSERT_EQ(ui_.imaged().size(), 1u);
  const ui::ScriptedUi::Imaged& drawn = ui_.imaged()[0];
  ASSERT_EQ(drawn.job.pages.size(), 2u);
  EXPECT_EQ(drawn.images.files.size(), 2u);
  EXPECT_TRUE(HasText(drawn.job.pages[0], "99211"));
  EXPECT_FALSE(HasText(drawn.job.pages[0], "800 00"));
  EXPECT_TRUE(HasText(drawn.job.pages[1], "99218"));
  EXPECT_TRUE(HasText(drawn.job.pages[1], "800 00"));
}

TEST_F(Cms1500Image, PreprintedFormsDrawNoArtworkAndTheShiftsCarryOver) {
  // The shifts of 9 and 15 dots must reach the image job unchanged.
  WritePreprinted("  9", " 15");
  ASSERT_EQ(Draw(2).status, x12::PartStatus::kDone);
  ASSERT_EQ(ui_.imaged().size(), 1u);
  ExpectPreprinted(ui_.imaged()[0].job, 9, 15);
}

TEST_F(Cms1500Image, CancelDrawsNothingAndWithoutTheDesktopThePartFails) {
  // An empty button leaves the format choice unanswered, so the part has nothing to do and draws
  // nothing.
  const x12::PartOutcome cancelled = Draw(0, "");
  EXPECT_EQ(cancelled.status, x12::PartStatus::kNothingToDo);
  EXPECT_TRUE(ui_.imaged().empty());

  // An unattended run: no question, and the backend says why no picture
  // was written; the part fails with that reason.
  ui::HeadlessUi headless(nullptr);
  std::vector<std::string> logged;
  headless.SetLogSink([&](std::string_view line) { logged.emplace_back(line); });
  Part part(headless, folder_, x12::DispatchMode::kFormImage);
  const x12::PartOutcome outcome = FormHandler(part.context);
  EXPECT_TRUE(outcome.failed());
  EXPECT_EQ(outcome.reason, ui::kImagesNeedTheDesktop);
  EXPECT_TRUE(outcome.outputs.empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], "test: " + std::string(ui::kImagesNeedTheDesktop));
  EXPECT_FALSE(fs::exists(folder_ / "test.bmp"));
}

}  // namespace
}  // namespace ardentix::printing
