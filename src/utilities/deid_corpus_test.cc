// The de-identifier over every real sample file of the shared corpus: each
// file is either refused cleanly (nothing written) or copied with every
// value the masking table names gone from the copy, with the same segments
// and the same claims.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "common/files.h"
#include "common/text.h"
#include "ui/headless.h"
#include "ui/ui.h"
#include "utilities/deid.h"
#include "utilities/deid_mask.h"
#include "utilities/test_support.h"
#include "x12/access.h"
#include "x12/loader.h"

namespace ardentix::utilities {
namespace {

using namespace testing;

// A value the copy must not hold: at least three characters, changed by
// its mask, more than a code (all capitals up to three letters, such as a
// country code, may stand elsewhere as a code in its own right), and more
// than a placeholder of a file that was de-identified before (nothing but
// 0, 9, X and x among its letters and digits).
bool MustVanish(std::string_view value, MaskKind kind) {
  if (value.size() < 3) return false;
  const std::string masked = kind == MaskKind::kDate ? MaskDate(value) : MaskCharacters(value);
  if (masked == value) return false;
  const bool code = value.size() <= 3 && std::all_of(value.begin(), value.end(),
                                                     [](char c) { return c >= 'A' && c <= 'Z'; });
  const bool placeholder = std::all_of(value.begin(), value.end(), [](char c) {
    return c == '0' || c == '9' || c == 'X' || c == 'x' ||
           !std::isalnum(static_cast<unsigned char>(c));
  });
  return !code && !placeholder;
}

// Test values of sample files that stand both at a masked position and as
// a code elsewhere, so the copy rightly keeps the code.
bool Coincidence(std::string_view file, std::string_view value) {
  static const std::set<std::pair<std::string_view, std::string_view>> kKnown = {
      // A rendering provider named like its loop, and the same text as its
      // taxonomy code (PRV03).
      {"imsweb__x12_complex.txt", "2420A"},
      // One placeholder in every element of a segment, status codes and
      // amounts included.
      {"tigershark__sample_835.txt", "DTEST"},
      {"tigershark__sample_835.txt", "HTEST"},
      {"tigershark__sample_835.txt", "JTEST"},
  };
  return kKnown.contains({file, value});
}

bool IsEnvelope(std::string_view id) {
  for (std::string_view e : {"ISA", "IEA", "GS", "GE", "ST", "SE"}) {
    if (EqualsNoCase(id, e)) return true;
  }
  return false;
}

struct MaskedValue {
  std::string value;
  bool envelope = false;  // from an interchange or group header
  bool operator<(const MaskedValue& o) const {
    return std::tie(value, envelope) < std::tie(o.value, o.envelope);
  }
};

// The values at masked positions of a loaded file, read with the loader's
// own segmentation (not the de-identifier's).
std::set<MaskedValue> MaskedValues(const x12::SegmentList& list) {
  std::set<MaskedValue> values;
  const x12::X12Delimiters& d = list.delimiters();
  InterchangeQualifiers q;
  for (std::size_t i = 1; i <= list.size(); ++i) {
    const std::string_view text = list.Text(i);
    const std::string_view id = SegmentIdentifier(text, d.element);
    if (EqualsNoCase(id, "ISA")) {
      q.sender_ssn = TrimBlanks(x12::ElementAt(text, 5, d.element)) == "34";
      q.receiver_ssn = TrimBlanks(x12::ElementAt(text, 7, d.element)) == "34";
    }
    for (std::size_t e = 1; e <= x12::FieldCount(text, d.element); ++e) {
      const MaskPosition at = MaskAt(id, static_cast<int>(e));
      MaskKind kind = at.kind;
      if (kind == MaskKind::kIfSenderSsn)
        kind = q.sender_ssn ? MaskKind::kCharacters : MaskKind::kKeep;
      if (kind == MaskKind::kIfReceiverSsn) {
        kind = q.receiver_ssn ? MaskKind::kCharacters : MaskKind::kKeep;
      }
      if (kind == MaskKind::kKeep) continue;
      std::string_view value = x12::ElementAt(text, e, d.element);
      if (at.component > 0) value = Piece(value, d.component, at.component);
      if (kind == MaskKind::kDatesInside) {
        // The dates themselves: the eight-digit runs the mask changes.
        const std::string masked = MaskDatesInside(value);
        for (std::size_t p = 0; p + 8 <= value.size(); ++p) {
          if (value.compare(p, 8, masked, p, 8) != 0) {
            values.insert({std::string(value.substr(p, 8)), false});
            p += 7;
          }
        }
        continue;
      }
      if (MustVanish(value, kind)) values.insert({std::string(value), IsEnvelope(id)});
    }
  }
  return values;
}

// What a reader of the copy sees: every element and component of the
// segments below the interchange and group headers, and those segments'
// text. The headers stay byte for byte as they were (only identifiers
// that are social security numbers are masked in them), so a value they
// also hold, such as a submitter's code, is not a leak of the body.
struct CopyText {
  explicit CopyText(const x12::SegmentList& list) {
    const x12::X12Delimiters& d = list.delimiters();
    for (std::size_t i = 1; i <= list.size(); ++i) {
      const std::string_view text = list.Text(i);
      if (IsEnvelope(SegmentIdentifier(text, d.element))) continue;
      body.append(text).push_back('\n');
      for (std::string_view element : SplitPieces(text, d.element)) {
        tokens.emplace(element);
        for (std::string_view component : SplitPieces(element, d.component)) {
          tokens.emplace(component);
        }
      }
    }
  }
  // A value is still there when it is a whole element or component of the
  // body, or, from eight characters on, anywhere in it.
  bool Holds(std::string_view value) const {
    return tokens.contains(std::string(value)) ||
           (value.size() >= 8 && body.find(value) != std::string::npos);
  }
  std::set<std::string> tokens;
  std::string body;
};

TEST(DeidCorpus, EverySampleIsRefusedOrCopiedWithoutItsIdentifiers) {
  const fs::path files = fs::path(ARDENTIX_SAMPLES_DIR) / "files";
  if (!fs::is_directory(files)) GTEST_SKIP() << "sample folder " << files << " is absent";
  ui::HeadlessUi quiet(nullptr);
  std::size_t written = 0, refused = 0, checked_values = 0;
  for (const auto& entry : fs::directory_iterator(files)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().filename().string());
    TempDir folder;
    const fs::path output = folder.path() / "copy.x12";
    const DeidOutcome outcome = DeidentifyFile(entry.path(), output);
    if (outcome.status == DeidOutcome::Status::kRefused) {
      ++refused;
      EXPECT_FALSE(outcome.message.empty());
      EXPECT_TRUE(Names(folder.path()).empty()) << "a refused file left something behind";
      continue;
    }
    ASSERT_EQ(outcome.status, DeidOutcome::Status::kWritten) << outcome.message;
    ++written;
    const x12::X12File source = x12::LoadX12File(entry.path(), &quiet);
    const x12::X12File copy = x12::LoadX12File(output, &quiet);
    ASSERT_TRUE(source.status.ok && copy.status.ok);
    EXPECT_EQ(copy.list.size(), source.list.size());
    EXPECT_EQ(copy.index, source.index);
    const std::string bytes = ReadWholeFile(output).value_or("");
    EXPECT_EQ(bytes.size(), fs::file_size(entry.path()));
    const CopyText copy_text(copy.list);
    const std::string name = entry.path().filename().string();
    for (const MaskedValue& masked : MaskedValues(source.list)) {
      if (Coincidence(name, masked.value)) continue;
      ++checked_values;
      const bool there = masked.envelope ? bytes.find(masked.value) != std::string::npos
                                         : copy_text.Holds(masked.value);
      EXPECT_FALSE(there) << "\"" << masked.value << "\" is still there";
    }
  }
  EXPECT_GT(written, 150u);
  std::printf("deid corpus: %zu copied, %zu refused, %zu values checked\n", written, refused,
              checked_values);
}

}  // namespace
}  // namespace ardentix::utilities
