// The output of one source file of an unattended export, and the one place
// where the outputs of a file's parts (its transaction sets and interchanges,
// and the blocks of a file read in blocks) are joined.
//
// The driver makes a session per source file (for MF, one per run), hands it
// down in the run context, and ends it with Commit or Abort. The export
// engine asks Place before it opens the writer of a part and calls Done
// after closing it; the writer then writes straight into the place it got.
//
// What a session writes, by format:
//   CSV, XML  joined (MERGEST not OFF): every part goes into one scratch file
//             beside the output, which Commit renames over the output, so an
//             old output stays whole until the new one is complete. CSV: a
//             file of one part is the writer's output as it is; of several
//             parts, each part's content from its first byte that is not a
//             blank, tab or line break, the parts after the first without
//             their first line when HO is on. XML: the first part's
//             declaration and root, the records of every part, and the
//             closing root tag that Commit writes.
//             With MERGEST=OFF every part is an output of its own, named after
//             the part (base_ST2.csv), renamed over its name by Commit.
//   dBASE     joined whatever MERGEST says: a new table (scratch, renamed by
//             Commit) or, when the table exists, records added to it in place.
//             Abort puts an added-to table back as it was.
//   ODBC      rows go into the table; nothing is joined.
//   MF        CSV and XML outputs are added to in place.
// Blocks (StartBlock): the parts of later blocks continue the
// outputs begun, as the later parts of one file do. A block that begins
// inside a set takes the claim type of that set as the block before it found
// it (NoteClaimType, CarriedClaimType), so every block of a set is exported
// with the set's catalogue and map, as the whole file would be.
// A table or file that is added to in place is locked (flock) for the life of
// the session, so two runs adding to one table take turns.
#ifndef ARDENTIX_EXPORT_OUTPUT_SESSION_H_
#define ARDENTIX_EXPORT_OUTPUT_SESSION_H_

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/output_kinds.h"
#include "x12/parse_spec.h"
#include "x12/run_options.h"

namespace ardentix {

// Header-level field values of a set by field name, carried from a block
// that ends inside the set to the block that continues it.
using HeaderValues = std::map<std::string, std::string>;

struct SessionSettings {
  bool merge_text = true;  // MERGEST not OFF
  bool header = false;     // HO
};

// Where and how a part's writer opens.
struct Placement {
  std::string path;    // the file (or DSN:TABLE) the writer opens
  std::string output;  // the output's own name, for logs
  bool joined_part = false;
  bool drop_first_line = false;
  bool append = false;       // MF: add to the existing output in place
  bool leave_open = false;   // XML: the root stays open; Commit closes it
  bool fresh_table = false;  // dBASE: a new table even where the file exists
  int block = 0;             // the block of the file (0: read whole)
  bool ok = true;
  std::string reason;  // when not ok
};

class OutputSession {
 public:
  // `base` is the file's request as it stands before its parts are named
  // (its DESTINATIONFILE names the joined output).
  OutputSession(ExportFormat format, const x12::ParseSpec& base, const RunOptions& options,
                SessionSettings settings);
  ~OutputSession();  // aborts what was not committed
  OutputSession(const OutputSession&) = delete;
  OutputSession& operator=(const OutputSession&) = delete;

  ExportFormat format() const { return format_; }

  // The place of part `part` of `parts` of the file, named by `part_spec`
  // (its DESTINATIONFILE); `digit_prefix` is the family's dBASE name rule.
  Placement Place(const x12::ParseSpec& part_spec, std::size_t part, std::size_t parts,
                  bool digit_prefix);
  // The part's writer finished; `rows` it wrote, `ok` whether it closed well.
  void Done(const Placement& placement, bool ok, std::size_t rows);
  // Block `n` (from 1) of a file read in blocks begins: the parts of blocks
  // after the first continue the outputs begun; `continues_set`: the block's
  // first part continues the set of the block before.
  void StartBlock(int n, bool continues_set = false);
  // The block being written (0: the file is read whole).
  int block() const { return block_; }
  // Some output holds more than one part or block.
  bool joined() const;
  // The claim type part `part` of `parts` was exported with (empty: none,
  // as for a part without claims).
  void NoteClaimType(std::size_t part, std::size_t parts, std::string claim_type);
  // The claim type of the set part `part` continues from the block before;
  // empty when the part begins its own set.
  std::string CarriedClaimType(std::size_t part) const { return part == 1 ? carried_type_ : ""; }
  // Header-level values by field name (the set's header, submitter,
  // receiver, billing and pay-to provider): those the set part `part`
  // continues from the block before answered with (null when the part
  // begins its own set), and where part `part` of `parts` leaves its own
  // for the next block (null unless it is the last part of its block).
  const HeaderValues* CarriedHeader(std::size_t part) const {
    return part == 1 && continuing_set_ ? &carried_header_ : nullptr;
  }
  HeaderValues* HeaderSink(std::size_t part, std::size_t parts) {
    if (part != parts) return nullptr;
    last_header_.clear();
    return &last_header_;
  }

  // Renames the finished outputs over their names and releases the tables
  // added to. False (with the reason) when an output could not be completed;
  // what was not renamed is removed.
  bool Commit(std::string* reason);
  // Removes the scratch files and puts back what was added in place.
  void Abort();

  // The outputs written (their own names), in the order they were begun.
  std::vector<std::string> outputs() const;
  bool failed() const { return failed_; }
  bool wrote_any() const { return wrote_; }

 private:
  struct Output {
    std::filesystem::path target;   // its own name
    std::filesystem::path scratch;  // where it is written until Commit; empty: in place
    bool in_place = false;
    bool started = false;
    std::size_t parts = 0;
    int lock_fd = -1;
    // A table added to in place: its length and header before the session.
    bool saved = false;
    std::uint64_t saved_size = 0;
    std::string saved_head;
    std::string saved_tail;
    bool xml_open = false;  // the closing root tag is owed
  };
  // The output named `target`, begun when new. `accumulates`: a dBASE table
  // or an MF output, added to in place when it exists.
  Output& OutputFor(const std::filesystem::path& target, bool accumulates, std::string* error);
  void Release(Output& out);

  ExportFormat format_;
  x12::ParseSpec base_;
  RunOptions options_;
  SessionSettings settings_;
  bool continuing_ = false;
  int block_ = 0;
  std::string carried_type_;
  std::string last_type_;  // of the last part noted, when it was the last of its block
  bool continuing_set_ = false;
  HeaderValues carried_header_;
  HeaderValues last_header_;  // of the last part of the block before
  bool failed_ = false;
  bool wrote_ = false;
  bool ended_ = false;
  std::vector<Output> outputs_;
};

}  // namespace ardentix

#endif  // ARDENTIX_EXPORT_OUTPUT_SESSION_H_
