// The naming and classification steps of a parse run: the output base name
// of a source, what the destination names, and the files of a source folder
// in the order they are processed.
#ifndef ARDENTIX_PARSE_DESTINATION_H_
#define ARDENTIX_PARSE_DESTINATION_H_

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace ardentix::parse {

namespace fs = std::filesystem;

// The output base name of a source: its last path component (a "/" at the
// very end ignored) cut before its last "." ("/in/claims.x12" -> "claims",
// "/data/v1.2/claims" -> "claims").
std::string OutputBaseName(std::string_view source);

enum class DestinationKind {
  kNone,            // blank
  kExistingFile,    // " - The destination file exists."
  kExistingFolder,  // " - Destination Folder exists."
  kFileToCreate,    // " - The Destination File to Create."
  kMissingFolder,   // " - The Destination Folder does Not exist."
};
// The rule for a destination that does not exist looks at its last name: a
// "." among its characters before the last one followed by exactly one
// character ("out.c") names a missing folder; otherwise a file to create.
DestinationKind ClassifyDestination(std::string_view destination);

// The names of the regular files in `folder` (no sub-folders), sorted with
// FolderNameLess. A folder that cannot be read gives its error in `error`.
std::vector<std::string> FolderFiles(const fs::path& folder, std::error_code* error = nullptr);

// The file name up to its first "." (the base name of each file of a folder).
std::string UpToFirstDot(std::string_view name);

}  // namespace ardentix::parse

#endif  // ARDENTIX_PARSE_DESTINATION_H_
