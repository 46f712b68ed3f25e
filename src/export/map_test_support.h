// Shared by the map tests: a fresh working folder per test, the scripted ui
// and a run context with a fixed log clock.
#ifndef ARDENTIX_EXPORT_MAP_TEST_SUPPORT_H_
#define ARDENTIX_EXPORT_MAP_TEST_SUPPORT_H_

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "export/map.h"
#include "logs/logs.h"
#include "ui/scripted.h"
#include "ui/ui.h"

namespace ardentix::testing_support {

// Keeps the warnings a run gives the person.
class RecordingReporter : public Reporter {
 public:
  void Step(std::string_view) override {}
  void Warn(std::string_view message) override { warnings.emplace_back(message); }
  std::vector<std::string> warnings;
};

class MapFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("TZ", "UTC", 1);
    tzset();
    run_.working_folder = dir_;
    run_.clock = [] { return std::time_t{1796985723}; };  // 12/11/26 10:42:03 UTC
  }
  // LoadMap in the test's folder (or another one) with the run's map file.
  FieldList Load(std::string_view type, bool reset, std::string_view claim_type,
                 const FieldCatalogue& catalogue, const fs::path& folder = {}) {
    run_.working_folder = folder.empty() ? dir_ : folder;
    FieldList list = LoadMap(run_, type, reset, claim_type, catalogue);
    run_.working_folder = dir_;
    return list;
  }
  void Write(const std::string& name, std::string_view bytes) {
    ASSERT_TRUE(WriteWholeFile(dir_ / name, bytes)) << name;
  }
  std::string Read(const std::string& name) const {
    return ReadWholeFile(dir_ / name).value_or("<missing>");
  }
  // True when a line of the ui transcript holds `text`.
  bool Shown(std::string_view text) const {
    for (const std::string& line : ui_->transcript()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The names of the folder, sorted.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  TestFolder folder_;
  const fs::path dir_ = folder_.path();
  ui::ScriptedUi scripted_;
  ui::ScriptedUi* ui_ = &scripted_;
  RecordingReporter reporter_;
  RunContext run_{scripted_, reporter_};
};

}  // namespace ardentix::testing_support

#endif  // ARDENTIX_EXPORT_MAP_TEST_SUPPORT_H_
