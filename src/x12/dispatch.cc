#include "x12/dispatch.h"

#include <filesystem>
#include <future>
#include <optional>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "ui/meter.h"
#include "ui/ui.h"
#include "x12/access.h"
#include "x12/loader.h"
#include "x12/parts.h"
#include "x12/settings.h"

namespace ardentix::x12 {

namespace fs = std::filesystem;

namespace {

// Resets the view flag however the dispatcher leaves.
struct ViewFlagReset {
  int& flag;
  ~ViewFlagReset() { flag = 0; }
};

constexpr std::string_view kNotX12Title = " WARNING : This may not be a standard X12 file.";

bool TypeMatches(const std::vector<std::string>& types, std::string_view type) {
  for (const std::string& t : types) {
    if (type.starts_with(t)) return true;
  }
  return false;
}

// The parts of a file with several interchanges: one per interchange, or one
// per set of an interchange that holds several.
std::size_t PartCount(const SegmentList& list) {
  std::vector<std::size_t> sets_of;
  for (std::size_t r = 1; r < list.size(); ++r) {
    const std::string_view id = list.Id(r);
    if (id == "ISA") {
      sets_of.push_back(0);
    } else if (id == "ST" && !sets_of.empty()) {
      ++sets_of.back();
    }
  }
  std::size_t parts = 0;
  for (std::size_t n : sets_of) parts += std::max<std::size_t>(n, 1);
  return parts;
}

// The bytes with what OpenAndDispatch looks at before it loads them.
std::shared_ptr<LoadedBytes> Examine(std::shared_ptr<X12Buffer> buffer) {
  auto found = std::make_shared<LoadedBytes>();
  static_cast<X12Facts&>(*found) = ExamineX12Bytes(buffer->view());
  found->bytes = std::move(buffer);
  return found;
}

}  // namespace

std::shared_ptr<LoadedBytes> LoadAhead(std::shared_ptr<X12Buffer> bytes) {
  std::shared_ptr<LoadedBytes> found = Examine(std::move(bytes));
  if (found->isa && found->count > 0) {
    found->list =
        LoadSegments(found->bytes, found->count, found->detected.delimiters, LoadOptions{});
    found->loaded = true;
  }
  return found;
}

void HandlerTable::Add(std::vector<std::string> types, ModeSet modes, Handler handler,
                       PartScope scope) {
  entries_.push_back(Entry{std::move(types), modes, std::move(handler), scope});
}

const HandlerTable::Entry* HandlerTable::Find(std::string_view type, DispatchMode mode) const {
  for (const Entry& e : entries_) {
    if (e.modes.Has(mode) && TypeMatches(e.types, type)) return &e;
  }
  return nullptr;
}

const Handler* HandlerTable::For(std::string_view type, DispatchMode mode) const {
  if (const Entry* e = Find(type, mode)) return &e->handler;
  // The segment listing shows a type nobody names when a file is viewed or
  // reported; an export or a new file of such a type has nothing to answer it.
  if (mode != DispatchMode::kView && !IsReportMode(mode)) return nullptr;
  return Names(type) ? nullptr : Fallback();
}

PartScope HandlerTable::ScopeFor(std::string_view type, DispatchMode mode) const {
  const Entry* e = Find(type, mode);
  return e != nullptr ? e->scope : PartScope::kEachPart;
}

bool HandlerTable::Names(std::string_view type) const {
  for (const Entry& e : entries_) {
    if (TypeMatches(e.types, type)) return true;
  }
  return false;
}

SegmentList UnattendedPickers::PickInterchange(RunContext&, const SegmentList& list, DispatchMode,
                                               int n, std::string_view) {
  return n < 1 ? list.EmptyCopy() : ExtractInterchange(list, static_cast<std::size_t>(n));
}

SegmentList UnattendedPickers::PickSet(RunContext&, const SegmentList& list, DispatchMode, int n,
                                       std::string_view) {
  return n < 1 ? list.EmptyCopy() : ExtractSet(list, static_cast<std::size_t>(n));
}

namespace {

// OpenX12File's work; `read` receives the file's bytes once they are read.
OpenResult OpenAndDispatch(const OpenRequest& request, RunContext& run,
                           std::shared_ptr<const X12Buffer>& read) {
  OpenResult result;
  ViewFlagReset reset_view{run.view_flag};
  ParseSpec local;
  ParseSpec& spec = request.spec != nullptr ? *request.spec : local;
  run.view_flag = request.spec != nullptr ? 2 : 0;
  ui::Ui& ui = run.ui;
  auto fail = [&result](std::string why) {
    result.failed = true;
    if (result.reason.empty()) result.reason = std::move(why);
  };

  std::error_code ec;
  const std::string base_folder =
      run.base_folder.empty() ? fs::current_path(ec).string() : run.base_folder;
  const std::string_view settings = run.ini;
  const std::string filter = ViewerSettingFromText(1, settings);
  const std::array<std::vector<std::string>, 12> field_lists = ViewerFieldListsFromText(settings);
  const std::vector<std::string>& loop_ids = LoopIdTable();

  const bool listing_off = run.options.Has(OptionWord::kIC);
  if (run.options.Has(OptionWord::kST)) run.view_flag = 2;

  // Choose the file.
  std::string file = request.file;
  if (!request.bytes && (file.empty() || !FileExists(file))) {
    ui::FileChooserSpec chooser;
    chooser.title = "Select X12 File";
    chooser.folder = request.dialog_folder;
    chooser.masks = {filter};
    const auto chosen = ui.ChooseFile(chooser);
    if (!chosen || chosen->empty() || !FileExists(*chosen)) {
      // Nothing chosen: a failure only when a file was asked for.
      if (!request.file.empty() || request.spec != nullptr) fail("the file was not found");
      return result;
    }
    file = *chosen;
  }
  if (request.mode == DispatchMode::kOutput835) run.view_flag = 2;
  if (request.mode == DispatchMode::kCsvTo837I) return result;

  // What the bytes hold, found before anything is shown or asked (by the
  // caller, when it loaded them ahead).
  std::shared_ptr<LoadedBytes> found = request.loaded;
  if (!found) {
    LoadStatus status;
    std::shared_ptr<X12Buffer> buffer =
        request.bytes ? request.bytes : ReadX12Bytes(file, &status, " File Not Found (1)", &ui);
    if (!buffer) {
      fail(status.message.empty() ? "the file could not be read" : status.message);
      return result;
    }
    found = Examine(std::move(buffer));
  }
  read = found->bytes;
  const std::optional<std::size_t> isa = found->isa;
  if (!found->starts_with_isa) {
    result.text = file + " ISA segment is unreadable. This may not be a standard X12 file.";
    fail("the file does not begin with an ISA segment");
    ui.Message(result.text, kNotX12Title, ui::MessageIcon::kWarning);
    if (!ui.AskYesNo("Do you wish to Continue to try and read this file?", kNotX12Title, false)) {
      return result;
    }
    if (!ui.AskYesNo("Do you wish to use Notepad?", " Load Non Standard file into Notepad.",
                     false)) {
      return result;
    }
    // Without an editor the file is read from the interchange found in it.
    if (ui.Launch(ui::LaunchKind::kEditor, file) || !isa) return result;
    result.text.clear();
    result.failed = false;
    result.reason.clear();
  }
  if (!isa) {
    fail("no interchange was found in the file");
    return result;
  }
  if (found->blank_separator) {
    ui.Message("VAZOD file warning error. File is missing delimiters.", "Warning",
               ui::MessageIcon::kWarning);
  }
  if (found->count == 0) {
    fail("no segment terminator was found in the file");
    return result;
  }
  const std::string shown = request.shown_as.empty() ? file : request.shown_as;
  SegmentList list;
  if (found->loaded) {
    // Loaded ahead: its meter runs at once.
    ui::ScopedMeter meter(ui, "Loading File " + shown, "Please Wait..");
    meter.Update(0, 1);
    meter.Update(1, 1);
    list = std::move(found->list);
    found->loaded = false;
  } else {
    LoadOptions load;
    load.meter_name = shown;
    load.ui = &ui;
    list = LoadSegments(found->bytes, found->count, found->detected.delimiters, load);
  }
  const ini::CheckPairs check_table = ini::CheckTableFromText(settings);
  // The whole file's claim index, made when the whole file is handed over
  // (a file of several parts indexes each part instead).
  std::optional<ClaimIndex> whole_index;
  auto index = [&]() -> const ClaimIndex& {
    if (!whole_index) whole_index = BuildClaimIndex(list, 1);
    return *whole_index;
  };
  // The bounds of the interchanges and sets, found in one pass: they count
  // the parts and cut them.
  std::optional<PartCuts> cuts;
  cuts.emplace(list);
  const std::size_t interchanges = cuts->CountedInterchanges();
  std::size_t sets = cuts->CountedSets();

  if (interchanges == 1 && sets > 1) {
    if (run.view_flag == 0) {
      if (!ui.AskYesNo("Would you like to see the individual batchs?", " Multiple Set Batch File.",
                       true)) {
        list = MergeSets(list);
        cuts.emplace(list);
        sets = cuts->CountedSets();
        whole_index.reset();
        run.view_flag = 1;
      }
    } else if (run.view_flag == 2) {
      run.view_flag = 1;
    }
  }

  const X12Delimiters delimiters = list.delimiters();
  const Handler* const listing = run.handlers != nullptr ? run.handlers->Fallback() : nullptr;
  auto dispatch = [&](SegmentList& part, const ClaimIndex& part_index, std::size_t number,
                      std::size_t total) {
    const std::string type = SetHeaderValue(part, part.size(), 1, 1, "ST");
    DispatchContext ctx{run,
                        shown,
                        request.dialog_folder,
                        base_folder,
                        part,
                        delimiters,
                        loop_ids,
                        check_table,
                        type,
                        field_lists,
                        request.mode,
                        part_index,
                        spec,
                        SetHeaderValue(part, part.size(), 1, 4, "ISA"),
                        number,
                        total};
    const Handler* handler =
        run.handlers != nullptr ? run.handlers->For(type, request.mode) : nullptr;
    if (handler == nullptr) {
      result.unanswered.push_back(type);
    } else {
      PartOutcome outcome = (*handler)(ctx);
      if (handler != listing) result.handled = true;
      result.text += outcome.text;
      if (outcome.failed()) fail(outcome.reason);
      result.parts.push_back(std::move(outcome));
    }
    if (IsReportMode(request.mode) && !listing_off && listing != nullptr && handler != listing) {
      PartOutcome appended = (*listing)(ctx);
      result.text += appended.text;
      if (appended.failed()) fail(appended.reason);
    }
  };

  if (IsReportMode(request.mode)) {
    ui::ScopedMeter meter(ui, "Formatting", "Please Stand By..");
    dispatch(list, index(), 1, 1);
    return result;
  }
  // A handler that takes the whole file gets it once, whatever its parts.
  if (run.handlers != nullptr &&
      run.handlers->ScopeFor(SetHeaderValue(list, list.size(), 1, 1, "ST"), request.mode) ==
          PartScope::kWholeFile) {
    dispatch(list, index(), 1, 1);
    return result;
  }

  // The part loop.
  const std::string base_name = spec.destination_file;
  const bool odbc = ToUpper(TrimBlanks(spec.parse_type)) == "ODBC";
  // The dialog pickers of interactive runs; without them every part is taken
  // in turn, cut from bounds found once per list.
  PartPickers* dialogs = run.pickers;
  if (IsUnattendedMode(request.mode) || ui.unattended()) dialogs = nullptr;
  auto pick_interchange = [&](const PartCuts& cuts, std::size_t n) {
    return dialogs
               ? dialogs->PickInterchange(run, cuts.list(), request.mode, static_cast<int>(n), file)
               : cuts.Interchange(n);
  };
  auto pick_set = [&](const PartCuts& cuts, std::size_t n) {
    return dialogs ? dialogs->PickSet(run, cuts.list(), request.mode, static_cast<int>(n), file)
                   : cuts.Set(n);
  };
  const std::size_t total = interchanges > 1 ? PartCount(list) : std::max<std::size_t>(sets, 1);
  std::size_t number = 0;
  auto run_part = [&](SegmentList& part, const ClaimIndex& part_index, const std::string& name) {
    if (!odbc) spec.destination_file = name;
    dispatch(part, part_index, ++number, total);
  };
  // A set part holds one set: its per-set numbers (837: the per-interchange
  // numbers that the set extraction renumbered) index it.
  auto set_index = [](const SegmentList& part) {
    const std::string type = SetHeaderValue(part, part.size(), 1, 1, "ST");
    return BuildClaimIndex(part, type.starts_with("837") ? 3 : 2);
  };

  if (interchanges > 1) {
    bool stop = false;
    for (std::size_t n = 1; n <= interchanges && !stop; ++n) {
      SegmentList batch = pick_interchange(*cuts, n);
      if (batch.empty()) break;
      const std::string batch_name = base_name + "_ISA" + FormatInteger(static_cast<int64_t>(n));
      const PartCuts batch_cuts(batch);
      const std::size_t batch_sets = batch_cuts.CountedSets();
      if (batch_sets > 1) {
        for (std::size_t m = 1; m <= batch_sets; ++m) {
          SegmentList part = pick_set(batch_cuts, m);
          if (part.empty()) {
            stop = true;
            break;
          }
          run_part(part, set_index(part),
                   batch_name + "_ST" + FormatInteger(static_cast<int64_t>(m)));
        }
      } else {
        run_part(batch, BuildClaimIndex(batch, 3), batch_name);
      }
    }
  } else if (sets > 1) {
    // A run with workers and no set picker cuts and indexes the next set
    // while the handler works on this one.
    const bool ahead = dialogs == nullptr && run.workers > 1;
    struct Cut {
      SegmentList part;
      ClaimIndex index;
    };
    auto cut = [&cuts, &set_index](std::size_t n) {
      Cut c{cuts->Set(n), {}};
      c.index = set_index(c.part);
      return c;
    };
    std::future<Cut> next;
    if (ahead) next = std::async(std::launch::async, cut, std::size_t{1});
    for (std::size_t n = 1; n <= sets; ++n) {
      Cut c;
      if (ahead) {
        c = next.get();
        if (n < sets) next = std::async(std::launch::async, cut, n + 1);
      } else {
        c.part = pick_set(*cuts, n);
      }
      if (c.part.empty()) break;
      if (!ahead) c.index = set_index(c.part);
      run_part(c.part, c.index, base_name + "_ST" + FormatInteger(static_cast<int64_t>(n)));
    }
  } else {
    run_part(list, index(), base_name);
  }
  // The caller's request is left as it came for the next file of a folder run.
  spec.destination_file = base_name;
  return result;
}

}  // namespace

OpenResult OpenX12File(const OpenRequest& request, RunContext& run) {
  std::shared_ptr<const X12Buffer> read;
  OpenResult result = OpenAndDispatch(request, run, read);
  // A file shortened by another process while its parts were handled gave
  // them zeros in place of its text: the run fails and keeps no output.
  LoadStatus status;
  if (read && !ReadStayedWhole(*read, &status, &run.ui)) {
    result.failed = true;
    if (result.reason.empty()) result.reason = status.message;
  }
  return result;
}

}  // namespace ardentix::x12
