// Helpers of the claim listing and claim report tests: fixture paths, a
// loaded 837 part with the dispatch context a handler receives, and a
// runner for the independent PDF readers.
#ifndef ARDENTIX_CLAIMS_CLAIMS_TEST_SUPPORT_H_
#define ARDENTIX_CLAIMS_CLAIMS_TEST_SUPPORT_H_

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/files.h"
#include "common/ini.h"
#include "ui/ui.h"
#include "x12/dispatch.h"
#include "x12/loader.h"
#include "x12/settings.h"

namespace ardentix::claims::testing {

namespace fs = std::filesystem;

inline fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/claims" / name;
}

inline std::string ReadBytes(const fs::path& file) {
  std::string bytes;
  ReadWholeFile(file, bytes);
  return bytes;
}

// A loaded fixture and everything a DispatchContext refers to.
struct LoadedPart {
  explicit LoadedPart(std::string_view name, x12::DispatchMode mode = x12::DispatchMode::kView,
                      std::string_view ini_text = {})
      : file(x12::LoadX12File(Fixture(name))),
        field_lists(x12::ViewerFieldListsFromText(ini_text)),
        context{run,
                Fixture(name).string(),
                Fixture("").string(),
                {},
                file.list,
                file.list.delimiters(),
                x12::LoopIdTable(),
                check_table,
                "837",
                field_lists,
                mode,
                file.index,
                spec,
                "5010"} {}
  LoadedPart(const LoadedPart&) = delete;
  LoadedPart& operator=(const LoadedPart&) = delete;

  // The run on the test's ui (the one it installed), as the program's
  // handlers run on the run's ui.
  SilentReporter reporter;
  RunContext run{ui::CurrentUi(), reporter};
  x12::X12File file;
  ini::CheckPairs check_table;
  std::array<std::vector<std::string>, 12> field_lists;
  x12::ParseSpec spec;
  x12::DispatchContext context;
};

inline bool HaveProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  std::size_t start = 0;
  while (start <= folders.size()) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    start = end + 1;
  }
  return false;
}

struct ProgramRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr
};

// Runs `program` with arguments the tests build themselves (paths in a
// temporary folder, no quotes inside).
inline ProgramRun RunProgram(const std::string& program, const std::vector<std::string>& args) {
  std::string command = program;
  for (const std::string& arg : args) command += " '" + arg + "'";
  command += " 2>&1";
  ProgramRun run;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace ardentix::claims::testing

#endif  // ARDENTIX_CLAIMS_CLAIMS_TEST_SUPPORT_H_
