/*
 * Tests the pickers on fixture files. They cover the line texts, picked sets and interchanges
 * coming back in their own envelope, what each button does, and unattended modes and a headless ui
 * returning part n without opening a window. A final test checks that the dispatcher hands each
 * picked set to its handler. Parts are compared through Shape, a compact string of envelope
 * control numbers and claim ids.
 */
#include "viewer/pickers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/headless.h"
#include "ui/scripted.h"
#include "viewer/test_support.h"
#include "x12/parts.h"
#include "x12/test_support.h"

namespace ardentix::viewer {
namespace {

using ::testing::ElementsAre;
using testing::FixtureBytes;
using testing::LoadFixture;
using testing::Rows;
using x12::DispatchMode;

// "id" or "id:control" of the envelope segments and "CLM01:claim number"
// of the claims of a part.
std::string Shape(const x12::SegmentList& part) {
  // Segments whose ids Shape does not match add nothing, and each segment with an empty id adds "-
  // ". The trailing "- - " in an expectation therefore counts two such segments.
  std::string out;
  for (std::size_t i = 1; i <= part.size(); ++i) {
    const std::string id(part.Id(i));
    if (id == "ISA") out += "ISA:" + std::string(part.Element(i, 13)) + " ";
    if (id == "GS") out += "GS:" + std::string(part.Element(i, 2)) + " ";
    if (id == "ST" || id == "SE") out += id + ":" + std::string(part.Element(i, 2)) + " ";
    if (id == "GE" || id == "IEA") out += id + ":" + std::string(part.Element(i, 2)) + " ";
    if (id == "CLM") out += std::string(part.Element(i, 1)) + ":" + part.FieldText(i, 8) + " ";
    if (id.empty()) out += "- ";
  }
  return out;
}

// Two interchanges: the two-group 837 file and a one-set 834 file.
x12::X12File TwoInterchanges() {
  // The two fixtures' bytes are joined and loaded as one list holding two ISA..IEA interchanges.
  return x12::LoadX12Bytes(FixtureBytes("two_groups.x12") + FixtureBytes("markup_in_data.x12"));
}

TEST(PickerLinesTest, BatchesAndSetsAreListed) {
  const x12::X12File two = TwoInterchanges();
  EXPECT_THAT(BatchLines(two.list),
              ElementsAre("1 837  000000007  005010X222A1", "2 834  000000008  005010X220A1"));
  EXPECT_THAT(SetLines(LoadFixture("two_groups.x12").list),
              ElementsAre("1 837  005010X222A1  FIRST CLINIC", "2 837  005010X222A1  SECOND CLINIC",
                          "3 837  005010X222A1  THIRD CLINIC"));
  // A set without a submitter name ends with its two blanks.
  EXPECT_THAT(SetLines(LoadFixture("markup_in_data.x12").list),
              ElementsAre("1 834  005010X220A1  "));
  // A default-constructed list has neither ISA nor ST, so both builders fall back to the single
  // "Error" line.
  const x12::SegmentList none;
  EXPECT_THAT(BatchLines(none), ElementsAre("Error"));
  EXPECT_THAT(SetLines(none), ElementsAre("Error"));
}

TEST(PickersTest, SetPickerGivesTheChosenSetInItsOwnGroup) {
  const x12::X12File f = LoadFixture("two_groups.x12");
  ui::ScriptedUi ui;
  ui.PlayDialog([](ui::Dialog& d) {
    // Row 1 is the second set. The n of 1 passed below is ignored because kView is interactive.
    d.Fire(ui::Event::Select("sets", 1));
    d.Fire(ui::Event::Click("select"));
  });
  const x12::SegmentList second = PickSet(ui, f.list, DispatchMode::kView, 1);
  EXPECT_EQ(Shape(second), "ISA:000000007 GS:OTHER ST:0002 C2:1 C3:2 SE:0002 GE:2 IEA:000000007 ");
  const ui::DialogSnapshot& shown = ui.opened().at(0);
  EXPECT_EQ(shown.title, "Select Transaction Set (ST)");
  EXPECT_EQ(shown.Find("list_title")->text, "Batch Sets");
  EXPECT_EQ(Rows(shown, "sets").size(), 3u);
  // The set picker leaves out the "listing" button entirely rather than disabling it.
  EXPECT_EQ(shown.Find("listing"), nullptr);

  // The first set: its own group's GE, nothing of the second group.
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Activate("sets", 0)); });
  EXPECT_EQ(Shape(PickSet(ui, f.list, DispatchMode::kView, 3)),
            "ISA:000000007 GS:SUBMITTER ST:0001 C1:1 SE:0001 GE:1 IEA:000000007 - - ");
  // "Exit", the close box and the "Error" line give an empty list.
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("exit")); });
  EXPECT_TRUE(PickSet(ui, f.list, DispatchMode::kView, 1).empty());
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::CloseBox()); });
  EXPECT_TRUE(PickSet(ui, f.list, DispatchMode::kView, 1).empty());
  // On an empty list the only row is "Error", so "Select" leaves the result empty.
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("select")); });
  EXPECT_TRUE(PickSet(ui, x12::SegmentList(), DispatchMode::kView, 1).empty());
  // Every scripted dialog was consumed, so the pickers opened exactly the windows the script
  // expected.
  EXPECT_TRUE(ui.ScriptDone());
}

TEST(PickersTest, InterchangePickerButtons) {
  const x12::X12File f = TwoInterchanges();
  std::vector<std::string> listed;
  PickerContext context;
  context.file_name = "/data/two.x12";
  context.listing = [&listed](const x12::SegmentList& list, std::string_view type) {
    listed.push_back(std::string(type) + ":" + std::to_string(list.size()));
  };
  ui::ScriptedUi ui;
  ui.PlayDialog([](ui::Dialog& d) {
    // "listing" runs first with the whole list and "837" from the first set. "view_data" then
    // opens a second window, and finally row 1 selects interchange 2.
    EXPECT_TRUE(d.At("listing").enabled);
    d.Fire(ui::Event::Click("listing"));
    d.Fire(ui::Event::Click("view_data"));
    d.Fire(ui::Event::Select("batches", 1));
    d.Fire(ui::Event::Click("select"));
  });
  // Scripted dialogs are played in the order windows open, so this one serves the segment listing
  // that "view_data" opens from inside the picker.
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("exit")); });  // the listing window
  const x12::SegmentList second = PickInterchange(ui, f.list, DispatchMode::kView, 1, context);
  // Every record of the second interchange, its IEA included.
  EXPECT_EQ(Shape(second), "ISA:000000008 GS:SUBMITTER ST:0001 SE:0001 GE:8 IEA:000000008 ");
  // Seven segments against six printed by Shape means the part holds one segment whose id Shape
  // skips.
  EXPECT_EQ(second.size(), 7u);
  EXPECT_THAT(listed, ElementsAre("837:" + std::to_string(f.list.size())));
  ASSERT_EQ(ui.opened().size(), 2u);
  EXPECT_EQ(ui.opened()[0].title, "Select Interchange Control Batch (ISA)");
  EXPECT_EQ(ui.opened()[0].Find("list_title")->text, "Batches");
  // The segment listing's title is built from the context's file name.
  EXPECT_EQ(ui.opened()[1].title, "View X12 /data/two.x12");
  EXPECT_EQ(Rows(ui.opened()[1], "segments").size(), f.list.size());

  // Without a listing opener "Listing" is there but disabled.
  ui.PlayDialog([](ui::Dialog& d) { EXPECT_FALSE(d.Fire(ui::Event::Click("listing"))); });
  EXPECT_TRUE(PickInterchange(ui, f.list, DispatchMode::kView, 1).empty());
}

TEST(PickersTest, UnattendedPickersTakePartNAtOnce) {
  const x12::X12File f = LoadFixture("two_groups.x12");
  const x12::X12File two = TwoInterchanges();
  ui::ScriptedUi ui;
  // In each unattended mode n runs from 0 to 4, past the fixture's three sets. The expectation for
  // each n is whatever ExtractSet itself gives.
  for (const DispatchMode mode :
       {DispatchMode::kReportText, DispatchMode::kReportHtml, DispatchMode::kReportRtf,
        DispatchMode::kReportPdf, DispatchMode::kExport, DispatchMode::kClaimFiles,
        DispatchMode::kStatusRequests, DispatchMode::kOutput835, DispatchMode::kHl7}) {
    for (int n = 0; n <= 4; ++n) {
      EXPECT_EQ(Shape(PickSet(ui, f.list, mode, n)),
                Shape(n < 1 ? x12::SegmentList() : x12::ExtractSet(f.list, n)))
          << x12::ModeNumber(mode) << " " << n;
    }
    EXPECT_EQ(Shape(PickInterchange(ui, two.list, mode, 2)),
              Shape(x12::ExtractInterchange(two.list, 2)));
    EXPECT_TRUE(PickInterchange(ui, two.list, mode, 0).empty());
  }
  // No window opened in any unattended mode.
  EXPECT_TRUE(ui.opened().empty());
  // A headless ui is unattended by itself, so even kView takes part 2 at once.
  ui::HeadlessUi headless(nullptr);
  EXPECT_EQ(Shape(PickSet(headless, f.list, DispatchMode::kView, 2)),
            Shape(x12::ExtractSet(f.list, 2)));
}

// The pickers as the dispatcher takes them: a person asks to see the sets
// one by one, picks set 2, then set 1, then leaves.
TEST(PickersTest, DispatcherHandsOverThePickedSets) {
  // Runs a full OpenX12File in view mode on the two_groups fixture, with ViewerPickers as the
  // run's pickers. The 837 handler records the shape of each part it receives together with the
  // size of ctx.index.
  ui::ScriptedUi scripted;
  ui::ScriptedUi* ui = &scripted;
  std::vector<std::string> parts;
  x12::HandlerTable table;
  table.Add({"837"}, {DispatchMode::kView}, [&parts](x12::DispatchContext& ctx) {
    parts.push_back(Shape(ctx.list) + "units:" + std::to_string(ctx.index.size()));
    return x12::PartOutcome::Done();
  });
  ViewerPickers pickers;
  SilentReporter reporter;
  RunContext run(scripted, reporter);
  run.handlers = &table;
  run.pickers = &pickers;
  ui->AnswerYesNo(true);
  // Three picker windows open in turn: activation of row 1, then row 0, then "Exit".
  ui->PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Activate("sets", 1)); });
  ui->PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Activate("sets", 0)); });
  ui->PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("exit")); });
  x12::OpenRequest request;
  request.file = testing::ViewerFixture("two_groups.x12").string();
  request.mode = DispatchMode::kView;
  x12::OpenX12File(request, run);
  EXPECT_THAT(
      parts, ElementsAre(
                 "ISA:000000007 GS:OTHER ST:0002 C2:1 C3:2 SE:0002 GE:2 IEA:000000007 units:2",
                 "ISA:000000007 GS:SUBMITTER ST:0001 C1:1 SE:0001 GE:1 IEA:000000007 - - units:1"));
  EXPECT_TRUE(ui->ScriptDone());
}

}  // namespace
}  // namespace ardentix::viewer
