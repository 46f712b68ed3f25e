// The file-creation modes of an 837 source: the handlers the dispatcher
// calls for the type words 837 (mode 110), 276 (111), 835 (113) and HL7
// (114). The acknowledgment is handed the whole file once; the others are
// handed each part (interchange or set) in turn, as the claim lookup reads
// claims of one set.
//
//   110, 111  one file per claim unit: CLAIMID + ".837" (".276"), or "Claim"
//             + the claim number when the claim has none, in DESTINATION
//             when that is a folder, else in the working folder; the claim's
//             text followed by CR LF; existing files are replaced. Names
//             from claim data are made safe, and a name met twice in one
//             run gets "_2" (with a line in the run's log).
//   113       the acknowledgment of the file (validate.h,
//             acknowledgment_file.h), a 999 for 5010 and a 997 for 4010, and
//   114       the HL7 messages of every claim (hl7.h), each written to
//             DESTINATION when given (a folder: the source's name in it), else
//             beside the source: the source file name up to its first "."
//             followed by ".997" (".hl7"). An existing file is replaced only
//             with OW; without it nothing is written, the run's log says
//             " - 997 Not Created " (" - HL7 Not Created ") with the name,
//             and the part fails. A plain-language line per finding of the
//             validation goes to temp.log.
// Every mode shows its meter ("Creating 837 files " and so on, "Please
// Stand By..") advanced per claim. Outcomes name the files written; the
// texts returned are empty (the files are the output).
#ifndef ARDENTIX_CREATE_CREATE_FILES_H_
#define ARDENTIX_CREATE_CREATE_FILES_H_

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "claims/claim_file_name.h"
#include "x12/dispatch.h"

namespace ardentix::create {

// The names handed out in one run (a new run context starts afresh).
class RunFileNames {
 public:
  claims::ClaimFileNames& For(const RunContext& run);

 private:
  const RunContext* run_ = nullptr;
  claims::ClaimFileNames names_;
};

// The HL7 messages of the parts of one file, written when its last part
// has been read.
class Hl7Collector {
 public:
  std::string& For(const RunContext& run, const std::string& file, std::size_t part);
  std::size_t messages = 0;

 private:
  const RunContext* run_ = nullptr;
  std::string file_;
  std::string text_;
};

x12::PartOutcome CreateClaimFiles(x12::DispatchContext& part, RunFileNames& names);
x12::PartOutcome CreateAcknowledgmentFile(x12::DispatchContext& part);
x12::PartOutcome CreateHl7File(x12::DispatchContext& part, Hl7Collector& collected);

// The text of one claim's 837 file and 276 request, for the "Create 837"
// and "Create 276" buttons of the claim windows (claims/claim_files.h names
// and writes them).
std::string Claim837Text(x12::DispatchContext& part, std::size_t claim);
std::string Claim276Text(x12::DispatchContext& part, std::size_t claim);

// Where mode 113 or 114 writes: the documented name rule above.
std::filesystem::path WholeFileOutput(const x12::ParseSpec& spec, std::string_view extension);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_CREATE_FILES_H_
