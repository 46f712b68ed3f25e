// Output writers of the mapped exports: comma-separated text (format "A"),
// XML ("B"), dBASE III tables ("C"), ODBC tables ("D") and JSON Lines ("E").
//
// A writer is opened on a target with the export's columns, receives the
// rows in order and is closed:
//
//   auto w = MakeOutputWriter("A");
//   WriterStatus s = w->Open("/out/claims.csv", columns, options);
//   for (...) if (s) s = w->WriteRow(values);
//   if (s) s = w->Close();  // a failure carries its reason in s.reason
//
// Writers know nothing of transaction families beyond the byte layout of XML
// records (`XmlRecordLayout`). They guarantee the well-formedness of their
// own format whatever the caller passes: the comma-separated writer blanks
// the actual separator and bytes below 32 inside values and names; the XML
// writer applies `XmlClean`, blanks bytes below 32, writes every character in
// the declared encoding and makes element names valid. The value chain of
// the engine applies the documented cleaners (`CsvClean`, `XmlClean`) itself.
//
// Every open, write and close is checked. Once a writer has failed it stays
// failed: later calls do nothing and return the same failure. A comma-
// separated or XML output that replaces an existing file is written beside it
// and renamed over it by Close, so a failed export leaves the old file as it
// was; appending (MF) and dBASE appends restore the old length on failure.
// A writer destroyed without Close discards what it wrote.
#ifndef ARDENTIX_EXPORT_WRITERS_H_
#define ARDENTIX_EXPORT_WRITERS_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_words.h"
#include "export/catalogue.h"

namespace ardentix {
class WriterFile;  // export/writer_file.h
}

namespace ardentix {

// ---- value cleaners ----------------------------------------------------------

// Every "," becomes a blank. The length never changes.
std::string CsvClean(std::string_view value);
void CsvCleanInPlace(std::string& value);
// Every "&", "<", ">", double quote and "*" becomes a blank. The length never
// changes.
std::string XmlClean(std::string_view value);
void XmlCleanInPlace(std::string& value);

// The bytes of an eight-byte word that each cleaner blanks (byte_words
// marks).
inline std::uint64_t CsvCleanMarks(std::uint64_t word) { return byte_words::Equal(word, ','); }
inline std::uint64_t XmlCleanMarks(std::uint64_t word) {
  using byte_words::Equal;
  return Equal(word, '&') | Equal(word, '<') | Equal(word, '>') | Equal(word, '"') |
         Equal(word, '*');
}
// True when `value` has at most eight bytes and the cleaner with `marks`
// would change none of them: most values of a row, told from one word
// without a call. False says nothing (the cleaner is to be applied).
template <typename Marks>
inline bool ShortAndClean(const std::string& value, Marks marks) {
  const std::size_t size = value.size();
  if (size == 8) return marks(byte_words::Load(value.data())) == 0;
  std::uint64_t word = 0;
  return size < 8 && byte_words::LoadInRoom(value, 0, word) &&
         (marks(word) & byte_words::FirstBytes(size)) == 0;
}

// ---- columns, options, status --------------------------------------------------

struct WriterColumn {
  std::string name;  // CSV header text, XML element name, ODBC column name
  int width = 0;     // dBASE field length, ODBC column length (unused by CSV, XML)
  friend bool operator==(const WriterColumn&, const WriterColumn&) = default;
};

// Columns from catalogue rows (name and width), in order.
std::vector<WriterColumn> ColumnsFromRows(std::span<const CatalogueRow> rows);
// Every row of a catalogue, as the dBASE writer's column set.
std::vector<WriterColumn> ColumnsFromCatalogue(const FieldCatalogue& catalogue);

// The byte layout of one XML record element, by transaction family.
enum class XmlRecordLayout {
  k837,  // <N>value</N> CR LF
  k835,  // <N>value CR LF </N> CR LF, also when the value is empty
  k277,  // as 835, but an empty value gives <N></N> CR LF
  k271,  // as 277; a value marked kDetail is written as in 837
};

// Per-value marks a row may carry; only the 271 XML layout reads them.
enum class ValueMark : std::uint8_t { kPlain = 0, kDetail = 1 };

// A stretch of columns [begin, end) of a row whose values are all empty. A
// row source that knows this (the columns of service lines a claim does not
// have) says so, and a writer may then write the stretch without looking at
// each value; a writer that ignores it writes the same bytes, as the values
// are empty all the same.
struct EmptyColumns {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  friend bool operator==(const EmptyColumns&, const EmptyColumns&) = default;
};

// Adds `column` to `stretches` (built in increasing column order): the last
// stretch grows when the column follows it, else a stretch of its own begins.
inline void AddEmptyColumn(std::vector<EmptyColumns>& stretches, std::uint32_t column) {
  if (!stretches.empty() && stretches.back().end == column) {
    stretches.back().end = column + 1;
  } else {
    stretches.push_back({column, column + 1});
  }
}

// Calls `filled(begin, end)` for each stretch of the columns [0, count) that
// lies outside `empty` (stretches in increasing order, not overlapping), in
// order: the columns whose values have to be looked at.
template <typename Filled>
void ForEachFilledStretch(std::size_t count, std::span<const EmptyColumns> empty, Filled filled) {
  std::size_t at = 0;
  for (const EmptyColumns& e : empty) {
    if (e.begin >= count) break;
    if (e.begin > at) filled(at, static_cast<std::size_t>(e.begin));
    if (e.end > at) at = e.end;
  }
  if (at < count) filled(at, count);
}

struct WriterOptions {
  // Comma-separated: the header line (HO) and the separator (separate.dat's
  // content; empty means ",").
  bool header = false;
  std::string separator = ",";
  // At most this many columns (0: no limit). Comma-separated lines (the
  // header too) longer than the limit hold the first `column_limit` values
  // followed by one separator; dBASE and ODBC writers use the first
  // `column_limit` columns (ODBC: after SQLRECID); XML ignores it.
  std::size_t column_limit = 0;
  // Comma-separated and XML: keep the existing file and add to it (MF). A
  // comma-separated file that is not empty gets no second header line; an
  // XML file must end with "</EXPORTDATA>" and declare the same encoding.
  bool append = false;
  // The output is the next part of a joined output that exists already (the
  // output session joins the parts of one run into one file,
  // export/output_session.h): the
  // writer adds to the end of the target exactly what joining this part's
  // own output file would add, and nothing else. Comma-separated: the part's
  // bytes from its first byte that is not a blank, tab or line break (with
  // `drop_first_line`, from the first such byte after its first line);
  // XML: the records only, without declaration and root; dBASE: the records,
  // appended as to any existing table. A target that does not exist fails.
  bool joined_part = false;
  bool drop_first_line = false;
  // XML: the root element stays open at Close (the output session closes it
  // once every part is in).
  bool leave_root_open = false;
  // dBASE: a new table even where the target exists (the session's scratch
  // file).
  bool fresh_table = false;

  // XML.
  XmlRecordLayout xml_layout = XmlRecordLayout::k837;
  // Leave out elements whose value is blank once cleaned (837 with
  // "XML=DROPEMPTYFIELDS"; the writer applies it to any layout it is given).
  bool drop_empty_fields = false;
  std::string xml_encoding = "ISO-8859-1";  // the xmlencoding= setting

  // dBASE: an output file name beginning with a digit gets the prefix "a_"
  // (the 835, 277 and 271 rule); see DbfOutputPath.
  bool prefix_digit_names = false;
  // dBASE: the date written as "last updated" (year 0: today).
  int date_year = 0, date_month = 0, date_day = 0;

  // Set by OpenInMemory: the rows only, kept in memory.
  bool rows_in_memory = false;
};

struct WriterStatus {
  bool ok = true;
  std::string reason;  // why it failed; empty when ok

  static WriterStatus Ok() { return {}; }
  static WriterStatus Fail(std::string why) { return {false, std::move(why)}; }
  explicit operator bool() const { return ok; }
};

// ---- the writer interface --------------------------------------------------------

class OutputWriter {
 public:
  virtual ~OutputWriter() = default;

  // Creates or opens the target: a file path for "A", "B" and "C", "DSN:TABLE"
  // for "D". Nothing is written to an existing target before Open succeeds.
  // A writer opens once.
  WriterStatus Open(std::string_view target, std::span<const WriterColumn> columns,
                    const WriterOptions& options);
  // One row: a value per column (all columns, also beyond column_limit).
  // `marks`, when given, holds a mark per value; `empty`, when given, the
  // stretches of columns whose values are empty (increasing, not
  // overlapping).
  WriterStatus WriteRow(std::span<const std::string> values, std::span<const ValueMark> marks = {},
                        std::span<const EmptyColumns> empty = {});
  // Finishes the target (end bytes, header counts, commit) and closes it.
  WriterStatus Close();

  // Rows formatted apart, so that several threads can format the rows of one
  // output. A writer opened with OpenInMemory (the same columns and options
  // as the writer of the output) keeps in memory exactly the bytes the
  // output's writer would write for the rows it is given, and nothing
  // before or after them (no header line, declaration or table header);
  // the output's writer then takes those bytes, in row order, with AddRows,
  // as if it had been given the rows itself. A writer in memory is never
  // closed. Formats that cannot (ODBC) say so with FormatsApart.
  bool FormatsApart() const { return rows_file_ != nullptr; }
  WriterStatus OpenInMemory(std::span<const WriterColumn> columns, const WriterOptions& options);
  // The bytes of the rows written so far (valid until the next call).
  std::string_view RowsInMemory() const;
  // Forgets them; the memory they took serves the rows written next.
  void ClearRowsInMemory();
  // Adds `rows` rows whose bytes a writer in memory made.
  WriterStatus AddRows(std::string_view bytes, std::size_t rows);

  // What the caller may log: renamed XML element names, an encoding that
  // could not be used, ODBC names that had to be quoted or renamed.
  const std::vector<std::string>& notices() const { return notices_; }
  // The file or table actually written (after the "a_" prefix, for example).
  const std::string& target() const { return target_; }
  std::size_t rows_written() const { return rows_; }
  // The number of failed operations (0 or 1: a writer stops at its first).
  std::size_t failures() const { return failed_ ? 1 : 0; }

 protected:
  // `writer` names the writer in "the ... is already in use", `output` its
  // output in "the ... is not open".
  OutputWriter(std::string_view writer, std::string_view output)
      : writer_name_(writer), output_name_(output) {}

  // The format's own work. OpenTarget runs once, on a writer that has not
  // failed; WriteValues only while open, with one value per column;
  // FinishTarget once after a successful open. A hook that fails leaves the
  // writer failed and closed.
  virtual WriterStatus OpenTarget(std::string_view target, std::span<const WriterColumn> columns,
                                  const WriterOptions& options) = 0;
  virtual WriterStatus WriteValues(std::span<const std::string> values,
                                   std::span<const ValueMark> marks) = 0;
  virtual WriterStatus FinishTarget() = 0;
  // A row whose `empty` stretches need not be looked at; writers that have
  // no quicker way of writing them leave this to WriteValues.
  virtual WriterStatus WriteValuesSkipping(std::span<const std::string> values,
                                           std::span<const ValueMark> marks,
                                           std::span<const EmptyColumns> /*empty*/) {
    return WriteValues(values, marks);
  }
  // Drops what was written when a row is refused (the default keeps it for
  // the destructor to discard).
  virtual void Abandon() {}
  // Rows formatted apart: a format that can sets rows_file_ to the file it
  // writes its rows to, which keeps them in memory when the writer is
  // opened with OpenInMemory; AppendRows adds the bytes of such rows to
  // that file (a format that must look at them first overrides it).
  virtual WriterStatus AppendRows(std::string_view bytes, std::size_t rows);
  WriterFile* rows_file_ = nullptr;

  // Records the first failure and returns it; later calls return it too.
  WriterStatus Failed(std::string why);
  WriterStatus Failure() const { return WriterStatus::Fail(failure_); }
  bool failed() const { return failed_; }
  bool is_open() const { return open_; }
  // The reason given for a row whose number of values is not the number of
  // columns the writer was opened with.
  static std::string WrongRowSize(std::size_t values, std::size_t columns);

  std::vector<std::string> notices_;
  std::string target_;

 private:
  std::string_view writer_name_;
  std::string_view output_name_;
  bool open_ = false;
  bool used_ = false;
  std::size_t columns_ = 0;
  std::size_t rows_ = 0;
  bool failed_ = false;
  std::string failure_;
};

// The writer of a format code "A", "B", "C", "D" or "E" (upper or lower case);
// nullptr for any other code. Without ODBC support in the build, "D" gives a
// writer whose Open fails with the reason.
std::unique_ptr<OutputWriter> MakeOutputWriter(std::string_view format_code);
std::unique_ptr<OutputWriter> MakeCsvWriter();
std::unique_ptr<OutputWriter> MakeXmlWriter();
std::unique_ptr<OutputWriter> MakeDbfWriter();
std::unique_ptr<OutputWriter> MakeOdbcWriter();
std::unique_ptr<OutputWriter> MakeJsonWriter();
// True when this build has the ODBC writer.
bool OdbcWriterAvailable();

}  // namespace ardentix

#endif  // ARDENTIX_EXPORT_WRITERS_H_
