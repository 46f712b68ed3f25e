#include "common/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "common/files.h"
#include "common/test_folder.h"

namespace ardentix {
namespace {

// A file of `pages` pages whose every byte is a letter, opened for reading.
class MappedFileTest : public ::testing::Test {
 protected:
  int Open(const std::string& name, std::size_t bytes) {
    std::string text(bytes, 'x');
    for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + i % 26);
    EXPECT_TRUE(WriteWholeFile(dir / name, text));
    return ::open((dir / name).c_str(), O_RDONLY | O_CLOEXEC);
  }
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  TestFolder dir;
};

TEST_F(MappedFileTest, ReadsTheFileAndKeepsChangesToItself) {
  FileDescriptor fd(Open("a.txt", 3 * page + 10));
  const auto mapped = MappedFile::Map(fd.get(), 3 * page + 10);
  ASSERT_NE(mapped, nullptr);
  EXPECT_EQ(mapped->size(), 3 * page + 10);
  EXPECT_EQ(mapped->data()[0], 'a');
  EXPECT_EQ(mapped->data()[3 * page + 9], static_cast<char>('a' + (3 * page + 9) % 26));
  mapped->data()[1] = '#';  // the loader compacts texts in place
  EXPECT_EQ(mapped->data()[1], '#');
  EXPECT_EQ(ReadWholeFile(dir / "a.txt")->substr(0, 2), "ab");
  EXPECT_FALSE(mapped->Shortened());
  EXPECT_EQ(MappedFile::Map(fd.get(), 0), nullptr);  // nothing to map: the caller reads
}

TEST_F(MappedFileTest, AFileShortenedWhileMappedReadsAsZerosAndSaysSo) {
  FileDescriptor fd(Open("a.txt", 4 * page));
  FileDescriptor other(Open("b.txt", 4 * page));
  const auto mapped = MappedFile::Map(fd.get(), 4 * page);
  const auto untouched = MappedFile::Map(other.get(), 4 * page);
  ASSERT_NE(mapped, nullptr);
  ASSERT_NE(untouched, nullptr);
  EXPECT_EQ(mapped->data()[page], static_cast<char>('a' + page % 26));
  // Another process cuts the file to one page.
  ASSERT_EQ(::truncate((dir / "a.txt").c_str(), static_cast<off_t>(page)), 0);
  // Past the new end: zeros in place of a bus error.
  EXPECT_EQ(mapped->data()[2 * page + 5], '\0');
  EXPECT_EQ(mapped->data()[4 * page - 1], '\0');
  EXPECT_TRUE(mapped->Shortened());
  EXPECT_EQ(mapped->data()[0], 'a');  // what is still there reads as before
  EXPECT_EQ(untouched->data()[4 * page - 1], static_cast<char>('a' + (4 * page - 1) % 26));
  EXPECT_FALSE(untouched->Shortened());
}

TEST_F(MappedFileTest, ABusErrorElsewhereStillEndsTheProcess) {
  // Memory that is no mapped file of ours: the fault goes on to the handler
  // that was there before (here the default, which ends the process).
  FileDescriptor fd(Open("a.txt", page));
  const auto mapped = MappedFile::Map(fd.get(), page);
  ASSERT_NE(mapped, nullptr);
  EXPECT_DEATH(
      {
        const int raw = ::open((dir / "a.txt").c_str(), O_RDONLY);
        void* p = ::mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE, raw, 0);
        std::printf("%d", static_cast<const volatile char*>(p)[page + 1]);
      },
      "");
}

}  // namespace
}  // namespace ardentix
