// Every eligibility, claim status and acknowledgment file of the shared
// corpus (../shared/x12-samples): the report forms and the exports run, and
// the numbers of subscriber levels and segment errors agree with a plain
// count over the file's bytes, split with the delimiters MANIFEST.tsv gives.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "export/map.h"
#include "print/pdf_writer.h"
#include "transactions/acknowledgment.h"
#include "transactions/claim_status.h"
#include "transactions/eligibility.h"
#include "transactions/status_test_support.h"
#include "ui/headless.h"
#include "ui/meter.h"
#include "x12/test_support.h"

namespace ardentix::transactions {
namespace {

namespace fs = std::filesystem;

// Holds one manifest line: ST01, the expected ST count, the terminator and separator as single
// chars, and the notes. Each char is 0 when its manifest cell has another length.
struct ManifestRow {
  std::string st01;
  std::size_t st = 0;
  char terminator = 0;
  char separator = 0;
  std::string notes;
};

// Keyed by file name, so the test walks the files in name order. emplace keeps the first row if a
// name repeats.
std::map<std::string, ManifestRow> ReadManifest(const fs::path& file) {
  std::map<std::string, ManifestRow> rows;
  for (const auto& [name, cells] : x12::testing::ReadManifest(file)) {
    auto cell = [&cells](std::string_view column) { return x12::testing::Cell(cells, column); };
    ManifestRow row;
    row.st01 = cell("transaction_ST01");
    row.st = static_cast<std::size_t>(LeadingInteger(cell("n_ST")));
    const std::string_view hex = cell("seg_terminator_hex");
    // Only a two-character cell is parsed, as base-16 digits; any other length leaves 0. Non-hex
    // characters make std::stoi throw, which ends the test.
    row.terminator =
        hex.size() == 2 ? static_cast<char>(std::stoi(std::string(hex), nullptr, 16)) : 0;
    row.separator = cell("element_sep").size() == 1 ? cell("element_sep")[0] : 0;
    row.notes = cell("notes");
    rows.emplace(name, row);
  }
  return rows;
}

// Segments of the raw bytes: ids without the white space around them, and
// their element 3.
struct RawCounts {
  std::size_t subscriber_levels = 0;  // HL with HL03 "22"
  std::size_t patient_levels = 0;     // HL with HL03 "PT" (claim acknowledgments)
  std::size_t segment_errors = 0;     // AK3 and IK3
};
// Element 0 is the segment id and element 3 is HL03. Only the id is trimmed, so white space after
// each terminator does not hide a segment, while HL03 must match exactly. The size checks keep a
// short HL segment from being read past its end.
RawCounts CountRaw(std::string_view bytes, char terminator, char separator) {
  RawCounts counts;
  for (std::string_view segment : SplitPieces(bytes, terminator)) {
    const std::vector<std::string_view> elements = SplitPieces(segment, separator);
    const std::string_view id = TrimWhitespace(elements[0]);
    if (id == "HL" && elements.size() > 3 && elements[3] == "22") ++counts.subscriber_levels;
    if (id == "HL" && elements.size() > 3 && elements[3] == "PT") ++counts.patient_levels;
    if (id == "AK3" || id == "IK3") ++counts.segment_errors;
  }
  return counts;
}

TEST(StatusCorpus, EveryFileReportsAndExports) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  // Skipping rather than failing keeps the suite usable where the corpus folder is absent.
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "sample folder " << root << " is absent";
  const auto manifest = ReadManifest(root / "MANIFEST.tsv");
  ui::HeadlessUi headless(nullptr);
  headless.meters().SetOff(true);
  testing::ScratchFolder dir;
  testing::QuietRun quiet(headless);
  quiet.run.working_folder = dir.path();
  quiet.run.options = ScanRunOptions("HO,OW");
  std::size_t files = 0, exports = 0;
  for (const auto& [name, row] : manifest) {
    // Only the first three characters of ST01 decide the transaction family, and files of any
    // other family are left out of every count.
    const std::string type = row.st01.substr(0, 3);
    if (type != "270" && type != "271" && type != "276" && type != "277" && type != "997" &&
        type != "999") {
      continue;
    }
    SCOPED_TRACE(name);
    const fs::path path = root / "files" / name;
    const std::string bytes = ReadWholeFile(path).value_or("");
    x12::X12File file = x12::LoadX12File(path);
    ASSERT_TRUE(file.status.ok) << file.status.message;
    ++files;
    std::size_t sets = 0;
    // List indices run from 1 to size, so each segment is visited once.
    for (std::size_t i = 1; i <= file.list.size(); ++i) sets += file.list.Id(i) == "ST";
    EXPECT_EQ(sets, row.st);
    const RawCounts raw = CountRaw(bytes, row.terminator, row.separator);

    x12::ParseSpec spec;
    spec.parse_type = "CSV";
    spec.source_file = path.string();
    spec.destination_folder = dir.path().string();
    spec.destination_file = "out";
    spec.parse_options = "HO,OW";
    HandlerInput input{.run = quiet.run,
                       .list = file.list,
                       .index = file.index,
                       .transaction_type = type,
                       .spec = spec,
                       .file_name = path.string()};
    // Reuses one HandlerInput and changes only the mode, so every run sees the same list, index
    // and spec.
    auto run = [&](x12::DispatchMode mode) {
      input.mode = mode;
      if (type == "997" || type == "999") return AcknowledgmentHandler(input);
      if (type == "270" || type == "271") return EligibilityHandler(input);
      return ClaimStatusHandler(input);  // 277; a 276 is read the same way
    };
    for (x12::DispatchMode mode : {x12::DispatchMode::kReportText, x12::DispatchMode::kReportHtml,
                                   x12::DispatchMode::kReportRtf}) {
      const HandlerResult r = run(mode);
      EXPECT_FALSE(r.failed) << x12::ModeNumber(mode);
      EXPECT_FALSE(r.text.empty()) << x12::ModeNumber(mode);
    }
    // The writer's clock is a constant lambda, so every file's PDF carries the same stamp.
    PdfWriter pdf([] { return PdfDateTime{2023, 1, 1, 0, 0, 0}; });
    ASSERT_TRUE(pdf.Open(dir / "out.pdf").ok());
    quiet.run.pdf = &pdf;
    EXPECT_FALSE(run(x12::DispatchMode::kReportPdf).failed);
    EXPECT_TRUE(pdf.Close().ok());
    // Cleared before the writer is destroyed at the end of this iteration, so later runs never
    // hold a pointer to it.
    quiet.run.pdf = nullptr;

    if (type == "997" || type == "999") {
      // Acknowledgments must report as many errors as there are raw AK3 and IK3 segments. They
      // have no export, so the loop moves on to the next file.
      EXPECT_EQ(ReadAcknowledgment(file.list).ErrorCount(), raw.segment_errors);
      continue;
    }
    std::size_t units = 0;
    if (type == "270" || type == "271") {
      const EligibilityLookup lookup(file.list);
      units = lookup.SubscriberCount();
      EXPECT_EQ(units, raw.subscriber_levels);
      // With no subscriber level the row list still has a fixed size: 1 for a 270 and 2 for a 271.
      EXPECT_EQ(EligibilityRows(lookup, type).size(), units > 0 ? units : (type == "270" ? 1 : 2));
    } else {
      const StatusLookup lookup(file.list);
      units = lookup.ClaimCount();
      // Claims are counted from subscriber levels, or from patient levels when a file has no
      // subscriber levels.
      EXPECT_EQ(units, raw.subscriber_levels > 0 ? raw.subscriber_levels : raw.patient_levels);
      EXPECT_EQ(StatusRows(lookup, nullptr).size(), std::max<std::size_t>(units, 1));
    }
    if (type != "271" && type != "277") continue;
    // Removing the previous file's output first means the existence and line checks see only this
    // export.
    fs::remove(dir / "out.csv");
    const HandlerResult exported = run(x12::DispatchMode::kExport);
    EXPECT_FALSE(exported.failed) << ::testing::PrintToString(exported.notes);
    if (units == 0) {
      EXPECT_FALSE(fs::exists(dir / "out.csv"));
      continue;
    }
    const std::string csv = ReadWholeFile(dir / "out.csv").value_or("");
    std::size_t lines = 0;
    // Counts CRLF pairs, stepping past each one. The file should hold a header plus one line per
    // unit, so 3 claims give 4.
    for (std::size_t at = 0; (at = csv.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, units + 1);
    ++exports;
  }
  // These floors catch a corpus that was found but whose files were mostly filtered out.
  EXPECT_GT(files, 40u);
  EXPECT_GT(exports, 20u);
  std::printf("%zu files reported, %zu exported\n", files, exports);
}

}  // namespace
}  // namespace ardentix::transactions
