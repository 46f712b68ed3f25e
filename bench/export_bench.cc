// Export benchmark: a whole 837 export (load, then the engine with the
// default professional map) to comma-separated text, XML and dBASE, against
// the plain split pass of the load benchmark over the same file and the bare
// pass (split, and one comma-separated line per NM1 written).
//
//   export_bench FILE [--repeat N] [--profile csv|xml|dbf|cut|rows] [--rows]
//
// --profile runs one export (or the cut into sets, or the rows alone) in this
// process (for perf) and prints nothing. --rows measures the rows alone and
// nothing else: the 837 row source of every set with the default map asked
// for all its rows as the comma-separated export asks them, no writer (the
// claim lookup and the row assembly, the part of the engine's time that is
// the family's).
// Each measurement runs in a child process of its own, so its peak memory
// (maximum resident set) is its own. Times are the best of N runs; an
// export's time is the dispatcher's call (its rows are counted afterwards,
// untimed). The ratios to the bare pass are those of processor time (user
// and system), which a machine shared with other work inflates less than
// the elapsed time. The outputs go to a scratch folder that is removed
// afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "bench_support.h"
#include "common/dbf.h"
#include "common/files.h"
#include "export/engine.h"
#include "export/export_837.h"
#include "export/export_dialog.h"
#include "export/map.h"
#include "export/output_session.h"
#include "ui/headless.h"
#include "ui/meter.h"
#include "ui/ui.h"
#include "x12/access.h"
#include "x12/dispatch.h"
#include "x12/loader.h"
#include "x12/parts.h"
#include "x12/settings.h"

namespace {

namespace fs = std::filesystem;

using ardentix::bench::Best;
using ardentix::bench::Clock;
using ardentix::bench::Figures;
using ardentix::bench::Work;

// The load benchmark's plain pass over the same file.
Work PlainPass(const char* path) { return {0, ardentix::bench::PlainPass(path), 0, 0}; }

// Occurrences of `mark` in a file, read in blocks (outputs can be large).
std::uint64_t CountInFile(const fs::path& file, std::string_view mark) {
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (in == nullptr) return 0;
  std::string block(1 << 20, '\0');
  std::string carry;
  std::uint64_t count = 0;
  std::size_t n;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0) {
    std::string text = carry + block.substr(0, n);
    for (std::size_t at = 0; (at = text.find(mark, at)) != std::string::npos; at += mark.size())
      ++count;
    carry = text.substr(text.size() - std::min(text.size(), mark.size() - 1));
  }
  std::fclose(in);
  return count;
}

// Calls f(k, part, index) for every set k of a loaded list, the part cut
// and indexed as the dispatcher cuts and indexes it.
template <typename F>
void ForEachSet(const ardentix::x12::SegmentList& list, F f) {
  const ardentix::x12::PartCuts cuts(list);
  const std::size_t sets = cuts.CountedSets();
  for (std::size_t k = 1; k <= sets; ++k) {
    const ardentix::x12::SegmentList part = cuts.Set(k);
    f(k, part, ardentix::x12::BuildClaimIndex(part, 3));
  }
}

// The engine alone: the file is loaded and cut into its sets as the
// dispatcher does (not timed); only the 837 exports of the sets are timed.
Work EngineAlone(const char* path, const std::string& type, const fs::path& folder) {
  using namespace ardentix;
  ui::HeadlessUi quiet(nullptr);
  quiet.meters().SetOff(true);
  SilentReporter reporter;
  RunContext run(quiet, reporter);
  run.working_folder = folder;
  run.options = ScanRunOptions("OW");
  const x12::X12File file = x12::LoadX12File(path);
  if (!file.status.ok) return {};
  Work w;
  bool exported = true;
  ForEachSet(
      file.list, [&](std::size_t k, const x12::SegmentList& part, const x12::ClaimIndex& index) {
        if (!exported) return;
        const auto start = Clock::now();
        const double cpu_start = bench::ProcessCpuSeconds();
        x12::ParseSpec spec;
        spec.parse_type = type;
        spec.source_file = path;
        spec.destination_folder = folder.string();
        spec.parse_options = "OW";
        spec.destination_file = "set" + std::to_string(k);
        const ExportPart export_part{part, index, "837", x12::DispatchMode::kExport, spec, 3};
        ExportDialogRequest request;
        request.file_name = path;
        const ExportDialogResult result = ExportDialog(run, Claims837(), export_part, request);
        w.step_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        w.cpu_seconds += bench::ProcessCpuSeconds() - cpu_start;
        if (!result.outcome || !result.outcome->written()) {
          exported = false;
          return;
        }
        w.items += result.outcome->rows;
        std::error_code ec;
        w.output_bytes += fs::file_size(result.outcome->target, ec);
        fs::remove(result.outcome->target, ec);
      });
  return exported ? w : Work{};
}

// The rows alone: each set's 837 row source with the default professional
// map, every row asked as the comma-separated export asks it; the file is
// loaded and cut as the dispatcher does (not timed).
Work RowsAlone(const char* path) {
  using namespace ardentix;
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const x12::X12File file = x12::LoadX12File(path);
  if (!file.status.ok) return {};
  const std::string no_ini;
  Work w;
  ForEachSet(
      file.list, [&](std::size_t, const x12::SegmentList& part, const x12::ClaimIndex& index) {
        const x12::ParseSpec spec;
        const ExportPart export_part{part, index, "837", x12::DispatchMode::kExport, spec, 3};
        RowRequest request;
        request.format = ExportFormat::kCsv;
        request.names = ProfessionalDefaultList();
        request.ini_text = &no_ini;
        request.units = Claims837().UnitCount(export_part);  // the engine's count, not the rows'
        const auto start = Clock::now();
        const double cpu_start = bench::ProcessCpuSeconds();
        const std::unique_ptr<RowSource> rows = Claims837().Rows(export_part, request);
        ExportRow row;
        for (row.empty.clear(); rows->Next(row); row.empty.clear()) {
          ++w.items;
          for (const std::string& v : row.values) w.output_bytes += v.size();
        }
        w.step_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        w.cpu_seconds += bench::ProcessCpuSeconds() - cpu_start;
      });
  return w;
}

// The dispatcher's cut of a loaded file into its transaction sets (each set
// copied out and indexed as for an export), without exporting anything.
Work CutOnly(const char* path) {
  using namespace ardentix;
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const x12::X12File file = x12::LoadX12File(path);
  if (!file.status.ok) return {};
  const auto start = Clock::now();
  Work w;
  ForEachSet(file.list, [&](std::size_t, const x12::SegmentList&, const x12::ClaimIndex& index) {
    w.items += index.size();
  });
  w.step_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return w;
}

// Loads the file only (the loader's share of an export).
Work Load(const char* path) {
  using namespace ardentix;
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const x12::X12File file = x12::LoadX12File(path);
  return {0, file.status.ok ? file.list.size() : 0, 0, 0};
}

// The unattended run of one type word as the parse driver starts it: the
// dispatcher loads the file, cuts it into its transaction sets, the 837
// handler exports every set with the default professional map, and the
// dispatcher joins the sets' outputs into `folder`/out.<ext>.
Work Export(const char* path, const std::string& type, const fs::path& folder) {
  using namespace ardentix;
  ui::HeadlessUi quiet(nullptr);
  quiet.meters().SetOff(true);
  std::error_code ec;
  Registry registry;
  RegisterClaims837(registry);
  SilentReporter reporter;
  RunContext run(quiet, reporter);
  run.working_folder = folder;  // maps and logs of the working folder
  run.handlers = &registry.handlers();
  run.options = ScanRunOptions("OW");
  run.ini = x12::ReadSettingsText(folder);
  x12::ParseSpec spec;
  spec.parse_type = type;
  spec.source_file = path;
  spec.destination_folder = folder.string();
  spec.parse_options = "OW";
  spec.destination_file = "out";
  x12::OpenRequest request;
  request.file = path;
  request.dialog_folder = folder.string();
  request.mode = x12::DispatchMode::kExport;
  request.spec = &spec;
  const auto start = Clock::now();
  const double cpu_start = bench::ProcessCpuSeconds();
  const std::optional<ExportFormat> format = FormatFromParseType(type);
  OutputSession session(*format, spec, run.options, SessionSettings{true, false});
  run.output = &session;
  x12::OpenResult result = x12::OpenX12File(request, run);
  std::string reason;
  if (!session.Commit(&reason)) result.failed = true;
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu_seconds = bench::ProcessCpuSeconds() - cpu_start;
  const fs::path out = folder / ("out." + std::string(type == "CSV"   ? "csv"
                                                      : type == "XML" ? "xml"
                                                                      : "dbf"));
  Work w;
  w.seconds = seconds;  // the rows are counted below, outside the time
  w.cpu_seconds = cpu_seconds;
  w.output_bytes = fs::file_size(out, ec);
  if (result.failed || ec) {
    std::fprintf(stderr, "export_bench: the %s export failed\n", type.c_str());
    return {};
  }
  // Rows: the lines of the comma-separated file, the records of the others.
  if (type == "DBF") {
    DbfReader reader;
    if (reader.Open(out)) w.items = reader.record_count();
  } else {
    w.items = CountInFile(out, type == "CSV" ? "\r\n" : "<CLAIM>");
  }
  // A dBASE table that exists is added to: the next repeat begins afresh.
  fs::remove(out, ec);
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(
        stderr,
        "usage: export_bench FILE [--repeat N] [--profile csv|xml|dbf|cut|rows] [--rows]\n");
    return 2;
  }
  const char* path = argv[1];
  int repeat = 3;
  const char* profile = nullptr;
  bool rows_only = false;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) {
      profile = argv[++i];
    } else if (std::strcmp(argv[i], "--rows") == 0) {
      rows_only = true;
    }
  }
  struct stat st {};
  if (::stat(path, &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "export_bench: cannot read %s\n", path);
    return 1;
  }
  std::string templ = (fs::temp_directory_path() / "ardentix-export-bench-XXXXXX").string();
  if (::mkdtemp(templ.data()) == nullptr) return 1;
  const fs::path folder = templ;
  struct Cleanup {
    fs::path folder;
    ~Cleanup() {
      std::error_code ec;
      fs::remove_all(folder, ec);
    }
  } cleanup{folder};

  if (profile != nullptr && std::strcmp(profile, "cut") == 0) {
    return CutOnly(path).items > 0 ? 0 : 1;
  }
  if (profile != nullptr && std::strcmp(profile, "rows") == 0) {
    return RowsAlone(path).items > 0 ? 0 : 1;
  }
  if (profile != nullptr) {
    std::string type = profile;
    for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return Export(path, type, folder).items > 0 ? 0 : 1;
  }

  const double mb = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
  const double file_kb = static_cast<double>(st.st_size) / 1024.0;
  if (rows_only) {
    const Figures r = Best(repeat, [path] { return RowsAlone(path); });
    if (!r.ok) return 1;
    std::printf(
        "rows alone      %8.1f MB/s  %8.1f ms  cpu %7.1f ms  %llu rows  %.1f MB of values  "
        "(837 rows, default map, no writer)\n",
        mb / r.step_seconds, r.step_seconds * 1000, r.cpu_seconds * 1000,
        static_cast<unsigned long long>(r.items),
        static_cast<double>(r.output_bytes) / (1024.0 * 1024.0));
    return 0;
  }
  PlainPass(path);  // warm the page cache
  const Figures plain = Best(repeat, [path] { return PlainPass(path); });
  if (!plain.ok) {
    std::fprintf(stderr, "export_bench: the plain pass failed\n");
    return 1;
  }
  std::printf("file            %s (%.1f MB)\n", path, mb);
  std::printf("plain pass      %8.1f MB/s  %8.1f ms  peak %7.1f MB (%.2fx file)\n",
              mb / plain.seconds, plain.seconds * 1000, plain.peak_kb / 1024.0,
              plain.peak_kb / file_kb);
  const std::string bare_out = (folder / "bare.csv").string();
  const Figures bare = Best(
      repeat, [&] { return Work{.items = ardentix::bench::BarePass(path, bare_out.c_str())}; });
  if (!bare.ok) {
    std::fprintf(stderr, "export_bench: the bare pass failed\n");
    return 1;
  }
  std::printf(
      "bare pass       %8.1f MB/s  %8.1f ms  cpu %7.1f ms  peak %7.1f MB  (split, a line per "
      "NM1)\n",
      mb / bare.seconds, bare.seconds * 1000, bare.cpu_seconds * 1000, bare.peak_kb / 1024.0);
  const Figures load = Best(repeat, [path] { return Load(path); });
  if (load.ok) {
    std::printf("load            %8.1f MB/s  %8.1f ms  peak %7.1f MB (%.2fx file)  %.2fx plain\n",
                mb / load.seconds, load.seconds * 1000, load.peak_kb / 1024.0,
                load.peak_kb / file_kb, load.seconds / plain.seconds);
  }
  const Figures cut = Best(repeat, [path] { return CutOnly(path); });
  if (cut.ok) {
    std::printf(
        "cut into sets   %8.1f MB/s  %8.1f ms  (after the load; the dispatcher's part copies)\n",
        mb / cut.step_seconds, cut.step_seconds * 1000);
  }
  int failures = load.ok && cut.ok ? 0 : 1;
  for (const char* type : {"CSV", "XML", "DBF"}) {
    const Figures f = Best(repeat, [&] { return Export(path, type, folder); });
    if (!f.ok) {
      ++failures;
      continue;
    }
    std::printf(
        "export %-4s     %8.1f MB/s  %8.1f ms  peak %7.1f MB (%.2fx file)  %.2fx plain  "
        "%llu rows  output %.1f MB\n",
        type, mb / f.seconds, f.seconds * 1000, f.peak_kb / 1024.0, f.peak_kb / file_kb,
        f.seconds / plain.seconds, static_cast<unsigned long long>(f.items),
        static_cast<double>(f.output_bytes) / (1024.0 * 1024.0));
    std::printf("  processor     %8.1f MB/s  %8.1f ms  %.2fx the bare pass\n", mb / f.cpu_seconds,
                f.cpu_seconds * 1000, f.cpu_seconds / bare.cpu_seconds);
    const Figures e = Best(repeat, [&] { return EngineAlone(path, type, folder); });
    if (!e.ok || e.items != f.items) {
      ++failures;
      continue;
    }
    std::printf(
        "  engine alone  %8.1f MB/s  %8.1f ms  (the sets' exports without load, cut, join)\n",
        mb / e.step_seconds, e.step_seconds * 1000);
  }
  return failures == 0 ? 0 : 1;
}
