/*
 * Tests DbfTableFile and the browse against tables made by the program's own dBASE writer. One
 * test compares this reader with the python3-dbfread library before and after an update, an append
 * and a delete. Another corrupts a good table one byte at a time and checks that Open refuses it,
 * names the problem, leaves the bytes unchanged, and that the browse shows only a message. A third
 * checks the exclusive lock, and the last drives RunDbfViewer through a ScriptedUi whose queued
 * dialogs and answers are consumed in the order the code opens and asks for them.
 */
#include "viewers/dbf_table.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "common/text.h"
#include "export/writers.h"
#include "ui/scripted.h"
#include "viewers/dbf_browse.h"

namespace ardentix::viewers {
namespace {

// A table of three records from our dBASE writer.
fs::path WriteTable(const fs::path& file) {
  auto writer = MakeDbfWriter();
  // Widths 10, 20 and 8 give a record length of 1 + 38 = 39 bytes, and three fields give a
  // 129-byte header.
  const std::vector<WriterColumn> columns = {{"CLAIMID", 10}, {"NAME", 20}, {"AMOUNT", 8}};
  WriterOptions options;
  EXPECT_TRUE(writer->Open(file.string(), columns, options));
  for (const auto& row : std::vector<std::vector<std::string>>{
           {"C1", "Smith", "100.00"}, {"C2", "M\xFCller", "50.50"}, {"C3", "Lee", "7"}})
    EXPECT_TRUE(writer->WriteRow(row));
  EXPECT_TRUE(writer->Close());
  return file;
}

// What python3-dbfread reads: "fields records|v|v|v;v|v|v..." or empty when
// it is not installed.
std::string ReadWithDbfread(const fs::path& file) {
  std::string python;
  // Tries the absolute interpreter path first, then python3 from PATH; only one that can import
  // dbfread is kept.
  for (const char* candidate : {"/usr/bin/python3", "python3"}) {
    if (python.empty() &&
        std::system((std::string(candidate) + " -c 'import dbfread' 2>/dev/null").c_str()) == 0)
      python = candidate;
  }
  if (python.empty()) return {};
  // The script prints the field count and record count, then each record's values each preceded by
  // a bar, with no newlines, matching OurRead's format; stderr is folded in so an error shows up
  // in the comparison.
  const std::string command =
      python +
      " -c 'import dbfread,sys\nt=dbfread.DBF(sys.argv[1],encoding=\"latin-1\")\n"
      "r=list(t)\nprint(len(t.fields),len(r),end=\"\")\nfor x in r: "
      "print(\"|\"+\"|\".join(str(v) for v in x.values()),end=\"\")' '" +
      file.string() + "' 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  ::pclose(pipe);
  return out;
}

// Builds the same text from this reader: field count, number of records not deleted, then the
// trimmed values, each record starting with a bar.
std::string OurRead(DbfTableFile& table) {
  std::string out = std::to_string(table.fields().size());
  std::size_t live = 0;
  std::string values;
  std::vector<std::string> record;
  for (std::size_t i = 0; i < table.record_count(); ++i) {
    bool deleted = false;
    EXPECT_TRUE(table.Read(i, record, &deleted));
    if (deleted) continue;
    ++live;
    values += "|";
    for (std::size_t k = 0; k < record.size(); ++k)
      values += (k ? "|" : "") + std::string(TrimBlanks(record[k]));
  }
  return out + " " + std::to_string(live) + values;
}

TEST(DbfTable, OurTableAgreesWithDbfreadBeforeAndAfterEdits) {
  TestFolder dir;
  const fs::path file = WriteTable(dir / "claims.dbf");
  DbfTableFile table;
  ASSERT_TRUE(table.Open(file)) << table.error();
  EXPECT_EQ(OurRead(table), "3 3|C1|Smith|100.00|C2|M\xFCller|50.50|C3|Lee|7");
  const std::string before = ReadWithDbfread(file);
  // Without dbfread only this reader's result is checked.
  if (before.empty()) {
    std::printf("python3-dbfread not installed: that reader is skipped\n");
  } else {
    EXPECT_EQ(before, "3 3|C1|Smith|100.00|C2|M\xC3\xBCller|50.50|C3|Lee|7");
  }

  // After updating record 1, appending a fourth record and deleting record 0, three live records
  // remain, and the appended name is cut to its 20-byte field.
  ASSERT_TRUE(table.Update(1, {"C2", "Miller", "55.55"}));
  ASSERT_TRUE(table.Append({"C4", "a name longer than twenty", "1"}));
  ASSERT_TRUE(table.Delete(0));
  EXPECT_EQ(OurRead(table), "3 3|C2|Miller|55.55|C3|Lee|7|C4|a name longer than t|1");
  const std::string after = ReadWithDbfread(file);
  if (!after.empty()) {
    EXPECT_EQ(after, "3 3|C2|Miller|55.55|C3|Lee|7|C4|a name longer than t|1");
  }
  table.Close();
  // The file changed in place must still pass the full check once the lock is released.
  EXPECT_EQ(DbfTableProblem(file), "");
}

TEST(DbfTable, RefusesDamagedTablesWithoutWritingToThem) {
  TestFolder dir;
  const std::string good = ReadWholeFile(WriteTable(dir / "good.dbf")).value_or("");
  ASSERT_GT(good.size(), 100u);
  // Copies the good table with the byte at `at` replaced.
  auto with = [&](std::size_t at, char byte) {
    std::string t = good;
    t[at] = byte;
    return t;
  };
  // 32-byte header, three 32-byte field descriptors and the terminator: 129 bytes, so the
  // terminator is at 128.
  const std::size_t header = 32 + 3 * 32 + 1;
  const struct {
    std::string bytes;
    std::string says;
  } cases[] = {
      {good.substr(0, good.size() - 20), "shorter than its 3 records"},  // truncated
      {good.substr(0, 20), "too short"},
      {"", "too short"},
      {with(0, '\x07'), "version byte"},
      {with(8, '\x10'), "header length"},
      {with(9, '\x7F'), "does not fit the file"},
      {with(10, '\x30'), "record length"},
      {[&] {  // a field of length 0, the record length agreeing
         // Zeroes the length of the first field descriptor; taking 10 from the record length byte
         // keeps the sum check passing because the first field is 10 bytes wide, so only the zero
         // length is caught.
         std::string t = with(32 + 16, '\0');
         t[10] = static_cast<char>(t[10] - 10);
         return t;
       }(),
       "has no length"},
      {with(header - 1, ' '), "terminator"},
      {good + "xyz", "more bytes than its records"},
      {with(good.size() - 1, 'x'), "end byte"},
  };
  for (const auto& c : cases) {
    const fs::path file = dir / "bad.dbf";
    WriteWholeFile(file, c.bytes);
    DbfTableFile table;
    EXPECT_FALSE(table.Open(file)) << c.says;
    EXPECT_NE(table.error().find(c.says), std::string::npos) << table.error();
    // The refused file must be byte for byte as it was.
    EXPECT_EQ(ReadWholeFile(file).value_or("?"), c.bytes) << c.says;
    // The browse says so and shows no window.
    ui::ScriptedUi ui;
    // The scripted UI must record no opened window and exactly one message.
    BrowseDbfFile(ui, file.string());
    EXPECT_TRUE(ui.opened().empty());
    ASSERT_EQ(ui.transcript().size(), 1u);
    EXPECT_NE(ui.transcript()[0].find("is damaged and was not opened"), std::string::npos);
  }
}

TEST(DbfTable, IsLockedWhileOpen) {
  TestFolder dir;
  const fs::path file = WriteTable(dir / "t.dbf");
  DbfTableFile first;
  ASSERT_TRUE(first.Open(file));
  DbfTableFile second;
  // A second object in the same process is refused too, because flock locks belong to each open
  // file description rather than to the process.
  EXPECT_FALSE(second.Open(file));
  EXPECT_NE(second.error().find("in use"), std::string::npos);
  first.Close();
  // Closing the first descriptor releases the lock.
  EXPECT_TRUE(second.Open(file));
}

TEST(DbfBrowse, ShowsRecordsAndEditsThemThroughItsButtons) {
  TestFolder dir;
  const fs::path file = WriteTable(dir / "t.dbf");
  ui::ScriptedUi ui;
  ui.ChooseFileResult(file.string());
  namespace id = dbf_ids;
  std::vector<std::string> seen;
  auto row_text = [](const ui::Dialog& d, std::size_t row) {
    std::string text;
    for (const std::string& cell : d.At(id::kGrid).cells.at(row)) text += cell + "|";
    return text;
  };
  // The first queued dialog plays the browse; the record form queued next is consumed by the
  // Activate inside it.
  ui.PlayDialog([&](ui::Dialog& d) {
    EXPECT_EQ(d.title(), file.string());
    EXPECT_EQ(d.Text(id::kCaption), file.string());
    // Column headings are the field names stored in the file, which the writer produced as
    // F_000001 onward, not the given column names.
    EXPECT_EQ(d.At(id::kGrid).columns,
              (std::vector<std::string>{"F_000001", "F_000002", "F_000003"}));
    seen.push_back(row_text(d, 0));
    d.Fire(ui::Event::Activate(id::kGrid, 1));  // "Change Record" on the second
    seen.push_back(row_text(d, 1));
    d.Fire(ui::Event::Select(id::kGrid, 0));
    // Delete asks before marking: the first question is answered No and changes nothing, the
    // second Yes marks record 0 deleted.
    d.Fire(ui::Event::Click(id::kDelete));  // answered No
    d.Fire(ui::Event::Click(id::kDelete));  // answered Yes
    // Two rows remain, and the first is now the changed second record.
    seen.push_back(std::to_string(d.At(id::kGrid).cells.size()) + " " + row_text(d, 0));
    d.Fire(ui::Event::Click(id::kExit));
  });
  ui.PlayDialog([](ui::Dialog& form) {  // the record form: the second field gets a new name
    EXPECT_EQ(form.title(), "Change Record");
    // Selecting field 1 puts its stored value into the edit box.
    form.Fire(ui::Event::Select(dbf_ids::kFields, 1));
    EXPECT_EQ(form.Text(dbf_ids::kValue), "M\xFCller");
    form.Fire(ui::Event::Change(dbf_ids::kValue, "Jones"));
    // The list line pads the eight-character name to 11 columns before the colon.
    EXPECT_EQ(form.At(dbf_ids::kFields).items.at(1), "F_000002   : Jones");
    form.Fire(ui::Event::Click(dbf_ids::kOk));
  });
  // Answers are taken in order by the two Delete clicks.
  ui.AnswerYesNo(false);
  ui.AnswerYesNo(true);
  RunDbfViewer(ui, dir.path().string());
  EXPECT_EQ(seen,
            (std::vector<std::string>{"C1|Smith|100.00|", "C2|Jones|50.50|", "2 C2|Jones|50.50|"}));
  // Every queued dialog and answer must have been used.
  EXPECT_TRUE(ui.ScriptDone());
  EXPECT_EQ(ui.file_choosers().at(0).masks, std::vector<std::string>{"*.dbf"});
}

}  // namespace
}  // namespace ardentix::viewers
