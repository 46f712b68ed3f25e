// File helpers: whole-file reads and writes, appends, the case-insensitive
// lookup of the program's fixed file names, scratch files.
#ifndef ARDENTIX_COMMON_FILES_H_
#define ARDENTIX_COMMON_FILES_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ardentix {

namespace fs = std::filesystem;

enum class AppendMode {
  kCreate = 1,  // creates the file with the text, replacing any old file
  kAppend = 2,  // appends to an existing file; nothing when the file is missing
};

// Returns false when the file could not be written (a missing file in
// kAppend mode is not a failure: nothing is written and true is returned).
bool AppendToFile(std::string_view text, const fs::path& file, AppendMode mode);

// Makes `text` the whole content of the open file `fd`: written from offset
// 0, then the file is cut to its length. A file rewritten again and again
// (a block of a large file, a log) is not truncated to nothing first, which
// on some file systems forces its old data to disk at every close. Other
// kinds of files (a pipe, a device) are just written.
bool ReplaceContent(int fd, std::string_view text);

// Reads the whole file into `out`. On failure returns false and, when
// `error` is given, the system's reason.
bool ReadWholeFile(const fs::path& file, std::string& out, std::string* error = nullptr);
std::optional<std::string> ReadWholeFile(const fs::path& file);

// Writes `bytes` to `file`, replacing it. Returns false on any failure.
bool WriteWholeFile(const fs::path& file, std::string_view bytes);
// Writes through a temporary file in the same folder and renames it over
// `file`, so a crash never leaves a truncated file. Keeps the old mode
// bits when the file existed.
// `sync` false leaves out the flush to the disk before the rename: for runs
// that write thousands of small files (one per claim), where a flush per
// file would cost far more than the work; the file is still never seen
// half written.
bool WriteFileReplacing(const fs::path& file, std::string_view bytes, std::string* error = nullptr,
                        bool sync = true);

// Writes all of `bytes` at `offset` of the open file `fd`. False on a
// failure, errno holding the reason.
bool WriteAllAt(int fd, std::uint64_t offset, std::string_view bytes);
// Reads up to `size` bytes at `offset` of the open file `fd`, going on after
// short reads and interruptions. Returns the count (less than `size` only
// at the end of the file), or -1 with errno holding the reason.
long long ReadAllAt(int fd, std::uint64_t offset, char* out, std::size_t size);

// An open file descriptor, closed when the object goes out of scope.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reported a failure (errno set).
  bool Close();

 private:
  int fd_;
};
// Copies `count` bytes of the open file `in` from `from` to the open file
// `out` at `to`: inside the kernel where it can, else through one buffer.
// False on a failure, errno holding the reason; `read_failed`, when given,
// then tells whether `in` failed (or ended early) rather than `out`.
bool CopyFileBytes(int in, std::uint64_t from, std::uint64_t count, int out, std::uint64_t to,
                   bool* read_failed = nullptr);

bool FileExists(const fs::path& file);  // a regular file (or a link to one)
bool FolderExists(const fs::path& folder);
std::uintmax_t FileSizeOrZero(const fs::path& file);

// The program's fixed file names (qv.ini, maps, base.cfg, config.xml,
// server.xml, form.cfg, separate.dat) are looked up by their exact name
// first, then by a case-insensitive match in the same folder. Returns the
// existing path, or nullopt.
std::optional<fs::path> FindFileNoCase(const fs::path& folder, std::string_view name);
// The existing file under any letter case, or folder/name with the
// documented spelling (for writing).
fs::path ResolveFixedName(const fs::path& folder, std::string_view name);

// Names in a folder sorted case-insensitively, then bytewise: the order of
// every folder listing of the program.
bool FolderNameLess(std::string_view a, std::string_view b);

// Creates a new empty scratch file with a unique name and mode 0600 in
// `folder` ("<prefix>XXXXXX<suffix>"). Returns nullopt on failure.
std::optional<fs::path> MakeScratchFile(const fs::path& folder, std::string_view prefix,
                                        std::string_view suffix = "");

// A scratch file removed when the object goes out of scope.
class ScratchFile {
 public:
  ScratchFile() = default;
  explicit ScratchFile(fs::path path) : path_(std::move(path)) {}
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ScratchFile(ScratchFile&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  ScratchFile& operator=(ScratchFile&& other) noexcept;
  ~ScratchFile();
  const fs::path& path() const { return path_; }
  bool valid() const { return !path_.empty(); }
  // The file is no longer removed (it was renamed into place).
  void Keep() { path_.clear(); }

 private:
  fs::path path_;
};

// Interrupts. While an InterruptScope lives, SIGINT and SIGTERM do not end
// the process: they set a flag that long loops (rows of an export, blocks,
// the files of a folder) read with Interrupted(), so that the run can remove
// its scratch files, keep the outputs it was replacing and log the
// interruption. A second signal ends the process at once with status 130.
class InterruptScope {
 public:
  InterruptScope();
  ~InterruptScope();  // the previous handlers come back
  InterruptScope(const InterruptScope&) = delete;
  InterruptScope& operator=(const InterruptScope&) = delete;

 private:
  struct Saved;
  Saved* saved_;
};
bool Interrupted();
// The exit status of an interrupted run.
inline constexpr int kInterruptedStatus = 130;

// The last path component after the last "/" (the whole text when none).
std::string_view FileNamePart(std::string_view path);
// Everything before the last "/" (empty when none).
std::string_view FolderPart(std::string_view path);

}  // namespace ardentix

#endif  // ARDENTIX_COMMON_FILES_H_
