/*
 * Holds the table of output kinds and the lookups between export format codes, type words,
 * extensions and format words. It also builds the output path of an unattended export. The kinds
 * table is built once, on the first call, and every lookup by type word goes through it. The
 * per-format arrays are indexed by the ExportFormat value, so their order must follow that enum.
 */
#include "export/output_kinds.h"

#include "common/files.h"
#include "common/text.h"

namespace ardentix {

namespace fs = std::filesystem;

const std::vector<OutputKind>& BuiltInOutputKinds() {
  using M = x12::DispatchMode;
  using F = ExportFormat;
  // Each entry gives, in order: word, log line, dispatch mode, not-created text, writer, single
  // and folder extensions, export format and help line. Only the export kinds carry a format.
  static const std::vector<OutputKind> kinds = {
      {"CSV", " - Parse CSV.", M::kExport, "CSV", Writes::kExport, "", "", F::kCsv,
       "comma-separated export of the mapped fields"},
      {"XML", " - Parse XML.", M::kExport, "XML", Writes::kExport, "", "", F::kXml,
       "XML export of the mapped fields"},
      {"DBF", " - Parse DBF.", M::kExport, "DBF", Writes::kExport, "", "", F::kDbf,
       "dBASE table export of the mapped fields"},
      {"ODBC", " - Parse ODBC.", M::kExport, "ODBC", Writes::kExport, "", "", F::kOdbc,
       "export into the ODBC table DESTINATION (DSN:TABLE)"},
      {"JSON", " - Parse JSON.", M::kExport, "JSON", Writes::kExport, "", "", F::kJson,
       "JSON Lines export of the mapped fields (one object per row, as the CSV rows)"},
      {"TXT", " - Parse TXT.", M::kReportText, "TXT", Writes::kDriverText, ".txt", ".txt",
       std::nullopt, "readable text report"},
      {"HTM", " - Parse HTML.", M::kReportHtml, "htm", Writes::kDriverText, ".htm", ".htm",
       std::nullopt, "HTML report"},
      {"RTF", " - Parse RTF.", M::kReportRtf, "RTF", Writes::kDriverText, ".rtf", ".rtf",
       std::nullopt, "RTF report"},
      {"PDF", " - Parse pdf.", M::kReportPdf, "PDF", Writes::kPdfDocument, "", "", std::nullopt,
       "PDF report"},
      {"837", " - Parse 837.", M::kClaimFiles, "837", Writes::kHandlerFiles, "", ".837",
       std::nullopt, "one 837 file per claim"},
      {"276", " - Parse 276.", M::kStatusRequests, "276", Writes::kHandlerFiles, "", ".276",
       std::nullopt, "one 276 claim status request per claim"},
      {"835", " - Parse 835.", M::kOutput835, "835", Writes::kDriverText, ".835", ".835",
       std::nullopt,
       "the 835 handler's output; from an 837 source its 999/997 acknowledgment NAME.997"},
      {"HL7", " - Parse HL7.", M::kHl7, "HL7", Writes::kDriverText, ".txt", ".txt", std::nullopt,
       "HL7 v2.5 DFT^P03 messages of the claims, NAME.hl7"},
      {"ISA", " - Parse ISA.", M::kView, "837", Writes::kSourceTool, "", "", std::nullopt,
       "split the source into one file per production interchange"},
      {"CSVTO837I", " - Parse CSV to 837I.", M::kCsvTo837I, "CSV", Writes::kNone, "", "",
       std::nullopt, "CSV to 837I; accepted, but no such conversion is available"},
  };
  return kinds;
}

std::optional<ExportFormat> FormatFromCode(std::string_view code) {
  // Letter case and surrounding blanks are ignored, so " d " becomes "D" and gives kOdbc. Unknown
  // codes give nullopt.
  const std::string c = ToUpper(TrimBlanks(code));
  for (std::size_t f = 0; f < kExportFormats; ++f) {
    if (c == FormatCode(static_cast<ExportFormat>(f))) return static_cast<ExportFormat>(f);
  }
  return std::nullopt;
}

std::optional<ExportFormat> FormatFromParseType(std::string_view parse_type) {
  // The comparison is with kind.word. A report kind such as TXT matches but has no format, so it
  // gives nullopt just as an unknown word does.
  const std::string word = ToUpper(TrimBlanks(parse_type));
  for (const OutputKind& kind : BuiltInOutputKinds()) {
    if (kind.word == word) return kind.format;
  }
  return std::nullopt;
}

std::string_view FormatCode(ExportFormat format) {
  // Index 3 is kOdbc, so a new format needs an entry at its own enum position, here and in the two
  // arrays below.
  static constexpr std::string_view kCodes[] = {"A", "B", "C", "D", "E"};
  return kCodes[static_cast<int>(format)];
}

std::string_view FormatExtension(ExportFormat format) {
  // ODBC writes into a table, so its extension is empty.
  static constexpr std::string_view kExtensions[] = {"csv", "xml", "dbf", "", "jsonl"};
  return kExtensions[static_cast<int>(format)];
}

std::string_view FormatWord(ExportFormat format) {
  static constexpr std::string_view kWords[] = {"CSV", "XML", "DBF", "ODBC", "JSON"};
  return kWords[static_cast<int>(format)];
}

ExportFormat RowFormat(ExportFormat format) {
  // JSON Lines reuse the comma-separated rows; every other format maps to itself.
  return format == ExportFormat::kJson ? ExportFormat::kCsv : format;
}

namespace {

bool IsFolder(std::string_view path) {
  // A blank path never counts as a folder, even though the current directory exists.
  const std::string_view trimmed = TrimBlanks(path);
  return !trimmed.empty() && FolderExists(fs::path(trimmed));
}

fs::path WithDigitPrefix(const fs::path& path) {
  const std::string name = path.filename().string();
  // Only a digit as the first character of the file name triggers the prefix. For example,
  // "out/9X.dbf" becomes "out/a_9X.dbf", and the parent folder is kept.
  if (name.empty() || name[0] < '0' || name[0] > '9') return path;
  return path.parent_path() / ("a_" + name);
}

}  // namespace

fs::path ExportOutputPath(const x12::ParseSpec& spec, const RunOptions& options,
                          ExportFormat format, bool digit_prefix) {
  const std::string_view folder = TrimBlanks(spec.destination_folder);
  // With MF and a non-blank folder, the folder itself is returned and no digit prefix is applied.
  if (options.Has(OptionWord::kMF) && !folder.empty()) return fs::path(folder);
  fs::path path;
  if (options.Has(OptionWord::kMN) && !TrimBlanks(spec.destination_file).empty()) {
    // With MN, the file name is joined to the folder as it stands, even when the folder is blank
    // or does not exist.
    path = fs::path(folder) / spec.destination_file;
  } else {
    // For example, CLAIMS with kCsv gives "CLAIMS.csv", placed in the folder only when that folder
    // exists. ODBC gives "CLAIMS." because its extension is empty.
    const std::string name = spec.destination_file + "." + std::string(FormatExtension(format));
    path = IsFolder(folder) ? fs::path(folder) / name : fs::path(name);
  }
  return digit_prefix ? WithDigitPrefix(path) : path;
}

}  // namespace ardentix
