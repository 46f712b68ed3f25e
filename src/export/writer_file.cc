/*
 * Buffers one output's bytes and writes them to a descriptor, checking each call, in one of three
 * modes set by the Open call: a scratch file renamed over the target, an existing file changed in
 * place from an offset, or memory that only grows. Append and Room/Used fill buffer_, Flush sends
 * buffer_[0, used_) to position_ through WriteAll and WriteFrom, and Commit or Abort ends the
 * open. Both leave fd_ at -1, which is how the destructor tells a file output that was never
 * finished.
 */
#include "export/writer_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace ardentix {

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Bytes added in pieces at least this large (the rows formatted apart) go
// to the file from where they stand instead of being copied into the buffer.
constexpr std::size_t kDirectWrite = 64 << 10;

}  // namespace

WriterFile::~WriterFile() {
  if (fd_ >= 0) Abort();
}

// Returns false so callers can return it directly; "write", path /out/a.csv and EIO give "cannot
// write /out/a.csv: " followed by the system's text for EIO.
bool WriterFile::Fail(std::string_view what, int err) {
  error_ = "cannot " + std::string(what) + " " + path_.string() + ": " + std::strerror(err);
  return false;
}

void WriterFile::OpenMemory() {
  path_ = "(memory)";
  update_ = false;
  memory_ = true;
  error_.clear();
  StartBuffer();
  position_ = 0;
}

bool WriterFile::OpenReplace(const std::filesystem::path& path) {
  path_ = path;
  memory_ = false;
  update_ = false;
  error_.clear();
  StartBuffer();
  position_ = 0;

  // A symbolic link at the name is replaced by the new file, never written
  // through: what it points at (perhaps outside the destination) is left
  // alone.
  struct stat st {};
  const std::filesystem::path real = path;
  // lstat sees a symbolic link itself, and a link counts as absent here: the scratch file is later
  // renamed over the link, and the mode comes from the umask.
  const bool exists = lstat(real.c_str(), &st) == 0 && !S_ISLNK(st.st_mode);
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe: write it directly.
    fd_ = open(real.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail("open", errno);
    seekable_ = false;
    scratch_.clear();
    return true;
  }
  mode_t mode;
  if (exists) {
    mode = st.st_mode & 07777;
  } else {
    // umask can be read only by setting it, so it is put straight back; a mask of 022 gives the
    // new file 0644.
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  std::filesystem::path folder = real.parent_path();
  // The scratch file sits in the output's folder so the rename at Commit stays on one file system:
  // /out/claims.csv gives /out/.claims.csv.XXXXXX, and a bare name gives a file in the working
  // directory.
  std::string templ = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                      real.filename().string() + ".XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');
  fd_ = mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail("create", errno);
  scratch_ = name.data();
  // mkostemp creates the file with mode 0600, so the wanted mode is set here; errno is kept before
  // Abort can change it.
  if (fchmod(fd_, mode) != 0) {
    int err = errno;
    Abort();
    return Fail("create", err);
  }
  path_ = real;
  seekable_ = true;
  return true;
}

bool WriterFile::OpenUpdate(const std::filesystem::path& path, bool* missing) {
  path_ = path;
  memory_ = false;
  update_ = true;
  error_.clear();
  StartBuffer();
  scratch_.clear();
  if (missing) *missing = false;
  // A file added to in place is never reached through a symbolic link.
  fd_ = open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd_ < 0) {
    if (errno == ENOENT && missing) {
      *missing = true;
      return false;
    }
    if (errno == ELOOP) {
      error_ = "cannot add to " + path_.string() + ": it is a symbolic link";
      return false;
    }
    return Fail("open", errno);
  }
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    int err = errno;
    close(fd_);
    fd_ = -1;
    return Fail("open", err);
  }
  if (!S_ISREG(st.st_mode)) {
    close(fd_);
    fd_ = -1;
    return Fail("open", EINVAL);
  }
  seekable_ = true;
  original_size_ = static_cast<std::uint64_t>(st.st_size);
  start_ = position_ = original_size_;
  return true;
}

bool WriterFile::StartAt(std::uint64_t offset) {
  // The buffer is flushed first so the tail read below matches the file. Offsets past the old end
  // are clamped: with an old size of 1000, StartAt(1200) starts at 1000 with no tail, while
  // StartAt(600) keeps 400 bytes for Abort.
  if (!Flush()) return false;
  if (offset > original_size_) offset = original_size_;
  saved_tail_.clear();
  if (!ReadAt(offset, static_cast<std::size_t>(original_size_ - offset), saved_tail_)) return false;
  start_ = position_ = offset;
  return true;
}

bool WriterFile::WriteAll(const char* data, std::size_t size) {
  return WriteFrom(data, size, position_, seekable_);
}

bool WriterFile::WriteFrom(const char* data, std::size_t size, std::uint64_t& offset, bool seek) {
  // A write may take fewer bytes than asked, so this loops; EINTR is retried and a zero-byte write
  // becomes EIO so the loop cannot spin.
  while (size > 0) {
    ssize_t n = seek ? pwrite(fd_, data, size, static_cast<off_t>(offset)) : write(fd_, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("write", errno);
    }
    if (n == 0) return Fail("write", EIO);
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

void WriterFile::StartBuffer() {
  used_ = 0;
  // The buffer is made once and kept across opens with whatever capacity it grew to; its bytes
  // start uninitialized, as only buffer_[0, used_) is read.
  if (!buffer_) {
    buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    capacity_ = kBufferSize;
  }
}

bool WriterFile::Flush() {
  if (fd_ < 0) return Fail("write", EBADF);
  if (used_ == 0) return true;
  std::uint64_t at = position_;
  bool ok = WriteAll(buffer_.get(), used_);
  if (!ok) position_ = at;
  used_ = 0;
  return ok;
}

char* WriterFile::Room(std::size_t size) {
  if (memory_) {
    if (used_ + size > capacity_) {
      // Memory grows to hold what is added; nothing is written out.
      const std::size_t grown = std::max(capacity_ * 2, used_ + size);
      auto bigger = std::make_unique_for_overwrite<char[]>(grown);
      if (used_ > 0) std::memcpy(bigger.get(), buffer_.get(), used_);
      buffer_ = std::move(bigger);
      capacity_ = grown;
    }
    return buffer_.get() + used_;
  }
  if (fd_ < 0) {
    Fail("write", EBADF);
    return nullptr;
  }
  // A file's buffer is flushed rather than grown: at 1 MiB capacity, 900 KiB used and 200 KiB
  // asked, the 900 KiB go out and the room starts at buffer_[0].
  if (used_ + size > capacity_) {
    if (!Flush()) return nullptr;
    if (size > capacity_) {
      // A row larger than the buffer: the buffer grows to hold it.
      capacity_ = std::max(size, kBufferSize);
      buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
  }
  return buffer_.get() + used_;
}

bool WriterFile::Append(std::string_view bytes) {
  if (fd_ < 0 && !memory_) return Fail("write", EBADF);
  if (bytes.size() >= kDirectWrite && !memory_) {
    // A large piece: straight to the file, after what the buffer holds.
    return Flush() && WriteAll(bytes.data(), bytes.size());
  }
  char* room = Room(bytes.size());
  if (room == nullptr) return false;
  std::memcpy(room, bytes.data(), bytes.size());
  Used(bytes.size());
  return true;
}

bool WriterFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
  // offset is a copy, so writing here leaves position_ and the buffered stream where they were.
  return Flush() && WriteFrom(bytes.data(), bytes.size(), offset, true);
}

bool WriterFile::ReadAt(std::uint64_t offset, std::size_t count, std::string& out) {
  out.resize(count);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = pread(fd_, out.data() + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail("read", errno);
    }
    // End of file stops the read early; out is cut to what was read and the call still succeeds.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out.resize(done);
  return true;
}

bool WriterFile::Commit() {
  if (memory_) {
    memory_ = false;
    used_ = 0;
    return true;
  }
  if (fd_ < 0) return Fail("write", EBADF);
  bool ok = Flush();
  // Cutting at position_ removes old bytes left beyond a shorter rewrite after StartAt.
  if (ok && update_ && ftruncate(fd_, static_cast<off_t>(position_)) != 0)
    ok = Fail("write", errno);
  if (!ok) {
    // Abort may call Fail while writing the old tail back, so the first reason is kept and
    // restored.
    std::string why = error_;
    Abort();
    error_ = why;
    return false;
  }
  // fd_ is cleared before close so neither Abort nor the destructor closes it again, even when
  // close fails.
  int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) {
    int err = errno;
    if (!scratch_.empty()) unlink(scratch_.c_str());
    scratch_.clear();
    return Fail("close", err);
  }
  if (!scratch_.empty()) {
    // rename puts the new file at the name in one step; on failure the scratch file is removed and
    // the old output stays.
    if (rename(scratch_.c_str(), path_.c_str()) != 0) {
      int err = errno;
      unlink(scratch_.c_str());
      scratch_.clear();
      return Fail("replace", err);
    }
    scratch_.clear();
  }
  return true;
}

void WriterFile::Abort() {
  used_ = 0;
  memory_ = false;
  if (fd_ < 0) return;
  if (update_) {
    // Put back what was there: the old tail and the old length.
    position_ = start_;
    if (!saved_tail_.empty()) WriteAll(saved_tail_.data(), saved_tail_.size());
    if (ftruncate(fd_, static_cast<off_t>(original_size_)) != 0) {
      // Nothing more can be done; the caller already reports a failure.
    }
  }
  close(fd_);
  fd_ = -1;
  if (!scratch_.empty()) {
    unlink(scratch_.c_str());
    scratch_.clear();
  }
}

}  // namespace ardentix
