// The de-identifier and the file information as type words of the command
// line, which the parse driver runs on each source file (a file, or every
// X12 file of a folder) without the dispatcher:
//
//   DEID  writes "DI_" + the source's name in capitals (DeidOutputPath) into
//         DESTINATION, which must then be a folder, or beside the source.
//         An existing output is replaced with OW; without OW the question
//         "Replace ...?" takes its default (No) and the file is not done.
//         A file that cannot be cut safely is refused and nothing of it is
//         written. MO switches the meter off.
//   INFO  prints the text form of each source (WriteFileInfo: the tree,
//         then the four figures) on the run's standard output, a blank line
//         between files, and logs " - Information : " + file and every
//         message of the scan.
//
// The driver logs what was created (" - Created " + output) and what was
// not (" - DEID Not Created " + output + " : " + why), and ends with 3 when
// some file was not done.
#ifndef ARDENTIX_UTILITIES_DEID_REGISTER_H_
#define ARDENTIX_UTILITIES_DEID_REGISTER_H_

#include "export/registry.h"

namespace ardentix::utilities {

void RegisterDeid(Registry& registry);

// The tools themselves, for one source file.
SourceToolOutcome DeidSourceTool(SourceToolRequest& request);
SourceToolOutcome InfoSourceTool(SourceToolRequest& request);

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_DEID_REGISTER_H_
