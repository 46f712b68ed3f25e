/*
 * Checks EligibilityLookup against a fixture with three subscribers and against small inline
 * interchanges. Subscriber values must come only from the subscriber's own unit, part values from
 * the first matching segments, and benefit values from the n-th EB, described code by code. Names
 * must resolve once to a table field, with an optional EB number. The fixture class builds the
 * lookup from file_.list.
 */
#include "transactions/eligibility_lookup.h"

#include <gtest/gtest.h>

#include "transactions/status_test_support.h"

namespace ardentix::transactions {
namespace {

using testing::LoadFixture;
using testing::LoadText;

class EligibilityLookupTest : public ::testing::Test {
 protected:
  x12::X12File file_ = LoadFixture("271_three_subscribers.x12");
  // Members are constructed in declaration order, so file_ is loaded before the lookup takes its
  // reference to file_.list; swapping the two members would hand the lookup an unloaded list.
  EligibilityLookup lookup_{file_.list};
};

TEST_F(EligibilityLookupTest, SubscriberValuesStayInTheirUnit) {
  // ASSERT rather than EXPECT, because every value below is meaningless if the fixture did not
  // load.
  ASSERT_TRUE(file_.status.ok);
  // Three levels are expected, so c runs from 1 to 3; a miscount would shift every subscriber case
  // below.
  EXPECT_EQ(lookup_.SubscriberCount(), 3u);
  struct Case {
    std::size_t c;
    std::string_view name;
    std::string_view value;
  };
  // The cases cover prefix resolution (SUBIDQUAL_FOR_MAP), isolation between units
  // (ELIGIBILITYDATE of 2), a c past the last subscriber (4) and c 0, which answers only PAYER. An
  // unknown name yields empty text rather than an error.
  const Case cases[] = {
      {1, "SUBLNAME", "SMITH"},
      {1, "SUBFNAME", "JOHN"},
      {1, "SUBMI", "Q"},
      {1, "SUBID", "123456789"},
      {1, "SUBIDQUAL", "MI"},
      {1, "SUBIDQUAL_FOR_MAP", "MI"},  // any name beginning with SUBIDQUAL
      {1, "SUBADDIDCODE", "1L"},
      {1, "SUBADDID", "GRP-555"},
      {1, "SUBADDIDCODEDESC", "Group or Policy Number"},  // not the code of SUBADDIDCODE
      {1, "SUBDOB", "19630519"},
      {1, "SUBGENDER", "M"},
      {1, "ELIGIBILITYDATE", "20230101"},
      {2, "ELIGIBILITYDATE", ""},  // the first subscriber's date is not the second's
      {2, "SUBIDQUAL", "ZZ"},
      {2, "SUBGENDER", "F"},
      {3, "SUBADDIDCODE", ""},
      {3, "DEPLNAME", "ROE"},
      {3, "DEPFNAME", "BABY"},
      {3, "DEPMI", "A"},
      {3, "DEPIDQUAL", "MI"},
      {3, "DEPID", "111223333A"},
      {1, "DEPLNAME", ""},
      {1, "PAYER", "ACME HEALTH"},
      {3, "PAYER", "ACME HEALTH"},
      {4, "SUBLNAME", ""},  // beyond the subscribers
      {0, "SUBLNAME", ""},
      {1, "NOSUCHFIELD", ""},
  };
  for (const Case& c : cases) {
    // Streaming c and the name identifies which case failed.
    EXPECT_EQ(lookup_.UnitValue(c.c, c.name), c.value) << c.c << " " << c.name;
  }
}

TEST_F(EligibilityLookupTest, PartValuesAreThoseOfTheFirstSegments) {
  // Part values are filled once, when the lookup is built, so these calls only read the stored
  // texts.
  EXPECT_EQ(lookup_.HeaderValue("TRACEREFID"), "TRACE-1");
  EXPECT_EQ(lookup_.HeaderValue("TRACEORGID"), "9877281234");
  EXPECT_EQ(lookup_.HeaderValue("TRACEREFRENCEID"), "DEPT7");
  EXPECT_EQ(lookup_.HeaderValue("INFORMATIONRECEIVERNAME"), "BONE & JOINT CLINIC");
  EXPECT_EQ(lookup_.HeaderValue("INFORMATIONRECEIVERIDTYPECODE"), "XX");
  EXPECT_EQ(lookup_.HeaderValue("INFORMATIONRECEIVERIDTYPEDESC"), "National Provider ID");
  EXPECT_EQ(lookup_.HeaderValue("INFORMATIONRECEIVERIDCODE"), "1234567893");
  // LINE is a constant rule of 90 hyphens, not data from the interchange.
  EXPECT_EQ(lookup_.HeaderValue("LINE"), std::string(90, '-'));
  // An absent value yields empty text.
  EXPECT_EQ(lookup_.HeaderValue("REQVALRESPONSECODE"), "");
  // A subscriber name is not a part field, so the by-name HeaderValue does not fall back to
  // subscriber values.
  EXPECT_EQ(lookup_.HeaderValue("SUBLNAME"), "");
}

TEST_F(EligibilityLookupTest, BenefitsAreDescribedCodeByCode) {
  EXPECT_EQ(lookup_.BenefitCount(1), 3u);
  EXPECT_EQ(lookup_.BenefitCount(2), 1u);
  EXPECT_EQ(lookup_.BenefitCount(3), 1u);  // the dependent's EB belongs to the subscriber
  struct Case {
    std::size_t c, n;
    std::string_view name;
    std::string_view value;
  };
  // n counts from 1, and n 4 is past the three EBs of subscriber 1, so it gives empty text. Case
  // 1/2 shows a repeated EB03 split at the repetition separator, with its descriptions joined by
  // ", ".
  const Case cases[] = {
      {1, 1, "BENEFIT", "Active Coverage"},
      {1, 1, "COVERAGELEVEL", "Individual"},
      {1, 1, "SERVICETYPE", "Health Benefit Plan Coverage"},
      {1, 1, "INSURANCETYPE", "Health Maintenance Organization (HMO)"},
      {1, 1, "DESCRIPTION", "GOLD 123 PLAN"},
      {1, 2, "BENEFIT", "Co-Payment"},
      {1, 2, "SERVICETYPE", "Medical Care, Chiropractic"},  // EB03 1^33
      {1, 2, "TIMEPERIOD", "Visit"},
      {1, 2, "AMOUNT", "10.00"},
      {1, 3, "COVERAGELEVEL", "Family"},
      {1, 3, "TIMEPERIOD", "Calendar Year"},
      {1, 3, "AMOUNT", "0"},
      {1, 4, "BENEFIT", ""},
      {2, 1, "BENEFIT", "Inactive"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lookup_.BenefitValue(c.c, c.n, c.name), c.value) << c.c << "/" << c.n << c.name;
  }
}

TEST(EligibilityLookup, NamesResolveOnceWithTheirBenefitNumber) {
  // The trailing digits become benefit_number. No subscriber name is a prefix of SERVICETYPE3, so
  // unit stays empty.
  const EligibilityField eb3 = ResolveEligibilityField("SERVICETYPE3");
  ASSERT_TRUE(eb3.benefit);
  EXPECT_EQ(*eb3.benefit, EligibilityBenefitField::kServiceType);
  EXPECT_EQ(eb3.benefit_number, 3u);
  EXPECT_FALSE(eb3.unit);
  EXPECT_EQ(ResolveEligibilityField("AMOUNT").benefit_number, 1u);
  // An exact name wins over the earlier table name SUBADDIDCODE, which is a prefix of it.
  EXPECT_EQ(ResolveEligibilityField("SUBADDIDCODEDESC").unit,
            EligibilityUnitField::kAdditionalIdCodeDesc);
  // SERVICEPROVIDERID also begins with SERVICEPROVIDER; exact equality picks the ID field.
  EXPECT_EQ(ResolveEligibilityField("SERVICEPROVIDERID").unit,
            EligibilityUnitField::kServiceProviderId);
  const EligibilityField none = ResolveEligibilityField("CLAIMID");
  EXPECT_FALSE(none.unit || none.header || none.benefit);
}

// The information receiver is the NM1*1P, unless a receiver entity tried
// later (2B, 36, 80, FA, GP, P5) has an organisation name; the last wins.
TEST(EligibilityLookup, ReceiverNameTakesTheLastEntityWithAName) {
  // The 2B and FA entities both carry organisation names, so FA, the later of the two, supplies
  // the name. The P5 entity has IDs but no name, so it does not replace FA. NM108 and NM109 go
  // with the entity whose name was taken (SV, 77).
  const x12::X12File file =
      LoadText({"ST*271*1", "NM1*1P*1*DOE*JOHN*A***XX*1", "NM1*2B*2*AGENCY***",
                "NM1*FA*2*FACILITY*****SV*77", "NM1*P5*2******34*9", "SE*6*1"});
  const EligibilityLookup lookup(file.list);
  EXPECT_EQ(lookup.HeaderValue("INFORMATIONRECEIVERNAME"), "FACILITY");
  EXPECT_EQ(lookup.HeaderValue("INFORMATIONRECEIVERIDTYPECODE"), "SV");
  EXPECT_EQ(lookup.HeaderValue("INFORMATIONRECEIVERIDCODE"), "77");
  // With only a person 1P, the name is built from NM103, NM104 and NM105 joined by spaces, and
  // NM108 34 is described.
  const x12::X12File plain = LoadText({"ST*271*1", "NM1*1P*1*DOE*JOHN*A***34*1", "SE*3*1"});
  const EligibilityLookup person(plain.list);
  EXPECT_EQ(person.HeaderValue("INFORMATIONRECEIVERNAME"), "DOE JOHN A");
  EXPECT_EQ(person.HeaderValue("INFORMATIONRECEIVERIDTYPEDESC"), "Social Security");
}

// A 4010 interchange has no repetition separator ("U"): EB03 is one code.
TEST(EligibilityLookup, RepeatedCodesSplitOnlyAtARepetitionSeparator) {
  // Both interchanges share these segments and differ only in their envelope.
  const char* segments[] = {"ST*271*1", "HL*1**22*0", "EB*1**1^33", "SE*4*1"};
  const x12::X12File v5010 = LoadText({segments[0], segments[1], segments[2], segments[3]});
  EXPECT_EQ(EligibilityLookup(v5010.list).BenefitValue(1, 1, "SERVICETYPE"),
            "Medical Care, Chiropractic");
  // Built with 'U' and version 00401, ^ is no separator here, so "1^33" is treated as one code,
  // matches nothing in the list and is described as empty text.
  const x12::X12File v4010 =
      LoadText({segments[0], segments[1], segments[2], segments[3]}, 'U', "00401");
  EXPECT_EQ(EligibilityLookup(v4010.list).BenefitValue(1, 1, "SERVICETYPE"), "");
}

}  // namespace
}  // namespace ardentix::transactions
