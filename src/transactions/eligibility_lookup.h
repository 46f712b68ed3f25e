// The eligibility (270/271) field lookups: values of one subscriber, values
// of the whole part, and values of one benefit (EB) of a subscriber.
//
//   EligibilityLookup lookup(list);              // once per part
//   lookup.SubscriberCount();                    // HL levels with HL03 "22"
//   lookup.UnitValue(c, "SUBLNAME");             // subscriber c (from 1)
//   lookup.HeaderValue("REQVALREJECTREASONCODE");
//   lookup.BenefitValue(c, n, "SERVICETYPE");    // the n-th EB of subscriber c
//
// Names are resolved once (ResolveEligibilityField): a name equal to a
// table name is that field; otherwise the first table name, in table order,
// that the name begins with ("SUBIDQUAL2" is SUBIDQUAL). Benefit names may
// carry the number of their EB ("SERVICETYPE3" is EB 3; without a number EB
// 1), so an export can name the benefits of a subscriber one by one.
//
// Subscriber values are searched among the records of the subscriber's unit
// only (subscriber_units.h). Part values are read from the first matching
// segment of the part, all of them once when the lookup is built. Coded
// values are described with the segment dictionary's eligibility lists,
// codes compared exactly; an element that repeats (EB03 "1^33^35" with the
// interchange's repetition separator) is described code by code, the texts
// joined by ", ". Missing data gives empty text.
#ifndef ARDENTIX_TRANSACTIONS_ELIGIBILITY_LOOKUP_H_
#define ARDENTIX_TRANSACTIONS_ELIGIBILITY_LOOKUP_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/segment_dictionary.h"
#include "transactions/subscriber_units.h"
#include "x12/segment_list.h"

namespace ardentix::transactions {

// Subscriber values, in the order names are tried.
enum class EligibilityUnitField : std::uint8_t {
  kCrossoverCarrier,       // XOVERCARRIER: NM103 of NM1*TT
  kServiceDate,            // SERVICEDATE: DTP03 of DTP*472
  kIssueDate,              // ISSUEDATE: DTP*102
  kEligibilityDate,        // ELIGIBILITYDATE: DTP*307
  kAdmissionDate,          // ADMISSIONSERVICEDATE: DTP*435
  kServiceProviderId,      // SERVICEPROVIDERID: NM109 of NM1*82
  kServiceProvider,        // SERVICEPROVIDER: NM103 of NM1*82
  kSubscriberIdQualifier,  // SUBIDQUAL: NM108 of NM1*IL
  kSubscriberId,           // SUBID: NM109 of NM1*IL
  kSubscriberLastName,     // SUBLNAME
  kSubscriberFirstName,    // SUBFNAME
  kSubscriberMiddle,       // SUBMI
  kAdditionalIdCode,       // SUBADDIDCODE: REF01 of the first REF after NM1*IL
  kAdditionalId,           // SUBADDID: its REF02
  kAdditionalIdCodeDesc,   // SUBADDIDCODEDESC: that REF01 described
  kSubscriberBirthDate,    // SUBDOB: DMG02 after NM1*IL
  kSubscriberGender,       // SUBGENDER: DMG03 after NM1*IL
  kInquiryCode,            // INQUIRYCODE: EQ01
  kInquiryDesc,            // INQUIRYDESC: EQ01 described
  kDependentIdQualifier,   // DEPIDQUAL: NM108 of NM1*03
  kDependentId,            // DEPID: NM109 of NM1*03
  kDependentLastName,      // DEPLNAME
  kDependentFirstName,     // DEPFNAME
  kDependentMiddle,        // DEPMI
  kPayer,                  // PAYER: NM103 of the NM1*PR over the subscriber
};
inline constexpr std::size_t kEligibilityUnitFields = 25;

// Values of the whole part.
enum class EligibilityHeaderField : std::uint8_t {
  kLine,                  // LINE: 90 hyphens
  kResponseCode,          // REQVALRESPONSECODE: AAA01
  kRejectReasonCode,      // REQVALREJECTREASONCODE: AAA03
  kFollowUpCode,          // REQVALFOLLOWUPCODE: AAA04
  kRejectReasonDesc,      // REQVALREJECTREASONDESC: AAA03 described
  kTraceReferenceId,      // TRACEREFID: TRN02
  kTraceOriginatorId,     // TRACEORGID: TRN03
  kTraceSecondReference,  // TRACEREFRENCEID: TRN04
  kReceiverName,          // INFORMATIONRECEIVERNAME
  kReceiverIdTypeCode,    // INFORMATIONRECEIVERIDTYPECODE: NM108 of the receiver NM1
  kReceiverIdCode,        // INFORMATIONRECEIVERIDCODE: NM109 of the receiver NM1
  kReceiverIdTypeDesc,    // INFORMATIONRECEIVERIDTYPEDESC: that NM108 described
};
inline constexpr std::size_t kEligibilityHeaderFields = 12;

// Values of one EB segment.
enum class EligibilityBenefitField : std::uint8_t {
  kBenefit,        // BENEFIT: EB01 described
  kCoverageLevel,  // COVERAGELEVEL: EB02 described
  kServiceType,    // SERVICETYPE: EB03 described
  kInsuranceType,  // INSURANCETYPE: EB04 described
  kDescription,    // DESCRIPTION: EB05
  kTimePeriod,     // TIMEPERIOD: EB06 described
  kAmount,         // AMOUNT: EB07
};

// A field name resolved against the three tables; each may be absent.
struct EligibilityField {
  std::optional<EligibilityUnitField> unit;
  std::optional<EligibilityHeaderField> header;
  std::optional<EligibilityBenefitField> benefit;
  std::size_t benefit_number = 1;  // which EB of the subscriber
};
EligibilityField ResolveEligibilityField(std::string_view name);

class EligibilityLookup {
 public:
  // `list` must outlive the lookup.
  explicit EligibilityLookup(const x12::SegmentList& list);

  const x12::SegmentList& list() const { return list_; }
  // The subscriber levels (rows of the listing).
  std::size_t SubscriberCount() const { return units_.size(); }
  RecordRange Unit(std::size_t c) const { return units_.Unit(c); }

  // Subscriber 0 stands for the part itself: only PAYER answers (the first
  // payer of the part).
  std::string UnitValue(std::size_t c, EligibilityUnitField field) const;
  const std::string& HeaderValue(EligibilityHeaderField field) const;
  // The EB segments of subscriber c, and values of the n-th (from 1).
  std::size_t BenefitCount(std::size_t c) const;
  std::string BenefitValue(std::size_t c, std::size_t n, EligibilityBenefitField field) const;

  // By name: the first lookup of the three that knows the name, in the
  // order subscriber, part, benefit (blank values are returned as they are).
  std::string UnitValue(std::size_t c, std::string_view name) const;
  std::string HeaderValue(std::string_view name) const;
  std::string BenefitValue(std::size_t c, std::size_t n, std::string_view name) const;

  // The codes of an element that may repeat, described with a code list of
  // the dictionary (exact codes), joined by ", ".
  std::string DescribeRepeated(std::string_view element, const dictionary::CodeListAt& at) const;

 private:
  const x12::SegmentList& list_;
  SubscriberUnits units_;
  std::array<std::string, kEligibilityHeaderFields> header_;
  // NM103 of the last NM1*PR in front of each unit (index 0: the first of the part).
  std::vector<std::string> payers_;
};

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_ELIGIBILITY_LOOKUP_H_
