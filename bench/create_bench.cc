// Creation benchmark: CHECK (load and validate) and the per-claim 837 split
// (load, then one 837 file per claim unit written into a scratch folder) of
// one file, against the plain pass over the same file and the load alone.
//
//   create_bench FILE [--repeat N] [--only check|split]
//
// Each measurement runs in a child process of its own (its peak memory is
// its own); times are the best of N runs. The split writes its files the
// way the program does (each whole, through a scratch file and a rename,
// without a flush per file)
// and removes them afterwards, outside the measured time.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "common/files.h"
#include "create/claim_file.h"
#include "create/claim_source.h"
#include "create/envelope.h"
#include "create/validate.h"

namespace {

using ardentix::bench::Best;
using ardentix::bench::Clock;
using ardentix::bench::Figures;
using ardentix::bench::Work;
namespace create = ardentix::create;
namespace fs = std::filesystem;

Work Plain(const char* path) { return Work{.items = ardentix::bench::PlainPass(path)}; }

Work Load(const char* path) {
  const ardentix::x12::X12File file = ardentix::x12::LoadX12File(path);
  return Work{.items = file.list.size()};
}

Work Check(const char* path) {
  const ardentix::x12::X12File file = ardentix::x12::LoadX12File(path);
  const auto start = Clock::now();
  const create::CheckResult check = create::Validate837(file.list);
  const double step = std::chrono::duration<double>(Clock::now() - start).count();
  return Work{
      .items = file.list.size(), .step_seconds = step, .output_bytes = check.FindingCount()};
}

Work Split(const char* path) {
  const auto start = Clock::now();
  const ardentix::x12::X12File file = ardentix::x12::LoadX12File(path);
  create::ClaimSource source(file.list, file.index);
  const create::ConversionSettings settings = create::ReadConversionSettings({}, file.list);
  std::string folder = (fs::temp_directory_path() / "create_bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) return {};
  const auto split_start = Clock::now();
  std::ostringstream text;
  std::uint64_t bytes = 0;
  for (std::size_t c = 1; c <= source.Units(); ++c) {
    text.str({});
    create::BuildClaimFile(text, source, settings, 0, c);
    text << "\r\n";
    const std::string name = "Claim" + std::to_string(c) + ".837";
    if (!ardentix::WriteFileReplacing(fs::path(folder) / name, text.view(), nullptr, false)) {
      return {};
    }
    bytes += text.view().size();
  }
  const auto end = Clock::now();
  fs::remove_all(folder);
  return Work{.seconds = std::chrono::duration<double>(end - start).count(),
              .items = source.Units(),
              .step_seconds = std::chrono::duration<double>(end - split_start).count(),
              .output_bytes = bytes};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: create_bench FILE [--repeat N] [--only check|split]\n");
    return 2;
  }
  const char* path = argv[1];
  int repeat = 3;
  std::string only;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--repeat") repeat = std::max(1, std::atoi(argv[i + 1]));
    if (option == "--only") only = argv[i + 1];
  }
  struct stat st {};
  if (::stat(path, &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "create_bench: cannot read %s\n", path);
    return 1;
  }
  const double mb = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
  Plain(path);  // warm the page cache
  std::printf("file            %s (%.1f MB)\n", path, mb);
  const Figures plain = Best(repeat, [path] { return Plain(path); });
  const Figures load = Best(repeat, [path] { return Load(path); });
  if (!plain.ok || !load.ok) {
    std::fprintf(stderr, "create_bench: the plain pass or the load failed\n");
    return 1;
  }
  std::printf("plain pass      %8.1f MB/s  %8.1f ms  peak %7.1f MB\n", mb / plain.seconds,
              plain.seconds * 1000, plain.peak_kb / 1024.0);
  std::printf("load            %8.1f MB/s  %8.1f ms  peak %7.1f MB  %.2fx plain\n",
              mb / load.seconds, load.seconds * 1000, load.peak_kb / 1024.0,
              load.seconds / plain.seconds);
  bool ok = true;
  if (only.empty() || only == "check") {
    const Figures f = Best(repeat, [path] { return Check(path); });
    if (!f.ok) {
      std::printf("CHECK           failed\n");
      ok = false;
    } else {
      std::printf(
          "CHECK           %8.1f MB/s  %8.1f ms  peak %7.1f MB  %.2fx plain  %.2fx load  "
          "(validation alone %.1f ms = %.1f MB/s, %llu findings)\n",
          mb / f.seconds, f.seconds * 1000, f.peak_kb / 1024.0, f.seconds / plain.seconds,
          f.seconds / load.seconds, f.step_seconds * 1000, mb / f.step_seconds,
          static_cast<unsigned long long>(f.output_bytes));
    }
  }
  if (only.empty() || only == "split") {
    const Figures f = Best(repeat, [path] { return Split(path); });
    if (!f.ok) {
      std::printf("837 split       failed\n");
      ok = false;
    } else {
      std::printf(
          "837 split       %8.1f MB/s  %8.1f ms  peak %7.1f MB  %.2fx plain  %.2fx load  "
          "%llu files, %.0f files/s (writing alone %.1f ms)\n",
          mb / f.seconds, f.seconds * 1000, f.peak_kb / 1024.0, f.seconds / plain.seconds,
          f.seconds / load.seconds, static_cast<unsigned long long>(f.items),
          static_cast<double>(f.items) / f.seconds, f.step_seconds * 1000);
    }
  }
  return ok ? 0 : 1;
}
