// For the utilities' tests: the x12 tests' temporary folders, header
// builder and file reader, the de-identifier's fixtures and the names in a
// folder.
#ifndef ARDENTIX_UTILITIES_TEST_SUPPORT_H_
#define ARDENTIX_UTILITIES_TEST_SUPPORT_H_

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace ardentix::utilities::testing

#endif  // ARDENTIX_UTILITIES_TEST_SUPPORT_H_
