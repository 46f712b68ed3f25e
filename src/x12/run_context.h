// The run context: what one run of the program (a conversion from the command
// line or the parse dialog, a file opened for viewing, an export started from
// a window) carries from where it begins down to the handlers, the export
// families and the writers. It is made once per run by the caller at the top
// (the parse driver, a window's action, a test) and passed by reference;
// nothing below reads the option words or qv.ini itself, and the run's state
// lives here rather than in process-wide variables.
//
//   ui           the backend every message, question, meter and window goes to
//   reporter     the run's log: steps for parse.log, warnings for the person
//   folders      the working folder (logs, maps, qv.ini, separate.dat and
//                scratch files are found and written there), the base folder
//   ini          the bytes of qv.ini as read once when the run began
//   options      PARSEOPTIONS scanned once (x12/run_options.h)
//   separator    the field separator of comma-separated outputs (separate.dat),
//                read once; unset: the export reads it when it needs it
//   map_file     the map chosen with MAP= or SELECTMAP= (empty: none)
//   view_flag    0 interactive, 1 the segment listing shows nothing,
//                2 unattended (no questions)
//   clock        the wall clock of the logs and of dates written into files
//   handlers     the transaction handlers by ST01 (the registry's table)
//   pickers      the interchange and set pickers of interactive runs
//   output       the output of the source file being processed, when the
//                run writes one (the export output module's session)
//   pdf          the PDF document the run opened for its reports (mode 103)
//   listing_printer  prints a listing of lines under a title, landscape (the
//                export's printed "Listing", "Fields" and "Totals"); the
//                printing library registers it and the run's maker copies
//                it from the registry (empty: such listings are not printed)
#ifndef ARDENTIX_X12_RUN_CONTEXT_H_
#define ARDENTIX_X12_RUN_CONTEXT_H_

#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "x12/run_options.h"

namespace ardentix {

namespace ui {
class Ui;
}
namespace x12 {
class HandlerTable;
class PartPickers;
}  // namespace x12
class OutputSession;
class PdfWriter;

// Where a run's log lines go. The parse driver writes them to parse.log;
// interactive runs and tests may keep or drop them.
class Reporter {
 public:
  virtual ~Reporter() = default;
  // A step of the run, logged with the time (" - ..." texts).
  virtual void Step(std::string_view message) = 0;
  // Something the person should see even in an unattended run: logged as a
  // step and, in unattended runs, written to standard error.
  virtual void Warn(std::string_view message) = 0;
  // Something the run could not do although its outputs may be whole (a
  // log that could not be written): warned about, and the run ends with a
  // status that says a failure happened.
  virtual void Failure(std::string_view message) { Warn(message); }
};

// A reporter that keeps nothing.
class SilentReporter : public Reporter {
 public:
  void Step(std::string_view) override {}
  void Warn(std::string_view) override {}
};

using Clock = std::function<std::time_t()>;

struct RunContext;
// A listing of lines under a title, printed for a run; `dialog_folder` is
// where a file destination's chooser starts.
using RunListingPrinter =
    std::function<void(RunContext& run, std::string_view title,
                       const std::vector<std::string>& lines, const std::string& dialog_folder)>;

struct RunContext {
  RunContext(ui::Ui& ui_backend, Reporter& run_reporter) : ui(ui_backend), reporter(run_reporter) {}

  ui::Ui& ui;
  Reporter& reporter;
  std::filesystem::path working_folder;  // empty: the current folder
  std::string base_folder;
  std::string ini;  // qv.ini as read when the run began
  RunOptions options;
  std::optional<std::string> separator;
  std::string map_file;
  int view_flag = 0;
  Clock clock;  // empty: the system clock
  const x12::HandlerTable* handlers = nullptr;
  x12::PartPickers* pickers = nullptr;
  OutputSession* output = nullptr;
  PdfWriter* pdf = nullptr;
  RunListingPrinter listing_printer;
  // The threads an export may format the rows of one large part on (1: the
  // run's own thread only). The driver gives a run its worker count, and
  // 1 to the files it already converts side by side.
  int workers = 1;

  std::time_t Now() const { return clock ? clock() : std::time(nullptr); }
  // The working folder as a folder to look in ("." when empty).
  std::filesystem::path Folder() const {
    return working_folder.empty() ? std::filesystem::path(".") : working_folder;
  }
};

}  // namespace ardentix

#endif  // ARDENTIX_X12_RUN_CONTEXT_H_
