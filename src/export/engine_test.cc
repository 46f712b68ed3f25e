/*
 * Tests the export engine through the made-up TST family: the separator and switch settings, the
 * filter rules, the trace bound, each output format and how appending, merging, failed writes,
 * interactive prompts and listing pages behave. Most tests go through the fixture's Run, which
 * builds a part from the loaded test file, rescans the options and re-reads qv.ini on every call.
 * A test can therefore change files in its folder between runs and see the effect in the next one.
 * Outputs are compared byte for byte, CRLF line ends included, together with the temp.log lines
 * the engine writes.
 */
#include "export/engine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/dbf.h"
#include "export/engine_test_support.h"
#include "export/odbc_widths.h"

namespace ardentix {
namespace {

using engine_testing::EngineTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using Status = ExportOutcome::Status;
using engine_testing::TestX12;

// The test file with `n` NM1*85 segments in front of the claims.
std::string TestX12WithBilling(int n) {
  std::string x12 = TestX12();
  // Every copy is inserted at the same offset, so the n segments stack just before the first
  // unit's HL loop, after BHT and the HL*1 level.
  const std::size_t at = x12.find("HL*2*");
  for (int i = 0; i < n; ++i) x12.insert(at, "NM1*85*2*BILLING~");
  return x12;
}

// ---- settings and options --------------------------------------------------

TEST_F(EngineTest, SeparatorFromSeparateDat) {
  // A fresh test folder has no SEPARATE.DAT, so the comma is used.
  EXPECT_EQ(ExportSeparator(dir_), ",");
  // The cases show that one trailing CRLF, LF or CR is stripped, and only one ("||\r\n\r\n" keeps
  // "||\r\n"). An empty file, or one holding only a line end, falls back to the comma, and a tab
  // is kept.
  const struct {
    const char* bytes;
    const char* separator;
  } cases[] = {
      {"", ","},    {"|", "|"},    {"|\r\n", "|"},           {"|\n", "|"},
      {"|\r", "|"}, {"\r\n", ","}, {"||\r\n\r\n", "||\r\n"}, {";\t", ";\t"},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file, so no earlier bytes carry over into the next case.
    Write("SEPARATE.DAT", c.bytes);
    EXPECT_EQ(ExportSeparator(dir_), c.separator) << "[" << c.bytes << "]";
  }
}

TEST_F(EngineTest, SwitchesStartFromThePartAndSettingsHaveBounds) {
  EXPECT_EQ(ExportSwitchesFromText(file_->list, ""), "BBBBAAAAAAAAAAAA");  // no NM1*85
  std::string one = TestX12WithBilling(1);
  Load(one);
  // One NM1*85 turns positions 1 to 4 back to A and makes 5 and 6 B.
  EXPECT_EQ(ExportSwitchesFromText(file_->list, ""), "AAAABBAAAAAAAAAA");
  Load(TestX12WithBilling(2));
  const std::string ini =
      "[X12PARSER]\r\nxml = dropemptyfields\r\nDEBUG=ON\r\ndbffieldcount=0\r\n"
      "maxfieldcount=7\r\nxmlencoding=UTF-8\r\n";
  // Two NM1*85 segments and this qv.ini text together give B at positions 1 to 4 and 11 to 12. The
  // whole 16-character string is pinned rather than any single position.
  EXPECT_EQ(ExportSwitchesFromText(file_->list, ini), "BBBBAAAAAABBAAAA");
  const ExportSettings s = ExportSettingsFromText(ini);
  EXPECT_EQ(s.dbf_field_count, 255u);  // 0 would leave a table without fields
  // Unlike dbffieldcount, a maxfieldcount of 7 is kept as written.
  EXPECT_EQ(s.max_field_count, 7u);
  EXPECT_EQ(s.xml_encoding, "UTF-8");
}

TEST(FilterTest, PrefixPositionAndComparisons) {
  // Plain filters are case-insensitive prefixes with surrounding blanks ignored. Blank values fail
  // even an empty filter. "#2:3:ABC" compares the 3 characters from 1-based position 2, so
  // "xAbCdef" gives "AbC" and passes, while a value shorter than the window fails. ">M" passes ABC
  // and not SMITH, and "<M" does the reverse.
  const struct {
    const char* value;
    const char* filter;
    bool passes;
  } cases[] = {
      {"1", "1", true},
      {"19", "1", true},
      {"22", "1", false},
      {"  abc ", "AB", true},
      {"", "", false},
      {"   ", "", false},
      {"xAbCdef", "#2:3:ABC", true},
      {"xAbCdef", "#1:3:ABC", false},
      {"abc", "#1:3:ABC", true},
      {"ab", "#1:3:ABC", false},
      {"ABC", ">M", true},
      {"SMITH", ">M", false},
      {"SMITH", "<M", true},
      {"ABC", "<M", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FilterPasses(c.value, c.filter), c.passes) << c.value << " " << c.filter;
  }
  EXPECT_FALSE(FilterPasses("SMITH", ">M", true));  // service lines: the plain rule only
  // With the third argument the filter is a plain prefix, so ">MAX" passes only because it begins
  // with ">M".
  EXPECT_TRUE(FilterPasses(">MAX", ">M", true));
  // Each line starts with a space, and the third argument supplies the count.
  EXPECT_THAT(FilterLogLines("CLAIMSTATUSCODE", "1", 2),
              ElementsAre(" Filter Field = CLAIMSTATUSCODE", " Filter Equal = 1",
                          " Filter Recorcd Count = 2"));
}

TEST_F(EngineTest, TheTraceStopsGrowingAtItsBound) {
  ExportTrace trace(dir_, false, 109, "837", run_.clock);
  const std::string line(1000, 'x');
  // This writes 1100 lines of 1000 characters, 1,100,000 in all, well past the bound.
  for (int i = 0; i < 1100; ++i) trace.Line(line);
  EXPECT_TRUE(trace.full());
  // The text may pass kMaxCharacters by at most one whole line and its two-character line end.
  EXPECT_LE(trace.text().size(), ExportTrace::kMaxCharacters + line.size() + 2);
  trace.Finish();
  // Finish still writes qvdebug.log with the fixed clock's end line after the trace has filled.
  EXPECT_TRUE(Read("qvdebug.log").ends_with("Ended   12/11/26  10:42:03\r\n\r\n"));
}

// ---- the engine with the test family --------------------------------------------

TEST_F(EngineTest, CommaSeparatedWithAndWithoutHeaderAndSeparateDat) {
  const std::string src = (dir_ / "in.x12").string();
  const FieldList fields = {"ID", "AMT", "HDR", "SOURCEFILE", ""};
  // Unit 2's ID "C,2 <x>" loses its comma to the CSV cleaner but keeps its markup. Its empty CLM02
  // gives an empty field, HDR passes "B&<1" unchanged, SOURCEFILE comes from ParseSpecValue, and
  // the empty name gives a trailing empty column.
  const std::string rows =
      "C1,100,B&<1," + src + ",\r\nC 2 <x>,,B&<1," + src + ",\r\nC3,7.5,B&<1," + src + ",\r\n";

  // The target is the destination folder plus destination_file "out" with the csv extension, and
  // no options means no header row.
  ExportOutcome out = Run(family_, Spec("CSV", ""), fields);
  ASSERT_EQ(out.status, Status::kWritten) << out.reason;
  EXPECT_EQ(out.target, (dir_ / "out.csv").string());
  EXPECT_EQ(out.rows, 3u);
  EXPECT_EQ(Read("out.csv"), rows);

  // HO puts the field names first, and the file then holds only this run's rows after them.
  out = Run(family_, Spec("CSV", "HO,OW"), fields);
  ASSERT_TRUE(out.written()) << out.reason;
  EXPECT_EQ(Read("out.csv"), "ID,AMT,HDR,SOURCEFILE,\r\n" + rows);

  // The header switch of the dialog does the same as HO.
  out = Run(family_, Spec("CSV", ""), {"ID"}, x12::DispatchMode::kExport, "HO");
  EXPECT_EQ(Read("out.csv"), "ID\r\nC1\r\nC 2 <x>\r\nC3\r\n");

  // The lower-case file name is found too, and its "|" separates the header and the rows alike.
  Write("separate.dat", "|\r\n");
  // Removing the log leaves only this run's lines for the comparison below.
  fs::remove(dir_ / "temp.log");
  out = Run(family_, Spec("CSV", "HO"), {"ID", "AMT"});
  ASSERT_TRUE(out.written()) << out.reason;
  EXPECT_EQ(Read("out.csv"), "ID|AMT\r\nC1|100\r\nC 2 <x>|\r\nC3|7.5\r\n");

  // The claim count of 3 comes from UnitCount, and DLG and BASE come from the request and the run
  // context the fixture sets.
  EXPECT_EQ(Read("temp.log"), " File Type = TST \r\n Claim Count = 3\r\n File Loaded " + src +
                                  "\r\n File Created " + (dir_ / "out.csv").string() +
                                  "\r\n Data Directory DLG\r\n Base Directory BASE\r\n");
}

// A part of many units exported on two threads gives the bytes, rows,
// temp.log lines and warnings of one thread, in every format that can be
// formatted apart; a traced export keeps to one thread.
TEST_F(EngineTest, ManyUnitsOnSeveralThreadsGiveTheOneThreadOutput) {
  // A single header, then 1000 units. Every 7th ID gains ",<&>" for the cleaners, and every 11th
  // amount is "0".
  std::string x12 =
      "ISA*00*          *00*          *ZZ*SUBMITTER      *ZZ*RECEIVER       *230101*1200*^*"
      "00501*000000001*0*P*:~GS*HC*S*R*20230101*1200*1*X*005010X222A1~ST*837*0001~"
      "BHT*0019*00*B&<1*20230101~HL*1**20*1~";
  for (int i = 1; i <= 1000; ++i) {
    const std::string n = std::to_string(i);
    x12 += "HL*" + std::to_string(i + 1) + "*1*22*0~CLM*C" + n + (i % 7 == 0 ? ",<&>" : "") + "*" +
           (i % 11 == 0 ? "0" : n + ".5") + "~";
  }
  x12 += "SE*2004*0001~GE*1*1~IEA*1*000000001~";
  Load(x12);
  // Only with slicing on can the row source be split across workers.
  family_.set_slices(true);
  const FieldList fields = {"ID", "AMT", "HDR", "SOURCEFILE"};
  struct Output {
    std::string bytes, log;
    std::size_t rows = 0;
    int sources = 0;
  };
  auto Export = [&](const char* type, const char* options, int workers) {
    // A table that exists is added to: every export begins afresh.
    for (const char* name : {"temp.log", "out.csv", "out.xml", "out.dbf", "out.jsonl"}) {
      fs::remove(dir_ / name);
    }
    run_.workers = workers;
    // Counting by difference isolates the sources made during this one export.
    const int before = family_.sources_made();
    const ExportOutcome out = Run(family_, Spec(type, options), fields);
    EXPECT_TRUE(out.written()) << out.reason;
    // Reading out.target means the test needs no extension for each format.
    return Output{ReadWholeFile(out.target).value_or("<missing>"), Read("temp.log"), out.rows,
                  family_.sources_made() - before};
  };
  for (const char* type : {"CSV", "XML", "DBF", "JSON"}) {
    SCOPED_TRACE(type);
    const Output one = Export(type, "HO,OW", 1);
    const Output two = Export(type, "HO,OW", 2);
    // One worker reads the whole part from a single source.
    EXPECT_EQ(one.sources, 1);
    // The whole part's source and a slice per run, until the first slices
    // are added and serve later runs.
    EXPECT_GT(two.sources, 2);
    // 1000 / 64 is 15 in integer division, so fewer than 15 sources may be made for 1000 units.
    EXPECT_LT(two.sources, 1000 / 64);
    EXPECT_EQ(two.rows, 1000u);
    // Bytes are compared whole for every format, so slicing must not change order or formatting.
    EXPECT_TRUE(one.bytes == two.bytes);
    EXPECT_EQ(one.log, two.log);
    // The multiples of 11 up to 1000 number 90, so the zero counts of all slices must be added
    // into one warning.
    EXPECT_NE(two.log.find(" 90 units have a zero amount\r\n"), std::string::npos) << two.log;
  }
  // The trace follows the rows: one thread.
  EXPECT_EQ(Export("CSV", "HO,OW,DEBUG=ON", 2).sources, 1);
}

TEST_F(EngineTest, XmlDropsEmptyFieldsAndDeclaresTheEncodingOfQvIni) {
  const FieldList fields = {"ID", "AMT", "HDR"};
  ExportOutcome out = Run(family_, Spec("XML", ""), fields);
  ASSERT_TRUE(out.written()) << out.reason;
  const std::string all = Read("out.xml");
  // The XML cleaner turns the comma, "<" and ">" of unit 2's ID into spaces and "B&<1" into "B
  // 1", and an empty AMT still gets its element by default.
  EXPECT_THAT(all, HasSubstr("<ID>C 2  x </ID>\r\n<AMT></AMT>\r\n<HDR>B  1</HDR>\r\n"));

  Write("qv.ini", "XML=DROPEMPTYFIELDS\r\nxmlencoding=UTF-8\r\n");
  out = Run(family_, Spec("XML", ""), fields);
  ASSERT_TRUE(out.written()) << out.reason;
  // Dropping empty fields removes unit 2's AMT only, and the declaration names the encoding read
  // from qv.ini.
  EXPECT_EQ(Read("out.xml"),
            "<?xml version=\"1.0\"  encoding=\"UTF-8\"?>\r\n<EXPORTDATA>\r\n"
            "<CLAIM>\r\n<ID>C1</ID>\r\n<AMT>100</AMT>\r\n<HDR>B  1</HDR>\r\n</CLAIM>\r\n"
            "<CLAIM>\r\n<ID>C 2  x </ID>\r\n<HDR>B  1</HDR>\r\n</CLAIM>\r\n"
            "<CLAIM>\r\n<ID>C3</ID>\r\n<AMT>7.5</AMT>\r\n<HDR>B  1</HDR>\r\n</CLAIM>\r\n"
            "</EXPORTDATA>");

  // A family that does not honour the switch keeps every element.
  family_.mutable_traits().honours_drop_empty = false;
  out = Run(family_, Spec("XML", ""), fields);
  EXPECT_THAT(Read("out.xml"), HasSubstr("<AMT></AMT>"));

  // A name that cannot be an element name is made one, and the log says so.
  fs::remove(dir_ / "temp.log");
  // "1 X" has no value here and comes out as the element _1_X.
  out = Run(family_, Spec("XML", ""), {"ID", "1 X"});
  ASSERT_TRUE(out.written()) << out.reason;
  EXPECT_THAT(Read("out.xml"), HasSubstr("<CLAIM>\r\n<ID>C1</ID>\r\n<_1_X></_1_X>\r\n"));
  EXPECT_THAT(Read("temp.log"), HasSubstr(" Note: Element name \"1 X\""));
}

TEST_F(EngineTest, DbaseTakesTheCatalogueUpToDbfFieldCountAndAppends) {
  Write("qv.ini", "dbffieldcount=3\r\n");
  // With dbffieldcount=3 the table takes the first three catalogue rows, named F_000001 onward.
  ExportOutcome out = Run(family_, Spec("DBF", ""), {"AMT"});  // the list is not used
  ASSERT_TRUE(out.written()) << out.reason;
  std::string why;
  auto table = ReadDbfTable(dir_ / "out.dbf", &why);
  ASSERT_TRUE(table) << why;
  EXPECT_EQ(table->fields,
            (std::vector<DbfField>{
                {"F_000001", 'C', 6, 0}, {"F_000002", 'C', 8, 0}, {"F_000003", 'C', 5, 0}}));
  ASSERT_EQ(table->records.size(), 3u);
  // "C,2 <x>" is cleaned to "C 2 <x>" and then cut to width 6. The empty AMT is padded to 8 blanks
  // and "B&<1" to 5.
  EXPECT_EQ(table->records[1], (std::vector<std::string>{"C 2 <x", "        ", "B&<1 "}));

  // A second export adds its records; a table of other fields gets none.
  ASSERT_TRUE(Run(family_, Spec("DBF", "OW"), {}).written());
  // Even with OW, 3 records are added to the 3 already there.
  EXPECT_EQ(ReadDbfTable(dir_ / "out.dbf")->records.size(), 6u);
  Write("qv.ini", "dbffieldcount=2\r\n");
  out = Run(family_, Spec("DBF", "OW"), {});
  // With two fields the existing table no longer matches. The run fails and adds no records.
  EXPECT_EQ(out.status, Status::kFailed);
  EXPECT_THAT(out.reason, HasSubstr("do not match"));
  EXPECT_EQ(ReadDbfTable(dir_ / "out.dbf")->records.size(), 6u);
}

TEST_F(EngineTest, MergeAppendsAndAnOutputIsNeverItsOwnSource) {
  x12::ParseSpec spec = Spec("CSV", "MF,HO");
  spec.destination_folder = (dir_ / "all.csv").string();
  ASSERT_TRUE(Run(family_, spec, {"ID"}).written());
  ASSERT_TRUE(Run(family_, spec, {"ID"}).written());
  // The header goes in only once: the second run appends its rows alone.
  EXPECT_EQ(Read("all.csv"), "ID\r\nC1\r\nC 2 <x>\r\nC3\r\nC1\r\nC 2 <x>\r\nC3\r\n");

  Write("in.x12", TestX12());
  // Pointing the destination at the source file must fail and leave the source bytes as they were.
  spec.destination_folder = spec.source_file;
  const ExportOutcome out = Run(family_, spec, {"ID"});
  EXPECT_EQ(out.status, Status::kFailed);
  EXPECT_EQ(Read("in.x12"), TestX12());
  EXPECT_TRUE(ui_->HasLine("message: Export Error: " + out.reason));
  EXPECT_THAT(Read("temp.log"), HasSubstr(" File Not Created " + spec.source_file + "\r\n"));
}

TEST_F(EngineTest, AFailedWriteIsAnErrorAndNeverCreated) {
  x12::ParseSpec spec = Spec("XML", "MF");
  spec.destination_folder = (dir_ / "no/such/folder/x.xml").string();
  // MF into a folder that does not exist fails at the write.
  const ExportOutcome out = Run(family_, spec, {"ID"});
  EXPECT_EQ(out.status, Status::kFailed);
  EXPECT_FALSE(out.reason.empty());
  const std::string log = Read("temp.log");
  EXPECT_THAT(log,
              HasSubstr(" File Not Created " + spec.destination_folder + "\r\n Cfile <ERROR> "));
  EXPECT_THAT(log, Not(HasSubstr("File Created")));

  // FL has no 837-style layout in a family without one: nothing is written.
  const ExportOutcome fl = Run(family_, Spec("CSV", "FL"), {"ID"});
  EXPECT_EQ(fl.status, Status::kFailed);
  EXPECT_THAT(fl.reason, HasSubstr("loop layout"));
  // The failed FL run leaves no out.csv behind.
  EXPECT_FALSE(Exists("out.csv"));
}

TEST_F(EngineTest, InteractiveRunsAskForTheFileAndBeforeOverwriting) {
  // An empty spec gives no unattended destination, so view mode asks for a file.
  const x12::ParseSpec none;
  ui_->ChooseFileResult(std::nullopt);
  ExportOutcome out = Run(family_, none, {"ID"}, x12::DispatchMode::kView);
  // Cancelling the chooser writes nothing, and the chooser showed the dialog folder DLG and
  // export.csv.
  EXPECT_EQ(out.status, Status::kNotWritten);
  ASSERT_EQ(ui_->file_choosers().size(), 1u);
  EXPECT_EQ(ui_->file_choosers()[0].title, "Export to File");
  EXPECT_EQ(ui_->file_choosers()[0].default_name, "export.csv");
  EXPECT_EQ(ui_->file_choosers()[0].folder, "DLG");

  const std::string target = (dir_ / "mine.csv").string();
  Write("mine.csv", "OLD");
  ui_->ChooseFileResult(target);
  ui_->AnswerYesNo(false);
  // Answering No to the overwrite question leaves the old bytes in place.
  out = Run(family_, none, {"ID"}, x12::DispatchMode::kView);
  EXPECT_EQ(out.status, Status::kNotWritten);
  EXPECT_EQ(Read("mine.csv"), "OLD");
  EXPECT_TRUE(
      ui_->HasLine("question: Overwite File?: " + target + " already exists. Overwrite it? -> No"));

  ui_->ChooseFileResult(target);
  ui_->AnswerYesNo(true);
  // Answering Yes replaces the file, and the dialog header switch "HO" adds the name row.
  out = Run(family_, none, {"ID"}, x12::DispatchMode::kView, "HO");
  ASSERT_TRUE(out.written()) << out.reason;
  EXPECT_EQ(Read("mine.csv"), "ID\r\nC1\r\nC 2 <x>\r\nC3\r\n");
  EXPECT_TRUE(ui_->HasLine("meter open: Exporting TST | Please Stand By.."));
  EXPECT_TRUE(ui_->ScriptDone());
}

TEST_F(EngineTest, DebugOptions) {
  Run(family_, Spec("CSV", ""), {"ID"});
  // Without DEBUG no trace file is made.
  EXPECT_FALSE(Exists("qvdebug.log"));

  Run(family_, Spec("CSV", "DEBUG=ON"), {"ID"});
  std::string trace = Read("qvdebug.log");
  // The "Claim :" line comes from TestFamily's Source::Next as it reads unit 1.
  EXPECT_TRUE(
      trace.starts_with(" - XFunction=       109\r\n - XType=TST\r\nClaim :          1\r\n"))
      << trace;
  EXPECT_TRUE(trace.ends_with("Ended   12/11/26  10:42:03\r\n\r\n")) << trace;

  // The qv.ini line switches the trace on with its title.
  Write("qv.ini", "DEBUG=ON\r\n");
  x12::ParseSpec odbc = Spec("ODBC", "");
  // The DSN does not exist, so the run fails, yet the trace switched on by qv.ini is still
  // written.
  odbc.destination_folder = odbc.destination_file = "ardentix_no_such_dsn:out";
  EXPECT_EQ(Run(family_, odbc, {"ID"}).status, Status::kFailed);
  trace = Read("qvdebug.log");
  EXPECT_TRUE(trace.starts_with("Qorvane Software Model Export Debug Log\r\n")) << trace;
  // The trace records the destination file "out" as the table name, with the fixed clock's time.
  EXPECT_THAT(trace, HasSubstr("\r\nTable    out  10:42:03\r\n"));
}

// ---- the listing pages -----------------------------------------------------

TEST_F(EngineTest, ListingPages) {
  const x12::ParseSpec none;
  const ExportPart part{file_->list, file_->index, "TST", x12::DispatchMode::kView, none, 1};
  // The short variant leaves out the LONG row.
  const FieldCatalogue catalogue = family_.Catalogue(part, CatalogueVariant::kShort);
  // NOPE has no catalogue row, so it is skipped in the page but still takes a number, which makes
  // AMT Field_3.
  const FieldList fields = {"ID", "NOPE", "AMT"};
  const std::string rule(80, '-');
  // Each column is its width plus one space: ID's width 6 cuts "Field_1" to "Field_ ", and AMT's
  // width 8 gives "Field_3  ".
  EXPECT_THAT(
      PrintListingLines(run_, family_, part, fields, catalogue, ListingPage::kFields),
      ElementsAre("Basic Field Location:", rule, "", "Field_ Field_3  ", "", "Field Descriptions",
                  rule, "", "Field_1       ID                              Identifier",
                  "Field_3       AMT                             Amount"));
  const auto listing =
      PrintListingLines(run_, family_, part, fields, catalogue, ListingPage::kListing);
  ASSERT_EQ(listing.size(), 3u);
  // The same widths hold here, and AMT's "$" type prints 100 as 100.00 and 7.5 as 7.50.
  EXPECT_EQ(listing[0], "C1     100.00   ");
  EXPECT_EQ(listing[2], "C3     7.50     ");
  // Each description is padded to 67 characters and each total right-aligned in 10. The Amount
  // total is 100 + 0 + 7.5 = 107.5, while the "H" ID column totals 0.
  EXPECT_THAT(PrintListingLines(run_, family_, part, fields, catalogue, ListingPage::kTotals),
              ElementsAre(std::string("Identifier") + std::string(57, ' ') + "         0",
                          std::string("Amount") + std::string(61, ' ') + "     107.5"));

  std::vector<std::string> printed;
  // The Totals page reaches the callback once, with its title and its two lines.
  PrintListing(run_, family_, part, fields, catalogue, ListingPage::kTotals,
               [&](std::string_view title, const std::vector<std::string>& lines) {
                 printed.push_back(std::string(title) + ":" + std::to_string(lines.size()));
               });
  EXPECT_THAT(printed, ElementsAre("Totals:2"));
}

TEST(OdbcWidthTableTest, KnownNamesTakeTheirWidthOthersAreCountedErrors) {
  const std::vector<CatalogueRow> rows =
      OdbcWidthTable({"SUBFNAME", "ZZZ", "DX5", "QQ", "SUBMITTERZIP"});
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (CatalogueRow{"SUBFNAME", "SUBFNAME", 35, "H", "C"}));
  // An unknown name gets width 14 and a "Field Error" description numbered by how many unknown
  // names came before it, so ZZZ is 1 and QQ is 2.
  EXPECT_EQ(rows[1], (CatalogueRow{"ZZZ", "Field Error          1", 14, "H", "C"}));
  EXPECT_EQ(rows[2].width, 20);
  EXPECT_EQ(rows[3].description, "Field Error          2");
  EXPECT_EQ(rows[4].width, 14);
  EXPECT_EQ(OdbcWidthOf("PAYERCLAIMCODE"), 10);
  EXPECT_EQ(OdbcWidthOf("PRIMARYSUBMI"), 3);
}

}  // namespace
}  // namespace ardentix
