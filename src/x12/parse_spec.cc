#include "x12/parse_spec.h"

#include <iterator>
#include <string_view>

#include "common/text.h"

namespace ardentix::x12 {

namespace {

// The names of the run's settings, in the order ParseSpecValue answers them.
constexpr std::string_view kSettingNames[] = {
    "PARSETYPE", "SOURCEFILE", "DESTINATIONFOLDER", "PARSEOPTIONS", "DESTINATIONFILE", "X12TYPE"};

// Which of them `name` is (without case), or -1. Compared in place: a map
// asks this of each of its columns, and few of them are these names.
int SettingIndex(std::string_view name) {
  for (int k = 0; k < static_cast<int>(std::size(kSettingNames)); ++k) {
    if (EqualsNoCase(name, kSettingNames[k])) return k;
  }
  return -1;
}

}  // namespace

std::string ParseSpecValue(std::string_view name, const ParseSpec& spec,
                           std::string_view transaction_type) {
  switch (SettingIndex(name)) {
    case 0:
      return spec.parse_type;
    case 1:
      return spec.source_file;
    case 2:
      return spec.destination_folder;
    case 3:
      return spec.parse_options;
    case 4:
      return spec.destination_file;
    case 5:
      return std::string(transaction_type);
    default:
      return {};
  }
}

bool IsParseSpecName(std::string_view name) { return SettingIndex(name) >= 0; }

}  // namespace ardentix::x12
