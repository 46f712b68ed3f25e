// The file dispatcher: `OpenX12File` opens one X12 file for viewing or for an
// unattended conversion, cuts it into parts and hands each part to the
// handler of its transaction type.
//
// What this header offers:
//   - DispatchMode: why a file is opened (2 viewing, 100-103 reports,
//     105-108 claim forms, 109 export, 110-114 created files, 11 CSV to 837I) and ModeSet.
//   - DispatchContext: what every transaction handler receives.
//   - PartOutcome: what a handler returns for its part.
//   - HandlerTable: the handlers by ST01 and mode. The families register
//     theirs (export/registry.h); the run context carries the table.
//   - PartPickers: the interchange and set pickers. Unattended modes (and
//     runs without dialog pickers) take part n without a window; the
//     dispatcher cuts them from bounds found once per list (x12/parts.h).
//   - OpenX12File: the dispatcher itself.
//   - LoadAhead: bytes in memory loaded ahead of their dispatch, on any
//     thread, with nothing shown (a block of a large file is loaded while
//     the block before it is exported).
//
// Parts: several interchanges give one part per interchange, and an
// interchange with several sets one part per set ("_ISA" n, "_ISA" n "_ST"
// m); one interchange with several sets gives one part per set ("_ST" n), or
// one merged part when a person asks for it; otherwise the whole file. The
// part's output name (DESTINATIONFILE) is set before its handler runs; the
// run's output session (x12/run_context.h) joins the parts' outputs.
//
// What a handler's outcome means, by mode:
//   2         the window was shown: kDone; nothing is written.
//   100-102   `text` is the part's report (plain text, HTML lines, RTF
//             lines); the driver writes the joined text to the report file.
//   103       the report was drawn into the run's open PDF document; `text`
//             is empty.
//   109       the export went through the run's output session (or into an
//             ODBC table): kDone with `outputs` naming what was written,
//             kFailed with the reason; kNothingToDo when the part held nothing
//             to export.
//   110-114   the files the handler wrote are in `outputs`; `text` is what the
//             driver writes itself (113 and 114 as documented), if anything.
// kFailed always carries a one-line `reason`; the driver logs " Not Created "
// and ends the run with status 3.
#ifndef ARDENTIX_X12_DISPATCH_H_
#define ARDENTIX_X12_DISPATCH_H_

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ini.h"
#include "x12/loader.h"
#include "x12/parse_spec.h"
#include "x12/run_context.h"
#include "x12/segment_list.h"

namespace ardentix::x12 {

enum class DispatchMode : int {
  kView = 2,
  kCsvTo837I = 11,
  kReportText = 100,
  kReportHtml = 101,
  kReportRtf = 102,
  kReportPdf = 103,
  kFormPrint = 105,  // the CMS-1500 forms of the part's claims: printer
  kFormText = 106,   // text
  kFormPdf = 107,    // PDF
  kFormImage = 108,  // image
  kExport = 109,
  kClaimFiles = 110,      // one 837 file per claim
  kStatusRequests = 111,  // 276 requests from claims
  kOutput835 = 113,
  kHl7 = 114,
};
constexpr int ModeNumber(DispatchMode m) { return static_cast<int>(m); }
constexpr bool IsReportMode(DispatchMode m) { return ModeNumber(m) >= 100 && ModeNumber(m) <= 103; }
// Every mode of 100 and above, and 11: no window ever opens.
constexpr bool IsUnattendedMode(DispatchMode m) {
  return ModeNumber(m) >= 100 || m == DispatchMode::kCsvTo837I;
}

// The bit of a mode in a ModeSet.
constexpr std::uint32_t ModeBit(DispatchMode m) {
  const int n = ModeNumber(m);
  return n >= 100 ? std::uint32_t{1} << (n - 100 + 2) : n == 11 ? 2u : 1u;
}

// A set of dispatch modes.
class ModeSet {
 public:
  constexpr ModeSet() = default;
  constexpr ModeSet(std::initializer_list<DispatchMode> modes) {
    for (DispatchMode m : modes) bits_ |= ModeBit(m);
  }
  constexpr bool Has(DispatchMode m) const { return (bits_ & ModeBit(m)) != 0; }
  constexpr ModeSet operator|(ModeSet other) const { return ModeSet(bits_ | other.bits_); }
  constexpr bool empty() const { return bits_ == 0; }

 private:
  constexpr explicit ModeSet(std::uint32_t bits) : bits_(bits) {}
  std::uint32_t bits_ = 0;
};
inline constexpr ModeSet kReportModes{DispatchMode::kReportText, DispatchMode::kReportHtml,
                                      DispatchMode::kReportRtf, DispatchMode::kReportPdf};

// What a handler receives. References are valid for the call only.
struct DispatchContext {
  RunContext& run;
  std::string file_name;
  std::string dialog_folder;
  std::string base_folder;
  SegmentList& list;  // the part; list.size() is the record count
  X12Delimiters delimiters;
  const std::vector<std::string>& loop_ids;
  const ini::CheckPairs& check_table;
  std::string transaction_type;                                 // ST01 of the part's first set
  const std::array<std::vector<std::string>, 12>& field_lists;  // requests 100..111
  DispatchMode mode;
  const ClaimIndex& index;
  ParseSpec& spec;
  std::string version;    // "4010", "5010" or ISA12 as written
  std::size_t part = 1;   // this part's number (from 1)
  std::size_t parts = 1;  // the parts of the file
};

enum class PartStatus {
  kDone,         // the mode's work was done for the part
  kNothingToDo,  // the part held nothing for the mode (no claims, cancelled)
  kFailed,       // the part could not be processed; `reason` says why
};

struct PartOutcome {
  PartStatus status = PartStatus::kNothingToDo;
  std::string text;
  std::vector<std::string> outputs;  // files or tables written for the part
  std::string reason;

  static PartOutcome Done(std::string text = {}) {
    PartOutcome o;
    o.status = PartStatus::kDone;
    o.text = std::move(text);
    return o;
  }
  static PartOutcome Failed(std::string why) {
    PartOutcome o;
    o.status = PartStatus::kFailed;
    o.reason = std::move(why);
    return o;
  }
  static PartOutcome Nothing(std::string why = {}) {
    PartOutcome o;
    o.reason = std::move(why);
    return o;
  }
  bool failed() const { return status == PartStatus::kFailed; }
};

using Handler = std::function<PartOutcome(DispatchContext&)>;

// What a handler is handed: each part of the file in turn (its sets and
// interchanges), or the whole file once (reports always get the whole file).
enum class PartScope { kEachPart, kWholeFile };

// The dispatch table: handlers by transaction type (ST01 compared by prefix)
// and mode, and the segment listing for every type no registration names.
class HandlerTable {
 public:
  // Registrations are tried in the order they were added.
  void Add(std::vector<std::string> types, ModeSet modes, Handler handler,
           PartScope scope = PartScope::kEachPart);
  // The segment listing: the handler of any type nothing else names, and the
  // listing appended to reports.
  void SetFallback(Handler handler) { fallback_ = std::move(handler); }

  // The handler of a part. A type that some registration names but none for
  // this mode has no handler (nullptr); a type nothing names gets the
  // fallback (nullptr when there is none).
  const Handler* For(std::string_view type, DispatchMode mode) const;
  // The scope of the registration that answers (kEachPart when none does).
  PartScope ScopeFor(std::string_view type, DispatchMode mode) const;
  const Handler* Fallback() const { return fallback_ ? &fallback_ : nullptr; }
  // Whether some registration names the type, in any mode.
  bool Names(std::string_view type) const;

 private:
  struct Entry {
    std::vector<std::string> types;
    ModeSet modes;
    Handler handler;
    PartScope scope;
  };
  const Entry* Find(std::string_view type, DispatchMode mode) const;
  std::vector<Entry> entries_;
  Handler fallback_;
};

class PartPickers {
 public:
  virtual ~PartPickers() = default;
  // Interchange n of `list` (n counts the dispatcher's passes from 1) of the
  // file `file_name`, shown on the run's ui. An empty list ends the part loop
  // (a person left with "Exit").
  virtual SegmentList PickInterchange(RunContext& run, const SegmentList& list, DispatchMode mode,
                                      int n, std::string_view file_name) = 0;
  // Transaction set n of `list` inside its envelope.
  virtual SegmentList PickSet(RunContext& run, const SegmentList& list, DispatchMode mode, int n,
                              std::string_view file_name) = 0;
};
// Returns part n at once (ExtractInterchange / ExtractSet).
class UnattendedPickers : public PartPickers {
 public:
  SegmentList PickInterchange(RunContext& run, const SegmentList& list, DispatchMode mode, int n,
                              std::string_view file_name) override;
  SegmentList PickSet(RunContext& run, const SegmentList& list, DispatchMode mode, int n,
                      std::string_view file_name) override;
};

// A file's bytes with what OpenX12File finds in them before it shows or
// asks anything, and the list they load to.
struct LoadedBytes : X12Facts {
  std::shared_ptr<X12Buffer> bytes;  // compacted by the load
  bool loaded = false;               // `list` holds the load (an interchange and records)
  SegmentList list;
};
// Examines and loads bytes in memory without a ui (no meter, no message):
// OpenX12File then shows and asks what it would have about them.
std::shared_ptr<LoadedBytes> LoadAhead(std::shared_ptr<X12Buffer> bytes);

struct OpenRequest {
  std::string file;  // may be empty: the file dialog asks
  // The name handlers, meters and logs show for the file; empty: `file`.
  // A block of a large file is read from a scratch file but is shown as
  // the source it comes from.
  std::string shown_as;
  std::string dialog_folder;  // where the file dialog starts
  DispatchMode mode = DispatchMode::kView;
  ParseSpec* spec = nullptr;  // unattended runs; interactive callers pass none
  // The bytes to load when they are in memory already (a block of a large
  // file): `file` is then not read, only named.
  std::shared_ptr<X12Buffer> bytes;
  // The bytes loaded ahead (LoadAhead): `file` and `bytes` are then not
  // read, and the list is taken from here (once).
  std::shared_ptr<LoadedBytes> loaded;
};

struct OpenResult {
  std::string text;                // what the handlers returned, or the warning text
  bool failed = false;             // the file, or one of its parts, could not be processed
  std::string reason;              // the first failure's reason
  std::vector<PartOutcome> parts;  // the handlers' outcomes, in part order
  // Some registered handler (not the segment listing) answered a part.
  bool handled = false;
  // Transaction types of parts that no handler answers in this mode.
  std::vector<std::string> unanswered;
};

OpenResult OpenX12File(const OpenRequest& request, RunContext& run);

}  // namespace ardentix::x12

#endif  // ARDENTIX_X12_DISPATCH_H_
