#include "export/output_session.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "common/files.h"
#include "common/number.h"

namespace ardentix {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kXmlRootClose = "</EXPORTDATA>";
// What Abort puts back at the end of a file added to in place: the writers
// add at the end, or just in front of a closing root tag.
constexpr std::size_t kSavedTail = 4096;

std::string ErrnoText(int error) { return std::strerror(error); }

// The folder of an output, opened for a lock.
int LockFolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(fd);
      return -1;
    }
  }
  return fd;
}

bool ReadRange(const fs::path& file, std::uint64_t offset, std::size_t count, std::string& out) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.assign(count, '\0');
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::pread(fd, out.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(done);
  return done == count;
}

}  // namespace

OutputSession::OutputSession(ExportFormat format, const x12::ParseSpec& base,
                             const RunOptions& options, SessionSettings settings)
    : format_(format), base_(base), options_(options), settings_(settings) {}

OutputSession::~OutputSession() {
  if (!ended_) Abort();
}

OutputSession::Output& OutputSession::OutputFor(const fs::path& target, bool accumulates,
                                                std::string* error) {
  for (Output& out : outputs_) {
    if (out.target == target) return out;
  }
  Output out;
  out.target = target;
  // An output that accumulates (a dBASE table, MF) is locked first, so that
  // whether it exists is decided under the lock.
  if (accumulates) out.lock_fd = LockFolderOf(target);
  std::error_code ec;
  const bool exists = fs::exists(target, ec);
  out.in_place = accumulates && exists;
  if (out.in_place) {
    // What Abort needs to put the file back: its length, head and tail.
    const std::uint64_t size = fs::file_size(target, ec);
    if (!ec) {
      out.saved_size = size;
      const std::size_t tail = static_cast<std::size_t>(std::min<std::uint64_t>(size, kSavedTail));
      out.saved = ReadRange(target, 0, static_cast<std::size_t>(std::min<std::uint64_t>(size, 32)),
                            out.saved_head) &&
                  ReadRange(target, size - tail, tail, out.saved_tail);
    }
  } else if (!(accumulates && !exists && options_.Has(OptionWord::kMF) &&
               format_ != ExportFormat::kDbf)) {
    const std::optional<fs::path> scratch =
        MakeScratchFile(target.parent_path(), "." + target.filename().string() + ".", ".part");
    if (!scratch) {
      *error = "cannot create a file beside " + target.string() + ": " + ErrnoText(errno);
    } else {
      out.scratch = *scratch;
    }
  } else {
    out.in_place = true;  // MF onto a file that does not exist yet: the writer creates it
  }
  outputs_.push_back(std::move(out));
  return outputs_.back();
}

Placement OutputSession::Place(const x12::ParseSpec& part_spec, std::size_t part, std::size_t parts,
                               bool digit_prefix) {
  Placement p;
  p.block = block_;
  if (format_ == ExportFormat::kOdbc) {
    p.path = ExportOutputPath(part_spec, options_, format_).string();
    p.output = p.path;
    return p;
  }
  const bool merge = options_.Has(OptionWord::kMF);
  const bool joins = format_ == ExportFormat::kDbf || settings_.merge_text;
  // Joined parts go into the output named after the file; parts that are
  // outputs of their own are named after the part.
  const bool prefix = digit_prefix && format_ == ExportFormat::kDbf;
  const fs::path target = joins ? ExportOutputPath(base_, options_, format_, prefix)
                                : ExportOutputPath(part_spec, options_, format_, prefix);
  std::string error;
  Output& out = OutputFor(target, merge || format_ == ExportFormat::kDbf, &error);
  p.output = out.target.string();
  if (!error.empty()) {
    p.ok = false;
    p.reason = error;
    failed_ = true;
    return p;
  }
  p.path = out.scratch.empty() ? out.target.string() : out.scratch.string();
  const bool first = !out.started;
  switch (format_) {
    case ExportFormat::kCsv:
    case ExportFormat::kJson:
      if (merge) {
        p.append = true;
      } else if (!first) {
        p.joined_part = true;
        p.drop_first_line = settings_.header;
      } else if (joins && parts > 1 && !continuing_) {
        p.joined_part = true;  // the first of several parts loses its leading blanks too
      }
      break;
    case ExportFormat::kXml:
      if (merge) {
        p.append = true;
      } else if (first) {
        p.leave_open = true;
        out.xml_open = true;
      } else {
        p.joined_part = true;
      }
      break;
    case ExportFormat::kDbf:
      if (!out.in_place) {
        if (first) {
          p.fresh_table = true;
        } else {
          p.joined_part = true;
        }
      }
      break;
    case ExportFormat::kOdbc:
      break;
  }
  (void)part;
  return p;
}

void OutputSession::StartBlock(int n, bool continues_set) {
  block_ = n;
  continuing_ = n > 1;
  carried_type_ = continuing_ && continues_set ? last_type_ : std::string();
  last_type_.clear();
  continuing_set_ = continuing_ && continues_set;
  carried_header_ = continuing_set_ ? std::move(last_header_) : HeaderValues();
  last_header_.clear();
}

bool OutputSession::joined() const {
  for (const Output& out : outputs_) {
    if (out.parts > 1) return true;
  }
  return false;
}

void OutputSession::NoteClaimType(std::size_t part, std::size_t parts, std::string claim_type) {
  last_type_ = part == parts ? std::move(claim_type) : std::string();
}

void OutputSession::Done(const Placement& placement, bool ok, std::size_t) {
  if (!ok) {
    failed_ = true;
    return;
  }
  if (format_ == ExportFormat::kOdbc) {
    wrote_ = true;
    return;
  }
  for (Output& out : outputs_) {
    if (out.target.string() == placement.output) {
      out.started = true;
      ++out.parts;
      wrote_ = true;
    }
  }
}

void OutputSession::Release(Output& out) {
  if (out.lock_fd >= 0) {
    ::flock(out.lock_fd, LOCK_UN);
    ::close(out.lock_fd);
    out.lock_fd = -1;
  }
}

bool OutputSession::Commit(std::string* reason) {
  if (ended_) return !failed_;
  if (failed_) {
    Abort();
    if (reason != nullptr && reason->empty()) *reason = "a part of the output could not be written";
    return false;
  }
  ended_ = true;
  bool ok = true;
  for (Output& out : outputs_) {
    if (!out.scratch.empty()) {
      std::error_code ec;
      if (!out.started) {
        fs::remove(out.scratch, ec);
      } else {
        if (out.xml_open &&
            !AppendToFile(std::string(kXmlRootClose), out.scratch, AppendMode::kAppend)) {
          ok = false;
          if (reason != nullptr) *reason = "cannot complete " + out.target.string();
        }
        // Scratch files are private; the output gets the mode of the file it
        // replaces, or the usual one.
        struct stat st {};
        mode_t mode;
        if (::lstat(out.target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
          mode = st.st_mode & 07777;
        } else {
          const mode_t mask = ::umask(0);
          ::umask(mask);
          mode = 0666 & ~mask;
        }
        ::chmod(out.scratch.c_str(), mode);
        // Renaming replaces whatever stands at the name, a link included,
        // instead of writing through it.
        if (ok && ::rename(out.scratch.c_str(), out.target.c_str()) != 0) {
          ok = false;
          if (reason != nullptr) {
            *reason = "Cfile <ERROR> FC-Open #" + FormatIntegerWidth(errno, 2) + " " +
                      out.target.string();
          }
        }
        if (!ok) fs::remove(out.scratch, ec);
      }
    }
    Release(out);
  }
  if (!ok) failed_ = true;
  return ok;
}

void OutputSession::Abort() {
  ended_ = true;
  for (Output& out : outputs_) {
    std::error_code ec;
    if (!out.scratch.empty()) fs::remove(out.scratch, ec);
    if (out.in_place && out.saved && out.started) {
      // Put the file back as it was before the session added to it.
      const int fd = ::open(out.target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd >= 0) {
        if (::ftruncate(fd, static_cast<off_t>(out.saved_size)) == 0) {
          WriteAllAt(fd, out.saved_size - out.saved_tail.size(), out.saved_tail);
          WriteAllAt(fd, 0, out.saved_head);
        }
        ::close(fd);
      }
    }
    Release(out);
  }
}

std::vector<std::string> OutputSession::outputs() const {
  std::vector<std::string> names;
  for (const Output& out : outputs_) {
    if (out.started) names.push_back(out.target.string());
  }
  return names;
}

}  // namespace ardentix
