/*
 * Exercises RemitLookup over the remittance fixture loaded by testing::LoadRemit and over one
 * small file built from text. The checks cover claim and service-line counts, values read by name
 * for each claim, names that take the patient's share from exact CAS reasons, and the money
 * format. Each table-driven case streams its name and claim or line into the failure message, so a
 * failing row can be identified.
 */
#include "remit/remit_lookup.h"

#include <gtest/gtest.h>

#include "remit/remit_test_support.h"

namespace ardentix::remit {
namespace {

class RemitLookupTest : public ::testing::Test {
 protected:
  // lookup_ is built from file_.list, so file_ must stay declared first: members are initialized
  // in declaration order.
  x12::X12File file_ = testing::LoadRemit();
  RemitLookup lookup_{file_.list};
};

TEST_F(RemitLookupTest, IndexesClaimsLinesAndTheSet) {
  // In the fixture, claim 1 has two service lines, claims 2 and 3 have none, and the PLB record is
  // counted under claim 3.
  EXPECT_EQ(lookup_.ClaimCount(), 3u);
  EXPECT_EQ(lookup_.ServiceLineCount(1), 2u);
  EXPECT_EQ(lookup_.ServiceLineCount(2), 0u);
  EXPECT_EQ(lookup_.ServiceLineCount(3), 0u);
  EXPECT_EQ(lookup_.ProviderAdjustments(3).size(), 1u);
  // The PLB after the last claim is not part of it.
  const Records last = lookup_.Claim(3);
  // Claim(3) is the half-open range [begin, end), so every record from begin up to end is checked.
  for (std::size_t i = last.begin; i < last.end; ++i) EXPECT_NE(file_.list.Id(i), "PLB");
}

TEST_F(RemitLookupTest, ClaimHeaderAndLineNames) {
  struct Case {
    std::size_t claim;
    const char* name;
    const char* value;
    std::size_t line = 0;
  };
  const Case cases[] = {
      {1, "CLAIMPATCTL", "A1"},
      {1, "CLAIMTOTALPAID", "120.50"},
      {1, "CLAIMSTATUS", "Processed as Primary, Forwarded to Additional Payer(s)"},
      {1, "PRIMARYCLAIMTOTALPAID", "120.50"},  // CLP02 "19" is primary
      {1, "SECONDARYCLAIMTOTALPAID", ""},
      {2, "SECONDARYCLAIMTOTALPAID", "-30"},  // "22" is secondary
      {2, "PRIMARYCLAIMPATCTL", ""},
      {1, "SUBLNAME", "DOE"},
      {1, "SUBFNAME", "JANE"},
      {1, "PATMI", "Q"},
      {1, "PATIDQUAL", "Member Identification Number"},
      {1, "GRPPOLNO", "GROUP77"},
      {1, "GROUPPOLICYNUMBER", "GROUP77"},
      {1, "RENPROVNPIID", "1112223330"},
      {1, "RENPROVIDCODE", "HPI"},
      {1, "CLAIMMSTATEMENTPERIODEND", "20221202"},
      {1, "CLAIMSUPPLEMENTALAMTAU", "200"},
      {1, "CLMPAYAMT", "200"},
      {1, "MOAMIATYPE", "N"},
      // No claim-level CAS: the first service-level one, but no numbered one.
      {1, "CLMADJCODE", "1"},
      {1, "CLMADJCODE1", ""},
      {2, "CLMADJCODE1", "23"},
      {2, "CLMADJCODE2", "45"},
      {2, "CLMADJGRPDESC1", "Other adjustments"},
      {2, "XCLMADJAMT1", "12.5"},
      {2, "XCLMADJQTY1", "3"},
      {2, "XCLMADJAMT2", "7.5"},
      {2, "XCLMADJAMT3", ""},
      {3, "CLAIMPATCTL", ""},
      {3, "PATLNAME", ""},
      // Header values, the same for every claim of the set.
      {3, "PAYERNAME", "ACME PAYER"},
      {1, "PAYERADDRESS2", "SUITE 2"},
      {1, "PAYEECITY", "CLINICVILLE"},
      {1, "PAYEEID", "1234567893"},
      {1, "PAYEEADID", "987654321"},
      {1, "PAYEEADIDQUAL", "Federal Taxpayer's Identification Number"},
      {1, "TRANSHANDCODE", "Remittance Information Only"},
      {1, "TRANSDC", "Credit"},
      {1, "TRANSPAYMETHOD", "Automated Clearing House"},
      {1, "TRANSDATE", "20230106"},
      {1, "TRACEREFRENCEID", "SUPP9"},
      {1, "PRODDATE", "20230104"},
      {1, "RECEIVERID", "RECEIVER01"},
      {1, "PROVADJREASONCODE1", "WO"},
      {1, "PROVADJREASONID1", "ACCT1"},
      {1, "PROVADJAMT2", "0.50"},
      {1, "PROVADJREASONCODEB1", "L6"},
      {1, "PROVADJREFID1", "1234567893"},
      {1, "PROVADJREFID2", ""},
      // Service lines: by the number in the name, or the line asked for.
      {1, "PROCEDURE01", "99213"},
      {1, "PROCEDUREMODB", "59"},
      {1, "PROCEDURE", "81002", 2},
      {1, "PROCEDURE02", "81002"},
      {1, "SERVICECODE01", "HC"},
      {1, "LINEPAYAMT01", "80.50"},
      {1, "PROCALLOWEDAMT", "95.50"},
      {1, "PROCTAXAMT", ""},  // "T" is not "T2"
      {1, "PROCTOTALBEFORETAXESAMT", "7"},
      {1, "PROCREMARKCODE", "M1"},
      {1, "PROCCOADJAMT", "24.50"},
      {1, "DATEOFSERVICE02", "20221202"},
      {1, "PROCADJCODE1.1.1", "2"},
      {1, "PROCADJAMT1.1.1", "5"},
      {1, "PROCADJGRPCODE1.2.0", "CO"},
      {1, "XPROCADJAMT1.1", "15"},
      {1, "XPROCADJAMT2.1", "40"},
      {1, "PROCADJCODE03", ""},
      {1, "NOSUCHNAME", ""},
  };
  for (const Case& c : cases) {
    // Value takes the claim number, the name and a line (0 when the name carries none or needs
    // none).
    EXPECT_EQ(lookup_.Value(c.claim, c.name, c.line), c.value) << c.name << " claim " << c.claim;
  }
}

TEST_F(RemitLookupTest, PatientShareTakesExactReasonsOverEveryTriplet) {
  struct Case {
    const char* name;
    std::size_t line;
    const char* value;
  };
  // CAS*PR*1*10**2*5 on line 1; CAS*PR*3*10*1*119*30 on line 2.
  const Case cases[] = {
      {"PROCDEDUCTAMT", 1, "10"}, {"PROCCOINSAMT", 1, "5"},  {"PROCCOPAYAMT", 1, ""},
      {"PROCDEDUCTAMT", 2, ""},   {"PROCCOPAYAMT", 2, "10"}, {"PROCPROTHERAMT", 2, "10"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup_.Value(1, c.name, c.line), c.value) << c.name << " line " << c.line;
  }
  EXPECT_EQ(lookup_.Value(1, "CLAIMCOPAYAMT"), "10");
  EXPECT_EQ(lookup_.Value(1, "CLAIMDEDUCTAMT"), "10");
}

// BPR here has only its handling code H, the amount and C, with no payment method. MOA has MOA01
// and MOA02 empty and MA01 in MOA03.
TEST(RemitLookup, BprWithoutPaymentMethodAndAnMoa) {
  const x12::X12File file =
      testing::LoadText({"GS*HP*A*B*20230101*1200*1*X*005010X221A1", "ST*835*0001", "BPR*H*0*C",
                         "CLP*X*1*1*1*0", "MOA***MA01", "SE*4*0001", "GE*1*1"});
  const RemitLookup lookup(file.list);
  EXPECT_EQ(lookup.Value(1, "TRANSPAYMETHOD"), "");
  // The code H reads as its description rather than as written.
  EXPECT_EQ(lookup.Value(1, "TRANSHANDCODE"), "Notification Only");
  EXPECT_EQ(lookup.Value(1, "MOAMIATYPE"), "O");
  EXPECT_EQ(lookup.Value(1, "MOAREMARK1"), "MA01");
}

TEST(RemitMoney, FormatsAsTheListingShowsAmounts) {
  EXPECT_EQ(MoneyFormat("12.50"), "12.50");
  EXPECT_EQ(MoneyFormat("12.5"), "12.50");
  EXPECT_EQ(MoneyFormat("12"), "12.00");
  // MoneyFormat pads to two decimals and writes the comma grouping as a blank: "1,200" becomes "1
  // 200.00".
  EXPECT_EQ(MoneyFormat("1,200"), "1 200.00");
}

}  // namespace
}  // namespace ardentix::remit
