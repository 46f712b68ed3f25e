/*
 * Builds the texts of the informational command lines. InformationalText matches the arguments
 * exactly and hands off to the usage, version or field-list text. Any other command line gives
 * nullopt, so the caller goes on to positional start-up. The usage text is fixed wording with a
 * type-word table from the registry spliced in. The field list lays out a claim family's catalogue
 * as padded columns.
 */
#include "shell/usage.h"

#include <algorithm>

#include "common/text.h"
#include "export/catalogue.h"
#include "shell/startup.h"

namespace ardentix::shell {

namespace {

// One line per type word of the registry: the word, what it writes, and a
// mark on the words this build has nothing to answer with.
std::string TypeWordLines(const Registry& registry) {
  std::string lines;
  for (const OutputKind& kind : registry.kinds()) {
    std::string line = "  " + std::string(kind.word);
    // Pads to 13 columns with at least one blank. "  CSV" (5 characters) becomes 13 characters, so
    // the help starts in column 14. A word of 11 or more letters gets a single blank and breaks
    // the alignment.
    line.resize(std::max<std::size_t>(line.size() + 1, 13), ' ');
    line += std::string(kind.help);
    // A kind with Writes::kNone never gets the mark, whatever Available says.
    if (kind.writes != Writes::kNone && !registry.Available(kind)) {
      line += " (not available in this version)";
    }
    lines += line + "\n";
  }
  return lines;
}

}  // namespace

std::string UsageText(const Registry& registry) {
  // The closing literal begins with a newline, which leaves a blank line between the type-word
  // table and the option words.
  return R"(Usage: ardentix [TYPE [SOURCE [DESTINATION [OPTIONS]]]]
       ardentix FOLDER
       ardentix --help | -h | --version
       ardentix --fields 837P | 837I | 837D

Converts and shows health-care X12 files (837 I/P/D, 835, 270/271, 276/277,
997/999, 864). With a SOURCE the run is unattended: no window opens, questions
take their default answer (a terminal is asked), and the run is logged to
parse.log. Without a SOURCE the user interface starts; a single FOLDER
parameter makes it work in that folder.

Parameters (positional; a later one can only be given with all earlier ones):
  TYPE         output type word (below)
  SOURCE       an X12 file, or a folder whose X12 files are all processed
  DESTINATION  output file or folder; for ODBC the data source and table as DSN:TABLE
  OPTIONS      option words separated by commas, e.g. HO,OW

Type words:
)" + TypeWordLines(registry) +
         R"(
Option words:
  OW            overwrite existing outputs without asking
  IC            individual claims: one output per claim
  MF            merge into the destination (DBF and ODBC: use an existing table)
  MN            keep the whole source file name as the output name (CSV from a folder)
  MO            progress meters off
  HO            first line of the output holds the field names
  FL            X12 loop layout instead of the mapped layout
  SL            835 exports: one row per service line
  PO            passed to the export engine; no effect there
  SO            passed to the export engine; no effect there
  ML            a new parse log per run (PARSE<date><time>.LOG) instead of parse.log
  ST            ask no questions (command-line runs never ask anyway)
  MAP=file      the map file of the export (used when the file exists)
  SELECTMAP=mask  choose the map file in a file chooser with this mask
  FILTER=field,value  835 outputs: only the claim payments whose field begins with value
  DEBUG=ON      write the export trace qvdebug.log

Re-runs:
  CSV and XML files are replaced by the new export; DBF tables and ODBC tables
  grow: each run adds its rows to the table that is there (so does MF with a
  comma-separated or XML destination). To start a table afresh, delete the
  .dbf file (or DROP the ODBC table) before the run. CSV, DBF and ODBC runs ask
  nothing unless a file has the very name of DESTINATION; the other types ask
  before replacing the output they write (in a destination folder, the file in
  it). Unattended, the answer is No: the old output stays, the status is 3.
  Add OW to replace without a question.

Workers:
  A folder is converted several files at a time, and the rows of a single
  file's large transaction sets are formatted on several threads, with the
  outputs of one at a time. ARDENTIX_WORKERS=n in the environment, else
  WORKERS=n in qv.ini's [X12PARSER] section, sets how many (1: one at a
  time); without either, every processor the program may use.

Summary:
  Every run ends with a line on stderr (and in parse.log): the source files
  converted, skipped (not X12 files) and failed, then each failed file with
  its reason.

Maps:
  Which fields an export holds, and in which order, comes from a map file in
  the working folder (qv837p.xml, qv837i.xml, qv837d.xml, or .csv) or from
  MAP=file. "ardentix --fields 837P" (837I, 837D) lists the field names;
  example maps are in the maps folder of the distribution.

Server mode:
  With server.xml in the base folder holding <STATUS>SERVER</STATUS> and
  <SERVER_TYPE>VOVAVADOZOV</SERVER_TYPE>, the program serves its pages from
  the www folder on 127.0.0.1 and ::1 only, on port 80 or <PORT>n</PORT>.
  Without a display it runs until SIGTERM or Ctrl-C (status 0); a port that
  cannot be used gives status 3.

Exit status:
  0  the run did what was asked
  1  a run-time error; Error.log is written in the current folder
  2  usage error: missing or unknown type word, missing source, or a run mode
     this build does not include
  3  a file could not be processed, or an output could not be written or was declined
  130 the run was interrupted (Ctrl-C): the output in progress was dropped
)";
}

std::string VersionText() {
  // No blank is added after "version"; kVersionText carries its own leading blank, as version_text
  // shows in the start-up tests.
  return std::string(ProductTitle(kModelCode)) + " (model " + std::string(kModelCode) +
         ") version" + std::string(kVersionText) + "\n";
}

namespace {

// The families whose field names `--fields` lists.
struct FieldFamily {
  std::string_view word;
  std::string_view what;
  ClaimKind kind;
};
// The order here is the order of the known words in the error line, such as "837P, 837I, 837D".
constexpr FieldFamily kFieldFamilies[] = {
    {"837P", "professional claims", ClaimKind::kProfessional},
    {"837I", "institutional claims", ClaimKind::kInstitutional},
    {"837D", "dental claims", ClaimKind::kDental},
};

// Pads only; a text longer than width is kept whole and pushes the following columns right.
std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace

std::string FieldsText(std::string_view family) {
  // Upper-casing lets "837p" or "837P" match the table.
  const std::string word = ToUpper(family);
  for (const FieldFamily& f : kFieldFamilies) {
    if (word != f.word) continue;
    const FieldCatalogue catalogue = BuildCatalogue(f.kind);
    // The starting widths are the lengths of "NAME" and "DESCRIPTION", so the header always fits
    // its columns.
    std::size_t name_width = 4, description_width = 11;
    for (const CatalogueRow& row : catalogue) {
      name_width = std::max(name_width, row.name.size());
      description_width = std::max(description_width, row.description.size());
    }
    std::string text = "Fields of " + std::string(f.word) + " exports (" + std::string(f.what) +
                       "): the names to use in map files\n\n";
    // Each column gets two blanks beyond its widest entry. With names of at most 10 characters,
    // the NAME column is 12 wide; WIDTH is last and is not padded.
    text +=
        Padded("NAME", name_width + 2) + Padded("DESCRIPTION", description_width + 2) + "WIDTH\n";
    for (const CatalogueRow& row : catalogue) {
      std::string line = Padded(row.name, name_width + 2) +
                         Padded(row.description, description_width + 2) + std::to_string(row.width);
      text += line + "\n";
    }
    return text;
  }
  // Reached only when no family matched; the list is built from the table, so it follows any
  // change there.
  std::string known;
  for (const FieldFamily& f : kFieldFamilies) {
    known += (known.empty() ? "" : ", ") + std::string(f.word);
  }
  // The word is echoed as given, not upper-cased.
  return "ardentix: no field list for \"" + std::string(family) + "\"; give one of " + known + "\n";
}

std::optional<std::string> InformationalText(const std::vector<std::string>& args,
                                             const Registry& registry) {
  // "--fields" counts only when it is followed by exactly one word; alone, or with more words, the
  // command line is positional.
  if (args.size() == 2 && args[0] == "--fields") return FieldsText(args[1]);
  // Any other count, including no arguments, means a positional start-up.
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help" || args[0] == "-h") return UsageText(registry);
  if (args[0] == "--version") return VersionText();
  return std::nullopt;
}

}  // namespace ardentix::shell
