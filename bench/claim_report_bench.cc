// Claim report benchmark: the text and PDF reports of every claim of an 837
// file (the claim listing's report modes 100 and 103), against the plain
// split pass of the load benchmark over the same file.
//
//   claim_report_bench FILE... [--repeat N] [--profile txt|streamed|pdf]
//
// For each file: the plain pass; the load alone; the text report (load, the
// report of every claim built in memory as the handler returns it, the text
// written to a file); the same with the text streamed to the file as it is
// made; the PDF report (load, every claim drawn into one PDF document on
// disk). The
// whole file is one part, as the dispatcher hands it over in the report
// modes. Each measurement runs in a child process of its own, so its peak
// memory is its own; times are the best of N runs. Give files of two sizes
// to see that the cost per MB stays the same (linear in size).
// --profile runs one report in this process (for perf) and prints nothing.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_support.h"
#include "claims/claims_report.h"
#include "common/files.h"
#include "print/pdf_writer.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "x12/loader.h"

namespace {

namespace fs = std::filesystem;

using ardentix::bench::Best;
using ardentix::bench::Figures;
using ardentix::bench::Work;

// Processor time of this process so far (user and system).
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The step of a Work is the processor time of the whole work.
Work Load(const char* path) {
  using namespace ardentix;
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const double cpu = CpuSeconds();
  const x12::X12File file = x12::LoadX12File(path);
  return {0, file.status.ok ? file.list.size() : 0, CpuSeconds() - cpu, 0};
}

enum class Kind { kText, kTextStreamed, kPdf };

// The load and the report of every claim.
Work Report(const char* path, Kind kind, const fs::path& out) {
  using namespace ardentix;
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const double cpu = CpuSeconds();
  x12::X12File file = x12::LoadX12File(path);
  if (!file.status.ok) return {};
  // As the 837 handler does in the report modes with the whole file.
  if (!claims::UnitsFollowIndex(file.list, file.index)) {
    claims::NumberUnitsByIndex(file.list, file.index);
  }
  claims::ClaimReport report(file.list, file.index, "");
  claims::ClaimsReportRequest request;
  Work w;
  if (kind == Kind::kPdf) {
    PdfWriter document;
    if (!document.Open(out).ok()) return {};
    request.mode = x12::DispatchMode::kReportPdf;
    request.document = &document;
    const claims::ClaimsReportResult result = claims::ClaimsReport(report, request);
    if (result.failed || !document.Close().ok()) return {};
  } else if (kind == Kind::kTextStreamed) {
    std::FILE* file = std::fopen(out.c_str(), "wb");
    if (file == nullptr) return {};
    request.mode = x12::DispatchMode::kReportText;
    request.sink = [file](std::string_view piece) {
      return std::fwrite(piece.data(), 1, piece.size(), file) == piece.size();
    };
    const claims::ClaimsReportResult result = claims::ClaimsReport(report, request);
    if (std::fclose(file) != 0 || result.failed) return {};
  } else {
    request.mode = x12::DispatchMode::kReportText;
    const claims::ClaimsReportResult result = claims::ClaimsReport(report, request);
    if (result.failed || !WriteWholeFile(out, result.text)) return {};
  }
  w.step_seconds = CpuSeconds() - cpu;
  w.items = report.ClaimCount();
  std::error_code ec;
  w.output_bytes = fs::file_size(out, ec);
  fs::remove(out, ec);
  return w;
}

void Print(const char* what, const Figures& f, double mb, double plain_seconds) {
  if (!f.ok) {
    std::printf("  %-22s FAILED\n", what);
    return;
  }
  std::printf("  %-18s wall %7.3f s %7.1f MB/s (%5.2f x plain)", what, f.seconds, mb / f.seconds,
              plain_seconds > 0 ? f.seconds / plain_seconds : 0.0);
  if (f.step_seconds > 0) {
    std::printf("  cpu %7.3f s %7.1f MB/s (%5.2f s per 100 MB)", f.step_seconds,
                mb / f.step_seconds, f.step_seconds / mb * 100);
  }
  std::printf("  peak %7.1f MB (%.2f x input)", f.peak_kb / 1024.0, f.peak_kb / 1024.0 / mb);
  if (f.output_bytes > 0) {
    std::printf("  out %.1f MB, %llu claims", f.output_bytes / 1048576.0,
                static_cast<unsigned long long>(f.items));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> files;
  int repeat = 3;
  std::string profile;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc) {
      profile = argv[++i];
    } else {
      files.push_back(argv[i]);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr,
                 "usage: claim_report_bench FILE... [--repeat N] [--profile txt|streamed|pdf]\n");
    return 2;
  }
  const fs::path scratch =
      fs::temp_directory_path() / ("claim_report_bench." + std::to_string(::getpid()));
  fs::create_directories(scratch);
  if (!profile.empty()) {
    const Work w = Report(files[0],
                          profile == "pdf"        ? Kind::kPdf
                          : profile == "streamed" ? Kind::kTextStreamed
                                                  : Kind::kText,
                          scratch / "profile.out");
    fs::remove_all(scratch);
    return w.items > 0 ? 0 : 1;
  }
  int status = 0;
  for (const char* path : files) {
    std::error_code ec;
    const double mb = fs::file_size(path, ec) / 1048576.0;
    if (ec) {
      std::fprintf(stderr, "cannot read %s\n", path);
      return 1;
    }
    std::printf("%s (%.1f MB)\n", path, mb);
    const Figures plain = Best(repeat, [&] {
      const double cpu = CpuSeconds();
      const std::uint64_t segments = ardentix::bench::PlainPass(path);
      return Work{0, segments, CpuSeconds() - cpu, 0};
    });
    Print("plain split pass", plain, mb, 0);
    Print("load", Best(repeat, [&] { return Load(path); }), mb, plain.seconds);
    const Figures txt =
        Best(repeat, [&] { return Report(path, Kind::kText, scratch / "report.txt"); });
    Print("TXT report", txt, mb, plain.seconds);
    const Figures streamed =
        Best(repeat, [&] { return Report(path, Kind::kTextStreamed, scratch / "streamed.txt"); });
    Print("TXT streamed", streamed, mb, plain.seconds);
    const Figures pdf =
        Best(repeat, [&] { return Report(path, Kind::kPdf, scratch / "report.pdf"); });
    Print("PDF report", pdf, mb, plain.seconds);
    if (!plain.ok || !txt.ok || !streamed.ok || !pdf.ok) status = 1;
  }
  fs::remove_all(scratch);
  return status;
}
