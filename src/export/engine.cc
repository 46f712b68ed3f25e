#include "export/engine.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <system_error>
#include <utility>

#include "common/decimal.h"
#include "common/files.h"
#include "common/ini.h"
#include "common/number.h"
#include "common/text.h"
#include "common/worker_pool.h"
#include "export/dbf_writer.h"
#include "export/odbc_widths.h"
#include "export/odbc_writer.h"
#include "export/output_session.h"
#include "export/xml_writer.h"
#include "ui/meter.h"
#include "ui/ui.h"
#include "x12/access.h"
#include "x12/loader.h"
#include "x12/settings.h"

namespace ardentix {

namespace fs = std::filesystem;

// ---- settings --------------------------------------------------------------

std::string ExportSwitchesFromText(const x12::SegmentList& list, std::string_view ini_text) {
  std::string initial(ini::kExportSwitchDefault);
  // Exactly one billing provider: the count stops at the second.
  if (x12::CountSegmentsOfKind("NM185", list, list.size(), 2) == 1) {
    initial[4] = initial[5] = 'B';
  } else {
    for (int i = 0; i < 4; ++i) initial[i] = 'B';
  }
  return ini::ExportSwitchesFromText(initial, ini_text);
}

ExportSettings ExportSettingsFromText(std::string_view ini_text) {
  ExportSettings s;
  auto count = [&](int key, std::size_t fallback) {
    const std::int64_t n =
        LeadingInteger(ini::ExportSettingFromText(key, ini::ExportSettingDefault(key), ini_text));
    return n > 0 ? static_cast<std::size_t>(n) : fallback;
  };
  s.dbf_field_count = count(9, s.dbf_field_count);
  s.max_field_count = count(10, s.max_field_count);
  s.xml_encoding = ini::ExportSettingFromText(11, ini::ExportSettingDefault(11), ini_text);
  if (TrimBlanks(s.xml_encoding).empty()) s.xml_encoding = std::string(kDefaultXmlEncoding);
  return s;
}

std::string ExportSeparator(const fs::path& folder) {
  const std::optional<fs::path> file =
      FindFileNoCase(folder.empty() ? fs::path(".") : folder, "separate.dat");
  if (!file) return ",";
  std::string bytes;
  if (!ReadWholeFile(*file, bytes)) return ",";
  if (bytes.ends_with("\r\n")) {
    bytes.resize(bytes.size() - 2);
  } else if (bytes.ends_with('\n') || bytes.ends_with('\r')) {
    bytes.pop_back();
  }
  return bytes.empty() ? std::string(",") : bytes;
}

// ---- the filter ----------------------------------------------------------

bool FilterPasses(std::string_view value, std::string_view filter, bool plain_only) {
  if (TrimBlanks(value).empty()) return false;
  if (!plain_only && !filter.empty()) {
    if (filter.front() == '#') {
      const std::string_view rest = filter.substr(1);
      const std::int64_t start = LeadingInteger(Piece(rest, ':', 1));
      const std::int64_t length = LeadingInteger(Piece(rest, ':', 2));
      const std::size_t text_at =
          std::min(rest.size(), Piece(rest, ':', 1).size() + Piece(rest, ':', 2).size() + 2);
      const std::string part = ToUpper(SubText(value, start, length));
      return part.starts_with(ToUpper(rest.substr(text_at)));
    }
    if (filter.front() == '>') return filter.substr(1) > value;
    if (filter.front() == '<') return filter.substr(1) < value;
  }
  return ToUpper(TrimBlanks(value)).starts_with(ToUpper(TrimBlanks(filter)));
}

std::vector<std::string> FilterLogLines(std::string_view field, std::string_view value,
                                        std::size_t passed) {
  return {" Filter Field = " + std::string(field), " Filter Equal = " + std::string(value),
          " Filter Recorcd Count = " + FormatInteger(static_cast<std::int64_t>(passed))};
}

// ---- the trace -----------------------------------------------------------

ExportTrace::ExportTrace(const fs::path& folder, bool header, int dispatch_mode,
                         std::string_view type, logs::Clock clock)
    : trace_(folder, header, dispatch_mode, type, std::move(clock)) {}

void ExportTrace::Line(std::string_view line) {
  if (full_) return;
  trace_.Line(line);
  full_ = trace_.text().size() > kMaxCharacters;
}

void ExportTrace::Finish() { trace_.Finish(); }
const std::string& ExportTrace::failure() const { return trace_.failure(); }

// ---- cleaners ------------------------------------------------------------

void ApplyCleaner(Cleaner cleaner, std::string& value) {
  switch (cleaner) {
    case Cleaner::kRaw:
      return;
    case Cleaner::kCsv:
      CsvCleanInPlace(value);
      return;
    case Cleaner::kXml:
      XmlCleanInPlace(value);
      return;
    case Cleaner::kXmlThenCsv:
      XmlCleanInPlace(value);
      CsvCleanInPlace(value);
      return;
    case Cleaner::kTrimmed:
      value.resize(TrimRightBlanks(value).size());
      return;
  }
}

// ---- the engine -------------------------------------------------------------

namespace {

using Status = ExportOutcome::Status;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return !a.empty() && !b.empty() && fs::exists(a, ec) && fs::exists(b, ec) &&
         fs::equivalent(a, b, ec);
}

// The columns and the names whose values fill them, by format.
struct ColumnPlan {
  std::vector<std::string> names;
  std::vector<WriterColumn> columns;
};

ColumnPlan MakeColumnPlan(const ExportFamily& family, ExportFormat format, const FieldList& fields,
                          const FieldCatalogue& catalogue, const ExportSettings& settings) {
  ColumnPlan plan;
  switch (format) {
    case ExportFormat::kCsv:
    case ExportFormat::kXml:
    case ExportFormat::kJson:
      for (const std::string& name : fields) {
        const CatalogueRow* row = catalogue.Find(name);
        plan.names.push_back(name);
        plan.columns.push_back({name, row ? row->width : 0});
      }
      break;
    case ExportFormat::kDbf: {
      const std::size_t n = std::min(catalogue.size(), settings.dbf_field_count);
      for (std::size_t i = 0; i < n; ++i) {
        plan.names.push_back(catalogue[i].name);
        plan.columns.push_back({catalogue[i].name, catalogue[i].width});
      }
      break;
    }
    case ExportFormat::kOdbc: {
      const FamilyTraits& traits = family.traits();
      const std::size_t limit =
          traits.odbc_column_limit > 0 ? traits.odbc_column_limit : settings.dbf_field_count;
      std::vector<CatalogueRow> rows;
      if (traits.odbc_columns == OdbcColumnSet::kCatalogue) {
        rows.assign(catalogue.begin(), catalogue.end());
      } else {
        // A column needs a name: empty entries of the list are left out.
        FieldList named;
        for (const std::string& f : fields)
          if (!TrimBlanks(f).empty()) named.push_back(f);
        rows = OdbcWidthTable(named);
      }
      for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
        plan.names.push_back(rows[i].name);
        plan.columns.push_back({rows[i].name, rows[i].width});
      }
      break;
    }
  }
  return plan;
}

// The column plan of an export. The parts of a file (and the files of a
// folder run) are exported one after the other with the same fields and
// catalogue, so each thread keeps the plan it made last, with a copy of the
// catalogue it was made from (a catalogue made again for each part has the
// same rows). Database plans depend on the family as well and are made each
// time.
std::shared_ptr<const ColumnPlan> PlanColumns(const ExportFamily& family, ExportFormat format,
                                              const FieldList& fields,
                                              const FieldCatalogue& catalogue,
                                              const ExportSettings& settings) {
  struct Last {
    ExportFormat format = ExportFormat::kCsv;
    FieldList fields;
    FieldCatalogue catalogue;
    std::size_t dbf_field_count = 0;
    std::shared_ptr<const ColumnPlan> plan;  // null: none made yet
  };
  thread_local Last last;
  const bool same =
      last.plan && format != ExportFormat::kOdbc && last.format == format &&
      last.dbf_field_count == settings.dbf_field_count && last.fields == fields &&
      (&last.catalogue.rows() == &catalogue.rows() || last.catalogue.rows() == catalogue.rows());
  if (!same) {
    last.plan = std::make_shared<const ColumnPlan>(
        MakeColumnPlan(family, format, fields, catalogue, settings));
    last.format = format;
    last.fields = fields;
    last.catalogue = catalogue;
    last.dbf_field_count = settings.dbf_field_count;
  }
  return last.plan;
}

using Cleaners = std::array<Cleaner, kValueSteps>;

// Cleans a row's values in place, each with the cleaner of the step that
// gave it; the stretches the source knows to be empty are not looked at.
void CleanRow(ExportRow& row, const Cleaners& cleaner_of) {
  const std::size_t count = row.values.size();
  const std::size_t stepped = std::min(count, row.steps.size());
  // One column's value, with the cleaner of its step.
  auto clean = [&](std::size_t i) {
    std::string& value = row.values[i];
    if (value.empty()) return;
    const Cleaner cleaner = cleaner_of[i < stepped ? static_cast<std::size_t>(row.steps[i]) : 0];
    if (cleaner == Cleaner::kRaw) return;
    // A short value the cleaner leaves as it is needs no call.
    if (cleaner == Cleaner::kCsv && ShortAndClean(value, CsvCleanMarks)) return;
    if (cleaner == Cleaner::kXml && ShortAndClean(value, XmlCleanMarks)) return;
    ApplyCleaner(cleaner, value);
  };
  // A row that lists the columns it filled: only those have values.
  if (row.filled_listed) {
    for (const std::uint32_t i : row.filled) {
      if (i < count) clean(i);
    }
    return;
  }
  ForEachFilledStretch(count, row.empty, [&](std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      std::string& value = row.values[i];
      if (value.empty()) continue;  // most values of a wide row: no call
      clean(i);
    }
  });
}

// Writes the rows of `source` with `writer`, each cleaned first unless
// `cleaner_of` is null (every step keeps its values as they are);
// `after_row()` is asked after each row written whether to go on.
template <typename AfterRow>
WriterStatus WriteRows(RowSource& source, OutputWriter& writer, const Cleaners* cleaner_of,
                       AfterRow after_row) {
  ExportRow row;
  WriterStatus status;
  while (status) {
    row.empty.clear();
    row.filled_listed = false;
    if (!source.Next(row)) break;
    if (Interrupted()) return WriterStatus::Fail("the run was interrupted");
    if (cleaner_of != nullptr) CleanRow(row, *cleaner_of);
    status = writer.WriteRow(row.values, row.marks, row.empty);
    if (status && !after_row()) break;
  }
  return status;
}

// The fewest units a thread formats at a time: fewer would spend more on
// handing runs over than on their rows.
constexpr std::size_t kUnitsPerRun = 64;

// What the rows of a large part are written with when they are formatted
// on several threads: the part's units are cut into runs, each run's rows
// are made by a slice of the part's source and formatted by a writer in
// memory on a worker, and the runs are handed to the output's writer in
// unit order, so the output holds the bytes one thread would write. A few
// runs are ahead at a time, so memory holds a few runs' bytes, not the
// part's, and the writers in memory serve run after run.
struct RowsApart {
  std::span<const WriterColumn> columns;
  const WriterOptions& options;
  const Cleaners* cleaner_of;  // null: no step cleans
  int threads;

  WriterStatus Write(OutputWriter& writer, RowSource& source, ExportFormat format,
                     ui::ScopedMeter& meter) const {
    struct Run {
      std::size_t last = 0;
      std::unique_ptr<RowSource> slice;
      std::unique_ptr<OutputWriter> formatter;
      std::size_t rows = 0;
      WriterStatus status;
      std::future<void> done;
    };
    const std::size_t units = source.units_total();
    const std::size_t per_run =
        std::max(kUnitsPerRun, units / (static_cast<std::size_t>(threads) * 8));
    std::atomic<bool> stop{false};
    // Writers in memory whose rows were added: their room serves later runs
    // (fresh memory for every run costs the kernel's zeroing of its pages).
    std::mutex spare_mutex;
    std::vector<std::unique_ptr<OutputWriter>> spare;
    std::deque<Run> runs;
    WorkerPool pool(threads);  // ended before `runs`: every task given has run
    auto format_run = [&](Run& run) {
      if (!run.slice) {
        run.status = WriterStatus::Fail("the rows of the part could not be sliced");
        return;
      }
      {
        std::lock_guard<std::mutex> lock(spare_mutex);
        if (!spare.empty()) {
          run.formatter = std::move(spare.back());
          spare.pop_back();
        }
      }
      if (!run.formatter) {
        run.formatter = MakeOutputWriter(FormatCode(format));
        run.status = run.formatter->OpenInMemory(columns, options);
      }
      if (!run.status) return;
      run.status = WriteRows(*run.slice, *run.formatter, cleaner_of, [&] {
        ++run.rows;
        return !stop.load(std::memory_order_relaxed);
      });
    };
    // Slices whose runs were added: they serve later runs with what they
    // bound for themselves (made on the run's thread, like new slices).
    std::vector<std::unique_ptr<RowSource>> spare_slices;
    std::size_t next = 1;  // the first unit not given to a run yet
    auto give = [&]() {
      Run& run = runs.emplace_back();
      run.last = std::min(units, next + per_run - 1);
      if (!spare_slices.empty() && spare_slices.back()->Reslice(next, run.last)) {
        run.slice = std::move(spare_slices.back());
        spare_slices.pop_back();
      } else {
        run.slice = source.Slice(next, run.last);
      }
      next = run.last + 1;
      run.done = pool.Submit([&format_run, &run] { format_run(run); });
    };
    const std::size_t ahead = static_cast<std::size_t>(threads) * 2;
    WriterStatus status;
    while (status && (next <= units || !runs.empty())) {
      while (next <= units && runs.size() < ahead) give();
      Run& run = runs.front();
      run.done.get();
      status = run.status;
      if (status) status = writer.AddRows(run.formatter->RowsInMemory(), run.rows);
      if (status) {
        source.Add(*run.slice);
        spare_slices.push_back(std::move(run.slice));
        meter.Update(run.last, units);
        run.formatter->ClearRowsInMemory();
        {
          std::lock_guard<std::mutex> lock(spare_mutex);
          spare.push_back(std::move(run.formatter));
        }
        runs.pop_front();
      }
    }
    stop = true;
    for (Run& run : runs) {
      if (run.done.valid()) run.done.wait();
    }
    return status;
  }
};

}  // namespace

ExportOutcome ExportEngine(RunContext& run, const ExportFamily& family, const ExportPart& part,
                           const ExportRequest& request) {
  const FamilyTraits& traits = family.traits();
  const fs::path folder = run.working_folder;
  const ExportFormat format = request.format;
  const bool unattended = part.mode == x12::DispatchMode::kExport;
  ui::Ui& ui = run.ui;

  // Settings, from the run's reading of qv.ini.
  const std::string& ini_text = run.ini;
  const std::string switches = ExportSwitchesFromText(part.list, ini_text);
  const ExportSettings settings = ExportSettingsFromText(ini_text);
  const std::string separator = format != ExportFormat::kCsv ? std::string(",")
                                : run.separator              ? *run.separator
                                                             : ExportSeparator(run.Folder());

  static const RunOptions kNoOptions;
  const RunOptions& options = unattended ? run.options : kNoOptions;
  const bool header = request.header_switch == "HO" || options.Has(OptionWord::kHO);
  const bool debug = options.debug || SwitchOn(switches, kSwitchDebug);
  std::optional<ExportTrace> trace;
  if (debug) {
    trace.emplace(run.Folder(), SwitchOn(switches, kSwitchDebug), x12::ModeNumber(part.mode),
                  part.transaction_type, run.clock);
  }

  // Unattended exports go through the run's output session; a run without
  // one (a single export called on its own) gets a session of its own.
  std::optional<OutputSession> own_session;
  OutputSession* session = nullptr;
  if (unattended) {
    session = run.output;
    if (session == nullptr || session->format() != format) {
      SessionSettings join;
      join.header = options.Has(OptionWord::kHO);
      join.merge_text = x12::ViewerSettingFromText(115, ini_text) != "1";
      own_session.emplace(format, part.spec, options, join);
      session = &*own_session;
    }
  }

  std::vector<std::string> log;
  ExportOutcome outcome;
  Placement placement;
  auto finish = [&]() {
    log.push_back(" File Loaded " + request.source_file);
    if (outcome.written()) {
      // Parts and blocks are logged as parts of the one output they join.
      std::string piece;
      if (placement.block > 0) piece = " Block " + FormatInteger(placement.block);
      if (part.parts > 1) {
        piece += " Part " + FormatInteger(static_cast<std::int64_t>(part.part_number)) + " of " +
                 FormatInteger(static_cast<std::int64_t>(part.parts));
      }
      if (!piece.empty() && format != ExportFormat::kOdbc) {
        log.push_back(piece + " Written To " + outcome.target);
      } else {
        log.push_back(" File Created " + outcome.target);
      }
    } else {
      log.push_back(" File Not Created " + outcome.target);
      if (outcome.failed()) {
        log.push_back((format == ExportFormat::kOdbc ? " ODBC <ERROR> " : " Cfile <ERROR> ") +
                      outcome.reason);
      } else if (!outcome.reason.empty()) {
        log.push_back(" " + outcome.reason);
      }
    }
    log.push_back(" Data Directory " + request.dialog_folder);
    log.push_back(" Base Directory " + run.base_folder);
    if (!logs::AppendTempLog(run.Folder(), log)) {
      run.reporter.Failure(logs::LogFailure(run.Folder() / logs::kTempLog, errno));
    }
    if (trace) {
      trace->Finish();
      if (!trace->failure().empty()) run.reporter.Failure(trace->failure());
    }
    return outcome;
  };
  auto fail = [&](std::string why) {
    outcome.status = Status::kFailed;
    outcome.reason = std::move(why);
    if (session != nullptr) session->Done(placement, false, 0);
    ui.Message(outcome.reason, "Export Error", ui::MessageIcon::kStop);
    return finish();
  };
  auto not_written = [&](std::string why) {
    outcome.status = Status::kNotWritten;
    outcome.reason = std::move(why);
    return finish();
  };

  if (unattended && run.output == nullptr && part.parts > 1) {
    // The parts of one file share one output: only the run can join them.
    outcome.target = ExportOutputPath(part.spec, options, format).string();
    return fail("the parts of " + request.source_file + " need one output of the run");
  }

  // A part the family cannot export is refused before anything is written.
  const PartCheck check = family.CheckPart(part);
  // A map that names no field would give rows of nothing (dBASE tables and
  // the loop layout do not use the list).
  const bool uses_list = format != ExportFormat::kDbf && !options.Has(OptionWord::kFL);
  const std::string refusal = !check.refusal.empty() ? check.refusal
                              : uses_list && request.fields.empty()
                                  ? "the map names no field; nothing was exported"
                                  : std::string();
  if (!refusal.empty()) {
    if (unattended) outcome.target = ExportOutputPath(part.spec, options, format).string();
    return fail(refusal);
  }

  // The output name.
  std::string target;
  if (unattended) {
    placement = session->Place(part.spec, part.part_number, part.parts, traits.dbf_digit_prefix);
    outcome.target = placement.output;
    if (!placement.ok) return fail(placement.reason);
    target = placement.path;
  } else {
    const std::string ext(FormatExtension(format));
    ui::FileChooserSpec chooser;
    chooser.title = "Export to File";
    chooser.folder = request.dialog_folder;
    chooser.masks = {ext.empty() ? std::string("*.*") : "*." + ext};
    chooser.save = true;
    chooser.default_name = "export." + ext;
    target = ui.ChooseFile(chooser).value_or(std::string());
    outcome.target = target;
  }
  if (TrimBlanks(target).empty()) return not_written("no output file was chosen");

  if (format != ExportFormat::kOdbc) {
    if (SameFile(outcome.target, request.source_file)) {
      return fail(outcome.target + " is the source file; it is not overwritten by its own export");
    }
    if (format == ExportFormat::kDbf && traits.dbf_digit_prefix && unattended) {
      const std::string plain = ExportOutputPath(part.spec, options, format).string();
      if (plain != outcome.target && FileExists(outcome.target) && !placement.joined_part) {
        return fail(std::string(kDbfDigitNameError));
      }
    }
    if (!unattended && FileExists(target) &&
        (format == ExportFormat::kCsv || format == ExportFormat::kXml ||
         format == ExportFormat::kJson)) {
      if (!ui.AskYesNo(target + " already exists. Overwrite it?", "Overwite File?", false)) {
        return not_written("the existing file was kept");
      }
    }
  }

  // The writer and its columns.
  const FieldCatalogue catalogue =
      family.Catalogue(part, unattended ? CatalogueVariant::kLong : CatalogueVariant::kShort);
  WriterOptions wo;
  wo.header = header;
  wo.separator = separator;
  wo.column_limit = traits.csv_column_limit && RowFormat(format) == ExportFormat::kCsv
                        ? settings.max_field_count
                        : 0;
  wo.append = placement.append;
  wo.joined_part = placement.joined_part;
  wo.drop_first_line = placement.drop_first_line;
  wo.leave_root_open = placement.leave_open;
  wo.fresh_table = placement.fresh_table;
  wo.xml_layout = traits.xml_layout;
  wo.drop_empty_fields = traits.honours_drop_empty && SwitchOn(switches, kSwitchDropEmptyFields);
  wo.xml_encoding = settings.xml_encoding;
  {  // The "last updated" date of a dBASE table comes from the run's clock.
    const std::time_t now = run.Now();
    std::tm tm{};
    localtime_r(&now, &tm);
    wo.date_year = tm.tm_year + 1900;
    wo.date_month = tm.tm_mon + 1;
    wo.date_day = tm.tm_mday;
  }

  ui::ScopedMeter meter(ui, "Exporting " + part.transaction_type, "Please Stand By..");
  if (options.Has(OptionWord::kFL) && format != ExportFormat::kOdbc) {
    if (!family.HasLoopLayout()) {
      return fail("the X12 loop layout (FL) is not available for " + part.transaction_type +
                  " exports; nothing was written");
    }
    const WriterStatus s = family.WriteLoopLayout(part, format, target, wo);
    if (!s) return fail(s.reason);
    outcome.status = Status::kWritten;
    if (session != nullptr) session->Done(placement, true, 0);
    if (own_session && !own_session->Commit(&outcome.reason)) return fail(outcome.reason);
    return finish();
  }

  // Held here: a plan made for another export on this thread does not
  // take its place.
  const std::shared_ptr<const ColumnPlan> planned =
      PlanColumns(family, format, request.fields, catalogue, settings);
  const ColumnPlan& plan = *planned;
  if (trace && format == ExportFormat::kOdbc) {
    if (const std::optional<OdbcDestination> d = ParseOdbcDestination(target)) {
      trace->Line("DSN    " + d->source + "  " + logs::TimeText(run.Now()));
      trace->Line("Table    " + d->table + "  " + logs::TimeText(run.Now()));
    }
  }
  std::unique_ptr<OutputWriter> writer = MakeOutputWriter(FormatCode(format));
  WriterStatus status = writer->Open(target, plan.columns, wo);
  if (!status) return fail(status.reason);
  // The file actually written (a dBASE name may have gained its prefix) when
  // the run names no place; an ODBC target keeps its "SOURCE:TABLE" form.
  if (!unattended && format != ExportFormat::kOdbc && !writer->target().empty()) {
    outcome.target = writer->target();
  }

  const std::size_t units = request.units > 0 ? request.units : family.UnitCount(part);
  log.push_back(" File Type = " + part.transaction_type + " ");
  log.push_back(" Claim Count = " + FormatInteger(static_cast<std::int64_t>(units)));
  log.insert(log.end(), check.notes.begin(), check.notes.end());

  RowRequest rows;
  // JSON Lines carry the comma-separated rows: the family is asked for those.
  rows.format = RowFormat(format);
  rows.names = plan.names;
  rows.service_lines = options.Has(OptionWord::kSL);
  rows.filter_field = options.filter_field;
  rows.filter_value = options.filter_value;
  rows.trace = trace ? &*trace : nullptr;
  rows.working_folder = folder;
  rows.ini_text = &ini_text;
  rows.units = units;
  std::unique_ptr<RowSource> source = family.Rows(part, rows);
  // The cleaner of each step for this format; values are cleaned in place.
  Cleaners cleaner_of{};
  for (std::size_t step = 0; step < kValueSteps; ++step) {
    cleaner_of[step] = traits.cleaners[step][static_cast<std::size_t>(RowFormat(format))];
    // The comma-separated writer blanks the separator in every value: with
    // the separator "," that is the comma cleaner's work, done there once.
    if (format == ExportFormat::kCsv && wo.separator == ",") {
      if (cleaner_of[step] == Cleaner::kCsv) cleaner_of[step] = Cleaner::kRaw;
      if (cleaner_of[step] == Cleaner::kXmlThenCsv) cleaner_of[step] = Cleaner::kXml;
    }
  }
  const bool cleans = std::any_of(cleaner_of.begin(), cleaner_of.end(),
                                  [](Cleaner c) { return c != Cleaner::kRaw; });
  const Cleaners* const cleaning = cleans ? &cleaner_of : nullptr;
  // A large part whose source can be sliced is formatted on the run's
  // workers; a traced or filtered export keeps to one thread (its trace and
  // counts follow the rows).
  const bool apart = run.workers > 1 && source->CanSlice() && !trace && rows.filter_field.empty() &&
                     writer->FormatsApart() && source->units_total() >= 2 * kUnitsPerRun;
  if (apart) {
    const RowsApart parallel{plan.columns, wo, cleaning, run.workers};
    status = parallel.Write(*writer, *source, format, meter);
  } else {
    status = WriteRows(*source, *writer, cleaning, [&] {
      meter.Update(source->units_done(), source->units_total());
      return true;
    });
  }
  if (status) status = writer->Close();
  for (const std::string& line : source->TempLogLines()) log.push_back(line);
  for (const std::string& warning : source->Warnings()) {
    log.push_back(" " + warning);
    run.reporter.Warn(warning);
  }
  for (const std::string& notice : writer->notices()) log.push_back(" Note: " + notice);
  outcome.rows = writer->rows_written();
  if (!status) return fail(status.reason);
  if (session != nullptr) session->Done(placement, true, outcome.rows);
  if (own_session && !own_session->Commit(&outcome.reason)) return fail(outcome.reason);
  outcome.status = Status::kWritten;
  return finish();
}

// ---- the printed listing ----------------------------------------------------

std::string_view ListingTitle(ListingPage page) {
  switch (page) {
    case ListingPage::kFields:
      return "Fields";
    case ListingPage::kTotals:
      return "Totals";
    case ListingPage::kListing:
      return "Listing";
  }
  return {};
}

std::vector<std::string> PrintListingLines(const RunContext& run, const ExportFamily& family,
                                           const ExportPart& part, const FieldList& fields,
                                           const FieldCatalogue& catalogue, ListingPage page) {
  struct Entry {
    std::size_t position;  // 1-based in the field list
    const CatalogueRow* row;
  };
  std::vector<Entry> found;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (const CatalogueRow* row = catalogue.Find(fields[i])) found.push_back({i + 1, row});
  }
  auto width_of = [](const Entry& e) {
    return static_cast<std::size_t>(std::max(e.row->width, 0));
  };
  const std::string rule(80, '-');
  std::vector<std::string> lines;

  if (page == ListingPage::kFields) {
    lines = {"Basic Field Location:", rule, ""};
    std::string location;
    for (const Entry& e : found) {
      location +=
          PadRight("Field_" + FormatInteger(static_cast<std::int64_t>(e.position)), width_of(e)) +
          " ";
    }
    lines.push_back(location);
    lines.insert(lines.end(), {"", "Field Descriptions", rule, ""});
    for (const Entry& e : found) {
      lines.push_back(
          PadRight("Field_" + FormatInteger(static_cast<std::int64_t>(e.position)), 14) +
          PadRight(e.row->name, 32) + e.row->description);
    }
    return lines;
  }

  // The other pages need the rows.
  std::optional<x12::ClaimIndex> rebuilt;
  if (family.traits().listing_rebuilds_index &&
      (part.claim_number_field >= 1 && part.claim_number_field <= 3)) {
    rebuilt = x12::BuildClaimIndex(part.list, part.claim_number_field);
  }
  const ExportPart listed{
      part.list, rebuilt ? *rebuilt : part.index, part.transaction_type, part.mode,
      part.spec, part.claim_number_field};
  RowRequest request;
  request.format = ExportFormat::kCsv;
  request.working_folder = run.working_folder;
  request.ini_text = &run.ini;
  for (const Entry& e : found) request.names.push_back(e.row->name);
  std::vector<Decimal> totals(found.size());
  ExportRow row;
  if (!found.empty()) {
    std::unique_ptr<RowSource> source = family.Rows(listed, request);
    while (source->Next(row)) {
      if (page == ListingPage::kListing) {
        std::string line;
        for (std::size_t i = 0; i < found.size(); ++i) {
          line +=
              PadRight(x12::FormatValue(row.values[i], found[i].row->kind), width_of(found[i])) +
              " ";
        }
        lines.push_back(line);
      } else {
        for (std::size_t i = 0; i < found.size(); ++i) {
          if (found[i].row->level == "T" || found[i].row->kind == "$") {
            totals[i] += Decimal::ParseLeading(row.values[i]);
          }
        }
      }
    }
  }
  if (page == ListingPage::kTotals) {
    for (std::size_t i = 0; i < found.size(); ++i) {
      lines.push_back(PadRight(found[i].row->description, 60) + std::string(7, ' ') +
                      PadLeft(totals[i].ToString(), 10));
    }
  }
  return lines;
}

std::vector<std::string> PrintListing(const RunContext& run, const ExportFamily& family,
                                      const ExportPart& part, const FieldList& fields,
                                      const FieldCatalogue& catalogue, ListingPage page,
                                      const ListingPrinter& printer) {
  std::vector<std::string> lines = PrintListingLines(run, family, part, fields, catalogue, page);
  if (printer) printer(ListingTitle(page), lines);
  return lines;
}

}  // namespace ardentix
