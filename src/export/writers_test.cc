#include "export/writers.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "export/writer_test_support.h"
#include "export/xml_writer.h"

namespace ardentix {
namespace {

using testing::Columns;
using testing::Export;
using testing::GoldenPath;
using ::testing::HasSubstr;
using testing::ReadBytes;
using testing::Rows;
using testing::TempDir;
using testing::WriteBytes;

// xmllint must accept every XML file the writer makes.
void ExpectWellFormed(const std::string& path) {
  if (!testing::HaveProgram("xmllint")) {
    std::cerr << "xmllint not installed (libxml2-utils): well-formedness not checked\n";
    return;
  }
  testing::CommandResult r = testing::Run("xmllint --noout " + testing::ShellQuote(path));
  EXPECT_EQ(r.status, 0) << path << ":\n" << r.output;
}

TEST(ValueCleaners, BlankTheirCharactersAndKeepTheLength) {
  EXPECT_EQ(CsvClean("SMITH, JR,"), "SMITH  JR ");
  EXPECT_EQ(CsvClean("A|B&C"), "A|B&C");
  EXPECT_EQ(XmlClean("SMITH & JONES <X> \"Q\" *"), "SMITH   JONES  X   Q   ");
  EXPECT_EQ(XmlClean("A,B"), "A,B");
  std::string v = "a,&";
  CsvCleanInPlace(v);
  XmlCleanInPlace(v);
  EXPECT_EQ(v, "a  ");
}

// The cleaners look at eight bytes at a step: every length, every place of
// a cleaned character and its neighbours (bytes one off, high bytes) give
// what a byte-by-byte pass gives.
TEST(ValueCleaners, AgreeWithAByteByBytePass) {
  const std::string alphabet = std::string(",&<>\"*+-=?;'") + "\x80\xAC\xFF\x01 AZaz09";
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 4000; ++round) {
    std::string value(next() % 41, 'x');
    for (char& c : value) c = alphabet[next() % alphabet.size()];
    std::string csv = value, xml = value;
    for (char& c : csv)
      if (c == ',') c = ' ';
    for (char& c : xml)
      if (c == '&' || c == '<' || c == '>' || c == '"' || c == '*') c = ' ';
    ASSERT_EQ(CsvClean(value), csv) << value;
    ASSERT_EQ(XmlClean(value), xml) << value;
    // A value with room behind it (its last bytes are read as a word of
    // the string's own), the room holding bytes either cleaner would blank.
    for (const bool xml_cleaner : {false, true}) {
      std::string roomy = value + ",&<>\"*,&<>\"*";
      roomy.resize(value.size());
      if (xml_cleaner) {
        XmlCleanInPlace(roomy);
      } else {
        CsvCleanInPlace(roomy);
      }
      ASSERT_EQ(roomy, xml_cleaner ? xml : csv) << value;
      ASSERT_EQ(roomy.c_str()[roomy.size()], '\0');
    }
    // Told clean without a call only when it is: short, and the cleaner
    // changes nothing (the room's bytes past the value do not count).
    std::string roomy = value + ",&<>\"*,&<>\"*";
    roomy.resize(value.size());
    for (const std::string* v : {&value, &roomy}) {
      if (ShortAndClean(*v, CsvCleanMarks)) {
        ASSERT_TRUE(v->size() <= 8 && csv == value) << value;
      }
      if (ShortAndClean(*v, XmlCleanMarks)) {
        ASSERT_TRUE(v->size() <= 8 && xml == value) << value;
      }
    }
    if (value.size() <= 8) {
      ASSERT_EQ(ShortAndClean(value, CsvCleanMarks), csv == value) << value;
      ASSERT_EQ(ShortAndClean(roomy, XmlCleanMarks), xml == value) << value;
    }
  }
}

TEST(WriterFactory, OneWriterPerFormatCode) {
  for (const char* code : {"A", "B", "C", "D", "E", "a", "b", "e"})
    EXPECT_NE(MakeOutputWriter(code), nullptr) << code;
  EXPECT_EQ(MakeOutputWriter("F"), nullptr);
  EXPECT_EQ(MakeOutputWriter(""), nullptr);
}

// ---- byte-exact outputs --------------------------------------------------------

struct GoldenCase {
  std::string name;  // also the golden file
  std::string format;
  std::vector<WriterColumn> columns;
  Rows rows;
  std::vector<std::vector<ValueMark>> marks;
  WriterOptions options;
  std::size_t notices = 0;
};

WriterOptions With(void (*set)(WriterOptions&)) {
  WriterOptions o;
  set(o);
  return o;
}

const auto kColumns = Columns({{"SUBLNAME", 35}, {"SUBFNAME", 35}, {"CLAIMID", 20}});
const Rows kCsvRows = {{"SMITH, JR", "JOHN", "C1"}, {"DOE\tX\r\n", "JANE", ""}, {"", "", ""}};
const Rows kXmlRows = {{"SMITH & JONES", "", "C<1>"}, {"O\"NEIL*", "ANN", " "}};
constexpr ValueMark P = ValueMark::kPlain;
constexpr ValueMark D = ValueMark::kDetail;

std::vector<GoldenCase> GoldenCases() {
  return {
      {"header.csv", "A", kColumns, kCsvRows, {}, With([](WriterOptions& o) { o.header = true; })},
      {"no_header.csv", "A", kColumns, kCsvRows, {}, {}},
      // A separate.dat of several bytes: values lose that separator, not "|" or ",".
      {"separator.csv",
       "A",
       kColumns,
       {{"A||B", "x|y", "C,D"}, {"a|||b", "||", ""}},
       {},
       With([](WriterOptions& o) {
         o.header = true;
         o.separator = "||";
       })},
      {"837.xml", "B", kColumns, kXmlRows, {}, {}},
      {"837_drop_empty.xml", "B", kColumns, kXmlRows, {}, With([](WriterOptions& o) {
         o.drop_empty_fields = true;
       })},
      {"835.xml", "B", kColumns, kXmlRows, {}, With([](WriterOptions& o) {
         o.xml_layout = XmlRecordLayout::k835;
       })},
      {"277.xml", "B", kColumns, kXmlRows, {}, With([](WriterOptions& o) {
         o.xml_layout = XmlRecordLayout::k277;
       })},
      {"271.xml", "B", kColumns, kXmlRows, {{P, P, D}, {D, P, P}}, With([](WriterOptions& o) {
         o.xml_layout = XmlRecordLayout::k271;
       })},
      {"names.xml",
       "B",
       Columns({{"1ST", 1}, {"A B", 1}, {"", 1}, {"OK", 1}, {"X&Y", 1}}),
       {{"a", "b", "c", "d", "e"}},
       {},
       {},
       4},
      {"utf8.xml",
       "B",
       Columns({{"SUBLNAME", 35}}),
       {{"JOS\xC9"}, {"\x80 100"}},
       {},
       With([](WriterOptions& o) { o.xml_encoding = "UTF-8"; })},
  };
}

class Golden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(Golden, WritesTheDocumentedBytes) {
  const GoldenCase& c = GetParam();
  TempDir dir;
  const std::string out = dir / c.name;
  auto w = MakeOutputWriter(c.format);
  WriterStatus s = w->Open(out, c.columns, c.options);
  for (std::size_t i = 0; s && i < c.rows.size(); ++i)
    s = c.marks.empty() ? w->WriteRow(c.rows[i]) : w->WriteRow(c.rows[i], c.marks[i]);
  if (s) s = w->Close();
  ASSERT_TRUE(s) << s.reason;
  EXPECT_EQ(ReadBytes(out), ReadBytes(GoldenPath(c.name)));
  EXPECT_EQ(w->rows_written(), c.rows.size());
  EXPECT_EQ(w->notices().size(), c.notices) << ::testing::PrintToString(w->notices());
  EXPECT_EQ(dir.Names(), std::vector<std::string>{c.name}) << "scratch file left behind";
  if (c.format == "B") ExpectWellFormed(out);
}

INSTANTIATE_TEST_SUITE_P(Writers, Golden, ::testing::ValuesIn(GoldenCases()), [](const auto& info) {
  std::string n = info.param.name;
  for (char& ch : n)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

// ---- comma-separated -----------------------------------------------------------

TEST(CsvWriter, AColumnLimitCutsEveryLineAndEndsItWithOneSeparator) {
  TempDir dir;
  WriterOptions o;
  o.header = true;
  o.column_limit = 2;
  ASSERT_TRUE(Export(*MakeOutputWriter("A"), dir / "x.csv", kColumns, {{"1", "2", "3"}}, o));
  EXPECT_EQ(ReadBytes(dir / "x.csv"), "SUBLNAME,SUBFNAME,\r\n1,2,\r\n");
}

// Every control byte and the separator become a blank wherever they stand
// in a value (long values are copied eight bytes at a step), for separators
// of one byte of every kind.
TEST(CsvWriter, ValuesAreBlankedWhereverTheSeparatorOrAControlByteStands) {
  for (const std::string separator : {",", "|", "\t", "A", "\x80"}) {
    std::vector<std::vector<std::string>> rows;
    std::string expected;
    // Short values (their last bytes read as a word of the string's room)
    // and a long one (its last bytes one at a time).
    for (const char odd : {separator[0], '\x01', '\x1f', '\r', ' ', '\x7f', '\xff'}) {
      for (std::size_t at = 0; at < 19 + 7 + 13; ++at) {
        const std::size_t length = at < 19 ? 19 : at < 26 ? 7 : 13;
        std::string value = std::string("abcdefghijklmnopqrs").substr(0, length);
        value[at < 19 ? at : at < 26 ? at - 19 : at - 26] = odd;
        rows.push_back({value, "x"});
        // The slow reference: byte by byte.
        std::string blanked = value;
        for (char& c : blanked) {
          if (static_cast<unsigned char>(c) < 32 || c == separator[0]) c = ' ';
        }
        expected += blanked + separator + "x\r\n";
      }
    }
    TempDir dir;
    WriterOptions o;
    o.separator = separator;
    ASSERT_TRUE(
        Export(*MakeOutputWriter("A"), dir / "x.csv", Columns({{"A", 1}, {"B", 1}}), rows, o));
    EXPECT_EQ(ReadBytes(dir / "x.csv"), expected) << "separator " << int(separator[0]);
  }
}

TEST(CsvWriter, EmptyOutputAndEmptyNames) {
  TempDir dir;
  ASSERT_TRUE(Export(*MakeOutputWriter("A"), dir / "empty.csv", kColumns, {}, {}));
  EXPECT_EQ(ReadBytes(dir / "empty.csv"), "");
  WriterOptions o;
  o.header = true;
  ASSERT_TRUE(Export(*MakeOutputWriter("A"), dir / "one.csv", Columns({{"", 1}}), {{""}}, o));
  EXPECT_EQ(ReadBytes(dir / "one.csv"), "\r\n\r\n");
}

TEST(CsvWriter, AppendingKeepsTheFileAndWritesTheHeaderOnlyOnce) {
  TempDir dir;
  WriterOptions o;
  o.header = true;
  o.append = true;
  const std::string out = dir / "merged.csv";
  ASSERT_TRUE(Export(*MakeOutputWriter("A"), out, Columns({{"N", 1}}), {{"1"}}, o));
  ASSERT_TRUE(Export(*MakeOutputWriter("A"), out, Columns({{"N", 1}}), {{"2"}}, o));
  EXPECT_EQ(ReadBytes(out), "N\r\n1\r\n2\r\n");
}

// Rows with stretches of empty columns (what wide 835 maps hand over) give
// the bytes of the same rows written value by value, in every format and
// with every layout option that touches where the separators go.
TEST(Writers, EmptyStretchesWriteTheBytesOfTheirEmptyValues) {
  struct Case {
    const char* name;
    std::vector<std::string> row;  // values of the stretches are empty
    std::vector<EmptyColumns> empty;
    WriterOptions options;
    const char* csv;  // the comma-separated line expected
  };
  const auto with = [](const char* separator, std::size_t limit) {
    WriterOptions o;
    o.separator = separator;
    o.column_limit = limit;
    return o;
  };
  const std::vector<Case> cases = {
      {"leading", {"", "", "C", "D,E", "", ""}, {{0, 2}}, {}, ",,C,D E,,\r\n"},
      {"inner and trailing", {"A", "", "", "D", "", ""}, {{1, 3}, {4, 6}}, {}, "A,,,D,,\r\n"},
      {"adjacent", {"A", "", "", "", "", "F"}, {{1, 3}, {3, 5}}, {}, "A,,,,,F\r\n"},
      {"whole row", {"", "", "", "", "", ""}, {{0, 6}}, {}, ",,,,,\r\n"},
      {"past the row", {"A", "B", "", "", "", ""}, {{2, 9}}, {}, "A,B,,,,\r\n"},
      // The separator inside a value next to a stretch is still blanked.
      {"pipe",
       {"A|B", "", "", "\x01Z|", "", ""},
       {{1, 3}, {4, 6}},
       with("|", 0),
       "A B||| Z ||\r\n"},
      {"several bytes",
       {"", "", "x::y", "", "", "Q"},
       {{0, 2}, {3, 5}},
       with("::", 0),
       "::::x  y::::::Q\r\n"},
      // A column limit cutting through a stretch.
      {"cut", {"A", "", "", "", "", "F"}, {{1, 5}}, with(",", 3), "A,,,\r\n"},
  };
  const auto columns = Columns({{"C1", 5}, {"C2", 5}, {"C3", 5}, {"C4", 5}, {"C5", 5}, {"C6", 5}});
  // The XML layouts differ in how an empty element is written.
  struct Writer {
    const char* code;
    XmlRecordLayout layout = XmlRecordLayout::k837;
    bool drop_empty = false;
  };
  const std::vector<Writer> writers = {{"A"},
                                       {"B"},
                                       {"B", XmlRecordLayout::k835},
                                       {"B", XmlRecordLayout::k277},
                                       {"B", XmlRecordLayout::k271},
                                       {"B", XmlRecordLayout::k837, true},
                                       {"C"},
                                       {"E"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const Writer& writer : writers) {
      const char* code = writer.code;
      SCOPED_TRACE(std::string(code) + " layout " +
                   std::to_string(static_cast<int>(writer.layout)) +
                   (writer.drop_empty ? " dropping empty fields" : ""));
      WriterOptions options = c.options;
      options.xml_layout = writer.layout;
      options.drop_empty_fields = writer.drop_empty;
      TempDir dir;
      const std::string plain = dir / "plain.out", skipping = dir / "skipping.out";
      ASSERT_TRUE(Export(*MakeOutputWriter(code), plain, columns, {c.row}, options));
      std::unique_ptr<OutputWriter> w = MakeOutputWriter(code);
      WriterStatus s = w->Open(skipping, columns, options);
      if (s) s = w->WriteRow(c.row, {}, c.empty);
      if (s) s = w->Close();
      ASSERT_TRUE(s) << s.reason;
      EXPECT_EQ(ReadBytes(skipping), ReadBytes(plain));
      if (std::string_view(code) == "A") {
        EXPECT_EQ(ReadBytes(skipping), c.csv);
      }
    }
  }
}

// Rows formatted apart in memory and added in order give the bytes of the
// same rows written by the output's writer, in every format that can, with
// the options that change a row's bytes; for a joined comma-separated part
// the blanks and the first line the joiner leaves out may lie in rows of
// several runs. ODBC cannot and says so.
TEST(Writers, RowsFormattedApartAddUpToTheRowsWritten) {
  struct Case {
    const char* name;
    const char* code;
    WriterOptions options;
    bool joined = false;  // the target holds a part already
  };
  const auto with = [](void (*set)(WriterOptions&)) {
    WriterOptions o;
    set(o);
    return o;
  };
  const std::vector<Case> cases = {
      {"csv", "A", with([](WriterOptions& o) { o.header = true; })},
      {"csv pipe and limit", "A", with([](WriterOptions& o) {
         o.separator = "||";
         o.column_limit = 2;
       })},
      {"csv joined part", "A", with([](WriterOptions& o) {
         o.joined_part = true;
         o.drop_first_line = true;
       }),
       true},
      {"xml", "B", with([](WriterOptions& o) { o.drop_empty_fields = true; })},
      {"xml 835 layout", "B", with([](WriterOptions& o) { o.xml_layout = XmlRecordLayout::k835; })},
      {"dbf", "C", with([](WriterOptions& o) { o.date_year = 2026; })},
      {"json", "E", with([](WriterOptions&) {})},
  };
  const auto columns = Columns({{"A", 4}, {"B", 6}, {"C", 3}});
  // Blank rows first (a joined part leaves them and its first line out).
  const std::vector<std::vector<std::string>> rows = {
      {"", "", ""},
      {"  ", "", ""},
      {"x,y", "<b>", "\x01"},
      {"", "", ""},
      {"1", "2", "3"},
      {"long value", "", "c"},
      {"z", "\"q\"", ""},
      // A run this large goes to the file from where it stands, after the
      // rows buffered before it.
      {std::string(70000, 'v'), "", ""}};
  // The runs of rows formatted apart: rows [0, 2), [2, 3), [3, 3), [3, 8).
  const std::vector<std::size_t> cuts = {0, 2, 3, 3, rows.size()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string whole = dir / "whole.out", apart = dir / "apart.out";
    if (c.joined) {
      WriteBytes(whole, "H\r\nfirst part\r\n");
      WriteBytes(apart, "H\r\nfirst part\r\n");
    }
    ASSERT_TRUE(Export(*MakeOutputWriter(c.code), whole, columns, rows, c.options));
    std::unique_ptr<OutputWriter> w = MakeOutputWriter(c.code);
    ASSERT_TRUE(w->FormatsApart());
    WriterStatus s = w->Open(apart, columns, c.options);
    for (std::size_t k = 0; s && k + 1 < cuts.size(); ++k) {
      std::unique_ptr<OutputWriter> memory = MakeOutputWriter(c.code);
      s = memory->OpenInMemory(columns, c.options);
      for (std::size_t r = cuts[k]; s && r < cuts[k + 1]; ++r) s = memory->WriteRow(rows[r]);
      if (s) s = w->AddRows(memory->RowsInMemory(), memory->rows_written());
    }
    if (s) s = w->Close();
    ASSERT_TRUE(s) << s.reason;
    EXPECT_EQ(w->rows_written(), rows.size());
    EXPECT_EQ(ReadBytes(apart), ReadBytes(whole));
    EXPECT_EQ(dir.Names().size(), 2u);  // no scratch file left
  }
  // A table's writer refuses records of another length.
  TempDir dir;
  std::unique_ptr<OutputWriter> table = MakeOutputWriter("C");
  ASSERT_TRUE(table->Open(dir / "t.dbf", columns, {}));
  EXPECT_FALSE(table->AddRows("short", 1));
  std::unique_ptr<OutputWriter> odbc = MakeOutputWriter("D");
  EXPECT_FALSE(odbc->FormatsApart());
  EXPECT_FALSE(odbc->OpenInMemory(columns, {}));
}

// ---- JSON Lines ------------------------------------------------------------------

TEST(JsonWriter, OneObjectPerRowKeysInColumnOrderValuesEscaped) {
  TempDir dir;
  WriterOptions o;
  o.header = true;  // JSON objects name their keys: no header line
  const std::string out = dir / "x.jsonl";
  ASSERT_TRUE(Export(*MakeOutputWriter("E"), out, Columns({{"B", 1}, {"A\"Q", 1}, {"", 1}}),
                     {{"SMITH, JR", "say \"hi\"\\", "\t\x01\x7f\xc9"}, {"", "", ""}}, o));
  EXPECT_EQ(ReadBytes(out),
            "{\"B\":\"SMITH, JR\",\"A\\\"Q\":\"say \\\"hi\\\"\\\\\","
            "\"\":\"\\u0009\\u0001\\u007f\\u00c9\"}\r\n"
            "{\"B\":\"\",\"A\\\"Q\":\"\",\"\":\"\"}\r\n");
}

// Every byte value, in a key and in a value, must come out as a line that
// python3's json module and jq read back to the Latin-1 text it stood for.
TEST(JsonWriter, EveryByteReadsBackThroughPythonAndJq) {
  TempDir dir;
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string out = dir / "bytes.jsonl";
  ASSERT_TRUE(Export(*MakeOutputWriter("E"), out, std::vector<WriterColumn>{{all, 1}, {"N", 1}},
                     {{all, "2"}}, {}));
  WriteBytes(dir / "want.txt", all);
  const std::string check =
      "import json,sys\n"
      "want=open(sys.argv[2],'rb').read().decode('latin-1')\n"
      "lines=open(sys.argv[1],'rb').read().split(b'\\r\\n')\n"
      "assert lines[-1]==b'' and len(lines)==2\n"
      "o=json.loads(lines[0])\n"
      "assert list(o)==[want,'N'] and o[want]==want and o['N']=='2'\n";
  WriteBytes(dir / "check.py", check);
  const testing::CommandResult py =
      testing::Run("python3 " + testing::ShellQuote(dir / "check.py") + " " +
                   testing::ShellQuote(out) + " " + testing::ShellQuote(dir / "want.txt"));
  EXPECT_EQ(py.status, 0) << py.output;
  if (!testing::HaveProgram("jq")) {
    std::cerr << "jq not installed: JSON Lines not checked with jq\n";
    return;
  }
  const testing::CommandResult jq = testing::Run("jq -e -r '.N' " + testing::ShellQuote(out));
  EXPECT_EQ(jq.status, 0) << jq.output;
  EXPECT_EQ(jq.output, "2\n");
}

TEST(JsonWriter, AppendingAddsLinesAndAJoinedPartNeedsItsOutput) {
  TempDir dir;
  WriterOptions o;
  o.append = true;
  const std::string out = dir / "merged.jsonl";
  ASSERT_TRUE(Export(*MakeOutputWriter("E"), out, Columns({{"N", 1}}), {{"1"}}, o));
  ASSERT_TRUE(Export(*MakeOutputWriter("E"), out, Columns({{"N", 1}}), {{"2"}}, o));
  EXPECT_EQ(ReadBytes(out), "{\"N\":\"1\"}\r\n{\"N\":\"2\"}\r\n");
  WriterOptions joined;
  joined.joined_part = true;
  ASSERT_TRUE(Export(*MakeOutputWriter("E"), out, Columns({{"N", 1}}), {{"3"}}, joined));
  EXPECT_EQ(ReadBytes(out), "{\"N\":\"1\"}\r\n{\"N\":\"2\"}\r\n{\"N\":\"3\"}\r\n");
  const WriterStatus s =
      Export(*MakeOutputWriter("E"), dir / "none.jsonl", Columns({{"N", 1}}), {{"1"}}, joined);
  EXPECT_FALSE(s);
  EXPECT_THAT(s.reason, HasSubstr("does not exist"));
}

// ---- XML -------------------------------------------------------------------------

struct EncodingCase {
  std::string setting;
  std::string declared;
  std::string content;  // what "\xC9\x80\xA4" becomes
  bool notice;
};

TEST(XmlWriter, WritesEveryCharacterInTheDeclaredEncoding) {
  // É (0xC9), € (0x80 in windows-1252), ¤ (0xA4).
  const std::vector<EncodingCase> cases = {
      {"ISO-8859-1", "ISO-8859-1", "\xC9&#8364;\xA4", false},
      {"UTF-8", "UTF-8", "\xC3\x89\xE2\x82\xAC\xC2\xA4", false},
      {"utf8", "utf8", "\xC3\x89\xE2\x82\xAC\xC2\xA4", false},
      {"US-ASCII", "US-ASCII", "&#201;&#8364;&#164;", false},
      {"windows-1252", "windows-1252", "\xC9\x80\xA4", false},
      {"ISO-8859-15", "ISO-8859-15", "\xC9\xA4&#164;", false},  // through iconv
      {"UTF-16", "ISO-8859-1", "\xC9&#8364;\xA4", true},        // not ASCII-compatible
      {"NO-SUCH-CODESET", "ISO-8859-1", "\xC9&#8364;\xA4", true},
      {"UTF-8\"?><x", "ISO-8859-1", "\xC9&#8364;\xA4", true},  // not a name
      {"UTF 8", "ISO-8859-1", "\xC9&#8364;\xA4", true},
  };
  const bool lint = testing::HaveProgram("xmllint");
  for (const EncodingCase& c : cases) {
    TempDir dir;
    const std::string out = dir / "e.xml";
    WriterOptions o;
    o.xml_encoding = c.setting;
    auto w = MakeOutputWriter("B");
    WriterStatus s = Export(*w, out, Columns({{"V", 9}}), {{"\xC9\x80\xA4"}}, o);
    ASSERT_TRUE(s) << c.setting << ": " << s.reason;
    EXPECT_EQ(ReadBytes(out), "<?xml version=\"1.0\"  encoding=\"" + c.declared +
                                  "\"?>\r\n<EXPORTDATA>\r\n<CLAIM>\r\n<V>" + c.content +
                                  "</V>\r\n</CLAIM>\r\n</EXPORTDATA>")
        << c.setting;
    EXPECT_EQ(w->notices().size(), c.notice ? 1u : 0u) << c.setting;
    if (lint) {
      // An independent parser reads the same three characters back.
      testing::CommandResult r =
          testing::Run("xmllint --xpath 'string(//V)' " + testing::ShellQuote(out));
      EXPECT_EQ(r.status, 0) << c.setting << ": " << r.output;
      EXPECT_EQ(r.output, "\xC3\x89\xE2\x82\xAC\xC2\xA4\n") << c.setting;
    }
  }
}

TEST(XmlWriter, ControlBytesAndMarkupInValuesCannotBreakTheFile) {
  TempDir dir;
  const std::string out = dir / "c.xml";
  ASSERT_TRUE(Export(*MakeOutputWriter("B"), out, Columns({{"V", 9}}),
                     {{std::string("A\x01\x1F\tB\0C]]>&amp;", 15)}}, {}));
  EXPECT_THAT(ReadBytes(out), HasSubstr("<V>A   B C]]  amp;</V>"));
  ExpectWellFormed(out);
}

// Values written a word at a time give what a byte at a time gives: each
// odd byte at every place of a short value (its last bytes read as a word
// of the string's room) and of a long one.
TEST(XmlWriter, EveryByteOfAValueIsWrittenAsTheEncodingSays) {
  struct Odd {
    char byte;
    const char* written;  // in the default ISO-8859-1
  };
  const Odd odds[] = {{'&', " "},       {'<', " "},    {'"', " "},       {'*', " "},
                      {'\x01', " "},    {'\x1f', " "}, {'\x7f', "\x7f"}, {'\x80', "&#8364;"},
                      {'\xc9', "\xc9"}, {' ', " "},    {'~', "~"}};
  std::vector<std::vector<std::string>> rows;
  std::string expected;
  for (const Odd& odd : odds) {
    for (const std::size_t length : {7u, 13u, 19u}) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string value = std::string("abcdefghijklmnopqrs").substr(0, length);
        value[at] = odd.byte;
        rows.push_back({value});
        expected += "<CLAIM>\r\n<V>" + value.substr(0, at) + odd.written + value.substr(at + 1) +
                    "</V>\r\n</CLAIM>\r\n";
      }
    }
  }
  TempDir dir;
  const std::string out = dir / "w.xml";
  ASSERT_TRUE(Export(*MakeOutputWriter("B"), out, Columns({{"V", 9}}), rows, {}));
  EXPECT_EQ(ReadBytes(out), "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<EXPORTDATA>\r\n" +
                                expected + "</EXPORTDATA>");
}

TEST(XmlWriter, AppendingAddsRecordsInsideTheRoot) {
  TempDir dir;
  const std::string out = dir / "merged.xml";
  WriterOptions o;
  o.append = true;
  ASSERT_TRUE(Export(*MakeOutputWriter("B"), out, kColumns, {kXmlRows[0]}, o));
  ASSERT_TRUE(Export(*MakeOutputWriter("B"), out, kColumns, {kXmlRows[1]}, o));
  EXPECT_EQ(ReadBytes(out), ReadBytes(GoldenPath("837.xml")));

  // A file that is not one of our exports is left alone.
  const std::string other = dir / "other.xml";
  WriteBytes(other, "<?xml version=\"1.0\"?><notes/>");
  WriterStatus s = Export(*MakeOutputWriter("B"), other, kColumns, {kXmlRows[0]}, o);
  EXPECT_FALSE(s);
  EXPECT_EQ(ReadBytes(other), "<?xml version=\"1.0\"?><notes/>");
  // Nor is an export declared in another encoding.
  o.xml_encoding = "UTF-8";
  s = Export(*MakeOutputWriter("B"), out, kColumns, {kXmlRows[0]}, o);
  EXPECT_FALSE(s);
  EXPECT_THAT(s.reason, HasSubstr("UTF-8"));
  EXPECT_EQ(ReadBytes(out), ReadBytes(GoldenPath("837.xml")));
}

// ---- failures ---------------------------------------------------------------------

TEST(WriterFailures, AnUnfinishedExportLeavesTheOldFileAsItWas) {
  for (const char* format : {"A", "B", "E"}) {
    TempDir dir;
    const std::string out = dir / "old.out";
    WriteBytes(out, "OLD CONTENT");
    chmod(out.c_str(), 0640);
    {
      auto w = MakeOutputWriter(format);
      ASSERT_TRUE(w->Open(out, kColumns, {}));
      ASSERT_TRUE(w->WriteRow(kXmlRows[0]));
      EXPECT_EQ(ReadBytes(out), "OLD CONTENT") << format;
    }  // destroyed without Close
    EXPECT_EQ(ReadBytes(out), "OLD CONTENT") << format;
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"old.out"}) << format;

    ASSERT_TRUE(Export(*MakeOutputWriter(format), out, kColumns, {kXmlRows[0]}, {}));
    EXPECT_NE(ReadBytes(out), "OLD CONTENT") << format;
    struct stat st {};
    ASSERT_EQ(stat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << format << ": the old file's mode is kept";
  }
}

TEST(WriterFailures, OpenWriteAndCloseFailuresComeBackWithTheirReason) {
  TempDir dir;
  for (const char* format : {"A", "B", "C", "E"}) {
    auto w = MakeOutputWriter(format);
    const std::string missing = dir / "no/such/folder/x.out";
    WriterStatus s = w->Open(missing, kColumns, {});
    ASSERT_FALSE(s) << format;
    EXPECT_THAT(s.reason, HasSubstr("no/such/folder")) << format;
    EXPECT_THAT(s.reason, HasSubstr("No such file or directory")) << format;
    EXPECT_EQ(w->failures(), 1u);
    // A failed writer stays failed.
    EXPECT_EQ(w->WriteRow(kXmlRows[0]).reason, s.reason) << format;
    EXPECT_EQ(w->Close().reason, s.reason) << format;
  }
  if (std::filesystem::exists("/dev/full")) {
    for (const char* format : {"A", "B", "E"}) {
      auto w = MakeOutputWriter(format);
      WriterStatus s = Export(*w, "/dev/full", kColumns, {kXmlRows[0]}, {});
      ASSERT_FALSE(s) << format;
      EXPECT_THAT(s.reason, HasSubstr("No space left on device")) << format;
    }
  }
  auto w = MakeOutputWriter("A");
  ASSERT_TRUE(w->Open(dir / "x.csv", kColumns, {}));
  WriterStatus s = w->WriteRow(std::vector<std::string>{"only one"});
  EXPECT_FALSE(s);
  EXPECT_THAT(s.reason, HasSubstr("1 values for 3 columns"));
}

}  // namespace
}  // namespace ardentix
