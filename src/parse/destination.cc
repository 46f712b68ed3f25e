/*
 * Derives the output base name of a source path, classifies a destination string by what already
 * exists on disk and, for a name that does not exist, by the shape of its last component, and
 * lists a folder's regular files in FolderNameLess order. The functions share no state and can be
 * called in any order.
 */
#include "parse/destination.h"

#include <algorithm>

#include "common/files.h"
#include "common/text.h"

namespace ardentix::parse {

std::string OutputBaseName(std::string_view source) {
  std::string_view path = source;
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  std::string_view name = FileNamePart(path);
  // rfind cuts at the last dot only, so "batch.2023.x12" keeps "batch.2023", and a name without a
  // dot is kept whole.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

DestinationKind ClassifyDestination(std::string_view destination) {
  // A destination of blanks only counts as none, before any file-system check is made.
  if (TrimBlanks(destination).empty()) return DestinationKind::kNone;
  const fs::path path(destination);
  if (FileExists(path)) return DestinationKind::kExistingFile;
  if (FolderExists(path)) return DestinationKind::kExistingFolder;
  std::string_view trimmed = destination;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.remove_suffix(1);
  const std::string_view name = FileNamePart(trimmed);
  // The last character is left out of the search, so "out." finds no dot and is a file to create.
  // "out.c" finds the dot at 3, and 5 - 3 - 1 = 1 character follows it, so it names a missing
  // folder. "out.csv" leaves 3 characters after the dot, so it is a file to create. The search
  // finds the first dot, so "a.b.c" counts 3 characters after it.
  const std::size_t dot =
      name.size() > 1 ? name.substr(0, name.size() - 1).find('.') : std::string_view::npos;
  if (dot == std::string_view::npos || name.size() - dot - 1 >= 2) {
    return DestinationKind::kFileToCreate;
  }
  return DestinationKind::kMissingFolder;
}

std::vector<std::string> FolderFiles(const fs::path& folder, std::error_code* error) {
  std::vector<std::string> names;
  std::error_code ec;
  // Listing stops at the first iteration error, which is handed back in `error`. An entry whose
  // type cannot be read is skipped and does not end the listing.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) names.push_back(it->path().filename().string());
  }
  if (error != nullptr) *error = ec;
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return FolderNameLess(a, b); });
  return names;
}

std::string UpToFirstDot(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

}  // namespace ardentix::parse
