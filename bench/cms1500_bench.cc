// CMS-1500 benchmark: the forms of every professional claim of a file as a
// PDF (artwork included) and as text, the way the type words CMS1500 and
// CMS1500TXT write them, against the plain pass over the same file.
//
//   cms1500_bench FILE [--repeat N]
//
// Each measurement runs in a child process of its own (its peak memory is
// its own): load the file, cut it into its sets, fill every claim's form
// pages and write them to a scratch file that is removed afterwards. Prints
// pages per second, MB of source per second, the ratio of its time to the
// plain pass and the peak memory (best of N runs).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench_support.h"
#include "print/pdf_writer.h"
#include "printing/cms1500_form.h"
#include "printing/cms1500_outputs.h"
#include "x12/parts.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix;

bench::Work Forms(const char* path, bool pdf) {
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const auto start = bench::Clock::now();
  const x12::X12File file = x12::LoadX12File(path);
  if (!file.status.ok) return {};
  const fs::path out = fs::temp_directory_path() /
                       ("cms1500_bench_" + std::to_string(::getpid()) + (pdf ? ".pdf" : ".txt"));
  printing::FormOptions options = printing::TextFormOptions("");
  options.today = 1700000000;
  PdfWriter writer;
  printing::FormPdf forms(writer);
  std::FILE* text_file = nullptr;
  if (pdf) {
    if (!writer.Open(out).ok()) return {};
  } else {
    text_file = std::fopen(out.c_str(), "wb");
    if (text_file == nullptr) return {};
  }
  std::uint64_t pages = 0;
  std::string text;
  const x12::PartCuts cuts(file.list);
  for (std::size_t k = 1; k <= cuts.sets(); ++k) {
    const x12::SegmentList set = cuts.Set(k);
    const x12::ClaimIndex index = x12::BuildClaimIndex(set, 3);
    printing::Cms1500Claims claims(set, index, "");
    printing::FormRun(claims, 0, options, [&](const printing::FormPage& page) {
      ++pages;
      if (pdf) {
        forms.AddPage(page, true, printing::FormRevision::k0805);
      } else {
        text.clear();
        printing::AppendFormText(page, false, text);
        std::fwrite(text.data(), 1, text.size(), text_file);
      }
    });
  }
  bool ok = pdf ? writer.Close().ok() : std::fclose(text_file) == 0;
  std::error_code error;
  const std::uint64_t bytes = fs::file_size(out, error);
  fs::remove(out, error);
  bench::Work work;
  work.seconds = std::chrono::duration<double>(bench::Clock::now() - start).count();
  work.items = ok ? pages : 0;
  work.output_bytes = bytes;
  return work;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: cms1500_bench FILE [--repeat N]\n");
    return 2;
  }
  int repeat = 3;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--repeat") == 0 && i + 1 < argc) repeat = std::atoi(argv[++i]);
  }
  const char* path = argv[1];
  std::error_code error;
  const double mb = static_cast<double>(fs::file_size(path, error)) / 1e6;
  const bench::Figures plain = bench::Best(repeat, [&] {
    const auto start = bench::Clock::now();
    bench::Work w;
    w.items = bench::PlainPass(path);
    w.seconds = std::chrono::duration<double>(bench::Clock::now() - start).count();
    return w;
  });
  if (!plain.ok) {
    std::fprintf(stderr, "cms1500_bench: %s cannot be read\n", path);
    return 1;
  }
  std::printf("plain pass      %7.3f s  %8.1f MB/s  peak %6ld MB\n", plain.seconds,
              mb / plain.seconds, plain.peak_kb / 1024);
  for (const bool pdf : {true, false}) {
    const bench::Figures f = bench::Best(repeat, [&] { return Forms(path, pdf); });
    if (!f.ok) {
      std::fprintf(stderr, "cms1500_bench: the %s forms failed\n", pdf ? "PDF" : "text");
      return 1;
    }
    std::printf(
        "%-15s %7.3f s  %8.1f MB/s  %9.0f pages/s  %8llu pages  x%5.1f plain  peak %6ld MB  "
        "output %7.1f MB\n",
        pdf ? "CMS1500 (PDF)" : "CMS1500TXT", f.seconds, mb / f.seconds,
        static_cast<double>(f.items) / f.seconds, static_cast<unsigned long long>(f.items),
        f.seconds / plain.seconds, f.peak_kb / 1024, static_cast<double>(f.output_bytes) / 1e6);
  }
  return 0;
}
