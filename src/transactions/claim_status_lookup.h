// The claim status (277) field lookup: the value of a named field for one
// claim unit of a part.
//
//   StatusLookup lookup(list);                 // once per part
//   lookup.ClaimCount();                       // the claim units
//   lookup.Value(c, "CLAIMSTATUS1");           // claim c (from 1)
//   lookup.Value(c, "SERVICELINECODE2");       // SVC01-2 of the claim's 2nd SVC
//
// Names are resolved once (ResolveStatusField): an equal table name, else
// the longest table name the given one begins with. The service-line names
// (SERVICELINECODE, SERVICELINEAMT, SERVICELINEPAYAMT,
// SERVICELINEREVENUECODE) carry the line number after the name.
//
// Claim c is the c-th subscriber unit of the part (subscriber_units.h; in a
// claim acknowledgment without subscriber levels, the c-th patient level);
// every value is searched among its records only, so a claim without its own DTP
// never shows a later claim's date. A value "after NM1*IL" (or NM1*QC) is
// searched in that name's loop, up to the next NM1.
//
// Forms of the values:
//  - dates (DATEOFSERVICE, CLAIMPERIODDATESTART, DATERECEIVED, CLAIMCHECKDATE)
//    as MM/DD/CCYY, a CCYYMMDD-CCYYMMDD range as two such dates joined by
//    "-"; any other form gives empty text;
//  - amounts (CLAIMTOTALAMOUNT, CLAIMPAYMENTAMOUNT, CLAIMAMT) with ".00"
//    appended when they hold no "." before their last character;
//  - CLAIMSTATUS1 and CLAIMSTATUS2 in words (status_codes.h), CLAIMSTATUS3
//    described by the dictionary's entity code list (empty when not listed);
//  - STC holds, after the amounts, a date (STC06), the payment method
//    (STC07), the check date (STC08) and the check number (STC09);
//  - PAYER is the payer named over the claim (the last NM1*PR in front of
//    its unit), else an NM1*PR inside the unit.
// The catalogue's own spellings DATERECEIVEIVED and PATNAMEUFIX name the
// received date and the patient's name suffix.
#ifndef ARDENTIX_TRANSACTIONS_CLAIM_STATUS_LOOKUP_H_
#define ARDENTIX_TRANSACTIONS_CLAIM_STATUS_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "transactions/subscriber_units.h"
#include "x12/segment_list.h"

namespace ardentix::transactions {

enum class StatusField : std::uint8_t {
  kDateOfService,
  kClaimPeriodStart,
  kDateReceived,
  kTraceId,
  kSubscriberLastName,
  kSubscriberFirstName,
  kSubscriberMiddle,
  kSubscriberIdCode,
  kSubscriberNamePrefix,
  kSubscriberNameSuffix,
  kSubscriberAddress1,
  kSubscriberAddress2,
  kSubscriberCity,
  kSubscriberState,
  kSubscriberZip,
  kSubscriberBirthDate,
  kSubscriberSex,
  kSubscriberPayerClaimId,
  kSubscriberBillType,
  kSubscriberRecordNumber,
  kPayer,
  kPatientLastName,
  kPatientFirstName,
  kPatientMiddle,
  kPatientIdCode,
  kPatientNamePrefix,
  kPatientNameSuffix,
  kPatientAddress1,
  kPatientAddress2,
  kPatientCity,
  kPatientState,
  kPatientZip,
  kPatientPayerClaimId,
  kPatientBillType,
  kPatientRecordNumber,
  kClaimTotalAmount,
  kClaimPaymentAmount,
  kPaymentMethod,
  kCheckDate,
  kCheckNumber,
  kStatusCode1,
  kStatusCode2,
  kStatusCode3,
  kStatus1,
  kStatus2,
  kStatus3,
  kClaimId,
  kClaimAmount,
  kServiceLineCode,  // with a line number
  kServiceLineAmount,
  kServiceLinePayment,
  kServiceLineRevenue,
};

struct StatusFieldRef {
  std::optional<StatusField> field;  // nullopt: a name the lookup does not know
  std::size_t line = 0;              // service-line names: the line number (from 1)
};
StatusFieldRef ResolveStatusField(std::string_view name);

class StatusLookup {
 public:
  // `list` must outlive the lookup.
  explicit StatusLookup(const x12::SegmentList& list);

  const x12::SegmentList& list() const { return list_; }
  // HL levels with HL03 "22" (or "PT", see above).
  std::size_t ClaimCount() const { return units_.size(); }
  RecordRange Unit(std::size_t c) const { return units_.Unit(c); }

  std::string Value(std::size_t c, const StatusFieldRef& field) const;
  // StatusFieldLookup by name; an unknown name gives empty text.
  std::string Value(std::size_t c, std::string_view name) const {
    return Value(c, ResolveStatusField(name));
  }
  // The SVC segments of claim c.
  std::size_t ServiceLineCount(std::size_t c) const;

 private:
  const x12::SegmentList& list_;
  SubscriberUnits units_;
  std::vector<std::string> payers_;  // per unit (index 0 unused)
};

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_CLAIM_STATUS_LOOKUP_H_
