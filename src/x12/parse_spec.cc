#include "x12/parse_spec.h"

#include "common/text.h"

namespace ardentix::x12 {

std::string ParseSpecValue(std::string_view name, const ParseSpec& spec,
                           std::string_view transaction_type) {
  const std::string key = ToUpper(name);
  if (key == "PARSETYPE") return spec.parse_type;
  if (key == "SOURCEFILE") return spec.source_file;
  if (key == "DESTINATIONFOLDER") return spec.destination_folder;
  if (key == "PARSEOPTIONS") return spec.parse_options;
  if (key == "DESTINATIONFILE") return spec.destination_file;
  if (key == "X12TYPE") return std::string(transaction_type);
  return {};
}

}  // namespace ardentix::x12
