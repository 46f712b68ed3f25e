// The output kinds of the program: one row per type word of the command line
// (and of the parse dialog), saying what the run writes and who writes it.
// The driver, the export engine and --help read this table; no one spells a
// type word, an extension or a format code anywhere else.
//
// Who writes:
//   kExport       the export engine through the run's output session
//                 (CSV, XML, DBF; ODBC into a table). `format` is set.
//   kDriverText   the handlers return text; the driver writes it to the
//                 output name (TXT, HTM, RTF, and the text of 835 and HL7).
//   kPdfDocument  the driver opens one PDF document around the dispatcher
//                 (PDF); the handlers draw into it.
//   kHandlerFiles the handlers write their own files (837, 276).
//   kSourceTool   no dispatch: the driver runs the kind's tool on each
//                 source file (ISA; utilities such as DEID register more).
//   kNone         accepted but not available (CSVTO837I).
//
// Output names (ExportOutputPath): DESTINATIONFILE + "." + the extension, in
// DESTINATIONFOLDER when that is a folder; with MN the name as it stands in
// the destination folder; with MF the destination itself. dBASE names that
// begin with a digit get "a_" in front for the families that ask for it.
#ifndef ARDENTIX_EXPORT_OUTPUT_KINDS_H_
#define ARDENTIX_EXPORT_OUTPUT_KINDS_H_

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "x12/dispatch.h"
#include "x12/parse_spec.h"
#include "x12/run_options.h"

namespace ardentix {

enum class ExportFormat : std::uint8_t { kCsv = 0, kXml = 1, kDbf = 2, kOdbc = 3, kJson = 4 };
inline constexpr std::size_t kExportFormats = 5;

enum class Writes { kExport, kDriverText, kPdfDocument, kHandlerFiles, kSourceTool, kNone };

struct OutputKind {
  std::string_view word;         // "CSV"
  std::string_view log_line;     // " - Parse CSV."
  x12::DispatchMode mode;        // the dispatch mode of its runs
  std::string_view not_created;  // " - " + this + " Not Created "
  Writes writes;
  // The file the driver writes from the returned text (base + "." + this),
  // for a single source file and for each file of a folder; empty: none.
  std::string_view single_extension;
  std::string_view folder_extension;
  std::optional<ExportFormat> format;  // export kinds
  std::string_view help;               // one line for --help
};

// The built-in kinds, in the order --help lists them.
const std::vector<OutputKind>& BuiltInOutputKinds();

// "A" comma-separated, "B" XML, "C" dBASE, "D" ODBC, "E" JSON Lines (any
// letter case).
std::optional<ExportFormat> FormatFromCode(std::string_view code);
// The export format of a PARSETYPE word (any letter case, blanks ignored).
std::optional<ExportFormat> FormatFromParseType(std::string_view parse_type);
std::string_view FormatCode(ExportFormat format);       // "A".."E"
std::string_view FormatExtension(ExportFormat format);  // "csv", "xml", "dbf", "", "jsonl"
std::string_view FormatWord(ExportFormat format);       // "CSV", "XML", "DBF", "ODBC", "JSON"
// The format whose rows a format writes. JSON Lines carry the comma-separated
// rows (the same columns, value cleaners, SL and FILTER= rules), written as
// objects; every other format is its own.
ExportFormat RowFormat(ExportFormat format);

// The file an unattended export writes (the rule above). `digit_prefix`
// puts "a_" in front of a dBASE file name that begins with a digit.
std::filesystem::path ExportOutputPath(const x12::ParseSpec& spec, const RunOptions& options,
                                       ExportFormat format, bool digit_prefix = false);

}  // namespace ardentix

#endif  // ARDENTIX_EXPORT_OUTPUT_KINDS_H_
