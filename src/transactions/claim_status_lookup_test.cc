/*
 * Checks StatusLookup, the reader of a 277 part by field name. Each test loads a fixture file or
 * inline segment text, builds a lookup over the loaded segment list and compares Value(claim,
 * name) with expected strings. Claims are numbered from 1 across the whole part. An absent value,
 * an unknown name and a claim past ClaimCount all read as an empty string. The tests also pin
 * which loop a value is taken from, which date shapes become MM/DD/YYYY, and how claims of several
 * transaction sets in one interchange are counted.
 */
#include "transactions/claim_status_lookup.h"

#include <gtest/gtest.h>

#include "transactions/status_test_support.h"

namespace ardentix::transactions {
namespace {

using testing::LoadFixture;
using testing::LoadText;

// Claim 4 lies past the three claims and NOSUCHNAME is not a catalogue name; both rows expect an
// empty value rather than a failure.
TEST(StatusLookup, ValuesOfTheThreeClaims) {
  const x12::X12File file = LoadFixture("277_three_claims.x12");
  ASSERT_TRUE(file.status.ok);
  const StatusLookup lookup(file.list);
  // Asserted first, so that claims 1 to 3 in the table below are real claims and claim 4 is the
  // only one out of range.
  ASSERT_EQ(lookup.ClaimCount(), 3u);
  struct Case {
    std::size_t c;
    std::string_view name;
    std::string_view value;
  };
  const Case cases[] = {
      {1, "SUBLNAME", "SMITH"},
      {1, "SUBFNAME", "FRED"},
      {1, "SUBMI", "Q"},
      {1, "SUBIDCODE", "123456789A"},
      {1, "TRACEID", "CLAIM-ONE"},
      {1, "CLAIMSTATUSCODE1", "F2"},
      {1, "CLAIMSTATUSCODE2", "88"},
      {1, "CLAIMSTATUSCODE3", "QC"},
      {1, "CLAIMSTATUS1", "Finalized Denied"},
      {1, "CLAIMSTATUS2", " Entity not eligible for benefits for submitted dates of service. "},
      {1, "CLAIMSTATUS3", "Patient"},
      {1, "CLAIMTOTALAMOUNT", "150.00"},
      {1, "CLAIMAMT", "150.00"},
      {1, "CLAIMPAYMENTAMOUNT", "0.00"},
      {1, "CLAIMPAYMENTMETHODCODE", "CHK"},
      {1, "CLAIMCHECKDATE", "01/10/2023"},
      {1, "CLAIMCHECKNUMBER", "CHK12345"},
      {1, "DATEOFSERVICE", "01/01/2023"},
      {1, "SUBPAYERCLAIMID", "PAYER-1"},
      {1, "CLAIMID", "PCN-1"},
      {1, "PAYER", "ACME HEALTH"},
      {1, "PATLNAME", ""},
      {1, "SERVICELINECODE1", "99213"},
      {1, "SERVICELINEAMT1", "150.00"},
      {1, "SERVICELINEPAYAMT1", "0.00"},
      {1, "SERVICELINECODE2", ""},
      {1, "SERVICELINECODE", ""},
      {2, "CLAIMSTATUS1", "Finalized Forward"},
      {2, "CLAIMSTATUS2", "One or more originally submitted procedure codes have been combined."},
      {2, "CLAIMSTATUS3", ""},
      {2, "CLAIMTOTALAMOUNT", "75.50"},
      {2, "CLAIMPAYMENTAMOUNT", ""},
      {2, "CLAIMCHECKNUMBER", ""},
      {2, "DATEOFSERVICE", ""},  // claim 3 has one; claim 2 has none of its own
      {2, "SERVICELINECODE1", ""},
      {3, "PATLNAME", "MANN"},
      {3, "PATFNAME", "JOSEPH"},
      {3, "CLAIMSTATUS1", "Acknowledgement Receipt"},
      {3, "CLAIMSTATUS2", "20 F2 Industry Status Code Not Found"},
      {3, "CLAIMSTATUS3", "Mutually Defined"},
      {3, "DATEOFSERVICE", "01/01/2023-01/05/2023"},
      {3, "SUBPAYERCLAIMID", ""},
      {4, "SUBLNAME", ""},
      {1, "NOSUCHNAME", ""},
  };
  for (const Case& c : cases) {
    // The message names the claim and the field, so a failing row of the table can be found.
    EXPECT_EQ(lookup.Value(c.c, c.name), c.value) << c.c << " " << c.name;
  }
  // Claim 1 has one service line, since its SERVICELINECODE2 is empty, and claim 2 has none, since
  // its SERVICELINECODE1 is empty.
  EXPECT_EQ(lookup.ServiceLineCount(1), 1u);
  EXPECT_EQ(lookup.ServiceLineCount(2), 0u);
}

// Values "after NM1*IL" stay in the subscriber's loop; the catalogue's own
// spellings answer; dates of other forms give nothing.
TEST(StatusLookup, LoopsSpellingsAndDateForms) {
  // A subscriber level (HL code 22) with a child level (code 23) still makes one claim. SUB values
  // come from the NM1*IL loop and PAT values from the NM1*QC loop, so the REF*EA after NM1*QC
  // answers PATMRNO and leaves SUBMRNO empty. DTP*050 carries the seven-digit date 2023011, which
  // gives nothing, while DTP*232 with 20221231 becomes 12/31/2022.
  const x12::X12File file =
      LoadText({"ST*277*1", "HL*1**22*1", "NM1*IL*1*ROE*ANN*B*DR*JR*MI*9", "N3*1 MAIN ST*APT 2",
                "N4*TOWN*NY*10001", "DMG*D8*19800101*F", "HL*2*1*23", "NM1*QC*1*ROE*TIM****MI*9A",
                "N3*2 ELM ST", "N4*CITY*NJ*07001", "REF*EA*MRN-5", "DTP*050*D8*2023011",
                "DTP*232*D8*20221231", "SE*14*1"});
  const StatusLookup lookup(file.list);
  ASSERT_EQ(lookup.ClaimCount(), 1u);
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"SUBADDR1", "1 MAIN ST"}, {"SUBADDR2", "APT 2"},    {"SUBCITY", "TOWN"},
      {"SUBST", "NY"},           {"SUBZIP", "10001"},      {"SUBDOB", "19800101"},
      {"SUBSEX", "F"},           {"SUBNAMEPREFIX", "DR"},  {"SUBNAMESUFIX", "JR"},
      {"SUBMRNO", ""},           {"PATMRNO", "MRN-5"},     {"PATADDR1", "2 ELM ST"},
      {"PATCITY", "CITY"},       {"PATIDCODE", "9A"},      {"PATNAMEUFIX", ""},
      {"DATERECEIVED", ""},      {"DATERECEIVEIVED", ""},  {"CLAIMPERIODDATESTART", "12/31/2022"},
      {"CLAIMSTATUS1", ""},      {"CLAIMTOTALAMOUNT", ""},
  };
  for (const auto& [name, value] : cases) EXPECT_EQ(lookup.Value(1, name), value) << name;
  // The same DTP*050 with a full eight-digit date, 20230115, answers under the DATERECEIVEIVED
  // name as 01/15/2023.
  const x12::X12File received =
      LoadText({"ST*277*1", "HL*1**22*0", "DTP*050*D8*20230115", "SE*4*1"});
  EXPECT_EQ(StatusLookup(received.list).Value(1, "DATERECEIVEIVED"), "01/15/2023");
}

// The sets of one interchange merged into one part: claim 2 is the second
// set's subscriber, found although its set numbers its claims from 1 again,
// and the first set's last claim does not reach into the second set.
TEST(StatusLookup, ClaimsOfSeveralSetsInOnePart) {
  // Two ST sets inside one GS group, each with its own payer level and its own HL numbering that
  // starts at 1.
  const x12::X12File file =
      LoadText({"GS*HN*S*R*20230101*1200*1*X*005010X212", "ST*277*1", "HL*1**20*1",
                "NM1*PR*2*FIRST PAYER", "HL*2*1*22*0", "NM1*IL*1*ONE*ANN", "SE*6*1", "ST*277*2",
                "HL*1**20*1", "NM1*PR*2*SECOND PAYER", "HL*2*1*22*0", "NM1*IL*1*TWO*BEN",
                "DTP*472*D8*20230301", "SE*7*2", "GE*2*1"});
  const StatusLookup lookup(file.list);
  ASSERT_EQ(lookup.ClaimCount(), 2u);
  // The loader's per-set claim number for the second unit is 1, while the lookup numbers that unit
  // 2 across the part.
  EXPECT_EQ(file.list.SetClaimNo(lookup.Unit(2).begin), 1u);  // what the loader wrote
  EXPECT_EQ(lookup.Value(2, "SUBLNAME"), "TWO");
  EXPECT_EQ(lookup.Value(1, "PAYER"), "FIRST PAYER");
  EXPECT_EQ(lookup.Value(2, "PAYER"), "SECOND PAYER");
  // The DTP*472 follows the second set's NM1*IL, so only claim 2 gets it; claim 1, the last claim
  // of the first set, gets nothing.
  EXPECT_EQ(lookup.Value(1, "DATEOFSERVICE"), "");
  EXPECT_EQ(lookup.Value(2, "DATEOFSERVICE"), "03/01/2023");
}

}  // namespace
}  // namespace ardentix::transactions
