#include "remit/remit_payments.h"

#include <gtest/gtest.h>

#include "remit/remit_test_support.h"

namespace ardentix::remit {
namespace {

TEST(RemitPayments, FoundByClaimIdWithAmountsAndAdjustments) {
  const x12::X12File file = testing::LoadRemit();
  const RemitLookup lookup(file.list);
  const PaymentIndex index(lookup);
  ASSERT_EQ(index.Find("A1").size(), 1u);
  EXPECT_TRUE(index.Find("NOPE").empty());
  const ClaimPayment p = PaymentOf(lookup, index.Find("A1 ")[0]);
  EXPECT_EQ(p.claim, 1u);
  EXPECT_EQ(p.paid, *Decimal::Parse("120.50"));
  EXPECT_EQ(p.charged_text, "200");
  EXPECT_EQ(p.payer, "ACME PAYER");
  EXPECT_EQ(p.trace, "TRACE123");
  ASSERT_EQ(p.lines.size(), 2u);
  EXPECT_EQ(p.lines[0].procedure, "99213");
  EXPECT_EQ(p.lines[0].modifiers, "25 59");
  EXPECT_EQ(p.lines[1].paid, *Decimal::Parse("40"));
  // PR 1 10, PR 2 5, CO 45 24.50 on line 1; PR 3 10, PR 119 30 on line 2.
  ASSERT_EQ(p.adjustments.size(), 5u);
  EXPECT_EQ(p.adjustments[1].reason, "2");
  EXPECT_EQ(p.adjustments[1].line, 1u);
  EXPECT_EQ(p.AdjustedBy("PR"), *Decimal::Parse("55"));
  EXPECT_EQ(p.AdjustedBy("CO"), *Decimal::Parse("24.50"));

  const ClaimPayment reversal = PaymentOf(lookup, index.Find("B2")[0]);
  EXPECT_TRUE(reversal.reversal());
  ASSERT_EQ(reversal.adjustments.size(), 3u);  // two groups of one CAS, one of the other
  EXPECT_EQ(reversal.adjustments[0].line, 0u);
  EXPECT_EQ(reversal.adjustments[0].quantity, "1");
  // A blank CLP01 is an identifier too.
  EXPECT_EQ(index.Find(""), std::vector<std::size_t>{3});
}

}  // namespace
}  // namespace ardentix::remit
