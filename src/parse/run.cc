// The run loop of the parse driver (parse/driver.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "common/worker_pool.h"
#include "export/engine.h"
#include "export/map.h"
#include "export/output_session.h"
#include "logs/logs.h"
#include "parse/blocks.h"
#include "parse/destination.h"
#include "parse/driver.h"
#include "parse/isa_split.h"
#include "parse/parallel.h"
#include "print/pdf_writer.h"
#include "ui/meter.h"
#include "x12/loader.h"
#include "x12/settings.h"

namespace ardentix::parse {

namespace {

using x12::DispatchMode;
using x12::ParseSpec;

constexpr std::string_view kCrLf = "\r\n";
// Files above kLargeFile bytes are exported in blocks of kLargeFileBlock
// bytes when qv.ini sets no block size.
constexpr std::uint64_t kLargeFile = std::uint64_t{256} << 20;
constexpr std::uint64_t kLargeFileBlock = std::uint64_t{32} << 20;

fs::path Normal(const fs::path& path) {
  std::error_code ec;
  return fs::absolute(path, ec).lexically_normal();
}

bool SameFile(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}

std::string ErrorText(std::string_view what, int error) {
  return std::string(what) + FormatIntegerWidth(error, 2);
}

bool IsFolder(std::string_view path) {
  const std::string_view trimmed = TrimBlanks(path);
  return !trimmed.empty() && FolderExists(fs::path(trimmed));
}

// Writes `bytes` beside `file` and renames it over, so a failure leaves an
// old file as it was. Returns the "Cfile <ERROR>" text on failure.
std::optional<std::string> WriteOutputFile(const fs::path& file, std::string_view bytes) {
  fs::path folder = file.parent_path();
  if (folder.empty()) folder = ".";
  const std::optional<fs::path> scratch =
      MakeScratchFile(folder, "." + file.filename().string() + ".", ".part");
  if (!scratch) return ErrorText("Cfile <ERROR> FC-Open #", errno) + " " + file.string();
  ScratchFile guard(*scratch);
  const int fd = ::open(scratch->c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return ErrorText("Cfile <ERROR> FC-Open #", errno) + " " + file.string();
  if (!WriteAllAt(fd, 0, bytes)) {
    const int error = errno;
    ::close(fd);
    return ErrorText("Cfile <ERROR> FC-Fwrite #", error) + " " + file.string();
  }
  if (::close(fd) != 0) return ErrorText("Cfile <ERROR> FC-Fwrite #", errno) + " " + file.string();
  // Scratch files are private (0600); an output gets the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::chmod(scratch->c_str(), 0666 & ~mask);
  if (::rename(scratch->c_str(), file.c_str()) != 0) {
    return ErrorText("Cfile <ERROR> FC-Open #", errno) + " " + file.string();
  }
  return std::nullopt;
}

// A numeric viewer setting (FILEREADBLOCK= and the like), negative as 0.
std::uint64_t SettingNumber(int request, std::string_view ini_text) {
  return static_cast<std::uint64_t>(
      std::max<std::int64_t>(0, LeadingInteger(x12::ViewerSettingFromText(request, ini_text))));
}

// The run's log lines: steps go to parse.log, warnings to parse.log and the
// error stream of an unattended run.
class RunReporter : public Reporter {
 public:
  RunReporter(logs::ParseLog& log, std::FILE* err, std::function<void(std::string)> failed)
      : log_(log), err_(err), failed_(std::move(failed)) {}
  void Step(std::string_view message) override { log_.Step(message); }
  void Warn(std::string_view message) override {
    log_.Step(" - " + std::string(message));
    if (err_ != nullptr) {
      std::fprintf(err_, "ardentix: %.*s\n", static_cast<int>(message.size()), message.data());
      std::fflush(err_);
    }
  }
  void Failure(std::string_view message) override {
    Warn(message);
    failed_(std::string(message));
  }

 private:
  logs::ParseLog& log_;
  std::FILE* err_;
  std::function<void(std::string)> failed_;
};

// Tells the person of an unattended run that it waits for another run in
// the same working folder.
std::function<void()> SayWaiting(std::FILE* err, const fs::path& folder) {
  if (err == nullptr) return {};
  return [err, folder] {
    std::fprintf(err, "ardentix: another run is working in %s; waiting for it to end\n",
                 folder.c_str());
    std::fflush(err);
  };
}

// Sends the ui's unattended messages (and questions with their answers) to
// the parse log while the run lasts.
class LogSinkScope {
 public:
  LogSinkScope(ui::Ui& ui, logs::ParseLog& log) : ui_(ui) {
    ui_.SetLogSink([&log](std::string_view line) { log.Step(" - " + std::string(line)); });
  }
  ~LogSinkScope() { ui_.SetLogSink(nullptr); }
  LogSinkScope(const LogSinkScope&) = delete;
  LogSinkScope& operator=(const LogSinkScope&) = delete;

 private:
  ui::Ui& ui_;
};

// The PDF document of a PDF run, written beside its name and renamed when
// complete.
class PdfDocumentFile {
 public:
  PdfDocumentFile(const fs::path& target, const Clock& clock)
      : target_(target), writer_([clock] {
          const std::time_t t = clock ? clock() : std::time(nullptr);
          std::tm tm{};
          localtime_r(&t, &tm);
          return PdfDateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                             tm.tm_hour,        tm.tm_min,     tm.tm_sec};
        }) {}
  // Empty text when open; else the reason.
  std::string Open() {
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    const std::optional<fs::path> scratch =
        MakeScratchFile(folder, "." + target_.filename().string() + ".", ".part");
    if (!scratch) return ErrorText("Cfile <ERROR> FC-Open #", errno) + " " + target_.string();
    scratch_ = ScratchFile(*scratch);
    const PdfStatus status = writer_.Open(*scratch);
    if (!status.ok()) {
      return ErrorText("Cfile <ERROR> FC-Open #", status.error_number) + " " + target_.string() +
             " " + status.reason;
    }
    return {};
  }
  PdfWriter& writer() { return writer_; }
  // Empty text when the document was completed under its name.
  std::string Close() {
    const int pages = writer_.page_count();
    const PdfStatus status = writer_.Close();
    if (!status.ok()) return status.reason;
    if (pages == 0) return "nothing was drawn into the document";
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(scratch_.path().c_str(), 0666 & ~mask);
    if (::rename(scratch_.path().c_str(), target_.c_str()) != 0) {
      return ErrorText("Cfile <ERROR> FC-Open #", errno) + " " + target_.string();
    }
    scratch_ = ScratchFile();  // renamed: nothing to remove
    return {};
  }

 private:
  fs::path target_;
  PdfWriter writer_;
  ScratchFile scratch_;
};

// One source file's conversion: its request, what the driver opened for it
// (the export's output session, the PDF document) and what the dispatcher
// returned.
struct FileWork {
  ParseSpec spec;
  std::optional<fs::path> own;
  std::optional<OutputSession> session;
  std::optional<PdfDocumentFile> pdf;
  x12::OpenResult result;
};

class Run {
 public:
  Run(const ParseRequest& request, const Registry& registry, ui::Ui& ui, fs::path working)
      : request_(request),
        registry_(registry),
        working_(std::move(working)),
        lock_(working_, SayWaiting(request.err, working_)),
        log_(working_, request.clock),
        reporter_(log_, request.err, [this](const std::string& why) { Fail(why); }),
        sink_(ui, log_),
        run_(ui, reporter_) {
    run_.working_folder = working_;
    run_.base_folder = request.base_folder;
    run_.clock = request.clock;
    run_.handlers = &registry.handlers();
    run_.pickers = registry.pickers();
    run_.listing_printer = registry.listing_printer();
  }

  ParseOutcome Go();

 private:
  void Step(std::string_view message) { log_.Step(message); }
  void Fail(const std::string& note) {
    status_ = std::max(status_, 3);
    if (note_.empty()) note_ = note;
    if (in_source_ && source_failure_.empty()) source_failure_ = note;
  }
  // The reason for an output not written: that nothing in this version
  // answers the file's type, when so, else `fallback`.
  std::string Reason(std::string fallback) const {
    return unavailable_.empty() ? fallback : unavailable_;
  }
  // Processes one source file, counting it as converted or failed.
  void Source(const std::string& path, const std::function<void()>& work);
  void Summary(ParseOutcome& outcome);
  void Usage(std::string note) {
    status_ = 2;
    note_ = std::move(note);
  }
  ParseOutcome Finish();

  void ApplyOptions();
  int ClassifySource();
  bool ClassifyDestinationStep();
  void ProcessFile(bool folder_run);
  // What ProcessFile does after MayWrite, in three steps: Open makes the
  // file's output session or PDF document (nullptr with `error` when the
  // document could not be opened); Convert runs the dispatcher on `run`
  // (the run's own context, or a worker's); Conclude completes the outputs
  // and logs them.
  std::unique_ptr<FileWork> Open(const ParseSpec& spec, bool folder_run, std::string* error);
  void Convert(FileWork& work, RunContext& run);
  void Conclude(FileWork& work, bool folder_run);
  void ProcessFolder();
  // A source of a folder run: the run's own working files are skipped;
  // files that do not start with ISA are logged as such.
  struct FolderSource;
  void FolderSourceSerial(FolderSource& source);
  // The kinds whose files may be converted on workers: their outputs go
  // through an output session or a document of the driver's, or are
  // written by the driver itself.
  bool ConvertsInParallel() const;
  // MayWrite would let the file through without a word.
  bool QuietlyWritable(const ParseSpec& spec) const;
  void ProcessFolderInParallel(std::vector<FolderSource>& sources, int workers);
  void SplitIsa();
  // Runs the registered tool of a source-tool word on the current source.
  void RunSourceTool(bool folder_run);

  // The output the overwrite question is about, if any.
  std::optional<fs::path> TestedPath(const ParseSpec& spec, bool folder_run) const;
  // The file the driver itself writes for the source of `spec` (text kinds,
  // PDF), if any.
  std::optional<fs::path> DriverOutput(const ParseSpec& spec, bool folder_run) const;
  bool MayWrite(bool folder_run);
  bool Confirm(const fs::path& path);

  x12::OpenResult Dispatch(DispatchMode mode, RunContext& run, ParseSpec& spec);
  x12::OpenResult DispatchBlocks(DispatchMode mode, std::uint64_t block_size, RunContext& run,
                                 ParseSpec& spec);
  void FinishExport(const x12::OpenResult& result, OutputSession* session);
  void WriteDriverOutput(const fs::path& path, const std::string& text);
  // Writes one output and logs it as created, or shows why it was not.
  void WriteLogged(const fs::path& path, std::string_view bytes);
  void Created(const std::string& name, bool logged = true) {
    if (logged) Step(" - Created " + name);
    created_.push_back(name);
    written_.insert(Normal(name));
  }
  void NotCreated(std::string_view detail = {}) {
    Step(" - " + std::string(kind_->not_created) + " Not Created " + std::string(detail));
  }
  // `name`, or name + "_" + n when the run used it already; the log line
  // that says so goes to `step`.
  std::string UniqueName(const std::string& name, std::string* step);

  const ParseRequest& request_;
  const Registry& registry_;
  fs::path working_;
  logs::RunLock lock_;
  logs::ParseLog log_;
  RunReporter reporter_;
  LogSinkScope sink_;
  RunContext run_;
  ParseSpec spec_;
  const OutputKind* kind_ = nullptr;
  int status_ = 0;
  std::string note_;
  // The sources of the run: converted, skipped (not X12), failed with why.
  bool in_source_ = false;
  std::string source_failure_;
  std::string unavailable_;
  int sources_ = 0;
  int converted_ = 0;
  int skipped_ = 0;
  std::vector<std::pair<std::string, std::string>> failed_files_;
  std::vector<std::string> created_;
  std::set<std::string> used_names_;
  std::size_t tool_runs_ = 0;  // source files handed to a source tool so far
  // Outputs this run has written (absolute): merging into them again needs no question.
  std::set<fs::path> written_;
};

ParseOutcome Run::Go() {
  run_.view_flag = 1;
  for (const std::string& failure : log_.failures()) reporter_.Failure(failure);
  spec_.parse_type = ToUpper(TrimBlanks(request_.type));
  spec_.source_file = request_.source;
  spec_.destination_folder = request_.destination;
  spec_.parse_options =
      request_.from_command_line ? CommandLineOptions(request_.options) : request_.options;
  spec_.destination_file = spec_.destination_folder;
  if (TrimBlanks(spec_.parse_type).empty() || TrimBlanks(spec_.source_file).empty()) {
    Step(" - Parameter 1 and 2 are empty. Start User Interface ");
    spec_ = ParseDialog(run_.ui, spec_, working_.string(), request_.odbc);
    spec_.parse_type = ToUpper(TrimBlanks(spec_.parse_type));
  }
  if (TrimBlanks(spec_.parse_type).empty()) {
    Step(" - Parameter 1 empty. ");
    Usage("no output type word was given");
    return Finish();
  }
  if (TrimBlanks(spec_.source_file).empty()) {
    Step(" - Parameter 2 empty.");
    Usage("no source file or folder was given");
    return Finish();
  }
  spec_.source_file = std::string(TrimRightBlanks(spec_.source_file));
  spec_.destination_folder = std::string(TrimRightBlanks(spec_.destination_folder));
  // qv.ini is read once for the run; every setting below comes from it.
  run_.ini = x12::ReadSettingsText(working_);
  // One file's export may spread its rows over the run's workers; the files
  // of a folder converted side by side each keep to one thread.
  run_.workers = WorkerCount(std::getenv("ARDENTIX_WORKERS"), run_.ini);
  ApplyOptions();

  // The output base name.
  if (!spec_.destination_folder.empty() && FileExists(spec_.destination_folder)) {
    spec_.destination_file = spec_.destination_folder;
  } else {
    spec_.destination_file = OutputBaseName(spec_.source_file);
  }
  int control = ClassifySource();
  if (!ClassifyDestinationStep()) control = 0;
  Step(" -  Destination Control : " + FormatInteger(control));

  kind_ = registry_.FindKind(spec_.parse_type);
  if (kind_ == nullptr) {
    Step(" - Unknown Output Type : " + spec_.parse_type);
    Usage("unknown output type word \"" + spec_.parse_type + "\"");
    return Finish();
  }
  if (control == 0) {
    Fail("nothing was processed");
    return Finish();
  }
  Step(kind_->log_line);
  if (kind_->writes == Writes::kNone) {
    Step(" - The conversion from CSV to 837I is not available.");
    Usage("the conversion from CSV to 837I is not available");
    return Finish();
  }
  if (kind_->word == "ISA") {
    if (control == 2) {
      Step(" - Not an X12 file : " + spec_.source_file);
      Fail("type ISA splits a single file, not a folder");
    } else {
      Source(spec_.source_file, [this] { SplitIsa(); });
    }
  } else if (registry_.TakesWholeSource(kind_->word)) {
    Source(spec_.source_file, [this, control] { RunSourceTool(control == 2); });
  } else if (control == 1) {
    Source(spec_.source_file, [this] { ProcessFile(false); });
  } else {
    ProcessFolder();
  }
  if (Interrupted()) {
    // What was begun has been dropped; the outputs it replaced are as they were.
    Step(" - Interrupted");
    status_ = kInterruptedStatus;
    note_ = "the run was interrupted; no output of the file in progress was kept";
  }
  return Finish();
}

void Run::Source(const std::string& path, const std::function<void()>& work) {
  in_source_ = true;
  source_failure_.clear();
  unavailable_.clear();
  ++sources_;
  work();
  in_source_ = false;
  if (source_failure_.empty()) {
    ++converted_;
  } else {
    failed_files_.emplace_back(path, source_failure_);
  }
}

namespace {

std::string Files(int n) { return FormatInteger(n) + (n == 1 ? " file" : " files"); }

}  // namespace

void Run::Summary(ParseOutcome& outcome) {
  if (sources_ == 0 && skipped_ == 0) return;
  const std::string line = Files(converted_) + " converted, " + FormatInteger(skipped_) +
                           " skipped (not X12 files), " +
                           FormatInteger(static_cast<int>(failed_files_.size())) + " failed";
  Step(" - Summary : " + line);
  outcome.summary.push_back(line);
  for (const auto& [file, why] : failed_files_) {
    Step(" - Failed : " + file + " : " + why);
    outcome.summary.push_back("failed: " + file + ": " + why);
  }
}

ParseOutcome Run::Finish() {
  ParseOutcome outcome;
  Summary(outcome);
  const std::size_t log_failures_before = log_.failures().size();
  std::error_code ec;
  const std::string folder = fs::absolute(working_, ec).lexically_normal().string();
  const bool multiple_logs = run_.options.HasExact(OptionWord::kML);
  outcome.log_text = log_.Finish({spec_.parse_type, spec_.source_file, spec_.destination_folder,
                                  spec_.parse_options, spec_.destination_file},
                                 multiple_logs, folder);
  outcome.log_file = working_ / log_.FileName(multiple_logs);
  // The log itself could not be written: only stderr can say so now.
  for (std::size_t i = log_failures_before; i < log_.failures().size(); ++i) {
    status_ = std::max(status_, 3);
    outcome.log_failures.push_back(log_.failures()[i]);
  }
  outcome.exit_status = status_;
  outcome.spec = spec_;
  outcome.created = created_;
  outcome.note = note_;
  return outcome;
}

void Run::ApplyOptions() {
  run_.options = ScanRunOptions(spec_.parse_options);
  const RunOptions& options = run_.options;
  for (const std::string& line : options.log_lines) Step(line);
  // A word no one reads is most likely a typing error: the person is told,
  // and the run goes on as the words it knows say.
  for (const std::string& word : options.unknown) {
    reporter_.Warn("the option word \"" + word + "\" is not known and was ignored");
  }
  if (options.HasExact(OptionWord::kMO)) run_.ui.meters().SetOff(true);
  // The last of MAP= and SELECTMAP= decides; without either no map is chosen.
  if (options.select_map && options.select_map_last) {
    run_.map_file = SelectMapFile(run_.ui, *options.select_map, working_);
  } else if (options.map) {
    run_.map_file = MapFileFromOption(*options.map, working_);
    if (run_.map_file.empty() && options.map_exact) {
      Step(" - Map File Not Found : " + *options.map);
    }
  } else if (options.select_map) {
    run_.map_file = SelectMapFile(run_.ui, *options.select_map, working_);
  }
}

int Run::ClassifySource() {
  const std::string& source = spec_.source_file;
  if (FolderExists(source)) {
    Step(" - The source is a Folder.");
    Step(" - Folder : " + source);
    return 2;
  }
  if (FileExists(source)) {
    Step(" - The source is a file.");
    Step(" - File : " + source);
    return 1;
  }
  Step(" - The source does Not exist.");
  Step(" - Source : " + source);
  Fail("the source " + source + " does not exist");
  return 0;
}

bool Run::ClassifyDestinationStep() {
  const std::string& destination = spec_.destination_folder;
  switch (ClassifyDestination(destination)) {
    case DestinationKind::kNone:
      return true;
    case DestinationKind::kExistingFile:
      Step(" - The destination file exists.");
      Step(" - File : " + destination);
      return true;
    case DestinationKind::kExistingFolder:
      Step(" - Destination Folder exists.");
      Step(" - Destination : " + destination);
      return true;
    case DestinationKind::kFileToCreate:
      Step(" - The Destination File to Create.");
      Step(" - Destination : " + destination);
      spec_.destination_file = destination;
      return true;
    case DestinationKind::kMissingFolder:
      Step(" - The Destination Folder does Not exist.");
      Step(" - Destination : " + destination);
      Fail("the destination folder " + destination + " does not exist");
      return false;
  }
  return false;
}

std::optional<fs::path> Run::DriverOutput(const ParseSpec& spec, bool folder_run) const {
  const std::string& base = spec.destination_file;
  const fs::path folder = IsFolder(spec.destination_folder)
                              ? fs::path(TrimBlanks(spec.destination_folder))
                              : fs::path();
  if (kind_->writes == Writes::kPdfDocument) {
    return folder / (base + (folder_run ? "..pdf" : ".pdf"));
  }
  if (kind_->writes != Writes::kDriverText && kind_->writes != Writes::kHandlerFiles) {
    return std::nullopt;
  }
  const std::string_view extension = folder_run ? kind_->folder_extension : kind_->single_extension;
  if (extension.empty()) return std::nullopt;
  return folder / (base + "." + std::string(extension));
}

std::optional<fs::path> Run::TestedPath(const ParseSpec& spec, bool folder_run) const {
  // Comma-separated, dBASE and ODBC outputs test the base name itself; an
  // export writes base + extension, so a re-run is not asked about.
  if (kind_->format && kind_->format != ExportFormat::kXml) {
    return fs::path(spec.destination_file);
  }
  const std::string_view destination = TrimBlanks(spec.destination_folder);
  if (destination.empty()) return std::nullopt;
  if (!IsFolder(destination)) return fs::path(destination);
  // An existing destination folder is not itself the output: the output in
  // it is what would be replaced.
  if (kind_->format == ExportFormat::kXml) {
    return ExportOutputPath(spec, run_.options, ExportFormat::kXml);
  }
  return DriverOutput(spec, folder_run);
}

bool Run::Confirm(const fs::path& path) {
  return run_.ui.AskYesNo(path.string() + " already exists. Overwrite it?", "Overwite File?",
                          false);
}

bool Run::MayWrite(bool folder_run) {
  std::optional<fs::path> own = DriverOutput(spec_, folder_run);
  if (kind_->format && kind_->format != ExportFormat::kOdbc) {
    own = ExportOutputPath(spec_, run_.options, *kind_->format);
  }
  if (own) {
    if (FileExists(spec_.source_file) && SameFile(*own, spec_.source_file)) {
      Step(" - The output is the same file as the source : " + own->string());
      NotCreated();
      Fail("an output would have replaced its own source");
      return false;
    }
  }
  const std::optional<fs::path> tested = TestedPath(spec_, folder_run);
  if (!tested || run_.options.HasExact(OptionWord::kOW)) return true;
  const bool accumulates =
      kind_->format == ExportFormat::kDbf || kind_->format == ExportFormat::kOdbc;
  if (accumulates && run_.options.HasExact(OptionWord::kMF)) return true;
  if (!FileExists(*tested) || written_.contains(Normal(*tested))) return true;
  if (Confirm(*tested)) return true;
  NotCreated();
  Fail("an existing output was not overwritten (add OW to overwrite)");
  return false;
}

x12::OpenResult Run::Dispatch(DispatchMode mode, RunContext& run, ParseSpec& spec) {
  const std::string_view word = kind_->word;
  // Comma-separated, XML and dBASE exports join the blocks of a file as
  // they join its parts (blocks are cut where the whole file begins a claim
  // unit, so their rows are the whole file's); MF and MN name their outputs
  // otherwise, so they read the file whole.
  const bool file_export =
      kind_->writes == Writes::kExport &&
      (kind_->format == ExportFormat::kCsv || kind_->format == ExportFormat::kXml ||
       kind_->format == ExportFormat::kDbf) &&
      !run.options.HasExact(OptionWord::kMF) && !run.options.HasExact(OptionWord::kMN);
  if (word == "837" || word == "835" || file_export) {
    std::uint64_t block_size = SettingNumber(112, run.ini);
    const std::uint64_t size = FileSizeOrZero(spec.source_file);
    // Without FILEREADBLOCK= a large file is exported in blocks all the
    // same, so memory holds a block at a time however large the file.
    if (block_size == 0 && file_export && size > kLargeFile) block_size = kLargeFileBlock;
    if (block_size > 0 && size > block_size) return DispatchBlocks(mode, block_size, run, spec);
  }
  x12::OpenRequest open;
  open.file = spec.source_file;
  open.dialog_folder = working_.string();
  open.mode = mode;
  open.spec = &spec;
  return x12::OpenX12File(open, run);
}

x12::OpenResult Run::DispatchBlocks(DispatchMode mode, std::uint64_t block_size, RunContext& run,
                                    ParseSpec& spec) {
  x12::OpenResult out;
  auto fail = [&out](std::string why) {
    out.failed = true;
    if (out.reason.empty()) out.reason = std::move(why);
  };
  BlockSettings settings;
  settings.block_size = block_size;
  if (kind_->word == "837" || kind_->word == "835") {
    settings.start = SettingNumber(113, run.ini);
    settings.count = SettingNumber(114, run.ini);
  }
  run.reporter.Step(" - Reading in blocks of " +
                    FormatInteger(static_cast<std::int64_t>(block_size)) + " bytes.");
  // A block is loaded from a copy in memory (the loader squeezes its texts
  // in place); null when it cannot be had, after saying so on `ui`.
  std::string copy_failure;
  auto copy = [&copy_failure](std::string_view text, ui::Ui& ui) {
    std::shared_ptr<x12::X12Buffer> bytes;
    try {
      bytes = std::make_shared<x12::X12Buffer>(text.size());
    } catch (const std::bad_alloc&) {
      copy_failure = ErrorText("Cfile <ERROR> FC-Fread #", ENOMEM);
      ui.Message(copy_failure, "Error", ui::MessageIcon::kStop);
      return bytes;
    }
    if (!text.empty()) std::memcpy(bytes->data(), text.data(), text.size());
    return bytes;
  };
  // Block n, its bytes (or its load) in `open`, named as the source it
  // comes from; false ends the reading.
  auto handle = [&](x12::OpenRequest open, int n, bool continues_set) {
    if (Interrupted()) {
      fail("the run was interrupted");
      return false;
    }
    // The parts of later blocks continue the outputs the first began.
    if (run.output != nullptr) run.output->StartBlock(n, continues_set);
    open.file = spec.source_file;
    open.shown_as = spec.source_file;
    open.dialog_folder = working_.string();
    open.mode = mode;
    open.spec = &spec;
    const std::string source = spec.source_file;
    x12::OpenResult result = x12::OpenX12File(open, run);
    spec.source_file = source;
    out.text += result.text;
    out.handled = out.handled || result.handled;
    for (auto& part : result.parts) out.parts.push_back(std::move(part));
    for (auto& type : result.unanswered) out.unanswered.push_back(std::move(type));
    if (result.failed) {
      fail(result.reason);
      return false;  // the rest would not be kept anyway
    }
    return true;
  };
  bool read = true;
  if (run.workers <= 1) {
    read = ForEachBlock(
        spec.source_file, settings,
        [&](std::string_view text, int n, bool continues_set) {
          std::shared_ptr<x12::X12Buffer> bytes = copy(text, run.ui);
          if (!bytes) {
            fail(copy_failure);
            return false;
          }
          x12::OpenRequest open;
          open.bytes = std::move(bytes);
          return handle(std::move(open), n, continues_set);
        },
        &run.ui);
  } else {
    // With workers the next block is cut from the file, copied and loaded
    // on a thread of its own while this one is exported: one block waits
    // at a time. What the reader would show is recorded and shown
    // afterwards.
    struct Block {
      std::shared_ptr<x12::LoadedBytes> loaded;
      int n = 0;
      bool continues_set = false;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Block> waiting;
    bool reading = true, stop = false;
    RecordedFile reader_ui(run.ui);
    // What the reader throws is thrown again here once it has ended.
    std::exception_ptr reader_error;
    std::thread reader([&] {
      bool whole = false;
      try {
        whole = ForEachBlock(
            spec.source_file, settings,
            [&](std::string_view text, int n, bool continues_set) {
              std::shared_ptr<x12::X12Buffer> bytes = copy(text, reader_ui);
              std::shared_ptr<x12::LoadedBytes> loaded;
              if (bytes) loaded = x12::LoadAhead(std::move(bytes));
              std::unique_lock<std::mutex> lock(mutex);
              if (!loaded) stop = true;
              changed.wait(lock, [&] { return stop || !waiting; });
              if (stop) return false;
              waiting = Block{std::move(loaded), n, continues_set};
              changed.notify_all();
              return true;
            },
            &reader_ui);
      } catch (...) {
        reader_error = std::current_exception();
      }
      std::lock_guard<std::mutex> lock(mutex);
      read = whole;
      reading = false;
      changed.notify_all();
    });
    // However the blocks' loop ends (a failure, something thrown), the
    // reader is stopped and joined first.
    auto stop_reader = [&] {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stop = true;
        changed.notify_all();
      }
      if (reader.joinable()) reader.join();
    };
    struct StopsReader {
      std::function<void()> stop;
      ~StopsReader() { stop(); }
    } stops_reader{stop_reader};
    for (;;) {
      Block block;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return waiting.has_value() || !reading; });
        if (!waiting) break;
        block = std::move(*waiting);
        waiting.reset();
        changed.notify_all();
      }
      x12::OpenRequest open;
      open.loaded = std::move(block.loaded);
      if (!handle(std::move(open), block.n, block.continues_set)) break;
    }
    stop_reader();
    if (reader_error) std::rethrow_exception(reader_error);
    reader_ui.Replay(run.reporter, run.ui);
    if (!copy_failure.empty()) fail(copy_failure);
  }
  if (!read) fail("the source could not be read in blocks");
  return out;
}

void Run::FinishExport(const x12::OpenResult& result, OutputSession* session) {
  const ExportFormat format = *kind_->format;
  const std::string not_created = format == ExportFormat::kOdbc
                                      ? spec_.destination_file
                                      : ExportOutputPath(spec_, run_.options, format).string();
  std::string reason = result.reason;
  const bool ok = !result.failed && session->wrote_any() && session->Commit(&reason);
  if (!ok) {
    session->Abort();
    NotCreated(not_created);
    Fail(reason.empty() ? Reason("an output was not written") : reason);
    return;
  }
  if (format == ExportFormat::kOdbc) {
    Created(spec_.destination_file);
    return;
  }
  // Comma-separated exports log nothing more (temp.log names the file);
  // XML and dBASE log the file, and so does a comma-separated file joined
  // from parts or blocks, for which temp.log names only the parts.
  for (const std::string& output : session->outputs()) {
    Created(output, format != ExportFormat::kCsv || session->joined());
  }
}

void Run::WriteDriverOutput(const fs::path& path, const std::string& text) {
  if (TrimWhitespace(text).empty()) {
    NotCreated(path.string());
    Fail(Reason("an output was not written (nothing to write)"));
    return;
  }
  WriteLogged(path, text);
}

void Run::WriteLogged(const fs::path& path, std::string_view bytes) {
  if (auto failure = WriteOutputFile(path, bytes)) {
    run_.ui.Message(*failure, "Error", ui::MessageIcon::kStop);
    NotCreated(path.string());
    Fail("an output could not be written");
    return;
  }
  Created(path.string());
}

void Run::ProcessFile(bool folder_run) {
  // A source tool names, asks about and writes its own outputs.
  if (kind_->writes == Writes::kSourceTool) {
    RunSourceTool(folder_run);
    return;
  }
  if (!MayWrite(folder_run)) return;
  std::string error;
  const std::unique_ptr<FileWork> work = Open(spec_, folder_run, &error);
  if (!work) {
    run_.ui.Message(error, "Error", ui::MessageIcon::kStop);
    NotCreated(DriverOutput(spec_, folder_run)->string());
    Fail("a PDF document could not be opened");
    return;
  }
  Convert(*work, run_);
  spec_ = work->spec;
  Conclude(*work, folder_run);
}

std::unique_ptr<FileWork> Run::Open(const ParseSpec& spec, bool folder_run, std::string* error) {
  auto work = std::make_unique<FileWork>();
  work->spec = spec;
  work->own = DriverOutput(spec, folder_run);
  // Exports go through an output session that is completed (or dropped)
  // once the whole file is done.
  if (kind_->writes == Writes::kExport) {
    SessionSettings join;
    join.header = run_.options.Has(OptionWord::kHO);
    join.merge_text = x12::ViewerSettingFromText(115, run_.ini) != "1";
    work->session.emplace(*kind_->format, spec, run_.options, join);
  }
  if (kind_->writes == Writes::kPdfDocument &&
      (folder_run || !run_.options.HasExact(OptionWord::kIC))) {
    work->pdf.emplace(*work->own, run_.clock);
    *error = work->pdf->Open();
    if (!error->empty()) return nullptr;
  }
  return work;
}

void Run::Convert(FileWork& work, RunContext& run) {
  run.output = work.session ? &*work.session : nullptr;
  run.pdf = work.pdf ? &work.pdf->writer() : nullptr;
  work.result = Dispatch(kind_->mode, run, work.spec);
  run.output = nullptr;
  run.pdf = nullptr;
}

void Run::Conclude(FileWork& work, bool folder_run) {
  const x12::OpenResult& result = work.result;
  const std::optional<fs::path>& own = work.own;
  std::optional<PdfDocumentFile>& pdf = work.pdf;
  // Parts of a type this version has nothing for are named as such.
  std::set<std::string> unanswered;
  for (const std::string& type : result.unanswered) {
    if (!unanswered.insert(type).second) continue;
    const std::string what = IsReportMode(kind_->mode)          ? " reports of "
                             : kind_->writes == Writes::kExport ? " exports of "
                                                                : " outputs of ";
    const std::string text = std::string(kind_->word) + what + (type.empty() ? "unknown" : type) +
                             " files are not available in this version";
    Step(" - " + text);
    if (!result.handled && unavailable_.empty()) unavailable_ = text;
  }
  if (folder_run && kind_->writes == Writes::kExport) log_.Timed(result.text);

  switch (kind_->writes) {
    case Writes::kExport:
      FinishExport(result, &*work.session);
      return;
    case Writes::kPdfDocument:
      if (result.failed)
        Fail(result.reason.empty() ? "a file could not be processed" : result.reason);
      if (!pdf) {
        // Individual claims: the handlers write a document per claim.
        bool any = false;
        for (const x12::PartOutcome& part : result.parts) {
          for (const std::string& output : part.outputs) {
            Created(output);
            any = true;
          }
        }
        if (!any) {
          NotCreated();
          Fail(Reason("no PDF document was written for the individual claims"));
        }
      } else {
        const std::string error = pdf->Close();
        if (error.empty()) {
          Created(own->string());
        } else {
          if (error != "nothing was drawn into the document") {
            run_.ui.Message(error, "Error", ui::MessageIcon::kStop);
          }
          NotCreated(own->string());
          Fail(Reason("a PDF document was not written"));
        }
      }
      return;
    case Writes::kDriverText: {
      if (result.failed)
        Fail(result.reason.empty() ? "a file could not be processed" : result.reason);
      // A handler that writes its own file (the acknowledgment or the HL7
      // file of an 837) names it in its outcome and returns no text; it has
      // logged a file it would not write.
      bool handler_files = false;
      for (const x12::PartOutcome& part : result.parts) {
        for (const std::string& output : part.outputs) {
          Created(output);
          handler_files = true;
        }
      }
      const bool no_text = TrimWhitespace(result.text).empty();
      if (own && !(no_text && (handler_files || result.failed))) {
        WriteDriverOutput(*own,
                          folder_run && !no_text ? result.text + std::string(kCrLf) : result.text);
      }
      return;
    }
    case Writes::kHandlerFiles: {
      if (result.failed)
        Fail(result.reason.empty() ? "a file could not be processed" : result.reason);
      bool any = false;
      for (const x12::PartOutcome& part : result.parts) {
        for (const std::string& output : part.outputs) {
          Created(output);
          any = true;
        }
      }
      if (!any && own && folder_run) {
        WriteDriverOutput(*own, TrimWhitespace(result.text).empty()
                                    ? std::string()
                                    : result.text + std::string(kCrLf));
      } else if (!any) {
        NotCreated();
        Fail(Reason("no file was created"));
      }
      return;
    }
    case Writes::kSourceTool:
    case Writes::kNone:
      return;
  }
}

void Run::RunSourceTool(bool folder_run) {
  const SourceTool* tool = registry_.ToolFor(kind_->word);
  if (tool == nullptr) {
    NotCreated();
    Fail("type " + spec_.parse_type + " is not available in this version");
    return;
  }
  SourceToolRequest request{run_, *kind_, spec_.source_file, spec_, folder_run};
  request.out = request_.out;
  request.sequence = tool_runs_++;
  const SourceToolOutcome outcome = (*tool)(request);
  for (const std::string& output : outcome.outputs) Created(output);
  switch (outcome.status) {
    case SourceToolOutcome::Status::kDone:
      return;
    case SourceToolOutcome::Status::kNotX12:
      Step(" - Not an X12 file : " + spec_.source_file);
      Fail(outcome.reason.empty() ? "the source is not an X12 file" : outcome.reason);
      return;
    case SourceToolOutcome::Status::kFailed:
    case SourceToolOutcome::Status::kDeclined:
      NotCreated(outcome.reason);
      Fail(outcome.reason.empty() ? "a file could not be processed" : outcome.reason);
      return;
  }
}

std::string Run::UniqueName(const std::string& name, std::string* step) {
  std::string unique = name;
  for (int n = 2; used_names_.contains(unique); ++n) unique = name + "_" + FormatInteger(n);
  used_names_.insert(unique);
  if (unique != name) {
    *step = " - Output Name " + name + " is already used in this run, using " + unique;
  }
  return unique;
}

struct Run::FolderSource {
  std::string name;
  std::string path;
  // Set once the file has been found to start with ISA and its output
  // base named (workers only take such files).
  bool named = false;
  ParseSpec spec;
  std::string naming_step;
  // A conversion begun on a worker, and what it told.
  std::unique_ptr<FileWork> work;
  std::unique_ptr<RecordedFile> record;
  std::future<void> done;
};

void Run::ProcessFolder() {
  const std::string folder = spec_.source_file;
  const std::string separator = request_.separator.empty() ? "/" : request_.separator;
  const bool same_folder = SameFile(folder, working_);
  std::error_code listing;
  const std::vector<std::string> names = FolderFiles(folder, &listing);
  if (listing) {
    run_.ui.Message(ErrorText("Cfile <ERROR> FC-Open #", listing.value()) + " " + folder, "Error",
                    ui::MessageIcon::kStop);
    Fail("the source folder could not be read");
    return;
  }
  std::vector<FolderSource> sources;
  for (const std::string& name : names) {
    // The run's own working files are not sources.
    if (same_folder && (name == ".ardentix.lock" || name == logs::kTempLog ||
                        name == logs::kMapLog || name == logs::kDebugLog)) {
      continue;
    }
    FolderSource source;
    source.name = name;
    source.path =
        std::string_view(folder).ends_with(separator) ? folder + name : folder + separator + name;
    sources.push_back(std::move(source));
  }
  if (run_.workers > 1 && sources.size() > 1 && ConvertsInParallel()) {
    ProcessFolderInParallel(sources, run_.workers);
    return;
  }
  for (FolderSource& source : sources) {
    if (Interrupted()) break;
    FolderSourceSerial(source);
  }
}

void Run::FolderSourceSerial(FolderSource& source) {
  const std::string& path = source.path;
  if (!source.named) {
    if (!FileExists(path) || !x12::StartsWithIsa(fs::path(path), &run_.ui)) {
      Step(" - Not an X12 file : " + path);
      Fail("some files of the folder are not X12 files");
      ++skipped_;
      return;
    }
    spec_.source_file = path;
    const std::string_view word = kind_->word;
    if (word != "ODBC" && kind_->writes != Writes::kSourceTool) {
      const std::string base = (word == "CSV" && run_.options.HasExact(OptionWord::kMN))
                                   ? source.name
                                   : UpToFirstDot(source.name);
      spec_.destination_file =
          run_.options.HasExact(OptionWord::kMF) ? base : UniqueName(base, &source.naming_step);
    }
  } else {
    spec_ = source.spec;
  }
  if (!source.naming_step.empty()) Step(source.naming_step);
  Step(" - Reading File : " + path);
  Source(path, [this] { ProcessFile(true); });
}

bool Run::ConvertsInParallel() const {
  const RunOptions& options = run_.options;
  switch (kind_->writes) {
    case Writes::kExport:
      // dBASE tables and MF outputs are added to in place under a folder
      // lock, and ODBC rows go into one table: those stay in file order.
      return (kind_->format == ExportFormat::kCsv || kind_->format == ExportFormat::kXml) &&
             !options.Has(OptionWord::kMF);
    case Writes::kDriverText:
      // Reports only: the 835 and HL7 handlers may write files of their own
      // and number what they write across the run's files.
      return x12::IsReportMode(kind_->mode);
    case Writes::kPdfDocument:
      // With IC the handlers write a document per claim themselves.
      return !options.Has(OptionWord::kIC);
    case Writes::kHandlerFiles:
    case Writes::kSourceTool:
    case Writes::kNone:
      return false;
  }
  return false;
}

bool Run::QuietlyWritable(const ParseSpec& spec) const {
  std::optional<fs::path> own = DriverOutput(spec, true);
  if (kind_->format && kind_->format != ExportFormat::kOdbc) {
    own = ExportOutputPath(spec, run_.options, *kind_->format);
  }
  if (own && FileExists(spec.source_file) && SameFile(*own, spec.source_file)) return false;
  const std::optional<fs::path> tested = TestedPath(spec, true);
  if (!tested || run_.options.HasExact(OptionWord::kOW)) return true;
  return !FileExists(*tested) || written_.contains(Normal(*tested));
}

void Run::ProcessFolderInParallel(std::vector<FolderSource>& sources, int workers) {
  // The files ahead of the one being completed are named and begun on the
  // workers, at most two per worker, so memory holds a few files at a time.
  const std::size_t ahead = static_cast<std::size_t>(workers) * 2;
  std::size_t begun = 0;
  WorkerPool pool(workers);
  auto begin = [&](FolderSource& source) {
    // Files that are not X12, or that would ask a question or log anything
    // before their conversion, are done at their turn on this thread.
    if (!FileExists(source.path) || !x12::StartsWithIsa(fs::path(source.path))) return;
    source.spec = spec_;
    source.spec.source_file = source.path;
    const std::string base = (kind_->word == "CSV" && run_.options.HasExact(OptionWord::kMN))
                                 ? source.name
                                 : UpToFirstDot(source.name);
    source.spec.destination_file = UniqueName(base, &source.naming_step);
    source.named = true;
    if (!QuietlyWritable(source.spec)) return;
    std::string error;
    source.work = Open(source.spec, true, &error);
    if (!source.work) return;
    source.record = std::make_unique<RecordedFile>(run_.ui);
    source.done = pool.Submit([this, &source] {
      RecordedFile& record = *source.record;
      RunContext run(record, record);
      run.working_folder = run_.working_folder;
      run.base_folder = run_.base_folder;
      run.ini = run_.ini;
      run.options = run_.options;
      run.separator = run_.separator;
      run.map_file = run_.map_file;
      run.view_flag = run_.view_flag;
      run.clock = run_.clock;
      run.handlers = run_.handlers;
      const logs::CaptureWorkingFiles capture(record.working_files());
      Convert(*source.work, run);
    });
  };
  for (std::size_t i = 0; i < sources.size(); ++i) {
    while (begun < sources.size() && begun < i + ahead && !Interrupted()) begin(sources[begun++]);
    if (Interrupted()) break;
    FolderSource& source = sources[i];
    if (!source.work) {
      FolderSourceSerial(source);
      continue;
    }
    source.done.get();  // a failure on the worker ends the run as it would here
    spec_ = source.spec;
    if (!source.naming_step.empty()) Step(source.naming_step);
    Step(" - Reading File : " + source.path);
    Source(source.path, [this, &source] {
      // What the worker did stands only when it needed no answer and the
      // outputs are still as quiet to write as when it began; else it is
      // dropped and the file converted here.
      if (source.record->needs_serial() || !QuietlyWritable(spec_)) {
        source.work.reset();
        source.record.reset();
        ProcessFile(true);
        return;
      }
      source.record->Replay(reporter_, run_.ui);
      spec_ = source.work->spec;
      Conclude(*source.work, true);
    });
    source.work.reset();
    source.record.reset();
  }
  // An interrupted run waits for the files begun; their outputs are dropped.
  for (FolderSource& source : sources) {
    if (source.done.valid()) source.done.wait();
  }
}

void Run::SplitIsa() {
  const std::string& source = spec_.source_file;
  // The loader's reader: one read of the whole file, its failures shown.
  const std::shared_ptr<x12::X12Buffer> buffer =
      x12::ReadX12Bytes(source, nullptr, " File Not Found (1)", &run_.ui);
  if (!buffer) {
    Fail("the source could not be read");
    return;
  }
  const std::string_view bytes = buffer->view();
  if (!x12::StartsWithIsa(bytes)) {
    Step(" - Not an X12 file : " + source);
    Fail("the source is not an X12 file");
    return;
  }
  const std::vector<Piece> pieces = ProductionPieces(bytes);
  for (std::size_t n = 0; n < pieces.size(); ++n) {
    const fs::path path =
        source + "_ISA" + FormatInteger(static_cast<std::int64_t>(n + 1)) + ".837";
    if (!run_.options.HasExact(OptionWord::kOW) && FileExists(path) && !Confirm(path)) {
      NotCreated();
      Fail("an existing output was not overwritten (add OW to overwrite)");
      continue;
    }
    WriteLogged(path, bytes.substr(pieces[n].begin, pieces[n].end - pieces[n].begin));
  }
  if (!x12::ReadStayedWhole(*buffer, nullptr, &run_.ui)) Fail("the source could not be read");
}

}  // namespace

namespace {

// A source that is one of the logs the run writes in its working folder
// would be destroyed by the run itself.
bool IsRunLog(std::string_view source, const fs::path& working) {
  const fs::path path(TrimRightBlanks(source));
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  for (const std::string_view name :
       {logs::kParseLog, logs::kTempLog, logs::kMapLog, logs::kDebugLog, logs::kExportLog}) {
    if (fs::equivalent(path, working / name, ec)) return true;
  }
  return false;
}

}  // namespace

ParseOutcome RunParse(const ParseRequest& request, const Registry& registry, ui::Ui& ui) {
  std::error_code ec;
  fs::path working = request.working_folder.empty() ? fs::current_path(ec) : request.working_folder;
  if (IsRunLog(request.source, working)) {
    // Refused before any log is touched.
    ParseOutcome refused;
    refused.exit_status = 3;
    refused.note = std::string(TrimRightBlanks(request.source)) +
                   " is a log that the run writes in its working folder; copy it to another "
                   "name or folder to convert it";
    if (request.err != nullptr) {
      std::fprintf(request.err, "ardentix: %s\n", refused.note.c_str());
      std::fflush(request.err);
    }
    return refused;
  }
  // An interrupt ends the run in order: scratch files are removed and the
  // log says so.
  const InterruptScope interrupts;
  Run run(request, registry, ui, working);
  ParseOutcome outcome = run.Go();
  if (request.err != nullptr) {
    for (const std::string& line : outcome.summary)
      std::fprintf(request.err, "ardentix: %s\n", line.c_str());
  }
  if (request.err != nullptr) {
    for (const std::string& failure : outcome.log_failures) {
      std::fprintf(request.err, "ardentix: %s\n", failure.c_str());
    }
  }
  if (outcome.exit_status != 0 && request.err != nullptr && !outcome.note.empty()) {
    if (outcome.log_failures.empty()) {
      std::fprintf(request.err, "ardentix: %s; see %s\n", outcome.note.c_str(),
                   outcome.log_file.string().c_str());
    } else {
      std::fprintf(request.err, "ardentix: %s\n", outcome.note.c_str());
    }
  }
  if (request.err != nullptr) std::fflush(request.err);
  return outcome;
}

}  // namespace ardentix::parse
