// For the utilities' tests: the x12 tests' temporary folders, header
// builder and file reader, the de-identifier's fixtures, the names in a
// folder, and a run of the parse driver with the type words DEID and INFO.
#ifndef ARDENTIX_UTILITIES_TEST_SUPPORT_H_
#define ARDENTIX_UTILITIES_TEST_SUPPORT_H_

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "export/registry.h"
#include "parse/driver.h"
#include "utilities/deid_register.h"
#include "x12/test_support.h"

namespace ardentix::utilities::testing {

namespace fs = std::filesystem;
using x12::testing::ReadBytes;
using x12::testing::TempDir;

// A 106-byte interchange header with these delimiters, its terminator
// included.
inline std::string Header(char sep = '*', char comp = ':', char term = '~') {
  return x12::testing::Isa(sep, comp) + term;
}

inline fs::path DeidFixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/deid" / name;
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// One unattended run of the driver with what RegisterDeid brings, working
// (logs, lock) in `work`. `out` is the run's standard output.
struct WordRun {
  int status = -1;
  std::vector<std::string> steps;  // the log's " - ..." lines without their times
  std::vector<std::string> created;
};

inline WordRun RunWord(ui::Ui& ui, const fs::path& work, std::string type, std::string source,
                       std::string destination = {}, std::string options = {},
                       std::ostream* out = nullptr) {
  Registry registry;
  RegisterDeid(registry);
  parse::ParseRequest request;
  request.type = std::move(type);
  request.source = std::move(source);
  request.destination = std::move(destination);
  request.options = std::move(options);
  request.working_folder = work;
  request.out = out;
  const parse::ParseOutcome outcome = parse::RunParse(request, registry, ui);
  WordRun run{outcome.exit_status, {}, outcome.created};
  static const std::regex step("^[0-9]{2}:[0-9]{2}:[0-9]{2}( - .*)\r?$");
  std::smatch m;
  for (std::size_t begin = 0; begin < outcome.log_text.size();) {
    std::size_t end = outcome.log_text.find('\n', begin);
    if (end == std::string::npos) end = outcome.log_text.size();
    const std::string line = outcome.log_text.substr(begin, end - begin);
    if (std::regex_match(line, m, step)) run.steps.push_back(m[1].str());
    begin = end + 1;
  }
  return run;
}

inline bool HasStep(const std::vector<std::string>& steps, std::string_view text) {
  return std::find(steps.begin(), steps.end(), text) != steps.end();
}

}  // namespace ardentix::utilities::testing

#endif  // ARDENTIX_UTILITIES_TEST_SUPPORT_H_
