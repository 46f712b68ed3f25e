/*
 * Builds the parse and export logs in memory and writes the log files. Each log text is made from
 * a title, start and end stamps, version lines and the contents of the working files temp.log,
 * qvmap.log and qvdebug.log, which are read back at the end. Every file write goes through
 * WriteLog, which refuses a symbolic link (ELOOP) and leaves errno for LogFailure to word. While a
 * CaptureWorkingFiles object lives, the thread-local pointer it sets turns working-file writes
 * into closures kept in a WorkingFileChanges list, which Apply later runs in order. RunLock takes
 * an exclusive flock so that two runs in one folder take turns.
 */
#include "logs/logs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"

namespace ardentix::logs {

namespace {

constexpr std::string_view kCrLf = "\r\n";

// A one-character number gets a leading zero, so 7 gives "07"; longer texts are returned as they
// are.
std::string Two(int v) {
  std::string s = FormatInteger(v);
  return s.size() < 2 ? "0" + s : s;
}

// localtime_r fills a local tm rather than a shared static buffer, so parallel workers do not
// overwrite each other. If it fails, the zeroed tm is returned.
std::tm Local(std::time_t t) {
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The changes of the calling thread's captured writes (parallel runs).
thread_local WorkingFileChanges* captured = nullptr;

// Every line, including the last, is followed by CR LF; an empty vector gives empty text.
std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text.append(line).append(kCrLf);
  return text;
}

// Writes a log: creates it (replacing the old content) or appends to it,
// never through a symbolic link. `mode` is the mode of a new file; a
// private log is made private even when it existed. A missing file in
// kAppend mode is no failure and gets nothing.
bool WriteLog(std::string_view text, const fs::path& file, AppendMode how, mode_t mode = 0644,
              bool private_file = false) {
  // With O_NOFOLLOW, open fails with ELOOP when the name itself is a symbolic link. O_CLOEXEC
  // keeps the descriptor out of child processes.
  int flags = O_WRONLY | O_CLOEXEC | O_NOFOLLOW;
  // kCreate does not truncate on open; ReplaceContent replaces the old content below. Append mode
  // has no O_CREAT, so a missing file fails with ENOENT.
  flags |= how == AppendMode::kCreate ? O_CREAT : O_APPEND;
  const int fd = ::open(file.c_str(), flags, mode);
  // Only a missing file in append mode counts as success; every other open failure returns false
  // with open's errno.
  if (fd < 0) return how == AppendMode::kAppend && errno == ENOENT;
  // open applies `mode` only when it creates the file, so fchmod forces it onto an existing file
  // too. errno is saved around close so the caller sees fchmod's error.
  if (private_file && ::fchmod(fd, mode) != 0) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return false;
  }
  bool ok = true;
  std::string_view rest = text;
  // In create mode ReplaceContent writes the whole text, and clearing `rest` skips the loop below.
  if (how == AppendMode::kCreate) {
    ok = ReplaceContent(fd, text);
    rest = {};
  }
  // Retries after EINTR and continues after partial writes. A write of zero bytes is reported as
  // EIO so that errno still means something.
  while (ok && !rest.empty()) {
    const ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      ok = false;
      break;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  // The write's errno is kept across close. A failing close returns false with close's own errno.
  const int error = errno;
  if (::close(fd) != 0) return false;
  errno = error;
  return ok;
}

// The error_code overload swallows every error, including a missing file.
void RemoveQuietly(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

std::string Title(std::string_view what) {
  return "Qorvane Software Model " + std::string(kModel) + " " + std::string(what);
}

std::string StartedLine(std::time_t t) { return "Started " + DateText(t) + "  " + TimeText(t); }
std::string EndedLine(std::time_t t) { return "Ended   " + DateText(t) + "  " + TimeText(t); }

std::string FolderLines(const std::string& current_folder) {
  return "Current Operating Directory:" + std::string(kCrLf) + "   " + current_folder +
         std::string(kCrLf) + std::string(kCrLf);
}

// The map-log section of the parse and export logs.
std::string MapSection(const fs::path& folder) {
  std::string map;
  if (ReadWholeFile(folder / kMapLog, map)) {
    return std::string(kCrLf) + "Map Log Data." + std::string(kCrLf) + map + std::string(kCrLf);
  }
  return std::string(kCrLf) + "No Map Log Available." + std::string(kCrLf);
}

}  // namespace

std::time_t Now(const Clock& clock) { return clock ? clock() : std::time(nullptr); }

std::string DateText(std::time_t t, std::string_view format) {
  const std::tm tm = Local(t);
  if (format == "YYYY/MM/DD") {
    return FormatInteger(tm.tm_year + 1900) + "/" + Two(tm.tm_mon + 1) + "/" + Two(tm.tm_mday);
  }
  // Any format other than exactly "YYYY/MM/DD" gives zero-padded month/day and the year reduced to
  // two digits by % 100.
  return Two(tm.tm_mon + 1) + "/" + Two(tm.tm_mday) + "/" + Two((tm.tm_year + 1900) % 100);
}

std::string TimeText(std::time_t t) {
  const std::tm tm = Local(t);
  return Two(tm.tm_hour) + ":" + Two(tm.tm_min) + ":" + Two(tm.tm_sec);
}

std::string Padded(long long n) { return FormatIntegerWidth(n, 10); }

std::string VersionLines() {
  std::string os = "Linux";
  struct utsname u {};
  // "Linux" stays only when uname fails.
  if (uname(&u) == 0) os = std::string(u.sysname) + " " + u.release;
#if defined(__clang__)
  const std::string compiler = std::string("Clang ") + __clang_version__;
#elif defined(__GNUC__)
  const std::string compiler = std::string("GCC ") + __VERSION__;
#else
  const std::string compiler = "C++";
#endif
  std::string text;
  // The version and sub-version lines both show kVersion.
  text.append("Parser Version Number : ").append(kVersion).append(kCrLf);
  text.append("   Sub Version Number : ").append(kVersion).append(kCrLf);
  text.append("     Operating System : ").append(os).append(kCrLf);
  text.append("     Compiler Version : ").append(compiler).append(kCrLf);
  text.append(kCrLf);
  return text;
}

std::string LogFailure(const fs::path& file, int error) {
  const std::string name = file.filename().string();
  if (error == ELOOP) return name + " is a symbolic link and was not written";
  return name + " could not be written: " + std::strerror(error);
}

bool AppendTempLog(const fs::path& folder, const std::vector<std::string>& lines) {
  if (captured != nullptr) {
    // The closure holds its own copies of folder and lines and calls this function again when
    // Apply runs it. The true returned now says nothing about that later write.
    captured->Keep([folder, lines] {
      return AppendTempLog(folder, lines) ? std::string() : LogFailure(folder / kTempLog, errno);
    });
    return true;
  }
  const std::string text = Lines(lines);
  // Text that is only whitespace writes nothing and still counts as success.
  if (TrimWhitespace(text).empty()) return true;  // written only when the text is not blank
  const fs::path file = folder / kTempLog;
  // Created when missing, else added to (a link counts as there and is refused).
  std::error_code ec;
  // symlink_status does not follow links, so a link counts as an existing file. Append mode then
  // meets it with O_NOFOLLOW and fails instead of creating a new file.
  const bool there = fs::symlink_status(file, ec).type() != fs::file_type::not_found;
  return WriteLog(text, file, there ? AppendMode::kAppend : AppendMode::kCreate);
}

bool ReplaceTempLog(const fs::path& folder, const std::vector<std::string>& lines) {
  if (captured != nullptr) {
    captured->Keep([folder, lines] {
      return ReplaceTempLog(folder, lines) ? std::string() : LogFailure(folder / kTempLog, errno);
    });
    return true;
  }
  return WriteLog(Lines(lines), folder / kTempLog, AppendMode::kCreate);
}

bool ResetMapLog(const fs::path& folder, std::string_view kind) {
  if (captured != nullptr) {
    // The kind is copied into a string because the string_view may not outlive this call.
    captured->Keep([folder, kind = std::string(kind)] {
      return ResetMapLog(folder, kind) ? std::string() : LogFailure(folder / kMapLog, errno);
    });
    return true;
  }
  return WriteLog("Maptype = " + std::string(kind) + std::string(kCrLf), folder / kMapLog,
                  AppendMode::kCreate);
}

bool AppendMapLog(const fs::path& folder, const std::vector<std::string>& lines) {
  if (captured != nullptr) {
    captured->Keep([folder, lines] {
      return AppendMapLog(folder, lines) ? std::string() : LogFailure(folder / kMapLog, errno);
    });
    return true;
  }
  return WriteLog(Lines(lines), folder / kMapLog, AppendMode::kAppend);  // nothing when missing
}

DebugTrace::DebugTrace(const fs::path& folder, bool header, int dispatch_mode,
                       std::string_view type, Clock clock)
    : folder_(folder), clock_(std::move(clock)) {
  if (header) {
    const std::time_t t = logs::Now(clock_);
    text_.append("Qorvane Software Model Export Debug Log").append(kCrLf);
    text_.append("Started   " + DateText(t) + "  " + TimeText(t)).append(kCrLf);
    text_.append(kCrLf);
  }
  // dispatch_mode is right-justified in 10 characters by Padded.
  Line(" - XFunction=" + Padded(dispatch_mode));
  Line(" - XType=" + std::string(type));
}

void DebugTrace::Line(std::string_view line) { text_.append(line).append(kCrLf); }

std::string DebugTrace::Finish() {
  Line(EndedLine(logs::Now(clock_)));
  Line("");
  // Names, identifiers and birth dates of patients: for the owner only.
  if (text_.size() > 10) {
    // The closure copies text_ as it is at this moment, so a deferred write is not affected by
    // later changes to the trace.
    auto write = [file = folder_ / kDebugLog, text = text_] {
      return WriteLog(text, file, AppendMode::kCreate, 0600, /*private_file=*/true)
                 ? std::string()
                 : LogFailure(file, errno);
    };
    if (captured != nullptr) {
      captured->Keep(std::move(write));
    } else {
      // failure_ is set only by a direct write; a deferred write's failure comes back from Apply
      // instead.
      failure_ = write();
    }
  }
  return text_;
}

std::vector<std::string> WorkingFileChanges::Apply() {
  std::vector<std::string> failures;
  // Every kept change runs in the order it was kept, and a failure does not stop the later ones.
  // Clearing the list makes a second Apply do nothing.
  for (const auto& change : changes_) {
    std::string failure = change();
    if (!failure.empty()) failures.push_back(std::move(failure));
  }
  changes_.clear();
  return failures;
}

// The outer pointer is saved so that a nested capture gives it back when destroyed.
CaptureWorkingFiles::CaptureWorkingFiles(WorkingFileChanges& into) : previous_(captured) {
  captured = &into;
}

CaptureWorkingFiles::~CaptureWorkingFiles() { captured = previous_; }

ParseLog::ParseLog(const fs::path& folder, Clock clock)
    : folder_(folder), clock_(std::move(clock)), start_(std::chrono::steady_clock::now()) {
  // temp.log is removed so Finish collects only this run's lines. qvmap.log is created empty
  // because AppendMapLog adds nothing to a missing file.
  RemoveQuietly(folder_ / kTempLog);
  if (!WriteLog("", folder_ / kMapLog, AppendMode::kCreate)) {
    failures_.push_back(LogFailure(folder_ / kMapLog, errno));
  }
  text_.append(Title("X12 Parser Log")).append(kCrLf);
  text_.append(StartedLine(Now(clock_))).append(kCrLf);
  text_.append(VersionLines());
}

void ParseLog::Step(std::string_view message) { Timed(message); }

void ParseLog::Timed(std::string_view text) {
  text_.append(TimeText(Now(clock_))).append(text).append(kCrLf);
}

void ParseLog::Raw(std::string_view line) { text_.append(line).append(kCrLf); }

double ParseLog::ElapsedSeconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string ParseLog::FileName(bool multiple_logs) const {
  if (!multiple_logs) return std::string(kParseLog);
  // end_time_ is fixed by Finish, so both FileName calls there give the same name; before Finish
  // the current time is used.
  const std::tm tm = Local(end_time_ != 0 ? end_time_ : Now(clock_));
  return "PARSE" + Two(tm.tm_mon + 1) + Two(tm.tm_mday) + Two((tm.tm_year + 1900) % 100) +
         Two(tm.tm_hour) + Two(tm.tm_min) + Two(tm.tm_sec) + ".LOG";
}

std::string ParseLog::Finish(const std::array<std::string, 5>& parse_spec, bool multiple_logs,
                             const std::string& current_folder) {
  std::string collected;
  // temp.log is copied into the log here but not deleted.
  if (ReadWholeFile(folder_ / kTempLog, collected)) {
    text_.append(collected).append(kCrLf).append(kCrLf);
  }
  end_time_ = Now(clock_);
  text_.append(kCrLf).append(EndedLine(end_time_)).append(kCrLf);
  // Elapsed time is formatted with two decimals and its padding blanks trimmed.
  text_.append(kCrLf)
      .append("Elapsed ")
      .append(TrimBlanks(FormatFixed(ElapsedSeconds(), 2)))
      .append(" seconds.")
      .append(kCrLf);
  text_.append(FolderLines(current_folder));
  text_.append("Command Array:").append(kCrLf);
  for (std::size_t i = 0; i < parse_spec.size(); ++i) {
    text_.append("  ").append(FormatInteger(static_cast<long long>(i + 1))).append(" ");
    text_.append(parse_spec[i]).append(kCrLf);
  }
  text_.append(MapSection(folder_));
  if (!WriteLog(text_, folder_ / FileName(multiple_logs), AppendMode::kCreate)) {
    failures_.push_back(LogFailure(folder_ / FileName(multiple_logs), errno));
  }
  return text_;
}

void BeginExportLog(const fs::path& folder, const Clock& clock) {
  std::string text = Title("X12 Export Log") + std::string(kCrLf);
  text.append(StartedLine(Now(clock))).append(kCrLf);
  text.append(VersionLines());
  // temp.log is rewritten with the header so that later AppendTempLog lines follow it. qvdebug.log
  // is deleted so EndExportLog copies only this export's trace.
  WriteLog(text, folder / kTempLog, AppendMode::kCreate);
  RemoveQuietly(folder / kDebugLog);
}

std::string EndExportLog(const fs::path& folder, const std::string& current_folder,
                         const Clock& clock) {
  std::string text = Title("X12 Export Log") + std::string(kCrLf);
  std::string collected;
  if (ReadWholeFile(folder / kTempLog, collected)) text.append(collected);
  // Each working file is read into the text before it is deleted.
  RemoveQuietly(folder / kTempLog);
  text.append(EndedLine(Now(clock))).append(kCrLf);
  text.append(FolderLines(current_folder));
  text.append(MapSection(folder));
  RemoveQuietly(folder / kMapLog);
  std::string debug;
  // Any debug trace comes last, after two empty lines.
  if (ReadWholeFile(folder / kDebugLog, debug)) {
    text.append(kCrLf).append(kCrLf).append(debug);
  }
  WriteLog(text, folder / kExportLog, AppendMode::kCreate);
  return text;
}

RunLock::RunLock(const fs::path& folder, const std::function<void()>& waiting) {
  const fs::path file = folder / ".ardentix.lock";
  // A failed open leaves fd_ at -1, so held() reports false and the run goes on without the lock.
  fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;  // a folder we cannot write to: run without the lock
  // A non-blocking attempt comes first, so `waiting` is called only when another holder really has
  // the lock.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  waited_ = true;
  if (waiting) waiting();
  // The blocking lock is retried after a signal; any other error closes the file and leaves the
  // lock not held.
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
  }
}

RunLock::~RunLock() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
}

}  // namespace ardentix::logs
