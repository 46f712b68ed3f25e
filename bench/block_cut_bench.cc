// Block cutter benchmark: a large file cut into the blocks the driver
// exports one at a time, against the plain pass and the load of the same
// bytes.
//
//   block_cut_bench FILE [--block BYTES] [--repeat N]
//
// The cut reads the file twice (a first pass counts the levels that decide
// where the whole file's claim units begin, the second copies the blocks
// with their headers); each block is handed to a take that only counts it.
// Processor time is given beside the wall time: the cutter runs on a
// thread of its own beside the export of the blocks, so its processor time
// is what it takes from them. Times are the best of N runs.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench_support.h"
#include "parse/blocks.h"
#include "ui/headless.h"
#include "ui/ui.h"

namespace {

using ardentix::bench::Best;
using ardentix::bench::Figures;
using ardentix::bench::PlainPass;
using ardentix::bench::Work;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: block_cut_bench FILE [--block BYTES] [--repeat N]\n");
    return 2;
  }
  const char* path = argv[1];
  int repeat = 3;
  std::uint64_t block = std::uint64_t{32} << 20;
  for (int i = 2; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[i + 1]));
    if (std::strcmp(argv[i], "--block") == 0) block = std::strtoull(argv[i + 1], nullptr, 10);
  }
  struct stat st {};
  if (::stat(path, &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "block_cut_bench: cannot read %s\n", path);
    return 1;
  }
  const double mb = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
  const Figures plain = Best(repeat, [path] {
    Work w;
    w.items = PlainPass(path);
    return w;
  });
  const Figures cut = Best(repeat, [path, block] {
    ardentix::ui::ScopedUi quiet(std::make_unique<ardentix::ui::HeadlessUi>(nullptr));
    ardentix::parse::BlockSettings settings;
    settings.block_size = block;
    std::uint64_t blocks = 0, bytes = 0;
    Work w;
    const bool ok =
        ardentix::parse::ForEachBlock(path, settings, [&](std::string_view text, int, bool) {
          ++blocks;
          bytes += text.size();
          return true;
        });
    w.items = ok ? blocks : 0;
    w.output_bytes = bytes;
    return w;
  });
  if (!plain.ok || !cut.ok) {
    std::fprintf(stderr, "block_cut_bench: a run failed\n");
    return 1;
  }
  std::printf("file          %s (%.1f MB), blocks of %llu bytes\n", path, mb,
              static_cast<unsigned long long>(block));
  std::printf("plain pass   %8.1f MB/s  %8.1f ms  cpu %8.1f ms\n", mb / plain.seconds,
              plain.seconds * 1000, plain.cpu_seconds * 1000);
  std::printf(
      "block cut    %8.1f MB/s  %8.1f ms  cpu %8.1f ms = %.1f MB/s  %llu blocks  %.2fx "
      "the plain pass's processor time  peak %.1f MB\n",
      mb / cut.seconds, cut.seconds * 1000, cut.cpu_seconds * 1000, mb / cut.cpu_seconds,
      static_cast<unsigned long long>(cut.items), cut.cpu_seconds / plain.cpu_seconds,
      cut.peak_kb / 1024.0);
  return 0;
}
