// Folders for tests: a fresh temporary folder per test, removed afterwards,
// and the same folder made the process's current folder for the length of a
// test (restored however the test ends). Header-only; tests include it.
//
//   TestFolder dir;                // /tmp/ardentix-<test>-XXXXXX
//   WorkingFolder here;            // a TestFolder that is also the current folder
//   dir.path() / "qv.ini"
#ifndef ARDENTIX_COMMON_TEST_FOLDER_H_
#define ARDENTIX_COMMON_TEST_FOLDER_H_

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace ardentix {

class TestFolder {
 public:
  TestFolder() {
    std::string name = "ardentix-";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
      for (char c : std::string(info->test_suite_name()) + "-" + info->name()) {
        name.push_back(
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ? c : '_');
      }
    }
    std::string templ = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (::mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << templ;
    path_ = templ;
  }
  ~TestFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

class WorkingFolder : public TestFolder {
 public:
  WorkingFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
  }
  ~WorkingFolder() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
  }

 private:
  std::filesystem::path previous_;
};

}  // namespace ardentix

#endif  // ARDENTIX_COMMON_TEST_FOLDER_H_
