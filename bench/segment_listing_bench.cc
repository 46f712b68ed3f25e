// Segment listing benchmark: the segment lines of a whole file as report
// text (modes 100, 101, 102) and drawn into a PDF (mode 103), the part every
// unattended TXT, HTM, RTF and PDF report ends with.
//
//   segment_listing_bench FILE [--repeat N]
//
// Each measurement runs in a child process of its own (its peak memory is
// its own) and loads the file first; the time given is that of the listing
// alone, the MB/s are file megabytes per second of it. Times are the best
// of N runs. The PDF goes to a scratch file that is removed afterwards.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_support.h"
#include "print/pdf_writer.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "viewer/segment_lines.h"
#include "x12/loader.h"

namespace {

using ardentix::bench::Best;
using ardentix::bench::Clock;
using ardentix::bench::Figures;
using ardentix::bench::Work;
using ardentix::x12::DispatchMode;

Work Listing(const char* path, DispatchMode mode, const std::string& pdf_file) {
  ardentix::ui::ScopedUi quiet(std::make_unique<ardentix::ui::HeadlessUi>(nullptr));
  const ardentix::x12::X12File f = ardentix::x12::LoadX12File(path);
  if (!f.status.ok) return {};
  Work w;
  const auto start = Clock::now();
  if (mode == DispatchMode::kReportPdf) {
    ardentix::PdfWriter writer;
    if (!writer.Open(pdf_file).ok()) return {};
    ardentix::viewer::SegmentListingReport(f.list, mode, &writer);
    if (!writer.Close().ok()) return {};
    std::error_code ec;
    w.output_bytes = std::filesystem::file_size(pdf_file, ec);
  } else {
    w.output_bytes = ardentix::viewer::SegmentListingReport(f.list, mode).size();
  }
  w.step_seconds = std::chrono::duration<double>(Clock::now() - start).count();
  w.items = f.list.size();
  return w;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: segment_listing_bench FILE [--repeat N]\n");
    return 2;
  }
  const char* path = argv[1];
  int repeat = 3;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) {
      repeat = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  struct stat st {};
  if (::stat(path, &st) != 0 || st.st_size == 0) {
    std::fprintf(stderr, "segment_listing_bench: cannot read %s\n", path);
    return 1;
  }
  const double mb = static_cast<double>(st.st_size) / (1024.0 * 1024.0);
  const std::string pdf_file = (std::filesystem::temp_directory_path() /
                                ("segment_listing_bench." + std::to_string(::getpid()) + ".pdf"))
                                   .string();
  std::printf("file            %s (%.1f MB)\n", path, mb);
  const struct {
    const char* name;
    DispatchMode mode;
  } modes[] = {{"text (100)", DispatchMode::kReportText},
               {"html (101)", DispatchMode::kReportHtml},
               {"rtf  (102)", DispatchMode::kReportRtf},
               {"pdf  (103)", DispatchMode::kReportPdf}};
  int status = 0;
  for (const auto& m : modes) {
    const Figures f = Best(repeat, [&] { return Listing(path, m.mode, pdf_file); });
    if (!f.ok) {
      std::fprintf(stderr, "segment_listing_bench: %s failed\n", m.name);
      status = 1;
      continue;
    }
    std::printf("listing %s %8.1f MB/s  %7.1f ms  output %7.1f MB  peak %7.1f MB (%.2fx file)\n",
                m.name, mb / f.step_seconds, f.step_seconds * 1000,
                static_cast<double>(f.output_bytes) / (1024.0 * 1024.0), f.peak_kb / 1024.0,
                f.peak_kb / 1024.0 / mb);
  }
  std::remove(pdf_file.c_str());
  return status;
}
