// Every 837 file of the shared corpus (../shared/x12-samples): its per-claim
// 837 files and 276 requests are valid interchanges that together hold
// every claim of the source with the same CLM and service-line values, and
// its acknowledgment is read back by our own 997/999 reader with one error
// entry per segment at fault; files without findings are accepted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "common/files.h"
#include "common/test_folder.h"
#include "common/text.h"
#include "create/acknowledgment_file.h"
#include "create/claim_file.h"
#include "create/claim_source.h"
#include "create/create_test_support.h"
#include "create/register.h"
#include "create/status_request.h"
#include "create/validate.h"
#include "parse/driver.h"
#include "transactions/acknowledgment_data.h"
#include "ui/headless.h"
#include "ui/meter.h"
#include "x12/test_support.h"

namespace ardentix::create {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// These are the segment ids whose text the claim files must reproduce unchanged: the claim itself
// and the professional, institutional and dental service lines.
bool IsClaimLine(std::string_view id) {
  return id == "CLM" || id == "SV1" || id == "SV2" || id == "SV3";
}

// The CLM and service-line segments of a parsed text, rejoined.
void CollectClaims(const Parsed& p, std::vector<std::string>& out) {
  for (const auto& s : p.segments) {
    if (!IsClaimLine(s[0])) continue;
    std::string t;
    // Each parsed segment is rejoined with the text's own element separator, so it compares equal
    // to the source's raw segment text.
    for (std::size_t i = 0; i < s.size(); ++i) t += (i ? std::string(1, p.element) : "") + s[i];
    out.push_back(t);
  }
}

// The segments of an output: one interchange ends where the next begins.
std::vector<std::string> Interchanges(const std::string& text) {
  // Splits at each "ISA" found at least 106 characters past the current start, and accepts only
  // one preceded by the character at offset 105, the terminator that follows the first
  // fixed-length ISA; an "ISA" inside element data is passed over.
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t next = text.find("ISA", at + 106);
    while (next != std::string::npos && text[next - 1] != text[105])
      next = text.find("ISA", next + 1);
    // With no further interchange the last piece runs to the end of the text.
    out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    at = next == std::string::npos ? text.size() : next;
  }
  return out;
}

TEST(CreateCorpus, ClaimFilesRequestsAndAcknowledgments) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  // Without the sample folder the test is skipped rather than failed.
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "sample folder " << root << " is absent";
  std::size_t files = 0, split = 0, accepted = 0;
  for (const auto& [name, cells] : x12::testing::ReadManifest(root / "MANIFEST.tsv")) {
    if (x12::testing::Cell(cells, "transaction_ST01").find("837") == std::string_view::npos)
      continue;
    const fs::path path = root / "files" / name;
    x12::X12File file = x12::LoadX12File(path);
    if (!file.found_interchange || file.list.empty()) continue;
    ++files;
    SCOPED_TRACE(name);

    ClaimSource source(file.list, file.index);
    const ConversionSettings settings = ReadConversionSettings({}, file.list);
    // Files whose index names no unit still go through the acknowledgment checks below, but are
    // not split.
    if (source.Units() != 0) {
      ++split;
      std::vector<std::string> expected, together;
      for (std::size_t i = 1; i <= file.list.size(); ++i) {
        // Every claim line of the source is taken in order with leading blanks trimmed, so the
        // concatenated output of all units must equal it exactly; this shows that units neither
        // overlap nor drop a line.
        if (IsClaimLine(file.list.Id(i))) expected.emplace_back(TrimLeftBlanks(file.list.Text(i)));
      }
      for (std::size_t c = 1; c <= source.Units(); ++c) {
        std::ostringstream claim, request;
        // A fixed time of 0 keeps the generated envelopes independent of the clock.
        BuildClaimFile(claim, source, settings, 0, c);
        CollectClaims(ExpectValidInterchange(claim.str(), name + " claim " + std::to_string(c)),
                      together);
        Build276Text(request, source, settings, 0, c);
        const Parsed p = ExpectValidInterchange(request.str(), name + " 276 " + std::to_string(c));
        // Each 276 request carries one TRN per claim of its unit, and ClaimsOf counts at least
        // one.
        EXPECT_EQ(SegmentsOf(p, "TRN").size(), source.ClaimsOf(c)) << c;
      }
      EXPECT_EQ(together, expected);
    }

    const CheckResult check = Validate837(file.list);
    std::ostringstream ack;
    BuildAcknowledgment(ack, check, file.list, settings, 0);
    // Findings without a segment code add no segment entry. A further element-level finding with
    // code 8 on the same record as a preceding code 8 finding is expected to share that entry
    // rather than add its own.
    std::vector<std::string> segment_ids;  // expected AK3/IK3 ids, in order
    std::size_t last = 0;
    std::string last_code;
    for (const auto& x : check.interchanges) {
      for (const auto& g : x.groups) {
        for (const auto& s : g.sets) {
          for (const Finding& f : s.findings) {
            if (f.segment_code.empty()) continue;
            if (!(f.record == last && f.segment_code == "8" && last_code == "8" &&
                  f.element != 0)) {
              segment_ids.push_back(f.segment_id);
            }
            last = f.record;
            last_code = f.segment_code;
          }
        }
      }
    }
    std::vector<std::string> read_ids;
    // The acknowledgment text may hold several interchanges; each is validated and read back on
    // its own, and the segment ids of its errors are collected in order.
    for (const std::string& one : Interchanges(ack.str())) {
      ExpectValidInterchange(one, name + " acknowledgment");
      const x12::X12File loaded = x12::LoadX12Bytes(one);
      const transactions::AcknowledgmentData data = transactions::ReadAcknowledgment(loaded.list);
      // A 5010 source must yield a 999, any other source a 997.
      EXPECT_EQ(data.kind,
                Is5010Source(check) ? transactions::AckKind::k999 : transactions::AckKind::k997);
      for (const auto& e : data.errors) {
        if (e.has_segment) read_ids.push_back(e.segment_id);
      }
      // With no findings, every interchange must carry an accepted set response.
      if (check.FindingCount() == 0) {
        EXPECT_THAT(one, ::testing::HasSubstr(Is5010Source(check) ? "IK5*A" : "AK5*A"));
      }
    }
    EXPECT_EQ(read_ids, segment_ids);
    if (check.FindingCount() == 0) ++accepted;
  }
  // Lower bounds on how many corpus files were exercised, so a shrunken or misread corpus fails
  // the test instead of passing with nothing checked.
  EXPECT_GT(files, 50u);
  EXPECT_GT(split, 40u);
  EXPECT_GT(accepted, 30u);
  std::printf("837 samples: %zu, split: %zu, clean and accepted: %zu\n", files, split, accepted);
}

// Through the driver, which hands the handler one part (set) at a time:
// every file written holds a claim, and together they hold every claim.
TEST(CreateCorpus, ClaimFilesThroughTheDriver) {
  const fs::path root = ARDENTIX_SAMPLES_DIR;
  if (!fs::is_directory(root / "files")) GTEST_SKIP() << "sample folder " << root << " is absent";
  Registry registry;
  RegisterCreate(registry);
  ui::HeadlessUi ui(nullptr);
  ui.meters().SetOff(true);
  std::size_t runs = 0;
  for (const auto& [name, cells] : x12::testing::ReadManifest(root / "MANIFEST.tsv")) {
    if (x12::testing::Cell(cells, "transaction_ST01").find("837") == std::string_view::npos)
      continue;
    const x12::X12File file = x12::LoadX12File(root / "files" / name);
    // Only files whose first indexed record has a file claim number are run, since these are the
    // files that split into units.
    if (!file.found_interchange || file.list.FileClaimNo(file.index[1]) == 0) continue;
    SCOPED_TRACE(name);
    TestFolder work;
    parse::ParseRequest request;
    request.type = "837";
    request.source = (root / "files" / name).string();
    request.destination = work.path().string();
    request.working_folder = work.path();
    // The driver hands each set to the handler as a part of its own, so unit ranges are also
    // computed within a part rather than within the whole file.
    const parse::ParseOutcome outcome = parse::RunParse(request, registry, ui);
    std::vector<std::string> expected, together;
    for (std::size_t i = 1; i <= file.list.size(); ++i) {
      if (file.list.IdIs(i, "CLM")) expected.emplace_back(TrimLeftBlanks(file.list.Text(i)));
    }
    for (const std::string& created : outcome.created) {
      std::vector<std::string> claims;
      const std::string text = ReadWholeFile(created).value_or("");
      for (const auto& s : Parse(text).segments) {
        if (s[0] != "CLM") continue;
        std::string t;
        // text[3] is the element separator, the character right after "ISA" at the start of each
        // created file.
        for (std::size_t i = 0; i < s.size(); ++i) t += (i ? std::string(1, text[3]) : "") + s[i];
        claims.push_back(t);
      }
      // A file written with no CLM in it fails the test.
      EXPECT_FALSE(claims.empty()) << created << " holds no claim";
      together.insert(together.end(), claims.begin(), claims.end());
    }
    // The created files' CLM lines, concatenated in creation order, must equal the source's, so
    // files follow claim order.
    EXPECT_EQ(together, expected);
    ++runs;
  }
  EXPECT_GT(runs, 40u);
}

}  // namespace
}  // namespace ardentix::create
