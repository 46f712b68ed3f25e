// The ODBC viewer against SQLite tables through the SQLite3 ODBC driver,
// with a data source of a private odbc.ini.
#include "viewers/odbc_viewer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "export/writers.h"
#include "parse/parse_dialog.h"
#include "shell/main_window.h"
#include "ui/scripted.h"
#include "viewers/register.h"

namespace ardentix::viewers {
namespace {

namespace id = odbc_ids;

// The SQLite ODBC driver keeps a few of the strings it reads from a data
// source's odbc.ini entry and is unloaded before the leak check runs; what
// it allocates while a test connects is not the viewer's to free.
#if defined(__SANITIZE_ADDRESS__)
struct DriverAllocationsNotChecked {
  // Leak checking is off from the start of each test until the fixture is torn down.
  DriverAllocationsNotChecked() { __lsan_disable(); }
  ~DriverAllocationsNotChecked() { __lsan_enable(); }
};
#else
struct DriverAllocationsNotChecked {};
#endif

class OdbcViewerTest : public ::testing::Test {
 protected:
  // This member is declared first, so it is constructed before SetUp connects anything and
  // destroyed after every other member.
  DriverAllocationsNotChecked driver_allocations_;
  void SetUp() override {
    // Defines the DSN ardentix_view_test, pointing at claims.db in the test folder. ODBCINI points
    // the driver manager at this file.
    WriteWholeFile(dir / "odbc.ini", "[ardentix_view_test]\nDriver=SQLite3\nDatabase=" +
                                         (dir / "claims.db").string() + "\n");
    ::setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
    // The system's drivers, but no system data sources.
    fs::create_directories(dir / "sys");
    // A copy of the system driver list lets the SQLite3 driver load. Because the system DSNs are
    // not copied, ardentix_view_test is the only DSN listed.
    WriteWholeFile(dir / "sys" / "odbcinst.ini", ReadWholeFile("/etc/odbcinst.ini").value_or(""));
    ::setenv("ODBCSYSINI", (dir / "sys").c_str(), 1);
    auto writer = MakeOdbcWriter();
    const std::vector<WriterColumn> columns = {{"CLAIMID", 20}, {"NAME", 30}, {"AMOUNT", 10}};
    // Writes two tables into the same file, each with the same three columns and three rows. "odd
    // name" needs quoting because of its space.
    for (const char* target : {"claims", "odd name"}) {
      auto w = MakeOdbcWriter();
      ASSERT_TRUE(w->Open((dir / "claims.db").string() + ":" + target, columns, {}));
      for (const auto& row : std::vector<std::vector<std::string>>{
               {"C1", "Smith  ", "100.00"}, {"C2", "Jones", "50.50"}, {"C3", "Lee", "7"}})
        ASSERT_TRUE(w->WriteRow(row));
      ASSERT_TRUE(w->Close());
    }
  }
  // The table picker, when it opens, selects `table`.
  static ui::ScriptedUi::Player Pick(const std::string& table) {
    // Fires Select on the row equal to `table` and then clicks Select. If the table is absent, the
    // preselected first row is what gets returned.
    return [table](ui::Dialog& d) {
      EXPECT_EQ(d.title(), "Select Table");
      const auto& items = d.At(id::kTables).items;
      for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == table) d.Fire(ui::Event::Select(id::kTables, static_cast<int>(i)));
      d.Fire(ui::Event::Click(id::kSelect));
    };
  }
  TestFolder dir;
};

TEST_F(OdbcViewerTest, FieldLinesAndNavigationStopAtTheEnds) {
  const std::vector<std::string> sources = OdbcSourceNames(dir.path().string());
  // The DSN comes first, then the folder's one SQLite file as a full path.
  EXPECT_EQ(sources,
            (std::vector<std::string>{"ardentix_view_test", (dir / "claims.db").string()}));
  ui::ScriptedUi ui;
  ui.PlayDialog(Pick("claims"));
  OdbcView view(ui, sources);
  EXPECT_EQ(view.status(), "Table Not Loaded.");
  EXPECT_EQ(view.lines(), std::vector<std::string>{"Not Loaded"});
  // The DSN is chosen instead of the default, which would be the file path at the end of the list.
  view.Choose("ardentix_view_test");
  view.Load();
  // Four fields: the leading SQLRECID column that the table gets from the writer, plus the three
  // written columns.
  EXPECT_EQ(view.status(), "claims   4 Fields.  3 Records");
  ASSERT_EQ(view.lines().size(), 4u);
  // "1  > SQLRECID" is 13 characters, so 15 spaces pad it to 28.
  EXPECT_EQ(view.lines()[0], "1  > SQLRECID" + std::string(15, ' ') + " Type=C Len=16");
  EXPECT_EQ(view.lines()[2], "3  > NAME" + std::string(19, ' ') + " Type=C Len=30");
  // Five steps forward from 0 stop at the last of the 3 records.
  for (int i = 0; i < 5; ++i) view.Move(+1);
  EXPECT_EQ(view.status(), "claims  Record 3  of  3 Records");
  EXPECT_EQ(view.lines(), (std::vector<std::string>{"RECID000003", "C3", "Lee", "7"}));
  for (int i = 0; i < 5; ++i) view.Move(-1);
  EXPECT_EQ(view.status(), "claims  Record 1  of  3 Records");
  // "Smith  " loses its trailing blanks because NAME is a character field.
  EXPECT_EQ(view.lines(), (std::vector<std::string>{"RECID000001", "C1", "Smith", "100.00"}));
  view.Move(+1);
  EXPECT_EQ(view.lines()[1], "C2");
  view.ShowFields();
  EXPECT_EQ(view.status(), "claims   4 Fields.  3 Records");
  EXPECT_TRUE(ui.ScriptDone());
}

TEST_F(OdbcViewerTest, DeleteAndPurgeAskFirstAndQuoteTheName) {
  ui::ScriptedUi ui;
  // With one source given, chosen_ is the file path, so the tables are reached without the DSN.
  OdbcView view(ui, {(dir / "claims.db").string()});
  ui.PlayDialog(Pick("odd name"));
  // Answering No to the first delete leaves the table in place, so the purge that follows still
  // finds 3 records.
  ui.AnswerYesNo(false);
  view.DeleteTable();
  ui.PlayDialog(Pick("odd name"));
  ui.AnswerYesNo(true);
  view.PurgeTable();
  EXPECT_EQ(view.lines(), std::vector<std::string>{"Complete 3"});
  ui.PlayDialog(Pick("odd name"));
  ui.AnswerYesNo(true);
  view.DeleteTable();
  EXPECT_EQ(view.lines(), std::vector<std::string>{"Delete Table Complete"});
  // The refused question is recorded in the transcript with its No answer.
  EXPECT_TRUE(
      ui.HasLine("question: Delete Table: Delete the table odd name and all its records? "
                 "-> No"));
  // Only "claims" is left.
  ui.PlayDialog([](ui::Dialog& d) {
    // This picker fires nothing, and only checks that the drop removed "odd name".
    EXPECT_EQ(d.At(id::kTables).items, std::vector<std::string>{"claims"});
  });
  view.Load();
  // Every scripted dialog and answer must have been consumed.
  EXPECT_TRUE(ui.ScriptDone());
}

TEST_F(OdbcViewerTest, FailuresShowTheirAlertsAndTableError) {
  ui::ScriptedUi ui;
  // The failed connect leads to a picker holding only "Table Error", where Select yields no table.
  ui.PlayDialog([](ui::Dialog& d) {
    EXPECT_EQ(d.At(id::kTables).items, std::vector<std::string>{kTableError});
    d.Fire(ui::Event::Click(id::kSelect));  // gives no table
  });
  OdbcView view(ui, {"no_such_source"});
  view.Load();
  EXPECT_TRUE(ui.HasLine("message: ODBC Error: session not successfully initialized"));
  // With no table, the name part of the status is empty, leaving the three spaces.
  EXPECT_EQ(view.status(), "   0 Fields.  0 Records");
  view.Move(+1);
  // With 0 records, Move stays at record 0 and reads nothing.
  EXPECT_EQ(view.status(), "  Record 0  of  0 Records");

  // An empty file opens as a database with no tables, which triggers the table selection alert.
  WriteWholeFile(dir / "empty.db", "");
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click(id::kSelect)); });
  OdbcView empty(ui, {(dir / "empty.db").string()});
  empty.Load();
  EXPECT_TRUE(
      ui.HasLine("message: ODBC Table Selection Error: There are not tables on that database."));

  TestFolder nothing;
  ::setenv("ODBCINI", (nothing / "odbc.ini").c_str(), 1);
  ::setenv("ODBCSYSINI", nothing.path().c_str(), 1);
  EXPECT_EQ(OdbcSourceNames(nothing.path().string()), std::vector<std::string>{kNoSources});
}

TEST_F(OdbcViewerTest, SelectDsnOfTheParseDialogUsesThePicker) {
  shell::ActionTable actions;
  ui::ScriptedUi ui;
  // Registering the viewers is what makes the parse dialog's "Select DSN" reach the ODBC table
  // picker.
  RegisterViewers(actions, ui);
  EXPECT_NE(actions.Find(shell::action::kViewOdbc), nullptr);
  ui.PlayDialog([](ui::Dialog& d) {
    EXPECT_EQ(d.title(), "Select DSN");
    d.Fire(ui::Event::Click("select_table"));
    d.Fire(ui::Event::Click("continue"));
  });
  ui.PlayDialog(Pick("claims"));
  // The result joins the DSN and the picked table with a colon.
  EXPECT_EQ(parse::SelectDsnDialog(ui, {}, std::vector<std::string>{"ardentix_view_test"}),
            "ardentix_view_test:claims");
  // Clears the program-wide table picker, so later tests do not run with the one registered here.
  parse::SetProgramTablePicker({});
}

}  // namespace
}  // namespace ardentix::viewers
