// libFuzzer target over the X12 core: loading any bytes, reading every
// record, cutting the list into interchanges and sets, merging sets, the
// list scans, and a full dispatch (export, report and viewing modes) with
// handlers that read their parts the way the real ones do.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "common/files.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "x12/access.h"
#include "x12/dispatch.h"
#include "x12/loader.h"
#include "x12/parts.h"

namespace {

namespace fs = std::filesystem;
using namespace ardentix;
using namespace ardentix::x12;

// Scratch folder for the dispatch part of each input; it stays empty when mkdtemp fails, and every
// input then stops before writing a file.
fs::path g_dir;

// Registered with atexit so the folder and everything dispatches wrote into it go when the fuzzer
// exits; errors are swallowed through the error_code.
void RemoveDir() {
  std::error_code ec;
  if (!g_dir.empty()) fs::remove_all(g_dir, ec);
}

// A handler that reads its part the way the real ones do.
PartOutcome Handle(DispatchContext& ctx) {
  // Reads up to 63 index entries from 1 upward, taking field 8 and an NM1 "IL" search limited to 3
  // HL levels from each, and returns only the first 16 characters as the part's outcome.
  std::string out = ctx.transaction_type + ctx.version;
  const SegmentList& list = ctx.list;
  for (std::size_t k = 1; k <= ctx.index.size() && k < 64; ++k) {
    const std::size_t first = ctx.index[k];
    out += list.FieldText(first, 8);
    SearchSpec spec;
    spec.id = "NM1";
    spec.qualifier = "IL";
    spec.field = 4;
    spec.hl_limit = 3;
    out += SegmentSearch(first, list, list.size(), spec);
  }
  out += HeaderValue(list, list.size(), "TRANSACTIONSETDATE");
  return PartOutcome::Done(out.substr(0, 16));
}

// A function-local static, so the table is built on first use and outlives every input; only Setup
// fills it.
HandlerTable& Table() {
  static HandlerTable table;
  return table;
}

// Called for every input but does its work once: it installs the headless UI, makes the folder and
// registers the handler for the listed types and four modes, with the same handler as the fallback
// for any other type.
void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  ui::SetCurrentUi(std::make_unique<ui::HeadlessUi>(nullptr));
  std::string pattern = (fs::temp_directory_path() / "x12fuzz.XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) g_dir = pattern;
  std::atexit(RemoveDir);
  const ModeSet all{DispatchMode::kView, DispatchMode::kReportText, DispatchMode::kExport,
                    DispatchMode::kOutput835};
  Table().Add({"837", "835", "997", "999", "864", "277", "270", "271"}, all, Handle);
  Table().SetFallback(Handle);
}

// Indexes run from 0 to size()+1, one record before and one after the list, so the accessors also
// get out-of-range records, and the same goes for the element, field, claim-index and set-header
// requests.
void ReadEverything(const SegmentList& list) {
  std::size_t sum = 0;
  for (std::size_t i = 0; i <= list.size() + 1; ++i) {
    sum += list.Id(i).size() + list.Text(i).size() + list.LevelText(i).size();
    for (std::size_t e = 0; e < 5; ++e) sum += list.Element(i, e).size();
    for (int f = 1; f <= 13; ++f) sum += list.FieldText(i, f).size();
    sum += static_cast<std::size_t>(list.IdFileOffset(i) & 1);
  }
  for (int mode = 1; mode <= 3; ++mode) sum += BuildClaimIndex(list, mode).size();
  for (const char* kind : {"ISA", "ST", "HL", "NM185"}) sum += CountSegmentsOfKind(kind, list);
  for (int request : {1, 2, 3, 4, 10, 11})
    sum += SetHeaderValue(list, list.size(), 1, request, "ST").size();
  if (sum == 1) std::abort();  // keeps the reads from being optimised away; never true here
}

}  // namespace

// Each input is loaded from memory and read whole, then read again cut into interchanges 0 to 3
// and sets 0 to 3 of each, with 0 lying before the first, and read once more merged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Setup();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  X12File f = LoadX12Bytes(bytes);
  ReadEverything(f.list);
  for (std::size_t k = 0; k <= 3; ++k) {
    const SegmentList batch = ExtractInterchange(f.list, k);
    ReadEverything(batch);
    for (std::size_t s = 0; s <= 3; ++s) ReadEverything(ExtractSet(batch, s));
  }
  ReadEverything(MergeSets(f.list));
  (void)FormatValue(bytes.substr(0, 12), "$");
  (void)FormatValue(bytes.substr(0, 8), "D");
  (void)DotPart(bytes.substr(0, 40), 1);
  (void)StripFirstLine(bytes.substr(0, 40));

  // Everything below needs a real file on disk, so it is skipped without the folder or when the
  // write fails.
  if (g_dir.empty()) return 0;
  const fs::path file = g_dir / "input.x12";
  if (!WriteWholeFile(file, bytes)) return 0;
  // One dispatch mode per input, chosen by its size.
  static constexpr DispatchMode kModes[] = {DispatchMode::kExport, DispatchMode::kReportText,
                                            DispatchMode::kView, DispatchMode::kOutput835};
  // A 10-byte input, for example, gives 10 % 4 = 2 and so kView, and 10 % 3 = 1 selects "HO,OW" as
  // parse options.
  const DispatchMode mode = kModes[size % 4];
  ParseSpec spec{mode == DispatchMode::kOutput835 ? "835" : "CSV", file.string(), g_dir.string(),
                 size % 3 ? "HO,OW" : "OW", "out"};
  OpenRequest request;
  request.file = file.string();
  request.mode = mode;
  // The viewing mode is opened without a parse spec; every other mode gets the spec built above.
  request.spec = mode == DispatchMode::kView ? nullptr : &spec;
  SilentReporter reporter;
  RunContext run(ui::CurrentUi(), reporter);
  run.working_folder = g_dir;
  run.handlers = &Table();
  run.options = ScanRunOptions(spec.parse_options);
  (void)OpenX12File(request, run);
  (void)BlockRead(file, f.list.delimiters(), size / 3, 64, 1);
  (void)BlockRead(file, f.list.delimiters(), 0, 0, 3);
  return 0;
}
