// The texts of the informational command lines: `ardentix --help` or `-h`
// (usage: the four positional parameters, the type words, the option words,
// re-runs, the summary line, maps and the exit statuses), `ardentix
// --version` (product title, model code and version text) and `ardentix
// --fields 837P` (the field names of a family's maps). Only these exact
// arguments are informational; every other command line is positional.
#ifndef ARDENTIX_SHELL_USAGE_H_
#define ARDENTIX_SHELL_USAGE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/registry.h"

namespace ardentix::shell {

// The type words come from the registry's output kinds.
std::string UsageText(const Registry& registry);
std::string VersionText();

// The field names of a family's exports ("837P", "837I", "837D", any letter
// case) as map files use them: name, description and width per line, in
// catalogue order. An unknown word gives a line naming the known ones.
std::string FieldsText(std::string_view family);

// The text to print for `args` (the arguments after the program name) when
// they are exactly "--help", "-h", "--version" or "--fields" and a family
// word; nullopt for any other command line.
std::optional<std::string> InformationalText(const std::vector<std::string>& args,
                                             const Registry& registry);

}  // namespace ardentix::shell

#endif  // ARDENTIX_SHELL_USAGE_H_
