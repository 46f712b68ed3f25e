/*
 * Tests ScanRunOptions and CommandLineOptions. A table of option strings checks which words are
 * recognised exactly and which leftover pieces are reported as unknown. A second test checks that
 * the MAP, SELECTMAP, FILTER and DEBUG arguments keep their values and log lines. A last test
 * checks which parts of a command line are upper-cased.
 */
#include "x12/run_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ardentix {
namespace {

using W = OptionWord;

// Collects every word the options hold exactly, in enum order, so each case compares against one
// ordered vector. For example, "HO,OW" gives {kOW, kHO}, because the loop meets kOW's number
// first.
std::vector<W> Exact(const RunOptions& o) {
  std::vector<W> out;
  for (int i = 0; i < kOptionWords; ++i) {
    if (o.HasExact(static_cast<W>(i))) out.push_back(static_cast<W>(i));
  }
  return out;
}

TEST(RunOptionsTest, WordsAreReadCharacterByCharacterAfterTheArgumentsAreTakenOut) {
  struct Case {
    const char* text;
    std::vector<W> words;
    std::vector<std::string> unknown;
  };
  const Case cases[] = {
      {"HO,OW", {W::kOW, W::kHO}, {}},
      // Compact words: each counts as soon as its two letters are read.
      {"HOOW", {W::kOW, W::kHO}, {}},
      {"OWHO", {W::kOW, W::kHO}, {}},
      {"SLHO", {W::kHO, W::kSL}, {}},
      {" ho , OW ", {W::kOW}, {}},  // lower case reaches the engine only
      // "ST" takes the rest of its piece.
      {"ST1,HO", {W::kHO, W::kST}, {}},
      {"HOST", {W::kHO, W::kST}, {}},
      // Nothing is found inside an argument.
      {"MAP=OWNERS.XML", {}, {}},
      {"FILTER=PATLNAME,HOLMES,IC", {W::kIC}, {}},
      {"FILTER=CLAIMSTATUS,STOPPED", {}, {}},
      {"DEBUG=ON,MF", {W::kMF}, {}},
      // What is left of a piece is an unknown word.
      {"HOX,XHO,QQ", {W::kHO}, {"X", "XHO", "QQ"}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    // Streaming c.text names the failing case in each expectation's message.
    const RunOptions o = ScanRunOptions(c.text);
    EXPECT_EQ(Exact(o), c.words) << c.text;
    EXPECT_EQ(o.unknown, c.unknown) << c.text;
  }
}

TEST(RunOptionsTest, ArgumentsKeepTheirValues) {
  const RunOptions o =
      ScanRunOptions("HO, ow,MAP=Owners.xml,FILTER=patlname,Holmes,ST1,DEBUG=ON,SELECTMAP=*.XML");
  // Lower-case "ow" counts for Has but not for HasExact.
  EXPECT_TRUE(o.Has(W::kOW));
  EXPECT_FALSE(o.HasExact(W::kOW));
  EXPECT_EQ(o.map, "Owners.xml");
  EXPECT_TRUE(o.map_exact);
  EXPECT_EQ(o.select_map, "*.XML");
  EXPECT_TRUE(o.select_map_last);
  EXPECT_EQ(o.filter_field, "PATLNAME");
  EXPECT_EQ(o.filter_value, "HOLMES");
  EXPECT_TRUE(o.debug);
  EXPECT_EQ(o.log_lines, (std::vector<std::string>{" - Header On File Set to Yes.",
                                                   " - Map is being set using MAP=",
                                                   " - Map is being set using SELECTMAP="}));
  // Any DEBUG value other than ON tested here leaves debug false.
  EXPECT_FALSE(ScanRunOptions("DEBUG=OFF").debug);
}

TEST(RunOptionsTest, CommandLineUpperCasesAllButFileNames) {
  EXPECT_EQ(CommandLineOptions("ho,map=Owners.xml, selectmap=*.Xml,ow"),
            "HO,MAP=Owners.xml, SELECTMAP=*.Xml,OW");
}

}  // namespace
}  // namespace ardentix
