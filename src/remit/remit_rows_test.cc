#include "remit/remit_rows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/text.h"
#include "remit/remit_catalogue.h"
#include "remit/remit_lookup.h"
#include "remit/remit_test_support.h"
#include "x12/parse_spec.h"

namespace ardentix::remit {
namespace {

namespace fs = std::filesystem;

// Every name of the long catalogue, and names of every other kind the
// lookup knows (ranked, numbered, summed, shares, PLB, header, described,
// composite pieces, lines far past any claim's) or does not know.
std::vector<std::string> AllNames() {
  std::vector<std::string> names = CatalogueNames(RemitCatalogue(CatalogueVariant::kLong));
  for (const char* name : {"PRIMARYCLAIMTOTALPAID",
                           "SECONDARYCLAIMTOTALPAID",
                           "TERTIARYFILINDDESC",
                           "XCLMADJAMT1",
                           "XCLMADJQTY2",
                           "CLMADJGRPDESC1",
                           "CLMADJCODE",
                           "CLMADJAMT2",
                           "CLAIMSTATUS",
                           "FILINDDESC",
                           "PATIDQUAL",
                           "SERVICEPROVIDERIDQUAL",
                           "PROCADJAMT01.1.0",
                           "PROCADJCODE02.1.1",
                           "PROCADJGRPCODE01.2.0",
                           "XPROCADJAMT1.1",
                           "XPROCADJQTY2.1",
                           "PROCDEDUCTAMT01",
                           "PROCCOINSAMT",
                           "PROCCOPAYAMT02",
                           "CLAIMDEDUCTAMT",
                           "PROCEDUREDESCRIPTION03",
                           "PROCUNITS01",
                           "PROVADJAMT1",
                           "PROVADJREASONCODEA1",
                           "PROVADJREFID",
                           "PAYERNAME",
                           "PAYERCITY",
                           "PAYEEADID",
                           "PAYEEIDQUAL",
                           "TRACEREFID",
                           "MOAMIATYPE",
                           "MIACOVDVC",
                           "CLAIMSUPPLEMENTALAMTAU",
                           "RENPROVNPIID",
                           "SERVICERENPROVID02",
                           "PROCEDURE100",
                           "PROCEDURE999999",
                           "NOSUCHNAME",
                           "",
                           "SOURCEFILE",
                           "X12TYPE",
                           "SOURCEFILE   "}) {
    names.push_back(name);
  }
  return names;
}

// Checks every row of `list` exported with `names` against the lookup: a
// row without SL holds, per name, the lookup's value for its claim (a line
// name reads the line it carries), else the name's ParseSpecValue; with SL
// the value for the row's line. Columns a row names empty are empty.
void ExpectRowsMatchTheLookup(const x12::X12File& file, const std::vector<std::string>& names,
                              bool service_lines, const std::string& what,
                              const std::string& source_file = "remit.835") {
  x12::ParseSpec spec;
  spec.source_file = source_file;
  spec.destination_file = "out";
  const ExportPart part{file.list, file.index, "835", x12::DispatchMode::kExport, spec, 1};
  RowRequest request;
  request.format = ExportFormat::kCsv;
  request.names = names;
  request.service_lines = service_lines;
  const std::unique_ptr<RowSource> rows = MakeRemitRows(part, request);
  const RemitLookup lookup(file.list);
  std::vector<RemitField> fields;
  for (const std::string& name : names) fields.push_back(ResolveRemitField(name));

  ExportRow row;
  std::size_t n = 1, line = 1, count = 0;
  while (true) {
    row.empty.clear();
    if (!rows->Next(row)) break;
    ++count;
    ASSERT_LE(n, lookup.ClaimCount()) << what;
    ASSERT_EQ(row.values.size(), names.size()) << what;
    // The columns the row lists as filled are exactly those with a value
    // (the engine cleans only those).
    ASSERT_TRUE(row.filled_listed) << what;
    std::vector<bool> listed(names.size(), false);
    for (const std::uint32_t c : row.filled) {
      ASSERT_LT(c, names.size()) << what;
      listed[c] = true;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(listed[i], !row.values[i].empty()) << what << " claim " << n << " " << names[i];
    }
    std::uint32_t previous_end = 0;
    for (const EmptyColumns& e : row.empty) {
      EXPECT_LE(previous_end, e.begin) << what;
      EXPECT_LT(e.begin, e.end) << what;
      for (std::uint32_t i = e.begin; i < e.end && i < names.size(); ++i) {
        EXPECT_EQ(row.values[i], "") << what << " claim " << n << " " << names[i];
      }
      previous_end = e.end;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string want = lookup.Value(n, fields[i], service_lines ? line : 0);
      if (!service_lines && TrimBlanks(want).empty()) {
        const std::string from_spec = x12::ParseSpecValue(names[i], spec, "835");
        if (!from_spec.empty()) want = from_spec;
      }
      ASSERT_EQ(row.values[i], want)
          << what << " claim " << n << " line " << line << " " << names[i];
    }
    const std::size_t lines =
        service_lines ? std::max<std::size_t>(1, lookup.ServiceLineCount(n)) : 1;
    if (++line > lines) {
      ++n;
      line = 1;
    }
  }
  EXPECT_EQ(n, lookup.ClaimCount() + 1) << what << ": every claim gives its rows";
  EXPECT_GT(count, 0u) << what;
}

TEST(RemitRows, EveryNameGivesTheLookupsValue) {
  const x12::X12File file = testing::LoadRemit();
  const std::vector<std::string> names = AllNames();
  ExpectRowsMatchTheLookup(file, names, false, "remit3");
  ExpectRowsMatchTheLookup(file, names, true, "remit3 SL");
  // The same names in another order, twice over, in a second export of the
  // thread (the fields of the last list are kept): no column depends on its
  // neighbours or on the export before.
  std::vector<std::string> shuffled(names.rbegin(), names.rend());
  shuffled.insert(shuffled.end(), names.begin(), names.begin() + 200);
  ExpectRowsMatchTheLookup(file, shuffled, false, "remit3 reversed");
  // The same names again with another value of a run setting they name
  // (as each part of a run has its own DESTINATIONFILE): the thread's kept
  // binding does not lend the last value.
  ExpectRowsMatchTheLookup(file, shuffled, false, "remit3 other source", "other.835");
}

// The same over every 835 of the shared samples (skipped when absent).
TEST(RemitRows, EverySampleGivesTheLookupsValues) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  std::ifstream manifest(root / "MANIFEST.tsv");
  if (!manifest) GTEST_SKIP() << "sample folder " << root << " is absent";
  const std::vector<std::string> names = AllNames();
  std::string line;
  std::vector<std::string> header;
  std::size_t tried = 0;
  while (std::getline(manifest, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    if (header.empty()) {
      header = cells;
      continue;
    }
    auto cell = [&](std::string_view column) {
      for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) {
        if (header[i] == column) return cells[i];
      }
      return std::string();
    };
    const fs::path source = root / "files" / cell("file");
    if (cell("transaction_ST01") != "835" || cell("n_ISA") == "0" || cell("n_CLM_or_CLP") == "0" ||
        !fs::exists(source)) {
      continue;
    }
    ++tried;
    const x12::X12File file = x12::LoadX12File(source);
    ExpectRowsMatchTheLookup(file, names, false, cell("file"));
    ExpectRowsMatchTheLookup(file, names, true, cell("file") + " SL");
  }
  EXPECT_GT(tried, 5u);
}

}  // namespace
}  // namespace ardentix::remit
