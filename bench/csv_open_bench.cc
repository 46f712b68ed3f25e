// The CSV viewer's time to open a large export (the file read and its row
// starts indexed, then the first and the last row cut out) against a plain
// read of the same file, in the same run. Writes the file first when it is
// missing: 1,000,000 rows of 12 values and a header line.
//
// Usage: csv_open_bench FILE [--repeat N]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "common/files.h"
#include "viewers/csv_grid.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace ardentix;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

bool WriteExport(const std::string& file, long rows) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (out == nullptr) return false;
  std::fputs(
      "CLAIMID,SUBLNAME,SUBFNAME,SUBDOB,PAYERNAME,DX1,DX2,PROC1,CHARGE1,PROC2,CHARGE2,"
      "CLAIMTOTALCHARGE\r\n",
      out);
  for (long i = 1; i <= rows; ++i) {
    std::fprintf(out,
                 "CLM%07ld,SMITH%ld,JOHN,19700101,ACME HEALTH PLAN,J449,E119,99213,%ld.00,"
                 "85025,12.50,%ld.50\r\n",
                 i, i % 997, i % 300, i % 300 + 12);
  }
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: csv_open_bench FILE [--repeat N]\n");
    return 2;
  }
  const std::string file = argv[1];
  int repeat = 3;
  if (argc >= 4 && std::strcmp(argv[2], "--repeat") == 0) repeat = std::atoi(argv[3]);
  if (FileSizeOrZero(file) == 0 && !WriteExport(file, 1000000)) {
    std::fprintf(stderr, "csv_open_bench: cannot write %s\n", file.c_str());
    return 1;
  }
  double best_read = 1e9, best_open = 1e9;
  std::size_t rows = 0, columns = 0;
  for (int i = 0; i < repeat; ++i) {
    auto start = Clock::now();
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) return 1;
    best_read = std::min(best_read, Seconds(start));
    bytes.clear();
    bytes.shrink_to_fit();

    start = Clock::now();
    std::optional<viewers::CsvGrid> grid = viewers::CsvGrid::Open(file);
    if (!grid) return 1;
    const auto first = grid->Row(1);
    const auto last = grid->Row(grid->row_count() - 1);
    best_open = std::min(best_open, Seconds(start));
    rows = grid->row_count();
    columns = last.size();
  }
  std::printf("file %s: %.1f MB, %zu rows, %zu columns\n", file.c_str(),
              static_cast<double>(FileSizeOrZero(file)) / 1e6, rows, columns);
  std::printf("plain read  %.3f s\n", best_read);
  std::printf("CSV viewer  %.3f s  (open, first and last row)\n", best_open);
  std::printf("ratio       %.2f of the plain read\n", best_open / best_read);
  return 0;
}
