// De-identifier and file information benchmark: the DEID copy and the INFO
// listing of one file against a plain buffered read of the same file.
//
//   deid_bench FILE [--repeat N] [--only deid|info] [--limit-mb MB] [--profile deid|info]
//
// Each measurement runs in a child process of its own, so its peak memory
// (maximum resident set) and its processor time are its own; times are the
// best of N runs. The processor time (user and system) tells the rate on a
// machine shared with other work, where the wall time is not the program's. The
// plain pass reads the file in 64 KiB blocks and counts its terminators.
// DEID writes "DI_" + the file's name beside it (through its temporary
// file) and removes it again; INFO writes its text into a sink that
// only counts the bytes. With --limit-mb the program fails (status 1) when
// a measured run's peak memory exceeds that many MiB: the check that both
// hold only one segment in memory whatever the size of the file.
// --profile runs one of them once in this process (for perf) and prints
// nothing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "bench_support.h"
#include "utilities/deid.h"
#include "utilities/file_info.h"

namespace {

using ardentix::bench::Best;
using ardentix::bench::Figures;
using ardentix::bench::Work;
namespace fs = std::filesystem;
namespace utilities = ardentix::utilities;

// A stream that keeps nothing and counts what it was given.
class CountingBuffer : public std::streambuf {
 public:
  std::uint64_t bytes = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    bytes += static_cast<std::uint64_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    ++bytes;
    return traits_type::not_eof(c);
  }
};

Work Plain(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  if (fd < 0) return {};
  std::string block(64 * 1024, '\0');
  std::uint64_t terminators = 0;
  for (;;) {
    const ssize_t n = ::read(fd, block.data(), block.size());
    if (n <= 0) break;
    terminators += static_cast<std::uint64_t>(std::count(block.begin(), block.begin() + n, '~'));
  }
  ::close(fd);
  return Work{.items = terminators};
}

Work Deid(const char* path) {
  const fs::path output = utilities::DeidOutputPath(path);
  const utilities::DeidOutcome outcome = utilities::DeidentifyFile(path, output);
  const std::uint64_t bytes = outcome.written() ? fs::file_size(output) : 0;
  fs::remove(output);
  if (!outcome.written()) std::fprintf(stderr, "deid_bench: %s\n", outcome.message.c_str());
  return Work{.items = outcome.written() ? outcome.segments : 0, .output_bytes = bytes};
}

Work Info(const char* path) {
  CountingBuffer sink;
  std::ostream out(&sink);
  const utilities::InfoScan scan = utilities::WriteFileInfo(path, out);
  return Work{.items = scan.opened ? scan.figures.claims + 1 : 0, .output_bytes = sink.bytes};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: deid_bench FILE [--repeat N] [--only deid|info] [--limit-mb MB] "
                 "[--profile deid|info]\n");
    return 2;
  }
  const char* path = argv[1];
  int repeat = 3;
  std::string only;
  double limit_mb = 0;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--repeat") {
      repeat = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--only") {
      only = argv[i + 1];
    } else if (option == "--limit-mb") {
      limit_mb = std::atof(argv[i + 1]);
    } else if (option == "--profile") {
      const std::string what = argv[i + 1];
      return (what == "deid" ? Deid(path) : Info(path)).items > 0 ? 0 : 1;
    }
  }
  struct stat st {};
  if (::stat(path, &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "deid_bench: cannot read %s\n", path);
    return 1;
  }
  const double mb = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
  Plain(path);  // warm the page cache

  std::printf("file            %s (%.1f MB)\n", path, mb);
  const Figures plain = Best(repeat, [path] { return Plain(path); });
  if (!plain.ok) {
    std::fprintf(stderr, "deid_bench: the plain pass failed\n");
    return 1;
  }
  std::printf("plain read      %8.1f MB/s  %8.1f ms  peak %7.1f MB  cpu %.1f ms\n",
              mb / plain.seconds, plain.seconds * 1000, plain.peak_kb / 1024.0,
              plain.cpu_seconds * 1000);
  bool within = true;
  auto report = [&](const char* name, Work (*work)(const char*)) {
    const Figures f = Best(repeat, [path, work] { return work(path); });
    if (!f.ok) {
      std::printf("%-15s failed\n", name);
      within = false;
      return;
    }
    const double peak = f.peak_kb / 1024.0;
    std::printf(
        "%-15s %8.1f MB/s  %8.1f ms  peak %7.1f MB  %.2fx plain time  cpu %.1f ms = %.1f MB/s\n",
        name, mb / f.seconds, f.seconds * 1000, peak, f.seconds / plain.seconds,
        f.cpu_seconds * 1000, mb / f.cpu_seconds);
    if (limit_mb > 0 && peak > limit_mb) {
      std::printf("%-15s peak memory %.1f MB exceeds %.0f MB\n", name, peak, limit_mb);
      within = false;
    }
  };
  if (only.empty() || only == "deid") report("DEID", Deid);
  if (only.empty() || only == "info") report("INFO", Info);
  return within ? 0 : 1;
}
