// The parse request (`ParseSpec`) that unattended runs hand to the file
// dispatcher, and the reading of its members by name (`ParseSpecValue`).
// Its option words are scanned once per run (x12/run_options.h).
#ifndef ARDENTIX_X12_PARSE_SPEC_H_
#define ARDENTIX_X12_PARSE_SPEC_H_

#include <string>
#include <string_view>

namespace ardentix::x12 {

struct ParseSpec {
  std::string parse_type;          // PARSETYPE: output type word ("CSV", "XML", ...)
  std::string source_file;         // SOURCEFILE
  std::string destination_folder;  // DESTINATIONFOLDER: file, folder or "DSN:TABLE"
  std::string parse_options;       // PARSEOPTIONS: option words separated by commas
  std::string destination_file;    // DESTINATIONFILE: output base name
  bool operator==(const ParseSpec&) const = default;
};

// "PARSETYPE", "SOURCEFILE", "DESTINATIONFOLDER", "PARSEOPTIONS",
// "DESTINATIONFILE" give the members, "X12TYPE" the transaction type given;
// names compared upper-cased; anything else gives empty text.
std::string ParseSpecValue(std::string_view name, const ParseSpec& spec,
                           std::string_view transaction_type);
// Whether `name` is one of those six: the only names ParseSpecValue can
// give text for.
bool IsParseSpecName(std::string_view name);

}  // namespace ardentix::x12

#endif  // ARDENTIX_X12_PARSE_SPEC_H_
