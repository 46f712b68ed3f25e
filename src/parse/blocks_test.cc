#include "parse/blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "common/files.h"
#include "common/test_folder.h"
#include "x12/loader.h"

namespace ardentix::parse {
namespace {

namespace fs = std::filesystem;

fs::path Fixture(std::string_view name) {
  return fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/parse" / name;
}

struct Claim {
  std::string id, billing, batch;
  bool operator==(const Claim&) const = default;
};

// The claims of an X12 text with the billing provider and batch in force,
// read the way the program's scans read a list: records 1 to n - 1.
std::vector<Claim> Claims(std::string_view text) {
  const x12::X12File f = x12::LoadX12Bytes(text);
  std::vector<Claim> out;
  std::string billing, batch;
  for (std::size_t i = 1; i < f.list.size(); ++i) {
    if (f.list.Id(i) == "BHT") batch = f.list.Element(i, 3);
    if (f.list.Id(i) == "NM1" && f.list.Element(i, 1) == "85") billing = f.list.Element(i, 3);
    if (f.list.Id(i) == "CLM") out.push_back({std::string(f.list.Element(i, 1)), billing, batch});
  }
  return out;
}

// The sets a block holds, in order: each ST segment with the ISA in front of it.
std::vector<std::string> SetHeaders(const std::string& block) {
  static const std::regex kHeader("(ISA|ST)\\*[^~]*~");
  std::vector<std::string> headers;
  std::string isa;
  for (std::sregex_iterator it(block.begin(), block.end(), kHeader), end; it != end; ++it) {
    if (it->str().starts_with("ISA")) {
      isa = it->str();
    } else {
      headers.push_back(isa + it->str());
    }
  }
  return headers;
}

std::vector<std::string> Blocks(const fs::path& file, BlockSettings settings,
                                std::vector<bool>* continues = nullptr) {
  std::vector<std::string> blocks;
  EXPECT_TRUE(ForEachBlock(file, settings, [&](std::string_view text, int n, bool continues_set) {
    EXPECT_EQ(n, static_cast<int>(blocks.size()) + 1);
    blocks.emplace_back(text);
    if (continues != nullptr) continues->push_back(continues_set);
    return true;
  }));
  return blocks;
}

TEST(Blocks, EveryClaimLandsInExactlyOneBlockWithItsHeaders) {
  for (const char* name : {"sample837p.x12", "multi_set.x12", "multi_isa.x12"}) {
    const std::string whole = ReadWholeFile(Fixture(name)).value();
    for (std::uint64_t size : {1, 200, 700, 1 << 20}) {
      std::vector<bool> continues;
      const std::vector<std::string> blocks = Blocks(Fixture(name), {size, 0, 0}, &continues);
      // A block continues a set exactly when its first set header is the
      // last one of the block before it (the fixtures' control numbers differ
      // between the sets of an interchange and between interchanges).
      for (std::size_t i = 0; i < blocks.size(); ++i) {
        const bool same_set =
            i > 0 && SetHeaders(blocks[i]).front() == SetHeaders(blocks[i - 1]).back();
        EXPECT_EQ(continues[i], same_set) << name << " " << size << " block " << i + 1;
      }
      std::vector<Claim> claims;
      for (const std::string& block : blocks) {
        EXPECT_TRUE(block.starts_with("ISA*")) << name << " " << size;
        EXPECT_TRUE(std::regex_search(
            block, std::regex("~\n?GE\\*[0-9]+\\*[0-9]+~\n?IEA\\*[0-9]+\\*[0-9]{9}~\n?$")))
            << name << " " << size << ": every block is a whole interchange\n"
            << block;
        const std::vector<Claim> some = Claims(block);
        EXPECT_FALSE(some.empty()) << name << " " << size << ": a block without a claim";
        claims.insert(claims.end(), some.begin(), some.end());
      }
      EXPECT_EQ(claims, Claims(whole)) << name << " " << size;
      if (size == 1 << 20) {
        EXPECT_EQ(blocks, std::vector<std::string>{whole}) << name;
      }
    }
  }
}

// The claim units of an X12 text as the loader numbers them over the file:
// the segments of each unit, without the envelope trailers (a block closes
// its own).
std::vector<std::string> Units(std::string_view text) {
  const x12::X12File f = x12::LoadX12Bytes(text);
  std::vector<std::string> units;
  for (std::size_t c = 1; c <= f.index.size(); ++c) {
    std::string unit;
    for (std::size_t r = f.index[c]; r >= 1 && r < f.list.size() && f.list.FileClaimNo(r) == c;
         ++r) {
      const std::string_view id = f.list.Id(r);
      if (id == "SE" || id == "GE" || id == "IEA") continue;
      unit.append(f.list.Text(r)).push_back('~');
    }
    units.push_back(std::move(unit));
  }
  return units;
}

// Blocks are cut only where the whole file begins a claim unit, and each
// block numbers its units as the whole file does. A unit runs up to the
// next one: with units at the subscriber levels, the billing-provider level
// in front of a subscriber ends the unit before it; with units at the
// billing-provider levels (as many as subscribers), a unit begins there.
TEST(Blocks, BlocksHoldTheClaimUnitsOfTheWholeFile) {
  const std::string sample = ReadWholeFile(Fixture("sample837p.x12")).value();
  // The sample without its second subscriber level: one subscriber under
  // each billing provider, the two levels twice over.
  std::string single = sample;
  const std::size_t second = single.find("HL*3*1*22");
  const std::size_t next_level = single.find("HL*4**20");
  ASSERT_TRUE(second != std::string::npos && next_level != std::string::npos);
  single.erase(second, next_level - second);
  const std::size_t first_level = single.find("HL*1**20");
  const std::size_t trailer = single.find("SE*");
  single.insert(trailer, single.substr(first_level, trailer - first_level));
  TestFolder folder;
  const fs::path units_at_billing = folder.path() / "billing_units.x12";
  ASSERT_TRUE(WriteWholeFile(units_at_billing, single));
  ASSERT_EQ(Units(single).size(), 4u);
  ASSERT_NE(Units(single)[0].find("HL*1**20"), std::string::npos) << "units begin at HL 20";
  // That interchange followed by the sample: alone it would begin its units
  // at HL 20, but the counts of the whole file begin them at HL 22, which
  // the cut knows only once it has read to the end.
  const fs::path units_decided_later = folder.path() / "decided_later.x12";
  ASSERT_TRUE(WriteWholeFile(units_decided_later, single + sample));
  ASSERT_TRUE(Units(single + sample)[0].starts_with("HL*2*1*22")) << "units begin at HL 22";

  for (const fs::path& file : {Fixture("sample837p.x12"), units_at_billing, units_decided_later}) {
    const std::string whole = ReadWholeFile(file).value();
    for (std::uint64_t size : {1, 200, 700}) {
      const std::vector<std::string> blocks = Blocks(file, {size, 0, 0});
      std::vector<std::string> units;
      for (const std::string& block : blocks) {
        for (std::string& unit : Units(block)) units.push_back(std::move(unit));
      }
      EXPECT_EQ(units, Units(whole)) << file.filename() << " in blocks of " << size;
      if (size == 1) {
        EXPECT_GT(blocks.size(), 1u) << file.filename();
      }
    }
  }
}

// Only 837 sets number their units by their billing-provider and subscriber
// levels: a set of another kind with as many of each still ends a block.
TEST(Blocks, SetsOfOtherKindsEndBlocksWhateverTheirLevels) {
  const std::string isa =
      "ISA*00*          *00*          *ZZ*SENDER         *ZZ*RECEIVER       *230101*1200*^*"
      "00501*000000001*0*P*:~\n";
  std::string text = isa + "GS*HN*SENDER*RECEIVER*20230101*1200*1*X*005010X212~\n";
  for (const char* control : {"0001", "0002"}) {
    text += std::string("ST*277*") + control + "*005010X212~\nBHT*0010*08*1*20230101*1200*DG~\n";
    for (const char* source : {"1", "5"}) {
      const int n = std::atoi(source);
      text += "HL*" + std::to_string(n) + "**20*1~\nNM1*PR*2*PAYER*****PI*1~\n";
      text += "HL*" + std::to_string(n + 1) + "*" + std::to_string(n) + "*21*1~\n";
      text += "HL*" + std::to_string(n + 2) + "*" + std::to_string(n + 1) + "*19*1~\n";
      text += "HL*" + std::to_string(n + 3) + "*" + std::to_string(n + 2) + "*22*0~\n";
      text += "NM1*IL*1*DOE*JANE****MI*" + std::to_string(n) + "~\nSTC*A1:20*20230101*WQ~\n";
    }
    text += std::string("SE*14*") + control + "~\n";
  }
  text += "GE*2*1~\nIEA*1*000000001~\n";
  TestFolder folder;
  const fs::path file = folder.path() / "status.x12";
  ASSERT_TRUE(WriteWholeFile(file, text));
  const std::vector<std::string> blocks = Blocks(file, {1, 0, 0});
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(Units(blocks[0]).size() + Units(blocks[1]).size(), Units(text).size());
}

TEST(Blocks, StartOffsetAndBlockCount) {
  const fs::path file = Fixture("sample837p.x12");
  const std::string whole = ReadWholeFile(file).value();
  // From the second subscriber on, one block of each subscriber level.
  const std::uint64_t second = whole.find("HL*3*1*22");
  const std::vector<std::string> blocks = Blocks(file, {1, second, 2});
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(Claims(blocks[0]),
            (std::vector<Claim>{{"PATACCT1002", "NORTHSIDE FAMILY PRACTICE", "BATCH0001"},
                                {"PATACCT1003", "NORTHSIDE FAMILY PRACTICE", "BATCH0001"}}));
  EXPECT_EQ(Claims(blocks[1]),
            (std::vector<Claim>{{"PATACCT2001", "RIVERSIDE PEDIATRICS", "BATCH0001"}}));
}

TEST(Blocks, FileWithoutInterchangeGivesNoBlock) {
  const fs::path file = Fixture("notes.txt");
  bool called = false;
  EXPECT_FALSE(
      ForEachBlock(file, {10, 0, 0}, [&](std::string_view, int, bool) { return called = true; }));
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace ardentix::parse
