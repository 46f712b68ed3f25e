#include "remit/remit_builder.h"

#include <gtest/gtest.h>

#include <ctime>

#include "common/text.h"
#include "remit/remit_test_support.h"

namespace ardentix::remit {
namespace {

std::vector<std::string_view> Segments(std::string_view text) {
  std::vector<std::string_view> out = SplitPieces(text, '~');
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

class RemitBuilderTest : public ::testing::Test {
 protected:
  BuildResult Build(BuildRequest request) {
    request.now = 1700000000;  // 2023-11-14 22:13 UTC
    return BuildRemittanceFile(lookup_, request);
  }
  x12::X12File file_ = testing::LoadRemit();
  RemitLookup lookup_{file_.list};
};

TEST_F(RemitBuilderTest, EnvelopeFromSettingsOrTheSource) {
  BuildRequest request;
  request.settings = EnvelopeSettingsFromIni(
      "[X12837TO276]\r\nisa06=A-VERY-LONG-SENDER-NAME\r\nISA13=42\r\nISA15=TEST\r\nCOMMAND=0\r\n"
      "ISA08=IGNORED\r\n");
  const std::string text = Build(request).text;
  const std::vector<std::string_view> s = Segments(text);
  ASSERT_GE(s.size(), 4u);
  EXPECT_EQ(s[0].size(), 105u);  // 106 bytes with its terminator
  const std::vector<std::string_view> isa = SplitPieces(s[0], '*');
  EXPECT_EQ(isa[6], "A-VERY-LONG-SEN");  // cut to 15
  EXPECT_EQ(isa[8], "RECEIVER       ");  // the source's, the key stood outside the section
  EXPECT_EQ(isa[13], "000000042");
  EXPECT_EQ(isa[15], "P");  // "TEST" is not one character
  EXPECT_EQ(s[1].substr(0, 6), "GS*HP*");
  EXPECT_TRUE(s[1].ends_with("*1001*X*005010X221A1"));
  EXPECT_EQ(s[2], "ST*835*101*005010X221A1");
  EXPECT_EQ(s.back(), "IEA*1*000000042");
}

TEST_F(RemitBuilderTest, OneClaimCarriesAllItsSegmentsAndBalances) {
  BuildRequest request;
  request.claim = 1;
  const BuildResult built = Build(request);
  EXPECT_EQ(built.claims, 1u);
  const std::vector<std::string_view> s = Segments(built.text);
  // BPR01, 03, 04 stay codes; BPR02 is the claim's payment.
  EXPECT_EQ(s[3].substr(0, 24), "BPR*I*120.50*C*ACH*CCP*0");
  EXPECT_EQ(s[4], "TRN*1*TRACE123*1512345678*SUPP9");
  std::size_t clp = 0, svc = 0, cas = 0, plb = 0;
  for (std::string_view seg : s) {
    clp += seg.starts_with("CLP*");
    svc += seg.starts_with("SVC*");
    cas += seg.starts_with("CAS*");
    plb += seg.starts_with("PLB*");
  }
  EXPECT_EQ(clp, 1u);
  EXPECT_EQ(svc, 2u);
  EXPECT_EQ(cas, 3u);  // copied as they stand, none added
  EXPECT_EQ(plb, 0u);  // the set's adjustment stays with the whole payment
  // SE counts ST to SE.
  std::size_t st = 0;
  while (!s[st].starts_with("ST*")) ++st;
  EXPECT_EQ(s[s.size() - 3], "SE*" + std::to_string(s.size() - 2 - st) + "*101");
}

TEST_F(RemitBuilderTest, FilterKeepsPassingClaimsNumberedWithoutGaps) {
  BuildRequest request;
  request.filter_field = "CLAIMSTATUSCODE";
  request.filter_value = "4";
  BuildResult built = Build(request);
  EXPECT_EQ(built.claims, 1u);
  EXPECT_NE(built.text.find("~LX*1~CLP**4*60"), std::string::npos);
  EXPECT_NE(built.text.find("BPR*I*0.00*"), std::string::npos);
  // Nothing passes: the envelope, BPR and TRN and the rest of the header only.
  request.filter_value = "9";
  built = Build(request);
  EXPECT_EQ(built.claims, 0u);
  EXPECT_EQ(built.text.find("CLP*"), std::string::npos);
  EXPECT_NE(built.text.find("TRN*1*TRACE123"), std::string::npos);
}

}  // namespace
}  // namespace ardentix::remit
