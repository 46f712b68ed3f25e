// What the command-line forms of the utilities share: the result a command
// hands back to the driver, the sink for its log lines, and the files a
// source names (the file itself, or the files of a folder in name order).
#ifndef ARDENTIX_UTILITIES_COMMAND_SOURCES_H_
#define ARDENTIX_UTILITIES_COMMAND_SOURCES_H_

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ardentix::utilities {

namespace fs = std::filesystem;

// Receives one log line at a time (the driver adds them to parse.log).
using LineSink = std::function<void(std::string_view)>;

struct CommandResult {
  // 0 every file was done; 2 a usage error (no source); 3 some file was
  // not processed or some output not written or declined.
  int status = 0;
  std::vector<std::string> written;  // outputs written, in order
  std::string reason;                // the first reason when status is not 0

  void Fail(int code, std::string why) {
    if (code > status) status = code;
    if (reason.empty()) reason = std::move(why);
  }
};

struct CommandSources {
  bool folder = false;          // the source is a folder
  std::vector<fs::path> files;  // what to work on, in order
};

// The files of `source`: a file gives itself; a folder gives its regular
// files (no sub-folders) sorted with FolderNameLess. A missing source or an
// unreadable folder is logged (" - The source does Not exist." and
// " - Source : " + source) and fails `result` with status 3; an empty
// source gives status 2.
CommandSources ListCommandSources(std::string_view source, const LineSink& log,
                                  CommandResult& result);

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_COMMAND_SOURCES_H_
