/*
 * Turns 277 field names into StatusField values and reads each field's text for one claim unit of
 * a segment list. ResolveStatusField matches a name against kNames and, for service-line fields,
 * takes the line number from the text after the matched name. The StatusLookup constructor builds
 * the claim units once and, for each unit, the payer name found before it. Value then searches
 * only unit c's records for the segment the field needs (DTP, TRN, NM1 and its loop, STC, REF,
 * SVC) and formats dates and amounts on the way out.
 */
#include "transactions/claim_status_lookup.h"

#include "common/number.h"
#include "common/text.h"
#include "dictionary/segment_dictionary.h"
#include "transactions/status_codes.h"
#include "x12/access.h"

namespace ardentix::transactions {

namespace {

using F = StatusField;

struct NameEntry {
  std::string_view name;
  StatusField field;
};

// Several names may map to one field. An exact name stops the search at once. Otherwise the
// longest entry accepted by LooseEquals wins, so entries may appear in any order.
constexpr NameEntry kNames[] = {
    {"DATEOFSERVICE", F::kDateOfService},
    {"CLAIMPERIODDATESTART", F::kClaimPeriodStart},
    {"DATERECEIVED", F::kDateReceived},
    {"DATERECEIVEIVED", F::kDateReceived},
    {"TRACEID", F::kTraceId},
    {"SUBLNAME", F::kSubscriberLastName},
    {"SUBFNAME", F::kSubscriberFirstName},
    {"SUBMI", F::kSubscriberMiddle},
    {"SUBIDCODE", F::kSubscriberIdCode},
    {"SUBNAMEPREFIX", F::kSubscriberNamePrefix},
    {"SUBNAMESUFIX", F::kSubscriberNameSuffix},
    {"SUBADDR1", F::kSubscriberAddress1},
    {"SUBADDR2", F::kSubscriberAddress2},
    {"SUBCITY", F::kSubscriberCity},
    {"SUBST", F::kSubscriberState},
    {"SUBZIP", F::kSubscriberZip},
    {"SUBDOB", F::kSubscriberBirthDate},
    {"SUBSEX", F::kSubscriberSex},
    {"SUBPAYERCLAIMID", F::kSubscriberPayerClaimId},
    {"SUBBILLTYPEID", F::kSubscriberBillType},
    {"SUBMRNO", F::kSubscriberRecordNumber},
    {"PAYER", F::kPayer},
    {"PATLNAME", F::kPatientLastName},
    {"PATFNAME", F::kPatientFirstName},
    {"PATMI", F::kPatientMiddle},
    {"PATIDCODE", F::kPatientIdCode},
    {"PATNAMEPREFIX", F::kPatientNamePrefix},
    {"PATNAMESUFIX", F::kPatientNameSuffix},
    {"PATNAMEUFIX", F::kPatientNameSuffix},
    {"PATADDR1", F::kPatientAddress1},
    {"PATADDR2", F::kPatientAddress2},
    {"PATCITY", F::kPatientCity},
    {"PATST", F::kPatientState},
    {"PATZIP", F::kPatientZip},
    {"PATPAYERCLAIMID", F::kPatientPayerClaimId},
    {"PATBILLTYPEID", F::kPatientBillType},
    {"PATMRNO", F::kPatientRecordNumber},
    {"CLAIMTOTALAMOUNT", F::kClaimTotalAmount},
    {"CLAIMPAYMENTAMOUNT", F::kClaimPaymentAmount},
    {"CLAIMPAYMENTMETHODCODE", F::kPaymentMethod},
    {"CLAIMCHECKDATE", F::kCheckDate},
    {"CLAIMCHECKNUMBER", F::kCheckNumber},
    {"CLAIMSTATUSCODE1", F::kStatusCode1},
    {"CLAIMSTATUSCODE2", F::kStatusCode2},
    {"CLAIMSTATUSCODE3", F::kStatusCode3},
    {"CLAIMSTATUS1", F::kStatus1},
    {"CLAIMSTATUS2", F::kStatus2},
    {"CLAIMSTATUS3", F::kStatus3},
    {"CLAIMID", F::kClaimId},
    {"CLAIMAMT", F::kClaimAmount},
    {"SERVICELINECODE", F::kServiceLineCode},
    {"SERVICELINEAMT", F::kServiceLineAmount},
    {"SERVICELINEPAYAMT", F::kServiceLinePayment},
    {"SERVICELINEREVENUECODE", F::kServiceLineRevenue},
};

// These four fields are the only ones whose resolved reference carries a line number. Value uses
// that number to pick the n-th SVC of the claim.
bool IsServiceLine(StatusField f) {
  return f == F::kServiceLineCode || f == F::kServiceLineAmount || f == F::kServiceLinePayment ||
         f == F::kServiceLineRevenue;
}

// Returns true for empty text. DisplayDate checks the size before calling it, so an empty date
// never reaches the formatter.
bool AllDigits(std::string_view s) {
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// CCYYMMDD as MM/DD/CCYY; CCYYMMDD-CCYYMMDD as two of them; else empty.
std::string DisplayDate(std::string_view value) {
  // Exactly eight digits, for example 12345678, is formatted with the "D" form. Seven or nine
  // digits fall through to empty text.
  if (value.size() == 8 && AllDigits(value)) return x12::FormatValue(value, "D");
  // Seventeen characters means eight digits, '-' and eight digits, and each half is formatted on
  // its own.
  if (value.size() == 17 && value[8] == '-' && AllDigits(value.substr(0, 8)) &&
      AllDigits(value.substr(9))) {
    return x12::FormatValue(value.substr(0, 8), "D") + "-" + x12::FormatValue(value.substr(9), "D");
  }
  return {};
}

std::string Amount(std::string_view value) {
  // An absent amount stays empty instead of being formatted with the "$" form.
  return value.empty() ? std::string() : x12::FormatValue(value, "$");
}

}  // namespace

StatusFieldRef ResolveStatusField(std::string_view name) {
  const NameEntry* best = nullptr;
  for (const NameEntry& e : kNames) {
    if (e.name == name) {
      best = &e;
      break;
    }
    // The comparison is strictly longer, so of two loose matches of equal length the earlier table
    // entry is kept.
    if (LooseEquals(name, e.name) && (!best || e.name.size() > best->name.size())) best = &e;
  }
  StatusFieldRef ref;
  // An unknown name leaves field empty, and Value returns empty text for it.
  if (!best) return ref;
  ref.field = best->field;
  if (IsServiceLine(best->field)) {
    const std::int64_t n = LeadingInteger(name.substr(best->name.size()));
    ref.line = n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  return ref;
}

// payers_ is built from units_, which works because units_ is declared, and therefore initialised,
// before payers_.
StatusLookup::StatusLookup(const x12::SegmentList& list)
    : list_(list), units_(list, true), payers_(LastInFrontOfUnits(list, units_, "NM1", "PR", 3)) {}

std::size_t StatusLookup::ServiceLineCount(std::size_t c) const {
  return CountSegments(list_, units_.Unit(c), "SVC");
}

// A service-line field whose line does not exist, or a segment that is absent from unit c, yields
// empty text instead of a value from another claim.
std::string StatusLookup::Value(std::size_t c, const StatusFieldRef& ref) const {
  const RecordRange range = units_.Unit(c);
  // Checks for an unresolved name and for a claim index with no records before any segment is
  // searched.
  if (!ref.field || range.empty()) return {};
  const x12::SegmentList& l = list_;
  const char component = l.delimiters().component;
  // Record 0 stands for "not found" in the helpers below, so every absent segment becomes empty
  // text.
  auto element = [&](std::size_t record, std::size_t n) {
    return record ? std::string(l.Element(record, n)) : std::string();
  };
  auto date = [&](std::string_view qualifier) {
    const std::size_t dtp = FindSegment(l, range, "DTP", qualifier);
    return dtp ? DisplayDate(l.Element(dtp, 3)) : std::string();
  };
  auto name = [&](std::string_view entity) { return FindSegment(l, range, "NM1", entity); };
  // Searches from the entity's NM1 onward, so addresses, demographics and REFs are read from that
  // person's own loop.
  auto after = [&](std::string_view entity, std::string_view id, std::string_view qualifier = {}) {
    return FindAfter(l, name(entity), range, id, qualifier);
  };
  auto stc = [&] { return FindSegment(l, range, "STC"); };
  // Reads component k of STC01, split on the part's component separator. For STC01 "A1:20:PR", k =
  // 2 gives "20".
  auto stc_code = [&](std::size_t k) {
    const std::size_t s = stc();
    return s ? std::string(ComponentOf(l.Element(s, 1), component, k)) : std::string();
  };
  // Uses ref.line, which is only set for service-line names, so only the SVC cases call it.
  auto svc = [&] { return NthSegment(l, range, "SVC", ref.line); };

  switch (*ref.field) {
    case F::kDateOfService:
      return date("472");
    case F::kClaimPeriodStart:
      return date("232");
    case F::kDateReceived:
      return date("050");
    case F::kTraceId:
      return element(FindSegment(l, range, "TRN"), 2);
    case F::kSubscriberLastName:
      return element(name("IL"), 3);
    case F::kSubscriberFirstName:
      return element(name("IL"), 4);
    case F::kSubscriberMiddle:
      return element(name("IL"), 5);
    case F::kSubscriberNamePrefix:
      return element(name("IL"), 6);
    case F::kSubscriberNameSuffix:
      return element(name("IL"), 7);
    case F::kSubscriberIdCode:
      return element(name("IL"), 9);
    case F::kSubscriberAddress1:
      return element(after("IL", "N3"), 1);
    case F::kSubscriberAddress2:
      return element(after("IL", "N3"), 2);
    case F::kSubscriberCity:
      return element(after("IL", "N4"), 1);
    case F::kSubscriberState:
      return element(after("IL", "N4"), 2);
    case F::kSubscriberZip:
      return element(after("IL", "N4"), 3);
    case F::kSubscriberBirthDate:
      return element(after("IL", "DMG"), 2);
    case F::kSubscriberSex:
      return element(after("IL", "DMG"), 3);
    case F::kSubscriberPayerClaimId:
      return element(after("IL", "REF", "1K"), 2);
    case F::kSubscriberBillType:
      return element(after("IL", "REF", "BLT"), 2);
    case F::kSubscriberRecordNumber:
      return element(after("IL", "REF", "EA"), 2);
    case F::kPayer: {
      // A unit index beyond payers_ or an empty entry falls back to an NM1*PR inside the unit.
      const std::string& over = c < payers_.size() ? payers_[c] : std::string();
      return over.empty() ? element(name("PR"), 3) : over;
    }
    case F::kPatientLastName:
      return element(name("QC"), 3);
    case F::kPatientFirstName:
      return element(name("QC"), 4);
    case F::kPatientMiddle:
      return element(name("QC"), 5);
    case F::kPatientNamePrefix:
      return element(name("QC"), 6);
    case F::kPatientNameSuffix:
      return element(name("QC"), 7);
    case F::kPatientIdCode:
      return element(name("QC"), 9);
    case F::kPatientAddress1:
      return element(after("QC", "N3"), 1);
    case F::kPatientAddress2:
      return element(after("QC", "N3"), 2);
    case F::kPatientCity:
      return element(after("QC", "N4"), 1);
    case F::kPatientState:
      return element(after("QC", "N4"), 2);
    case F::kPatientZip:
      return element(after("QC", "N4"), 3);
    case F::kPatientPayerClaimId:
      return element(after("QC", "REF", "1K"), 2);
    case F::kPatientBillType:
      return element(after("QC", "REF", "BLT"), 2);
    case F::kPatientRecordNumber:
      return element(after("QC", "REF", "EA"), 2);
    // Both names read STC04, so they always show the same amount.
    case F::kClaimTotalAmount:
    case F::kClaimAmount:
      return Amount(element(stc(), 4));
    case F::kClaimPaymentAmount:
      return Amount(element(stc(), 5));
    case F::kPaymentMethod:
      return element(stc(), 7);
    case F::kCheckDate:
      return DisplayDate(element(stc(), 8));
    case F::kCheckNumber:
      return element(stc(), 9);
    case F::kStatusCode1:
      return stc_code(1);
    case F::kStatusCode2:
      return stc_code(2);
    case F::kStatusCode3:
      return stc_code(3);
    case F::kStatus1:
      return ClaimStatusCategoryText(stc_code(1));
    case F::kStatus2:
      return ClaimStatusCodeText(stc_code(2));
    case F::kStatus3:
      // Looks up the code with exact matching, so a code missing from the list gives empty text.
      return std::string(dictionary::DescribeCode(dictionary::kEntityIdentifierCodes, stc_code(3),
                                                  dictionary::CodeMatch::kExact));
    case F::kClaimId:
      return element(FindSegment(l, range, "REF", "EJ"), 2);
    // SVC01 is composite, and its second component is the procedure or service code.
    case F::kServiceLineCode: {
      const std::size_t s = svc();
      return s ? std::string(ComponentOf(l.Element(s, 1), component, 2)) : std::string();
    }
    case F::kServiceLineAmount:
      return element(svc(), 2);
    case F::kServiceLinePayment:
      return element(svc(), 3);
    case F::kServiceLineRevenue:
      return element(svc(), 4);
  }
  // Reached only by an enum value that no case handles.
  return {};
}

}  // namespace ardentix::transactions
