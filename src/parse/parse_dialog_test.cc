/*
 * Drives ParseDialog and SelectDsnDialog through a scripted ui. Each PlayDialog script is taken by
 * the next dialog run modally. A script that clicks a button opening a nested dialog is therefore
 * followed by that nested dialog's script, which runs before the click returns. Chooser answers
 * are queued the same way, and each test reads back the returned spec and the ui's logged message
 * lines.
 */
#include "parse/parse_dialog.h"

#include <gtest/gtest.h>

#include <memory>

#include "ui/scripted.h"

namespace ardentix::parse {
namespace {

using ui::Dialog;
using ui::Event;
namespace id = parse_ids;

class ParseDialogTest : public ::testing::Test {
 protected:
  // scope_ is handed the scripted ui; ui_ keeps a plain pointer to the same object so the tests
  // can script it.
  void SetUp() override {
    auto scripted = std::make_unique<ui::ScriptedUi>();
    ui_ = scripted.get();
    scope_ = std::make_unique<ui::ScopedUi>(std::move(scripted));
  }
  ui::ScriptedUi* ui_ = nullptr;
  std::unique_ptr<ui::ScopedUi> scope_;
  // Left empty unless a test sets it, so Select DSN behaves as it does with no pickers.
  OdbcPickers odbc_;
};

TEST_F(ParseDialogTest, BeginBuildsTheOptionsInTheirOrder) {
  ui_->PlayDialog([](Dialog& d) {
    EXPECT_EQ(d.title(), "X12 Parser");
    EXPECT_EQ(d.Text(id::kFormat), "Mapped Format");
    EXPECT_EQ(d.At(id::kSource).max_length, 255);
    EXPECT_EQ(d.At(id::kOptions).max_length, 1000);
    // Defaults NO, NO, YES, NO; choosing 837 switches on Individual Claims.
    EXPECT_EQ(d.Text(id::kIndividual), "NO");
    EXPECT_EQ(d.Text(id::kHeader), "YES");
    // Runs the next script, the type dialog below, before returning, so the type is already 837
    // here.
    d.Fire(Event::Click(id::kTypeButton));
    EXPECT_EQ(d.Text(id::kType), "837");
    EXPECT_EQ(d.Text(id::kIndividual), "YES");
    d.Fire(Event::Click(std::string(id::kMerge) + "_toggle"));
    d.Fire(Event::Click(std::string(id::kHeader) + "_toggle"));
    // Takes the queued folder answer /data/in.
    d.Fire(Event::Click(id::kSourceFolder));
    d.Fire(Event::Change(id::kOptions, "ml,MAP=Owners.xml"));
    d.Fire(Event::Click(id::kBegin));
  });
  ui_->PlayDialog([](Dialog& d) {
    EXPECT_EQ(d.title(), "Parser Output Type");
    std::vector<std::string> words;
    for (const auto& c : d.controls()) words.push_back(c->text);
    EXPECT_EQ(words, DialogTypeWords());
    d.Fire(Event::Click("type:837"));
  });
  ui_->ChooseFolderResult("/data/in");
  const x12::ParseSpec spec = ParseDialog(*ui_, {}, "/work", odbc_);
  EXPECT_EQ(spec.parse_type, "837");
  EXPECT_EQ(spec.source_file, "/data/in");
  // Traced: 837 turned IC on, Header was toggled from YES to off and Merge on, and Overwrite
  // stayed off. The options text follows the switch words.
  EXPECT_EQ(spec.parse_options, "IC,MF,ml,MAP=Owners.xml");
  EXPECT_FALSE(ui_->HasLine("message: X12 Parser: Source File or Folder Required."));
  EXPECT_TRUE(ui_->ScriptDone());
}

TEST_F(ParseDialogTest, RequestShowsAndMissingPartsAreSaid) {
  ui_->PlayDialog([](Dialog& d) {
    EXPECT_EQ(d.Text(id::kType), "CSV");
    EXPECT_EQ(d.Text(id::kDestination), "/out");
    EXPECT_EQ(d.Text(id::kOverwrite), "YES");  // OW of the request
    EXPECT_EQ(d.Text(id::kOptions), "MO");
    d.Fire(Event::Click(id::kBegin));
  });
  x12::ParseSpec in;
  in.parse_type = "CSV";
  in.destination_folder = "/out";
  in.parse_options = "OW,MO";
  const x12::ParseSpec spec = ParseDialog(*ui_, in, "/work", odbc_);
  // OW comes from the request and HO from its default, followed by the remaining word MO.
  EXPECT_EQ(spec.parse_options, "OW,HO,MO");
  // Only the source is missing, so only its message is logged.
  EXPECT_TRUE(ui_->HasLine("message: X12 Parser: Source File or Folder Required."));
  EXPECT_FALSE(ui_->HasLine("message: X12 Parser: Parser Output Type Required."));
}

TEST_F(ParseDialogTest, ExitEmptiesTheType) {
  ui_->PlayDialog([](Dialog& d) { d.Fire(Event::Click(id::kExit)); });
  x12::ParseSpec in;
  in.parse_type = "CSV";
  in.source_file = "/in.x12";
  // Exit empties the type even though the request had one.
  EXPECT_EQ(ParseDialog(*ui_, in, "/work", odbc_).parse_type, "");
}

TEST_F(ParseDialogTest, OdbcDestinationComesFromSelectDsn) {
  odbc_.list_sources = [] { return std::vector<std::string>{"reports", "warehouse"}; };
  ui_->PlayDialog([](Dialog& d) {
    // Opens Select DSN with the second script; warehouse is preselected and the table's trailing
    // blanks are trimmed.
    d.Fire(Event::Click(id::kDestinationFile));
    EXPECT_EQ(d.Text(id::kDestination), "warehouse:claims");
    d.Fire(Event::Click(id::kBegin));
  });
  ui_->PlayDialog([](Dialog& d) {
    EXPECT_EQ(d.title(), "Select DSN");
    EXPECT_EQ(d.At("table").max_length, 48);
    EXPECT_EQ(d.At("dsn").Selection(), 1);  // the last source is preselected
    d.Fire(Event::Change("table", "claims   "));
    d.Fire(Event::Click("continue"));
  });
  x12::ParseSpec in;
  in.parse_type = "ODBC";
  in.source_file = "/in.x12";
  EXPECT_EQ(ParseDialog(*ui_, in, "/work", odbc_).destination_folder, "warehouse:claims");
  // "Folder" gives no destination for ODBC.
  ui_->PlayDialog([](Dialog& d) {
    d.Fire(Event::Click(id::kDestinationFolder));
    d.Fire(Event::Click(id::kBegin));
  });
  in.destination_folder = "old:table";
  // The old destination is replaced by the empty text from Folder.
  EXPECT_EQ(ParseDialog(*ui_, in, "/work", odbc_).destination_folder, "");
  EXPECT_TRUE(ui_->ScriptDone());
}

TEST_F(ParseDialogTest, SelectDsnGivesSourceAndTable) {
  ui_->PlayDialog([](Dialog& d) {
    // Selecting row 0 picks "reports  ", which loses its trailing blanks.
    EXPECT_EQ(d.At("dsn").Selection(), 1);
    d.Fire(Event::Select("dsn", 0));
    d.Fire(Event::Change("table", "claims  "));
    d.Fire(Event::Click("continue"));
  });
  EXPECT_EQ(SelectDsnDialog(*ui_, odbc_, std::vector<std::string>{"reports  ", "warehouse"}),
            "reports:claims");
  ui_->PlayDialog([](Dialog& d) {
    d.Fire(Event::Change("table", "claims"));
    d.Fire(Event::Click("cancel"));
  });
  // Cancel gives empty text even though a table was typed.
  EXPECT_EQ(SelectDsnDialog(*ui_, odbc_, std::vector<std::string>{"reports"}), "");
  // "Select Table" asks the registered picker for the chosen source.
  odbc_.pick_table = [](const std::string& dsn) { return std::optional<std::string>(dsn + "_t"); };
  ui_->PlayDialog([](Dialog& d) {
    d.Fire(Event::Click("select_table"));
    d.Fire(Event::Click("continue"));
  });
  // pick_table is asked for the preselected source b, giving b_t.
  EXPECT_EQ(SelectDsnDialog(*ui_, odbc_, std::vector<std::string>{"a", "b"}), "b:b_t");
}

}  // namespace
}  // namespace ardentix::parse
