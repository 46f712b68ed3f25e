// The export engine: one call turns the records of one loaded transaction
// part into rows of named fields and writes them with the writer of a
// format (comma-separated, XML, dBASE, ODBC; export/writers.h).
//
// A transaction family (837 claims now; 835, 277 and 271 later) plugs in
// through `ExportFamily`: its traits (XML record layout, value cleaners per
// step of its value chain, dBASE and ODBC column rules), the number of units
// in a part, its catalogue, and a `RowSource` that yields the rows of a list
// of field names. The engine knows nothing else of a family.
//
// What this header offers:
//   - the settings an export reads, from the run's reading of qv.ini:
//     `ExportSwitchesFromText` (the 16 switches with their start from the
//     part), `ExportSettingsFromText` (dbffieldcount, maxfieldcount,
//     xmlencoding), and `ExportSeparator` (separate.dat);
//   - `ExportTrace`: the qvdebug.log trace with its size bound;
//   - `ExportEngine`: the engine proper, writing one part's output (through
//     the run's output session in unattended runs) and its temp.log lines;
//   - `PrintListingLines`: the lines of the "Fields", "Totals" and "Listing"
//     pages.
// The formats, their codes and the output names are those of the output
// kinds (export/output_kinds.h). Every relative file (separate.dat, maps,
// logs) is looked for in the run's working folder.
#ifndef ARDENTIX_EXPORT_ENGINE_H_
#define ARDENTIX_EXPORT_ENGINE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/catalogue.h"
#include "export/map.h"
#include "export/output_kinds.h"
#include "export/output_session.h"
#include "export/writers.h"
#include "logs/logs.h"
#include "x12/dispatch.h"
#include "x12/parse_spec.h"
#include "x12/run_context.h"
#include "x12/segment_list.h"

namespace ardentix {

// ---- settings --------------------------------------------------------------

// Positions of the export switch string (1-based as documented).
inline constexpr std::size_t kSwitchDropEmptyFields = 11;  // "XML=DROPEMPTYFIELDS"
inline constexpr std::size_t kSwitchDebug = 12;            // "DEBUG=ON"

// The 16 switches: before qv.ini is read, positions 5 and 6 are on when the
// part holds exactly one NM1 with qualifier 85, otherwise positions 1 to 4;
// then the lines of qv.ini (its bytes as the run read them) switch positions on.
std::string ExportSwitchesFromText(const x12::SegmentList& list, std::string_view ini_text);
inline bool SwitchOn(std::string_view switches, std::size_t position) {
  return position >= 1 && position <= switches.size() && switches[position - 1] == 'B';
}

struct ExportSettings {
  std::size_t dbf_field_count = 255;     // dbffieldcount=
  std::size_t max_field_count = 999999;  // maxfieldcount=
  std::string xml_encoding = "ISO-8859-1";
};
// Settings 9, 10 and 11 of qv.ini. A count of 0 or less cannot limit a
// table or a line to nothing and gives the default.
ExportSettings ExportSettingsFromText(std::string_view ini_text);

// The field separator of comma-separated exports: "," unless separate.dat
// (any letter case) exists in `folder`; then its content, with one trailing
// line end (CR LF, LF or CR) dropped; an empty file gives ",".
std::string ExportSeparator(const std::filesystem::path& folder);

// ---- the claim filter (FILTER=, comma-separated 835 exports) -----------------

// Whether a claim whose filter field has `value` passes `filter` (the
// FILTER= value, upper-cased). A blank value never passes. Otherwise:
//   "#start:length:text"  the part of the upper-cased value from position
//                         start (1-based) for length characters begins with
//                         the upper-cased text;
//   ">text"               text compares greater than the value;
//   "<text"               text compares less than the value;
//   anything else         the trimmed, upper-cased value begins with the
//                         trimmed, upper-cased filter.
// `plain_only` (service-line rows) uses the last rule for every filter.
bool FilterPasses(std::string_view value, std::string_view filter, bool plain_only = false);
// The temp.log lines of a filtered export.
std::vector<std::string> FilterLogLines(std::string_view field, std::string_view value,
                                        std::size_t passed);

// ---- the export trace (qvdebug.log) ---------------------------------------

class ExportTrace {
 public:
  static constexpr std::size_t kMaxCharacters = 1000000;
  // `header`: the title and "Started" lines (only with the qv.ini line).
  ExportTrace(const std::filesystem::path& folder, bool header, int dispatch_mode,
              std::string_view type, logs::Clock clock = {});
  // Adds a line; once the trace is beyond kMaxCharacters nothing more is kept.
  void Line(std::string_view line);
  bool full() const { return full_; }
  // The moment by the run's clock, for trace lines.
  std::time_t Now() const { return trace_.Now(); }
  // Writes qvdebug.log when the trace holds more than 10 characters.
  void Finish();
  // Empty when written; else why qvdebug.log was not.
  const std::string& failure() const;
  const std::string& text() const { return trace_.text(); }

 private:
  logs::DebugTrace trace_;
  bool full_ = false;
};

// ---- the family interface ----------------------------------------------------

// Which step of a family's value chain gave a value.
enum class ValueStep : std::uint8_t {
  kUnit = 0,       // the unit's own value (837 claim or header level, 835 claim...)
  kHeader = 1,     // a value of the whole part (835 header, 271 file level)
  kDetail = 2,     // a detail value (835 service line, 271 detail)
  kParseSpec = 3,  // ParseSpecValue of the name
};
inline constexpr std::size_t kValueSteps = 4;

enum class Cleaner : std::uint8_t {
  kRaw,         // unchanged
  kCsv,         // CsvClean
  kXml,         // XmlClean
  kXmlThenCsv,  // XmlClean, then CsvClean
  kTrimmed,     // trailing blanks removed
};
// The cleaner of each step (rows) for each format (columns A to D).
using CleanerTable = std::array<std::array<Cleaner, kExportFormats>, kValueSteps>;
void ApplyCleaner(Cleaner cleaner, std::string& value);

enum class CatalogueVariant : std::uint8_t { kShort, kLong };

// What the ODBC columns of a family are made of.
enum class OdbcColumnSet : std::uint8_t {
  kFieldListByWidthTable,  // SQLRECID + the field list sized by OdbcWidthTable (837, 835)
  kCatalogue,              // SQLRECID + every catalogue row (277, 271)
};

struct FamilyTraits {
  std::string_view type;  // "837", "835", "277", "271"
  XmlRecordLayout xml_layout = XmlRecordLayout::k837;
  bool honours_drop_empty = false;  // XML=DROPEMPTYFIELDS applies
  bool dbf_digit_prefix = false;    // dBASE names beginning with a digit get "a_"
  bool csv_column_limit = false;    // maxfieldcount applies to comma-separated rows
  OdbcColumnSet odbc_columns = OdbcColumnSet::kFieldListByWidthTable;
  // The most ODBC columns after SQLRECID: 0 means the dbffieldcount setting.
  std::size_t odbc_column_limit = 0;
  // The listing rebuilds the claim index from the caller's claim-number field.
  bool listing_rebuilds_index = false;
  CleanerTable cleaners{};
};

// One loaded part as the engine sees it. References are valid for the call.
struct ExportPart {
  const x12::SegmentList& list;
  const x12::ClaimIndex& index;
  std::string transaction_type;  // ST01 of the part's first set
  x12::DispatchMode mode = x12::DispatchMode::kExport;
  const x12::ParseSpec& spec;
  int claim_number_field = 3;   // handed to the 835 lookups
  std::size_t part_number = 1;  // the part's number among the file's parts
  std::size_t parts = 1;
  // The claim type of the set this part continues (a block that begins
  // inside a set); empty: the part's own.
  std::string set_claim_type;
  // The header-level values of the set this part continues, which it
  // answers with instead of its own (null: the part's own); and where the
  // part leaves the values it answered with for a block that continues its
  // set (null: nowhere).
  const HeaderValues* set_header = nullptr;
  HeaderValues* note_header = nullptr;
};

// What a family says of a part before it is exported: a refusal (the part
// cannot be exported, with the reason) or lines for temp.log.
struct PartCheck {
  std::string refusal;
  std::vector<std::string> notes;
};

// What a row source is asked for.
struct RowRequest {
  ExportFormat format = ExportFormat::kCsv;
  std::vector<std::string> names;  // one column per name, in order
  bool service_lines = false;      // SL
  std::string filter_field;        // FILTER= (upper-cased); empty: no filter
  std::string filter_value;
  ExportTrace* trace = nullptr;          // trace lines go here when debugging
  std::filesystem::path working_folder;  // qv.ini of the lookups (empty: current folder)
  // The bytes of that qv.ini when the caller has read them already; nullptr:
  // the row source reads them itself.
  const std::string* ini_text = nullptr;
  // The part's units as the family's UnitCount gave them (0: not counted);
  // a source whose units are those need not count them again.
  std::size_t units = 0;
};

// One row: a value per name, the step of the chain that gave it, and marks
// (only the 271 XML layout reads them; may stay empty). A source that knows
// stretches of columns to be empty in this row (service lines the claim does
// not have) may list them in `empty`: their values must be empty, and the
// engine and the writers then pass over them without looking at each (the
// engine clears the list before asking for each row). Wide maps, where most
// columns of most rows are empty, are written at the cost of their values.
// A source that knows every column it gave a value may list them in
// `filled` (in any order) and set `filled_listed`: every other value is
// then empty, and the engine cleans only those (the engine clears the mark
// before asking for each row).
struct ExportRow {
  std::vector<std::string> values;
  std::vector<ValueStep> steps;
  std::vector<ValueMark> marks;
  std::vector<EmptyColumns> empty;
  std::vector<std::uint32_t> filled;
  bool filled_listed = false;
};

class RowSource {
 public:
  virtual ~RowSource() = default;
  // Fills `row` with the next row (values and steps sized to the names);
  // false when there is none left.
  virtual bool Next(ExportRow& row) = 0;
  // Progress for the meter: units done so far and in all.
  virtual std::size_t units_done() const = 0;
  virtual std::size_t units_total() const = 0;
  // Lines the engine adds to temp.log after the rows (filter counts).
  virtual std::vector<std::string> TempLogLines() const { return {}; }
  // What the person should know of the rows written (data the field list
  // could not hold), once per export: added to temp.log and warned about.
  virtual std::vector<std::string> Warnings() const { return {}; }
  // Slices, so that the rows of a large part can be made on several
  // threads. A source that CanSlice makes with Slice a source of the rows of
  // units `first` to `last` (numbered from 1 as units_done counts them,
  // within units_total) of the same part and request, sharing what this
  // source made once for the part (bound names, indexes); a slice may be
  // read on another thread while the others are. Only the slice that begins
  // at unit 1 leaves header values for a following block
  // (ExportPart::note_header). Slice is called on the thread that owns this
  // source, which yields no row of its own once sliced; Add then takes in
  // the counts of each slice in unit order, so that TempLogLines and
  // Warnings speak for them all.
  virtual bool CanSlice() const { return false; }
  virtual std::unique_ptr<RowSource> Slice(std::size_t /*first*/, std::size_t /*last*/) const {
    return nullptr;
  }
  virtual void Add(const RowSource& /*slice*/) {}
  // A slice whose rows were all read and added may be given units `first`
  // (above 1) to `last` of the same part with Reslice, keeping what it made
  // for itself (its bound columns); its counts begin again from nothing.
  // False when the source cannot: the engine then asks for a new slice.
  virtual bool Reslice(std::size_t /*first*/, std::size_t /*last*/) { return false; }
};

class ExportFamily {
 public:
  virtual ~ExportFamily() = default;
  virtual const FamilyTraits& traits() const = 0;
  // The units of the part (837 subscriber levels, 835 claim payments...);
  // 0 means there is nothing to export.
  virtual std::size_t UnitCount(const ExportPart& part) const = 0;
  // The claim type that names the maps (837); empty for other families.
  virtual std::string ClaimType(const ExportPart& part) const = 0;
  // Checked once per export before anything is written.
  virtual PartCheck CheckPart(const ExportPart& /*part*/) const { return {}; }
  virtual FieldCatalogue Catalogue(const ExportPart& part, CatalogueVariant variant) const = 0;
  virtual std::unique_ptr<RowSource> Rows(const ExportPart& part,
                                          const RowRequest& request) const = 0;
  // The X12 loop layout (option FL). Families without one write nothing.
  virtual bool HasLoopLayout() const { return false; }
  virtual WriterStatus WriteLoopLayout(const ExportPart& /*part*/, ExportFormat /*format*/,
                                       const std::string& /*target*/,
                                       const WriterOptions& /*options*/) const {
    return WriterStatus::Fail("this family has no loop layout");
  }
};

// ---- the engine -------------------------------------------------------------

struct ExportRequest {
  ExportFormat format = ExportFormat::kCsv;
  std::string source_file;
  std::string dialog_folder;
  FieldList fields;
  std::string header_switch;  // "HO" or empty
  // The family's UnitCount of the part when the caller has counted it (a
  // pass over the part's records); 0: the engine counts.
  std::size_t units = 0;
};

struct ExportOutcome {
  enum class Status {
    kWritten,     // the output holds the rows
    kNotWritten,  // nothing asked for was written, by choice (cancelled, declined)
    kFailed,      // the output could not be written; `reason` says why
  };
  Status status = Status::kNotWritten;
  std::string target;  // the file or "SOURCE:TABLE" written (or meant)
  std::size_t rows = 0;
  std::string reason;
  bool written() const { return status == Status::kWritten; }
  bool failed() const { return status == Status::kFailed; }
};

// Runs one export: unattended (part.mode 109) the output comes from the
// run's output session (a session of its own, committed at once, when the
// run has none) and the options from the run; otherwise a file chooser
// "Export to File" asks for the name. Writes the output, adds the temp.log
// lines and, with debugging on, qvdebug.log. Failures are shown through the
// run's ui and logged; they are never logged as created. A part of 128 units
// and more whose source can be sliced is formatted on the run's workers
// (RunContext::workers) when the export is neither traced nor filtered, with
// the bytes, rows and temp.log lines of one thread.
ExportOutcome ExportEngine(RunContext& run, const ExportFamily& family, const ExportPart& part,
                           const ExportRequest& request);

// ---- the printed listing ----------------------------------------------------

enum class ListingPage : int { kFields = 1, kTotals = 2, kListing = 3 };
std::string_view ListingTitle(ListingPage page);  // "Fields", "Totals", "Listing"

// The lines of a listing page for the entries of `fields` that the catalogue
// holds (names compared exactly once trailing blanks are removed):
//   Fields:  "Basic Field Location:", 80 "-", "", one line of "Field_" + the
//            entry's position cut or filled to the row's width plus a blank,
//            "", "Field Descriptions", 80 "-", "", then per entry "Field_" +
//            position (14 wide), the name (32 wide) and the description;
//   Listing: per row of the family the values, each formatted by its kind
//            mark and cut or filled to the row's width plus a blank;
//   Totals:  per entry its description (60 wide), 7 blanks and the total in
//            10 characters; rows marked "T" or "$" are summed exactly,
//            others give 0.
std::vector<std::string> PrintListingLines(const RunContext& run, const ExportFamily& family,
                                           const ExportPart& part, const FieldList& fields,
                                           const FieldCatalogue& catalogue, ListingPage page);

// Where printed listings go (the printing module hands one in); without one
// the lines are only returned.
using ListingPrinter =
    std::function<void(std::string_view title, const std::vector<std::string>& lines)>;
// Builds the page and hands it to the printer. Returns the lines.
std::vector<std::string> PrintListing(const RunContext& run, const ExportFamily& family,
                                      const ExportPart& part, const FieldList& fields,
                                      const FieldCatalogue& catalogue, ListingPage page,
                                      const ListingPrinter& printer);

}  // namespace ardentix

#endif  // ARDENTIX_EXPORT_ENGINE_H_
