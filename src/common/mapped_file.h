// A file read through a private memory mapping: its bytes are read in place
// from the system's file cache, so loading a large file costs neither a
// copy nor fresh (zeroed) pages. Pages the program changes are copied for
// it alone; the file itself is never written.
//
// A file shortened by another process while it is mapped would end the
// program with SIGBUS at the first read past its new end. A guard on SIGBUS
// turns that into data: the pages from the fault to the end of the mapping
// become zero bytes, the mapping is marked shortened, and the read goes on.
// Whoever holds the bytes asks Shortened() once its work is done and
// reports the file as unreadable; a bus error anywhere else goes on to the
// handler that was there before the guard (the process-wide error trap).
#ifndef ARDENTIX_COMMON_MAPPED_FILE_H_
#define ARDENTIX_COMMON_MAPPED_FILE_H_

#include <cstddef>
#include <memory>

namespace ardentix {

class MappedFile {
 public:
  // Maps the first `size` bytes of the open file `fd` (a regular file),
  // readable and privately writable. nullptr when the system refuses or
  // when too many files are mapped at once; the caller then reads the file.
  static std::unique_ptr<MappedFile> Map(int fd, std::size_t size);
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  char* data() const { return data_; }
  std::size_t size() const { return size_; }
  // True once a read met the end of a file that had become shorter than it
  // was when mapped: the bytes from there on read as zeros.
  bool Shortened() const;

 private:
  MappedFile(char* data, std::size_t size, std::size_t mapped, int slot)
      : data_(data), size_(size), mapped_(mapped), slot_(slot) {}
  char* data_;
  std::size_t size_;
  std::size_t mapped_;  // size rounded up to whole pages
  int slot_;            // entry in the guard's table of mappings
};

}  // namespace ardentix

#endif  // ARDENTIX_COMMON_MAPPED_FILE_H_
