/*
 * Turns a command's source argument into the ordered list of files to work on. Problems go to the
 * log sink and to the shared CommandResult, whose Fail keeps the highest status and the first
 * reason.
 */
#include "utilities/command_sources.h"

#include <algorithm>
#include <system_error>

#include "common/files.h"
#include "common/text.h"

namespace ardentix::utilities {

CommandSources ListCommandSources(std::string_view source, const LineSink& log,
                                  CommandResult& result) {
  CommandSources out;
  const std::string name(TrimRightBlanks(source));
  // A name made only of blanks counts as empty. Leading blanks are otherwise kept in the name that
  // is looked up.
  if (TrimBlanks(name).empty()) {
    log(" - Parameter 2 empty.");
    result.Fail(2, "no source file or folder was given");
    return out;
  }
  if (FileExists(name)) {
    out.files.emplace_back(name);
    return out;
  }
  if (!FolderExists(name)) {
    log(" - The source does Not exist.");
    log(" - Source : " + name);
    result.Fail(3, "the source " + name + " does not exist");
    return out;
  }
  out.folder = true;
  std::vector<std::string> names;
  std::error_code ec;
  // Read errors end the walk through `ec` instead of throwing. Entries whose type cannot be read
  // are skipped, and sub-folders are left out.
  for (fs::directory_iterator it(name, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code type_ec;
    if (it->is_regular_file(type_ec)) names.push_back(it->path().filename().string());
  }
  // Names gathered before a read error are still sorted and returned, alongside status 3.
  if (ec) {
    log(" - The folder could not be read : " + name + " (" + ec.message() + ")");
    result.Fail(3, "the folder " + name + " could not be read");
  }
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return FolderNameLess(a, b); });
  for (const std::string& file : names) out.files.push_back(fs::path(name) / file);
  return out;
}

}  // namespace ardentix::utilities
