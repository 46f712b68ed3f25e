// The rows of the 837 export against the claim lookup they are made from:
// every name of the table, every claim of every 837 sample and of a
// generated file. The rows skip the lookup for the columns of service lines
// a claim lacks (handed to the engine as empty stretches); the lookup,
// asked name by name, is the reference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "claims/claim_lookup.h"
#include "claims/field_name_list.h"
#include "common/files.h"
#include "common/test_folder.h"
#include "export/export_837.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "x12/access.h"
#include "x12/loader.h"
#include "x12/parts.h"

namespace ardentix {
namespace {

namespace fs = std::filesystem;

struct Tally {
  std::size_t rows = 0;
  std::size_t stretched = 0;  // values handed over in empty stretches
};

// Every row of one part equals ClaimLookup::Lookup name by name, and every
// value of an empty stretch is empty.
void ExpectRowsEqualTheLookup(const x12::SegmentList& list, const x12::ClaimIndex& index,
                              const std::string& what, Tally& tally) {
  const x12::ParseSpec spec;
  const ExportPart part{list, index, "837", x12::DispatchMode::kExport, spec, 3};
  RowRequest request;
  request.format = ExportFormat::kDbf;  // no ParseSpecValue step: the lookup's text alone
  request.names = claims::ExpandedFieldNames(12, 3);
  const std::string no_ini;
  request.ini_text = &no_ini;
  const std::unique_ptr<RowSource> rows = Claims837().Rows(part, request);
  const claims::ClaimLookup lookup(list, index);
  const std::vector<claims::BoundField> fields =
      claims::BindFields(request.names, claims::UserFieldTable());
  ExportRow row;
  std::size_t mismatches = 0;
  for (std::size_t n = 1; n <= lookup.SubscriberLevelCount(); ++n) {
    for (std::size_t k = 1; k <= lookup.ClaimCount(n); ++k) {
      row.empty.clear();
      ASSERT_TRUE(rows->Next(row)) << what << ": no row for unit " << n << " claim " << k;
      ASSERT_EQ(row.values.size(), fields.size());
      ++tally.rows;
      std::vector<bool> stretched(fields.size(), false);
      for (const EmptyColumns& e : row.empty) {
        for (std::size_t i = e.begin; i < e.end; ++i) stretched[i] = true;
        tally.stretched += e.end - e.begin;
      }
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::string expected = lookup.Lookup(fields[i], n, k);
        if (row.values[i] == expected && !(stretched[i] && !expected.empty())) continue;
        if (++mismatches <= 10) {
          ADD_FAILURE() << what << ": " << fields[i].name() << " unit " << n << " claim " << k
                        << (stretched[i] ? " (in an empty stretch)" : "") << ": row \""
                        << row.values[i] << "\", lookup \"" << expected << "\"";
        }
      }
    }
  }
  row.empty.clear();
  EXPECT_FALSE(rows->Next(row)) << what << ": rows beyond the claims";
  EXPECT_EQ(mismatches, 0u) << what;
}

// The 837 sets of a file as the dispatcher hands them to the export.
void ExpectSetsEqualTheLookup(const fs::path& file, Tally& tally) {
  const x12::X12File x = x12::LoadX12File(file);
  if (!x12::SetHeaderValue(x.list, x.list.size(), 1, 1, "ST").starts_with("837")) return;
  const std::string name = file.filename().string();
  for (std::size_t i = 1; i <= x12::CountSegmentsOfKind("ISA", x.list); ++i) {
    const x12::SegmentList batch = x12::ExtractInterchange(x.list, i);
    for (std::size_t s = 1; s <= x12::CountSegmentsOfKind("ST", batch); ++s) {
      const x12::SegmentList set = x12::ExtractSet(batch, s);
      const x12::ClaimIndex index = x12::BuildClaimIndex(set, 3);
      ExpectRowsEqualTheLookup(set, index, name + " set " + std::to_string(s), tally);
    }
  }
}

TEST(Rows837, SampleFilesGiveTheLookupsValues) {
  const fs::path root = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(root)) GTEST_SKIP() << "sample folder " << root << " is absent";
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  Tally tally;
  for (const auto& e : fs::directory_iterator(root)) {
    if (e.is_regular_file()) ExpectSetsEqualTheLookup(e.path(), tally);
  }
  EXPECT_GT(tally.rows, 1000u);
  EXPECT_GT(tally.stretched, 0u) << "no row skipped a line it lacks";
}

TEST(Rows837, AGeneratedFileGivesTheLookupsValues) {
#ifndef ARDENTIX_GEN_X12
  GTEST_SKIP() << "the generator of bench/ is not built (ARDENTIX_BENCH off)";
#else
  TestFolder folder;
  const fs::path file = folder.path() / "generated.x12";
  const std::string command =
      std::string(ARDENTIX_GEN_X12) + " 837p 1 '" + file.string() + "' --seed 11 >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  Tally tally;
  ExpectSetsEqualTheLookup(file, tally);
  EXPECT_GT(tally.rows, 1000u);
  EXPECT_GT(tally.stretched, tally.rows) << "rows asked the lookup for lines they lack";
#endif
}

// In the comma-separated and XML rows a value of blanks alone gives way to
// the name's ParseSpecValue (empty for a claim name), a value that only
// begins with a blank stays, and a name the lookup does not answer takes its
// ParseSpecValue; the step tells which.
TEST(Rows837, BlankValuesGiveWayToTheNamesParseSpecValue) {
  std::string text =
      ReadWholeFile(fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/claims/837p_5010_claims.x12")
          .value_or("");
  const std::string_view from = "NM1*IL*1*SMITH*JOHN";
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos);
  text.replace(at, from.size(), "NM1*IL*1*   * JOHN");
  ui::ScopedUi quiet(std::make_unique<ui::HeadlessUi>(nullptr));
  const x12::X12File x = x12::LoadX12Bytes(text);
  x12::ParseSpec spec;
  spec.source_file = "in.x12";
  const ExportPart part{x.list, x.index, "837", x12::DispatchMode::kExport, spec, 3};
  for (const ExportFormat format : {ExportFormat::kCsv, ExportFormat::kXml}) {
    RowRequest request;
    request.format = format;
    request.names = {"SUBLNAME", "SUBFNAME", "SOURCEFILE", "CLAIMID", "SUBMI"};
    const std::string no_ini;
    request.ini_text = &no_ini;
    const std::unique_ptr<RowSource> rows = Claims837().Rows(part, request);
    ExportRow row;
    ASSERT_TRUE(rows->Next(row));
    EXPECT_EQ(row.values, (std::vector<std::string>{"", " JOHN", "in.x12", "PCN1", "A"}));
    EXPECT_EQ(row.steps,
              (std::vector<ValueStep>{ValueStep::kParseSpec, ValueStep::kUnit,
                                      ValueStep::kParseSpec, ValueStep::kUnit, ValueStep::kUnit}));
  }
}

}  // namespace
}  // namespace ardentix
