#include "x12/loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/heap.h"
#include "x12/access.h"
#include "x12/test_support.h"

namespace ardentix::x12 {
namespace {

using testing::FixturePath;
using testing::Isa;
using testing::ReadFixture;
using testing::ScriptedScope;
using testing::TempDir;

// Record numbers of the records whose id is `id`.
std::vector<std::size_t> RecordsWithId(const SegmentList& list, std::string_view id) {
  std::vector<std::size_t> out;
  for (std::size_t i = 1; i <= list.size(); ++i) {
    if (list.Id(i) == id) out.push_back(i);
  }
  return out;
}

// Pages of this process in memory (0 when the system does not say).
std::size_t ResidentPages() {
  std::size_t total = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%zu %zu", &total, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident;
}

// Large arrays (the records of a block, a block's bytes) sit on huge-page
// boundaries; a freed one serves the next of its size, and what is kept so
// is bounded (the rest goes back to the system), however the program's heap
// is set to keep what it frees.
TEST(LargeArraysTest, AreAlignedReusedAndBounded) {
  KeepFreedMemory();  // as the program runs
  constexpr std::size_t kMb = std::size_t{1} << 20;
  for (const std::size_t size : {std::size_t{1}, 4 * kMb - 1, 4 * kMb, 4 * kMb + 1, 9 * kMb + 7}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<unsigned char*>(AllocateLarge(size));
    ASSERT_NE(p, nullptr);
    if (size >= 4 * kMb) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % (2 * kMb), 0u);
    }
    p[0] = 1;
    p[size - 1] = 2;
    FreeLarge(p, size);
  }
  // The next array of a freed one's size is that array again.
  void* first = AllocateLarge(24 * kMb);
  FreeLarge(first, 24 * kMb);
  void* again = AllocateLarge(24 * kMb - 5);
  EXPECT_EQ(again, first);
  FreeLarge(again, 24 * kMb - 5);

  // Five arrays of 32 MB freed: at most 128 MB of them stay.
  std::vector<void*> arrays;
  for (int i = 0; i < 5; ++i) {
    arrays.push_back(AllocateLarge(32 * kMb));
    std::memset(arrays.back(), 1, 32 * kMb);
  }
  const std::size_t touched = ResidentPages();
  for (void* p : arrays) FreeLarge(p, 32 * kMb);
  const std::size_t freed = ResidentPages();
  if (touched == 0) GTEST_SKIP() << "no /proc/self/statm";
  const auto page = static_cast<std::size_t>(getpagesize());
  EXPECT_GE(touched - std::min(touched, freed), 32 * kMb / page);
}

struct DelimiterCase {
  const char* name;
  std::string bytes;
  char terminator, element, component;
  bool complete;
};

TEST(DetectDelimitersTest, ReadsTheInterchangeHeader) {
  const std::string isa = Isa();
  std::string wrapped = isa.substr(0, 40) + "\r\n" + isa.substr(40, 50) + "\r\n" + isa.substr(90);
  std::string short_fields = "ISA*00*0*00*0*ZZ*S*ZZ*R*230101*1200*^*00501*000000001*0*T*:~GS*HC~";
  const DelimiterCase cases[] = {
      {"plain", isa + "~GS*HC~", '~', '*', ':', true},
      {"crlf pairs inside the isa", wrapped + "~\r\nGS*HC~", '~', '*', ':', true},
      {"line feed terminator", isa + "\nGS*HC\n", '\n', '*', ':', true},
      {"cr lf after isa16 is the terminator pair", isa + "\r\nGS*HC\r\n", '\r', '*', ':', true},
      {"line break in front of the real terminator", isa + "\n~GS*HC\n~", '~', '*', ':', true},
      {"control characters", Isa('\x1d', '\x1f', '\x1e') + "\x1cGS\x1dHC\x1c", '\x1c', '\x1d',
       '\x1f', true},
      {"isa not fixed width", short_fields, '~', '*', ':', true},
      {"cut short", isa.substr(0, 60), ' ', ' ', ' ', false},
      {"blank separator", Isa(' ', ':') + "~GS HC~", '~', ' ', ':', true},
  };
  for (const DelimiterCase& c : cases) {
    SCOPED_TRACE(c.name);
    const DetectedDelimiters d = DetectDelimiters(c.bytes, 0);
    EXPECT_EQ(d.complete, c.complete);
    EXPECT_EQ(d.delimiters.terminator, c.terminator);
    EXPECT_EQ(d.delimiters.element, c.element);
    EXPECT_EQ(d.delimiters.component, c.component);
  }
}

TEST(DetectDelimitersTest, FileFormsSkipLeadingTextAndReportMissingFiles) {
  ScriptedScope ui;
  // Byte-order mark and a wrapped ISA.
  const auto bom = FixturePath("837p_wrapped_isa_bom.x12");
  EXPECT_EQ(DetectDelimiter(bom, 1), '~');
  EXPECT_EQ(DetectDelimiter(bom, 2), '*');
  EXPECT_EQ(DetectDelimiter(bom, 3), ':');
  EXPECT_TRUE(StartsWithIsa(bom));

  TempDir dir;
  const auto junk =
      dir.Write("junk.txt", "From: someone\r\nSubject: claims\r\n\r\n" + Isa() + "~GS*HC~IEA*1*1~");
  EXPECT_FALSE(StartsWithIsa(junk));
  EXPECT_EQ(DetectDelimiter(junk, 1), '~');
  EXPECT_EQ(CountSegments(junk, 0, '~'), 3u);

  EXPECT_EQ(DetectDelimiter(dir / "missing.x12", 1), ' ');
  EXPECT_EQ(CountSegments(dir / "missing.x12", 0, '~', &*ui), 0u);
  EXPECT_TRUE(
      ui->HasLine("message: Error: " + (dir / "missing.x12").string() + " File Not Found (2)"));
  EXPECT_FALSE(StartsWithIsa(dir / "missing.x12"));
  EXPECT_TRUE(StartsWithIsa(std::string_view("\r\n  isa*00")));
  EXPECT_FALSE(StartsWithIsa(std::string_view("ISAAC*00")));
  EXPECT_FALSE(StartsWithIsa(std::string_view("ISA")));
}

TEST(CountSegmentsTest, CountsTerminatorsAndAFinalUnterminatedSegment) {
  EXPECT_EQ(CountSegments("A*1~B*2~", 0, 0, '~'), 2u);
  EXPECT_EQ(CountSegments("A*1~B*2~\r\n", 0, 0, '~'), 2u);
  EXPECT_EQ(CountSegments("A*1~B*2", 0, 0, '~'), 2u);
  EXPECT_EQ(CountSegments("no terminator", 0, 0, '~'), 0u);
  EXPECT_EQ(CountSegments("A*1~B*2~C~", 4, 8, '~'), 1u);
}

TEST(LoaderTest, SegmentTextsIdsAndOffsets) {
  const std::string bytes = ReadFixture("835_three_claims.x12");  // "~" + CR LF
  const X12File f = LoadX12Bytes(bytes);
  const SegmentList& list = f.list;
  ASSERT_GT(list.size(), 10u);
  EXPECT_EQ(list.Id(1), "ISA");
  EXPECT_EQ(list.Id(2), "GS");
  EXPECT_EQ(list.Id(list.size()), "IEA");
  EXPECT_EQ(list.Text(list.size()), "IEA*1*000000007");
  for (std::size_t i = 1; i <= list.size(); ++i) {
    EXPECT_EQ(list.Text(i).find_first_of("\r\n~"), std::string_view::npos) << i;
    // The file offset points at the segment's first byte in the file.
    EXPECT_EQ(bytes.substr(list.FileOffset(i), list.Text(i).size()), list.Text(i)) << i;
  }
  for (std::size_t i : RecordsWithId(list, "CLP")) {
    EXPECT_EQ(list.FieldText(i, 9), std::to_string(bytes.find(list.Text(i))));
  }
  EXPECT_EQ(list.FieldText(1, 9), "");  // only HL and CLP carry an offset
  // Out of range reads as an empty record.
  EXPECT_EQ(list.Text(0), "");
  EXPECT_EQ(list.Id(list.size() + 1), "");
  EXPECT_FALSE(list.HasLevel(list.size() + 5));
  EXPECT_EQ(list.SetClaimNo(999999), 0u);
}

TEST(LoaderTest, OddSegmentsKeepTheirText) {
  // A segment without separator, a final segment without terminator, and
  // a line break inside a segment and in front of an id.
  const std::string bytes = Isa() + "~GS*HC~NOSEPARATOR~  \tHL*1**2\r\n0*1~CLP*A\n1*1~IEA*1*1";
  const X12File f = LoadX12Bytes(bytes);
  const SegmentList& list = f.list;
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list.Id(3), "");
  EXPECT_EQ(list.Text(3), "NOSEPARATOR");
  EXPECT_EQ(list.Id(4), "HL");
  EXPECT_EQ(list.Text(4), "  HL*1**20*1");
  EXPECT_EQ(list.Element(4, 3), "20");
  EXPECT_EQ(list.FieldText(4, 9), std::to_string(bytes.find("HL*")));
  EXPECT_EQ(list.Text(5), "CLP*A1*1");
  EXPECT_EQ(list.FieldText(5, 9), std::to_string(bytes.find("CLP*")));
  EXPECT_EQ(list.Text(6), "IEA*1*1");
}

TEST(LoaderTest, ControlCharacterDelimitersAreUsed) {
  const X12File f = LoadX12File(FixturePath("837p_control_delimiters.x12"));
  const SegmentList& list = f.list;
  ASSERT_EQ(list.delimiters().element, '\x1d');
  const auto nm1 = RecordsWithId(list, "NM1");
  ASSERT_FALSE(nm1.empty());
  EXPECT_EQ(list.Element(nm1[0], 1), "41");
  EXPECT_EQ(list.Element(RecordsWithId(list, "ISA")[0], 11), "\x1e");
  EXPECT_EQ(list.Element(RecordsWithId(list, "SV1")[0], 1),
            "HC\x1f"
            "99213");
  EXPECT_EQ(f.index.size(), 2u);
  EXPECT_EQ(list.LoopLabel(nm1[0]), "1000A");
}

TEST(LoaderTest, NulElementSeparatorIsKeptLikeAnyOther) {
  // A NUL separator is a delimiter, not a dropped control byte: a segment
  // that opens with one keeps it, as one opening with '*' would.
  std::string isa =
      "ISA*00*          *00*          *ZZ*SENDER         *ZZ*RECEIVER       "
      "*240101*1200*^*00501*000000001*0*P*:~";
  for (char& c : isa) {
    if (c == '*') c = '\0';
  }
  const std::string bytes = isa + std::string(
                                      "\0GS\0HC~ST\0837~IEA\0"
                                      "1",
                                      19);
  const X12File f = LoadX12Bytes(bytes);
  const SegmentList& list = f.list;
  ASSERT_EQ(list.delimiters().element, '\0');
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list.Id(2), "");
  EXPECT_EQ(list.Element(2, 1), "GS");
  EXPECT_EQ(list.Id(3), "ST");
  EXPECT_EQ(list.Element(3, 1), "837");
}

TEST(LoaderTest, LineFeedTerminatorAndWrappedIsaLoadAlike) {
  const X12File lf = LoadX12File(FixturePath("837p_lf_terminator.x12"));
  const X12File wrapped = LoadX12File(FixturePath("837p_wrapped_isa_bom.x12"));
  EXPECT_EQ(lf.list.delimiters().terminator, '\n');
  EXPECT_TRUE(wrapped.starts_with_isa);
  EXPECT_EQ(wrapped.interchange_offset, 3u);
  ASSERT_EQ(lf.list.size(), wrapped.list.size());
  for (std::size_t i = 1; i <= lf.list.size(); ++i) {
    EXPECT_EQ(lf.list.Text(i), wrapped.list.Text(i)) << i;
  }
  EXPECT_EQ(wrapped.list.Id(1), "ISA");
}

TEST(LoaderTest, LevelsFollowTheLevelTable) {
  const X12File f = LoadX12Bytes(ReadFixture("277_status.x12"));
  const SegmentList& list = f.list;
  std::string levels;
  for (std::size_t i = 1; i <= list.size(); ++i) {
    levels += std::string(list.Id(i)) + "=" + list.LevelText(i) + " ";
  }
  // STC is read as ST (level 3) and the segments after it take 3.
  EXPECT_EQ(levels,
            "ISA=1 GS=2 ST=3 BHT=4 HL=4 NM1=4 HL=4 NM1=4 HL=4 NM1=4 HL=4 NM1=4 TRN= STC=3 REF=3 "
            "DTP=3 HL=3 NM1=3 TRN= STC=3 SE=3 GE=2 IEA=1 ");

  const X12File p = LoadX12Bytes(ReadFixture("837p_one_billing_three_subscribers.x12"));
  std::string claim_levels;
  for (std::size_t i = 14; i <= 25; ++i) {
    claim_levels += std::string(p.list.Id(i)) + "=" + p.list.LevelText(i) + " ";
  }
  EXPECT_EQ(claim_levels, "HL=4 SBR=6 NM1=6 N3=6 N4=6 DMG=6 NM1=6 CLM=8 HI=8 LX=9 SV1=9 DTP=9 ");
}

TEST(LoaderTest, LoopLabels) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_one_billing_three_subscribers.x12"));
  const SegmentList& list = f.list;
  std::string labels;
  for (std::size_t i = 3; i <= 25; ++i) {
    labels += std::string(list.Id(i)) + ":" + std::string(list.LoopLabel(i)) + " ";
  }
  EXPECT_EQ(labels,
            "ST: BHT: NM1:1000A PER:1000A NM1:1000B HL:--------- PRV:1000B NM1:2010AA N3:2010AA "
            "N4:2010AA REF: HL:2000B SBR:2000B NM1:2010BA N3:2010BA N4:2010BA DMG:2010BA "
            "NM1:2010BB CLM:2300 HI:2300 LX:2400 SV1:2400 DTP:2400 ");
  // PRV*PT and PAT right after an HL label both records; not after an HL,
  // PRV*PT takes the current label and PAT none.
  const X12File t = LoadX12Bytes(Isa() +
                                 "~NM1*40*2*R~HL*1**20*1~PRV*PT*X~HL*2*1*22*0~PAT*01~PRV*PT*Y~"
                                 "PAT*02~REF*1C*Z~IEA*1*1~");
  std::string looks;
  for (std::size_t i = 2; i <= t.list.size(); ++i) {
    looks += std::string(t.list.Id(i)) + ":" + std::string(t.list.LoopLabel(i)) + " ";
  }
  EXPECT_EQ(looks,
            "NM1:1000B HL:2000A PRV:2000A HL:2000B PAT:2000B PRV:1000B PAT: REF:2010AA IEA: ");
  // Indented segments are labelled like the others.
  const std::string indented = Isa() + "~\r\n  NM1*41*2*X~\r\n  N3*A~\r\n  IEA*1*1~";
  const X12File g = LoadX12Bytes(indented);
  EXPECT_EQ(g.list.LoopLabel(2), "1000A");
  EXPECT_EQ(g.list.LoopLabel(3), "1000A");
  EXPECT_EQ(g.list.Id(2), "NM1");
}

// The first records of the claim units, written as "id:HL03".
std::string UnitStarts(const SegmentList& list, const ClaimIndex& index) {
  std::string out;
  for (std::uint32_t start : index.starts()) {
    out += std::string(list.Id(start)) + ":" + std::string(list.Element(start, 3)) + " ";
  }
  return out;
}

TEST(ClaimUnitTest, BillingProviderRule) {
  struct Case {
    const char* fixture;
    const char* starts;
  } cases[] = {
      // B = 1: subscribers open units.
      {"837p_one_billing_three_subscribers.x12", "HL:22 HL:22 HL:22 "},
      // B = S = 3: each billing provider with its subscriber is one unit.
      {"837p_three_billing_providers.x12", "HL:20 HL:20 HL:20 "},
      // B = 2, S = 3: subscribers.
      {"837p_two_billing_three_subscribers.x12", "HL:22 HL:22 HL:22 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    const X12File f = LoadX12Bytes(ReadFixture(c.fixture));
    EXPECT_EQ(UnitStarts(f.list, f.index), c.starts);
    // A unit covers every record up to the next unit's first record.
    for (std::size_t k = 1; k <= f.index.size(); ++k) {
      const std::size_t end = k < f.index.size() ? f.index[k + 1] : f.list.size();
      for (std::size_t i = f.index[k]; i < end; ++i) EXPECT_EQ(f.list.SetClaimNo(i), k) << i;
    }
  }
  // Without a billing-provider level there is no unit.
  std::string no_billing = ReadFixture("837p_one_billing_three_subscribers.x12");
  no_billing.replace(no_billing.find("HL*1**20*1"), 10, "HL*1**19*1");
  const X12File f = LoadX12Bytes(no_billing);
  EXPECT_EQ(f.index, ClaimIndex());
  for (std::size_t i = 1; i <= f.list.size(); ++i) EXPECT_EQ(f.list.FieldText(i, 8), "") << i;
}

TEST(ClaimUnitTest, HeaderSegmentsCarryNoNumbersAndTheLastRecordIsNotNumbered) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_one_billing_three_subscribers.x12"));
  const SegmentList& list = f.list;
  const std::size_t first_unit = f.index[1];
  for (std::size_t i = 1; i < first_unit; ++i) {
    EXPECT_EQ(list.FieldText(i, 8), "") << list.Id(i);
    EXPECT_EQ(list.FieldText(i, 10), "") << list.Id(i);
    EXPECT_EQ(list.FieldText(i, 11), "") << list.Id(i);
  }
  // The billing provider's HL counts itself.
  const std::size_t billing_hl = RecordsWithId(list, "HL")[0];
  EXPECT_EQ(list.Element(billing_hl, 3), "20");
  EXPECT_EQ(list.FieldText(billing_hl, 12), "1");
  EXPECT_EQ(list.FieldText(billing_hl - 1, 12), "0");
  const std::size_t n = list.size();
  EXPECT_EQ(list.FieldText(n - 1, 8), "3");  // the GE belongs to the last unit
  for (int field : {8, 10, 11, 12}) EXPECT_EQ(list.FieldText(n, field), "") << field;
}

TEST(ClaimUnitTest, FileWideAndPerInterchangeNumbers) {
  const X12File f = LoadX12Bytes(ReadFixture("837p_two_interchanges.x12"));
  const SegmentList& list = f.list;
  std::string numbers;
  for (std::size_t i : RecordsWithId(list, "CLM")) {
    numbers += list.FieldText(i, 8) + "/" + list.FieldText(i, 10) + "/" + list.FieldText(i, 11) +
               "/" + list.FieldText(i, 12) + " ";
  }
  // set / file / interchange / billing levels so far
  EXPECT_EQ(numbers, "1/1/1/1 2/2/2/1 1/3/1/2 2/4/2/2 1/5/3/3 ");
  EXPECT_EQ(BuildClaimIndex(list, 1).size(), 5u);
  // Per-interchange and per-set numbers restart, so indexes by them only
  // fit a single interchange or set: over the whole file they stop early.
  EXPECT_EQ(BuildClaimIndex(list, 3).size(), 3u);
  EXPECT_EQ(BuildClaimIndex(list, 2).size(), 2u);
  EXPECT_EQ(BuildClaimIndex(list, 7), ClaimIndex());
}

TEST(ClaimUnitTest, UnitsOfOtherTransactionSets) {
  const std::string gs = Isa() + "~GS*FA*S*R*20230101*1200*1*X*005010~";
  struct Case {
    const char* name;
    std::string bytes;
    const char* starts;
  } cases[] = {
      {"835_three_claims.x12", ReadFixture("835_three_claims.x12"), "CLP CLP CLP "},
      {"997_ack.x12", ReadFixture("997_ack.x12"), "AK3 AK4 AK3 AK4 "},
      {"271_eligibility.x12", ReadFixture("271_eligibility.x12"), "HL HL "},
      {"277_status.x12", ReadFixture("277_status.x12"), "HL HL "},
      {"999",
       gs + "ST*999*1~AK1*HC*1~AK2*837*1~IK3*NM1*5**8~IK4*1**7~IK5*R~AK9*R*1*1*0~SE*8*1~GE*1*1~IEA*"
            "1*1~",
       "IK3 IK4 "},
      {"864", gs + "ST*864*1~BMG*00*NOTICE~MIT*1~MSG*FIRST~MSG*SECOND~SE*6*1~GE*1*1~IEA*1*1~",
       "MSG MSG "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const X12File f = LoadX12Bytes(c.bytes);
    std::string starts;
    for (std::uint32_t start : f.index.starts()) starts += std::string(f.list.Id(start)) + " ";
    EXPECT_EQ(starts, c.starts);
  }
}

TEST(LoaderTest, FileErrorsAreShownAndReported) {
  ScriptedScope ui;
  TempDir dir;
  LoadStatus status;
  const SegmentList list = LoadSegments(dir / "nope.x12", 3, X12Delimiters{}, 0, 0, &status, &*ui);
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(list.size(), 3u);  // the records stay as initialised
  EXPECT_EQ(list.Text(1), "");
  EXPECT_TRUE(
      ui->HasLine("message: Error: " + (dir / "nope.x12").string() + " File Not Found (1)"));
  // A folder cannot be read as a file.
  const X12File f = LoadX12File(dir.path());
  EXPECT_FALSE(f.status.ok);
  EXPECT_EQ(f.status.message.rfind("Cfile <ERROR> FC-Fread #", 0), 0u) << f.status.message;
}

// A file far above the size from which files are mapped: the fixture's
// interchanges over and over, with line breaks after every terminator so
// that the loader squeezes them out of the texts in place.
std::string LargeFile(std::size_t at_least) {
  std::string one;
  for (char c : ReadFixture("837p_three_sets.x12")) {
    one.push_back(c);
    if (c == '~') one.append("\r\n");
  }
  std::string out;
  while (out.size() < at_least) out += one;
  return out;
}

TEST(LoaderTest, AMappedFileLoadsLikeItsBytesAndStaysUnchanged) {
  TempDir dir;
  const std::string bytes = LargeFile(1 << 20);
  ASSERT_TRUE(WriteWholeFile(dir / "big.x12", bytes));
  const X12File mapped = LoadX12File(dir / "big.x12");
  const X12File copied = LoadX12Bytes(bytes);
  ASSERT_TRUE(mapped.status.ok);
  ASSERT_GT(copied.list.size(), 10000u);
  ASSERT_EQ(mapped.list.size(), copied.list.size());
  for (std::size_t i = 1; i <= copied.list.size(); ++i) {
    ASSERT_EQ(mapped.list.Text(i), copied.list.Text(i)) << i;
    ASSERT_EQ(mapped.list.FileOffset(i), copied.list.FileOffset(i)) << i;
    ASSERT_EQ(mapped.list.FileClaimNo(i), copied.list.FileClaimNo(i)) << i;
  }
  EXPECT_EQ(mapped.index, copied.index);
  EXPECT_EQ(mapped.list.Text(2).find('\n'), std::string_view::npos);
  // The texts were compacted in the program's copy only.
  EXPECT_EQ(testing::ReadBytes(dir / "big.x12"), bytes);
}

TEST(LoaderTest, AFileShortenedWhileItIsReadIsAReadError) {
  ScriptedScope ui;
  TempDir dir;
  const std::string bytes = LargeFile(1 << 20);
  ASSERT_TRUE(WriteWholeFile(dir / "big.x12", bytes));
  const auto buffer = ReadX12Bytes(dir / "big.x12");
  ASSERT_NE(buffer, nullptr);
  EXPECT_TRUE(ReadStayedWhole(*buffer));
  ASSERT_EQ(::truncate((dir / "big.x12").c_str(), 1000), 0);
  // The load reads on through zeros where the text was, and says so.
  LoadOptions options;
  const SegmentList list = LoadSegments(buffer, CountSegments(buffer->view(), 0, 0, '~'),
                                        X12Delimiters{'~', '*', ':', '^'}, options);
  EXPECT_GT(list.size(), 0u);
  LoadStatus status;
  EXPECT_FALSE(ReadStayedWhole(*buffer, &status, &*ui));
  EXPECT_FALSE(status.ok);
  EXPECT_EQ(status.message, "Cfile <ERROR> FC-Fread # 5");
  EXPECT_TRUE(ui->HasLine("message: Error: Cfile <ERROR> FC-Fread # 5"));
}

TEST(LoaderTest, MeterShowsWhileLoadingFromTheStart) {
  ScriptedScope ui;
  const auto file = FixturePath("271_eligibility.x12");
  const X12File f = LoadX12File(file, &*ui);
  EXPECT_TRUE(ui->HasLine("meter open: Loading File " + file.string() + " | Please Wait.."));
  EXPECT_TRUE(ui->HasLine("meter percent: 100"));
  EXPECT_TRUE(ui->HasLine("meter close"));
}

}  // namespace
}  // namespace ardentix::x12
