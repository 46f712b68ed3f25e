// For the utilities' tests: a temporary folder removed with everything in
// it when the test ends, fixture paths and file bytes.
#ifndef ARDENTIX_UTILITIES_TEST_FOLDER_H_
#define ARDENTIX_UTILITIES_TEST_FOLDER_H_

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/files.h"

namespace ardentix::utilities {

namespace fs = std::filesystem;

class TestFolder {
 public:
  TestFolder() {
    std::string pattern = (fs::temp_directory_path() / "ardentix-deid-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TestFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  const fs::path& path() const { return path_; }
  // The names in the folder, sorted.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path Write(std::string_view name, std::string_view bytes) const {
    const fs::path file = path_ / name;
    WriteWholeFile(file, bytes);
    return file;
  }

 private:
  fs::path path_;
};

inline fs::path DeidFixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/deid" / name;
}

inline std::string Bytes(const fs::path& file) { return ReadWholeFile(file).value_or(""); }

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_TEST_FOLDER_H_
