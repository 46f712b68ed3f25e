// The parse driver: one conversion job from a type word, a source file or
// folder, a destination and option words, run unattended from the command
// line or from the "X12 Parser" menu item.
//
// A run makes one run context (x12/run_context.h): the option words scanned
// once, qv.ini read once, the map chosen with MAP= or SELECTMAP=, the working
// folder, the ui and the clock, and a reporter that writes parse.log. It
// holds the run lock of the working folder, writes parse.log (or the "ML"
// name), asks before overwriting (through the ui layer: a terminal asks,
// headless takes "No" and the run ends with status 3), walks a folder in
// FolderNameLess order, runs the source tools of their type words (ISA, and
// the words libraries register), reads large files in blocks when qv.ini
// asks for it, opens the PDF document around PDF runs, and hands every other
// file to the dispatcher with the type word's dispatch mode. The files of a
// folder are converted several at a time on worker threads
// (parse/parallel.h) where the type word's outputs allow it, with the log
// and outputs of one at a time. What was
// written comes back in the handlers' outcomes and the output session: the
// log says " - Created " only for outputs that were completed.
//
// The type words are the registry's output kinds (export/output_kinds.h);
// the naming and classification steps are in parse/destination.h.
//
// Exit statuses: 0 the run did what was asked; 2 usage (type or source
// missing, unknown type word, the CSV to 837I conversion); 3 some file was
// not processed or some output not written or declined.
#ifndef ARDENTIX_PARSE_DRIVER_H_
#define ARDENTIX_PARSE_DRIVER_H_

#include <array>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "export/registry.h"
#include "parse/parse_dialog.h"
#include "ui/ui.h"
#include "x12/parse_spec.h"
#include "x12/run_context.h"

namespace ardentix::parse {

namespace fs = std::filesystem;

struct ParseRequest {
  std::string type;         // parameter 1
  std::string source;       // parameter 2
  std::string destination;  // parameter 3
  std::string options;      // parameter 4
  // Where the logs, the lock and the scratch files go, and where relative
  // names (maps, qv.ini) are found. Empty: the current folder.
  fs::path working_folder;
  std::string base_folder;
  std::string separator = "/";
  // Command-line runs upper-case the type and the options; the parse dialog
  // hands its options on as typed.
  bool from_command_line = true;
  // Receives the short note for a status other than 0 (unattended runs
  // print it on stderr); may be nullptr.
  std::FILE* err = nullptr;
  // Standard output: what a type word prints rather than writes to a file
  // (INFO). nullptr: the run has none.
  std::ostream* out = nullptr;
  // The wall clock of the logs; empty: the system clock.
  Clock clock;
  // "Select DSN" of the parse dialog.
  OdbcPickers odbc;
};

struct ParseOutcome {
  std::string log_text;  // what parse.log (or the "ML" log) holds
  fs::path log_file;
  int exit_status = 0;  // 0, 2 or 3
  x12::ParseSpec spec;  // the request as it stood at the end of the run
  // Files the run wrote and logged as created.
  std::vector<std::string> created;
  // A one-line reason when the status is not 0.
  std::string note;
  // The run's summary (unattended runs print it on stderr): the counts of
  // source files converted, skipped (not X12) and failed, then one line per
  // failed file with its reason. Empty when no source was processed.
  std::vector<std::string> summary;
  // Logs of the run that could not be written (a full disk, a planted
  // link): printed on stderr; the status is then 3.
  std::vector<std::string> log_failures;
};

// One run on `ui` with the handlers, kinds and tools of `registry`.
ParseOutcome RunParse(const ParseRequest& request, const Registry& registry, ui::Ui& ui);

// Start-up's unattended run with parameters 1 to 4: returns the exit status
// and, for a status other than 0, prints one line on `err` naming the log.
int RunUnattended(const std::array<std::string, 4>& parameters, const std::string& working_folder,
                  const std::string& base_folder, const Registry& registry, ui::Ui& ui,
                  std::FILE* err = stderr);

// The menu item "X12 Parser" and the tool button "Parse X12 File": the
// command-line parameters as they are; the parse dialog opens when the type
// or the source is empty.
void RunFromMenu(const std::array<std::string, 4>& parameters, const std::string& working_folder,
                 const std::string& base_folder, const Registry& registry, ui::Ui& ui);

}  // namespace ardentix::parse

#endif  // ARDENTIX_PARSE_DRIVER_H_
