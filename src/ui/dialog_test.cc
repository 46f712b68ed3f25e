/*
 * Exercises the Dialog model directly, with a recording view standing in for a backend. The tests
 * cover events changing control data before handlers run, disabled controls and closed dialogs
 * refusing events, and menu, tool-button and timer ids firing like controls. They also show
 * virtual lists and on-demand trees serving only what is asked. TreeLines renders a tree as
 * indented lines and queries the source as it descends.
 */
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/scripted.h"

namespace ardentix::ui {
namespace {

// Records the id of each notified control and counts close requests, to check which setters and
// events reach a view.
class RecordingView : public DialogView {
 public:
  void ControlChanged(const Control& c) override { changed.push_back(c.id); }
  void CloseRequested() override { ++closes; }
  std::vector<std::string> changed;
  int closes = 0;
};

TEST(Dialog, EventsUpdateTheModelThenRunHandlers) {
  Dialog d("Test", 400, 200);
  d.AddEdit("name", "", Cells(1, 2, 1, 30), 5);
  d.AddList("list", {"a", "b", "c"}, Cells(3, 2, 5, 30));
  d.AddButton("ok", "OK", Cells(9, 2, 1, 8));
  std::string seen;
  d.OnClick("ok", [&](Dialog& dlg, const Event&) {
    seen = dlg.Text("name") + "/" + std::to_string(dlg.At("list").Selection());
    dlg.Close(1);
  });
  EXPECT_TRUE(d.Fire(Event::Change("name", "ABCDEFG")));  // cut to 5
  EXPECT_TRUE(d.Fire(Event::Select("list", 2)));
  EXPECT_FALSE(d.Fire(Event::Select("list", 3)));  // no such row
  EXPECT_FALSE(d.Fire(Event::Click("missing")));
  EXPECT_TRUE(d.Fire(Event::Click("ok")));
  EXPECT_EQ(seen, "ABCDE/2");
  EXPECT_TRUE(d.closed());
  EXPECT_EQ(d.result(), 1);
  EXPECT_FALSE(d.Fire(Event::Click("ok")));  // a closed dialog takes no events
}

TEST(Dialog, DisabledControlsIgnoreEventsAndViewsHearChanges) {
  Dialog d("Test", 100, 100);
  d.AddButton("b", "B", Cells(1, 1, 1, 5));
  int clicks = 0;
  d.OnClick("b", [&](Dialog&, const Event&) { ++clicks; });
  RecordingView view;
  d.AttachView(&view);
  d.SetEnabled("b", false);
  EXPECT_FALSE(d.Fire(Event::Click("b")));
  d.SetEnabled("b", true);
  EXPECT_TRUE(d.Fire(Event::Click("b")));
  EXPECT_EQ(clicks, 1);
  // Only the two SetEnabled calls notify; Fire changes the model without notifying, so the click
  // adds nothing.
  EXPECT_EQ(view.changed, (std::vector<std::string>{"b", "b"}));
  d.Fire(Event::CloseBox());  // no close handler: closes with 0
  EXPECT_TRUE(d.closed());
  EXPECT_EQ(view.closes, 1);
}

TEST(Dialog, MenuItemsToolButtonsAndTimersFireClicks) {
  Dialog d("Main", 640, 480);
  d.AddMenu(Menu{"Functions", {{"parser", "X12 Parser", "X12 Parser"}}});
  d.AddToolButton(ToolButton{"exit", "Exit Application", "Exit Application", "exit"});
  std::vector<std::string> fired;
  d.OnClick("parser", [&](Dialog&, const Event& e) { fired.push_back(e.control); });
  d.OnClick("exit", [&](Dialog&, const Event& e) { fired.push_back(e.control); });
  // The timer is registered as a kTimer handler, and Event::Timer reaches it through the timer id.
  d.AddTimer(TimerSpec{"splash", 1000, false},
             [&](Dialog&, const Event& e) { fired.push_back(e.control); });
  EXPECT_TRUE(d.Fire(Event::Click("parser")));
  EXPECT_TRUE(d.Fire(Event::Click("exit")));
  EXPECT_TRUE(d.Fire(Event::Timer("splash")));
  EXPECT_EQ(fired, (std::vector<std::string>{"parser", "exit", "splash"}));
}

TEST(Dialog, VirtualListsServeRowsOnDemand) {
  Dialog d("Big", 640, 480);
  d.AddList("rows", {}, Cells(1, 1, 20, 60));
  // Five million rows cost nothing up front: Row calls the lambda only for the index asked.
  d.SetVirtualRows("rows", 5'000'000, [](std::size_t i) { return "row " + std::to_string(i); });
  EXPECT_EQ(d.At("rows").RowCount(), 5'000'000u);
  EXPECT_EQ(d.At("rows").Row(4'999'999), "row 4999999");
  EXPECT_EQ(d.At("rows").Row(5'000'000), "");
  // Activate checks the index against row_count, so row 4'000'000 is in range.
  EXPECT_TRUE(d.Fire(Event::Activate("rows", 4'000'000)));
}

TEST(Dialog, TreesFilledOnDemandAskOnlyForOpenedNodes) {
  Dialog d("Tree", 640, 480);
  d.Add(ControlKind::kTree, "tree", Cells(1, 1, 20, 60));
  d.SetTree("tree", TreeNode{"", {TreeNode{"static", {}}}});
  // The source is asked for the children of opened nodes only.
  std::vector<std::uint64_t> asked;
  // Ids 0, 1 and 2 each get one child, and only the children of 0 and 1 report children of their
  // own, so node 3 is never asked.
  d.SetTreeSource("tree", [&](std::uint64_t id) {
    asked.push_back(id);
    std::vector<TreeItem> items;
    if (id < 3) items.push_back(TreeItem{id + 1, "node " + std::to_string(id + 1), id < 2});
    return items;
  });
  // Setting the source emptied the static tree.
  EXPECT_TRUE(d.At("tree").tree.children.empty());
  EXPECT_EQ(TreeLines(d.At("tree")),
            (std::vector<std::string>{"node 1", "  node 2", "    node 3"}));
  EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, 1, 2}));  // node 3 has no children to ask for
  std::string selected;
  d.On("tree", EventKind::kSelect, [&](Dialog&, const Event& e) { selected = e.text; });
  // Tree selects skip the row check, so index -1 carrying the node's text is accepted.
  EXPECT_TRUE(d.Fire(Event::Select("tree", -1, "node 2")));
  EXPECT_EQ(selected, "node 2");
  // A static tree again replaces the source.
  d.SetTree("tree", TreeNode{"", {TreeNode{"a", {TreeNode{"b", {}}}}}});
  EXPECT_EQ(TreeLines(d.At("tree")), (std::vector<std::string>{"a", "  b"}));
}

TEST(Units, MatchTheDesignGrid) {
  EXPECT_EQ(Units::kRow, 16);
  EXPECT_EQ(Units::kCol, 9);
  // Row 2, column 5, 1 row high, 10 columns wide: y = 2 x 16 = 32, x = 5 x 9 = 45, width = 10 x 9
  // = 90.
  const Rect r = Cells(2, 5, 1, 10);
  EXPECT_EQ(r.y, 32);
  EXPECT_EQ(r.x, 45);
  EXPECT_EQ(r.width, 90);
  EXPECT_TRUE(SpecOf(Font::kF1).bold);
  EXPECT_DOUBLE_EQ(SpecOf(Font::kF2).width, 9.6);
  EXPECT_DOUBLE_EQ(SpecOf(Font::kF4).height, 12);
}

}  // namespace
}  // namespace ardentix::ui
