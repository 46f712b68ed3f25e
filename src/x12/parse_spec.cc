#include "x12/parse_spec.h"

#include "common/text.h"

namespace ardentix::x12 {

std::string ParseSpecValue(std::string_view name, const ParseSpec& spec,
                           std::string_view transaction_type) {
  // Compared in place: a map asks this of each of its columns, and few of
  // them are these names.
  if (EqualsNoCase(name, "PARSETYPE")) return spec.parse_type;
  if (EqualsNoCase(name, "SOURCEFILE")) return spec.source_file;
  if (EqualsNoCase(name, "DESTINATIONFOLDER")) return spec.destination_folder;
  if (EqualsNoCase(name, "PARSEOPTIONS")) return spec.parse_options;
  if (EqualsNoCase(name, "DESTINATIONFILE")) return spec.destination_file;
  if (EqualsNoCase(name, "X12TYPE")) return std::string(transaction_type);
  return {};
}

bool IsParseSpecName(std::string_view name) {
  for (const std::string_view known : {"PARSETYPE", "SOURCEFILE", "DESTINATIONFOLDER",
                                       "PARSEOPTIONS", "DESTINATIONFILE", "X12TYPE"}) {
    if (EqualsNoCase(name, known)) return true;
  }
  return false;
}

}  // namespace ardentix::x12
