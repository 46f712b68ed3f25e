// The registry: what the libraries of the program bring to the dispatcher and
// the parse driver. main.cc makes one registry, hands it to each library's
// Register function (RegisterClaims837(registry), ...) and passes it on to
// start-up; nothing is wired through process-wide tables.
//
// A library may register
//   - handlers: for transaction types (ST01, compared by prefix) and the
//     dispatch modes they answer (x12/dispatch.h HandlerTable);
//   - the segment listing, which answers every type nothing else names and is
//     appended to reports;
//   - an export family for its types: mode 109 of those types then runs the
//     export engine with it (ExportHandler below);
//   - output kinds (new type words) and source tools (type words the driver
//     runs on each source file without the dispatcher);
//   - the dialog pickers of interactive runs;
//   - the printer of the export's printed listings (RunContext's
//     listing_printer, copied into each run by whoever makes it).
// A type word whose handler no library registered is "not available in this
// version" (Answers).
#ifndef ARDENTIX_EXPORT_REGISTRY_H_
#define ARDENTIX_EXPORT_REGISTRY_H_

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "export/engine.h"
#include "export/output_kinds.h"
#include "x12/dispatch.h"
#include "x12/run_context.h"

namespace ardentix {

// What a source tool is given for one source file.
struct SourceToolRequest {
  RunContext& run;
  const OutputKind& kind;
  std::string source;    // the source file
  x12::ParseSpec& spec;  // the run's request: destination, base name, options
  bool folder_run = false;
  // The run's standard output, for words that print (nullptr: none).
  std::ostream* out = nullptr;
  // Source files the run handed to a tool before this one (0: the first).
  std::size_t sequence = 0;
};

struct SourceToolOutcome {
  enum class Status { kDone, kNotX12, kFailed, kDeclined };
  Status status = Status::kDone;
  std::vector<std::string> outputs;  // files written, logged as created
  std::string reason;                // one line, when not done
};

using SourceTool = std::function<SourceToolOutcome(SourceToolRequest&)>;

class Registry {
 public:
  Registry();

  void AddHandler(std::vector<std::string> types, x12::ModeSet modes, x12::Handler handler,
                  x12::PartScope scope = x12::PartScope::kEachPart);
  void SetSegmentListing(x12::Handler handler);
  // Mode 109 of these types exports with `family` (which must outlive the
  // registry).
  void AddExportFamily(std::vector<std::string> types, const ExportFamily& family);

  // A new type word; a kind with the word of one already there replaces it.
  void AddOutputKind(OutputKind kind);
  // The tool of a kSourceTool kind.
  void AddSourceTool(std::string word, SourceTool tool);
  // A tool that takes the whole SOURCE at once (a folder, or a file that
  // lists files) instead of each X12 file of it: the driver calls it once,
  // with the source as given.
  void AddWholeSourceTool(std::string word, SourceTool tool);
  bool TakesWholeSource(std::string_view word) const;
  void SetPickers(std::shared_ptr<x12::PartPickers> pickers) { pickers_ = std::move(pickers); }
  void SetListingPrinter(RunListingPrinter printer) { listing_printer_ = std::move(printer); }

  const x12::HandlerTable& handlers() const { return handlers_; }
  x12::PartPickers* pickers() const { return pickers_.get(); }
  const RunListingPrinter& listing_printer() const { return listing_printer_; }
  const std::vector<OutputKind>& kinds() const { return kinds_; }
  // The kind of a type word (upper case, exact); nullptr for an unknown word.
  const OutputKind* FindKind(std::string_view word) const;
  const SourceTool* ToolFor(std::string_view word) const;
  const ExportFamily* FamilyFor(std::string_view type) const;
  // Whether a run of `kind` has something to answer a part of type `type`
  // with (a handler that is not the segment listing, or a tool).
  bool Answers(const OutputKind& kind, std::string_view type) const;
  // Whether the kind can do anything in this build (for --help).
  bool Available(const OutputKind& kind) const;

 private:
  x12::HandlerTable handlers_;
  std::vector<std::pair<std::vector<std::string>, const ExportFamily*>> families_;
  std::vector<OutputKind> kinds_;
  std::vector<std::pair<std::string, SourceTool>> tools_;
  std::vector<std::string> whole_source_words_;
  std::shared_ptr<x12::PartPickers> pickers_;
  RunListingPrinter listing_printer_;
};

// The mode-109 handler of a family: the unattended export of ExportDialog,
// its output (the run's output session) named in the outcome.
x12::PartOutcome ExportHandler(const ExportFamily& family, x12::DispatchContext& context);

}  // namespace ardentix

#endif  // ARDENTIX_EXPORT_REGISTRY_H_
