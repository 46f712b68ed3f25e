/*
 * Collects what the libraries register (handlers, export families, output kinds and source tools)
 * and answers lookups over them by linear scans in registration order. AddExportFamily also
 * registers a mode-109 handler that runs ExportHandler with the family. Answers and Available tell
 * whether a kind has anything to run. ExportHandler passes the run's output session state into
 * ExportDialog and turns the dialog's result into a PartOutcome.
 */
#include "export/registry.h"

#include <algorithm>

#include "common/text.h"
#include "export/export_dialog.h"
#include "export/output_session.h"

namespace ardentix {

// Built-in kinds come first, so AddOutputKind with a built-in word replaces that entry rather than
// adding a second one.
Registry::Registry() : kinds_(BuiltInOutputKinds()) {}

void Registry::AddHandler(std::vector<std::string> types, x12::ModeSet modes, x12::Handler handler,
                          x12::PartScope scope) {
  handlers_.Add(std::move(types), modes, std::move(handler), scope);
}

void Registry::SetSegmentListing(x12::Handler handler) {
  handlers_.SetFallback(std::move(handler));
}

void Registry::AddExportFamily(std::vector<std::string> types, const ExportFamily& family) {
  // The types are copied here before being moved into handlers_; swapping these two calls would
  // store a moved-from vector. The lambda holds a reference to the family, so the family must
  // outlive the registry.
  families_.emplace_back(types, &family);
  handlers_.Add(
      std::move(types), {x12::DispatchMode::kExport},
      [&family](x12::DispatchContext& context) { return ExportHandler(family, context); });
}

void Registry::AddOutputKind(OutputKind kind) {
  // A replaced kind keeps its position in kinds_.
  for (OutputKind& k : kinds_) {
    if (k.word == kind.word) {
      k = kind;
      return;
    }
  }
  kinds_.push_back(kind);
}

void Registry::AddSourceTool(std::string word, SourceTool tool) {
  tools_.emplace_back(std::move(word), std::move(tool));
}

const OutputKind* Registry::FindKind(std::string_view word) const {
  for (const OutputKind& k : kinds_) {
    if (k.word == word) return &k;
  }
  return nullptr;
}

void Registry::AddWholeSourceTool(std::string word, SourceTool tool) {
  // The word is copied before AddSourceTool takes it by move, so this line must come first.
  whole_source_words_.push_back(word);
  AddSourceTool(std::move(word), std::move(tool));
}

bool Registry::TakesWholeSource(std::string_view word) const {
  return std::find(whole_source_words_.begin(), whole_source_words_.end(), word) !=
         whole_source_words_.end();
}

const SourceTool* Registry::ToolFor(std::string_view word) const {
  // With two tools under one word, the one registered first wins.
  for (const auto& [w, tool] : tools_) {
    if (w == word) return &tool;
  }
  return nullptr;
}

const ExportFamily* Registry::FamilyFor(std::string_view type) const {
  for (const auto& [types, family] : families_) {
    for (const std::string& t : types) {
      // Types are matched by prefix, so a family for "837" answers "837P". The first family
      // registered whose prefix matches wins, even if a later one has a longer prefix.
      if (type.starts_with(t)) return family;
    }
  }
  return nullptr;
}

bool Registry::Answers(const OutputKind& kind, std::string_view type) const {
  if (kind.writes == Writes::kSourceTool) return ToolFor(kind.word) != nullptr;
  if (kind.writes == Writes::kNone) return false;
  const x12::Handler* handler = handlers_.For(type, kind.mode);
  // The segment listing answers every type, so a kind counts only when a handler other than the
  // fallback is found.
  return handler != nullptr && handler != handlers_.Fallback();
}

bool Registry::Available(const OutputKind& kind) const {
  if (kind.writes == Writes::kSourceTool) {
    // A built-in source-tool word (ISA) is run by the driver itself.
    if (ToolFor(kind.word) != nullptr) return true;
    // A built-in source-tool word counts as available even when no library registered a tool for
    // it.
    for (const OutputKind& built_in : BuiltInOutputKinds()) {
      if (built_in.word == kind.word && built_in.writes == Writes::kSourceTool) return true;
    }
    return false;
  }
  if (kind.writes == Writes::kNone) return false;
  // Reports always have the segment listing; other kinds need a handler.
  if (x12::IsReportMode(kind.mode) && handlers_.Fallback() != nullptr) return true;
  // Only these types are probed, so a kind whose handlers answer no other type reports
  // unavailable.
  for (const char* type : {"837", "835", "270", "271", "276", "277", "997", "999", "864"}) {
    if (Answers(kind, type)) return true;
  }
  return false;
}

x12::PartOutcome ExportHandler(const ExportFamily& family, x12::DispatchContext& context) {
  ExportPart part{context.list, context.index, context.transaction_type,
                  context.mode, context.spec,  3,
                  context.part, context.parts};
  // A block that begins inside a set is exported with the set's claim type.
  OutputSession* const session = context.run.output;
  // Without a session, the part carries no claim type or header values from an earlier block.
  if (session != nullptr) {
    part.set_claim_type = session->CarriedClaimType(context.part);
    part.set_header = session->CarriedHeader(context.part);
    part.note_header = session->HeaderSink(context.part, context.parts);
  }
  ExportDialogRequest request;
  request.file_name = context.file_name;
  request.dialog_folder = context.dialog_folder;
  request.purpose = ExportPurpose::kExport;
  const ExportDialogResult result = ExportDialog(context.run, family, part, request);
  if (session != nullptr) {
    // The claim type is noted even when nothing was written; zero units notes an empty type, so
    // the next block carries none.
    session->NoteClaimType(context.part, context.parts,
                           result.units > 0 ? family.ClaimType(part) : std::string());
  }
  if (!result.outcome) {
    // Zero units means the part held nothing; otherwise the dialog ended without exporting.
    return x12::PartOutcome::Nothing(result.units == 0 ? "the part holds nothing to export"
                                                       : "nothing was exported");
  }
  const ExportOutcome& outcome = *result.outcome;
  if (outcome.failed()) return x12::PartOutcome::Failed(outcome.reason);
  if (!outcome.written()) return x12::PartOutcome::Nothing(outcome.reason);
  x12::PartOutcome done = x12::PartOutcome::Done();
  // The outcome's target is logged as the part's output.
  done.outputs.push_back(outcome.target);
  return done;
}

}  // namespace ardentix
