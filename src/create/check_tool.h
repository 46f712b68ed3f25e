// The type word CHECK: each source file is loaded and validated as its
// acknowledgment would be (validate.h), and one line per finding is printed
// to standard output -- file, segment number, segment id, element, what is
// wrong -- then a summary line for the file. A file with findings makes the
// run end with status 3; clean files leave it at 0.
#ifndef ARDENTIX_CREATE_CHECK_TOOL_H_
#define ARDENTIX_CREATE_CHECK_TOOL_H_

#include <cstddef>
#include <filesystem>
#include <ostream>

#include "export/registry.h"

namespace ardentix::create {

// Prints the findings of one file and its summary; the number of findings
// (nullopt when the file could not be read as X12).
std::optional<std::size_t> CheckFile(const std::filesystem::path& file, std::ostream& out);

SourceToolOutcome CheckSourceTool(SourceToolRequest& request);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_CHECK_TOOL_H_
