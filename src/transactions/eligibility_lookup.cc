/*
 * Maps catalogue field names onto the three eligibility field enums and reads their values from
 * the segments of a 270 or 271 part. Values of the part as a whole (the AAA rejection, the TRN
 * traces and the information receiver) are read once in the constructor into header_, and the
 * payer in front of each subscriber unit goes into payers_. Unit and benefit values are looked up
 * on each call by searching the record range of unit c. Coded elements are turned into words
 * through the dictionary code lists, with one description per repeated code. The overloads taking
 * a name resolve it first and answer empty when it names no field of their kind.
 */
#include "transactions/eligibility_lookup.h"

#include <cctype>
#include <utility>

#include "common/number.h"
#include "common/text.h"

namespace ardentix::transactions {

namespace {

using Unit = EligibilityUnitField;
using Header = EligibilityHeaderField;
using Benefit = EligibilityBenefitField;

// Pairs a catalogue name with the enum value it stands for; one template serves all three tables.
template <typename Field>
struct NameEntry {
  std::string_view name;
  Field field;
};

// Order matters only for ties: when two names of the same length both loosely match, Resolve keeps
// the earlier one.
constexpr NameEntry<Unit> kUnitNames[] = {
    {"XOVERCARRIER", Unit::kCrossoverCarrier},
    {"SERVICEDATE", Unit::kServiceDate},
    {"ISSUEDATE", Unit::kIssueDate},
    {"ELIGIBILITYDATE", Unit::kEligibilityDate},
    {"ADMISSIONSERVICEDATE", Unit::kAdmissionDate},
    {"SERVICEPROVIDERID", Unit::kServiceProviderId},
    {"SERVICEPROVIDER", Unit::kServiceProvider},
    {"SUBIDQUAL", Unit::kSubscriberIdQualifier},
    {"SUBID", Unit::kSubscriberId},
    {"SUBLNAME", Unit::kSubscriberLastName},
    {"SUBFNAME", Unit::kSubscriberFirstName},
    {"SUBMI", Unit::kSubscriberMiddle},
    {"SUBADDIDCODE", Unit::kAdditionalIdCode},
    {"SUBADDID", Unit::kAdditionalId},
    {"SUBADDIDCODEDESC", Unit::kAdditionalIdCodeDesc},
    {"SUBDOB", Unit::kSubscriberBirthDate},
    {"SUBGENDER", Unit::kSubscriberGender},
    {"INQUIRYCODE", Unit::kInquiryCode},
    {"INQUIRYDESC", Unit::kInquiryDesc},
    {"DEPIDQUAL", Unit::kDependentIdQualifier},
    {"DEPID", Unit::kDependentId},
    {"DEPLNAME", Unit::kDependentLastName},
    {"DEPFNAME", Unit::kDependentFirstName},
    {"DEPMI", Unit::kDependentMiddle},
    {"PAYER", Unit::kPayer},
};

// LINE is not read from a segment; the constructor fills it with a rule of 90 dashes.
constexpr NameEntry<Header> kHeaderNames[] = {
    {"LINE", Header::kLine},
    {"REQVALRESPONSECODE", Header::kResponseCode},
    {"REQVALREJECTREASONCODE", Header::kRejectReasonCode},
    {"REQVALFOLLOWUPCODE", Header::kFollowUpCode},
    {"REQVALREJECTREASONDESC", Header::kRejectReasonDesc},
    {"TRACEREFID", Header::kTraceReferenceId},
    {"TRACEORGID", Header::kTraceOriginatorId},
    {"TRACEREFRENCEID", Header::kTraceSecondReference},
    {"INFORMATIONRECEIVERNAME", Header::kReceiverName},
    {"INFORMATIONRECEIVERIDTYPECODE", Header::kReceiverIdTypeCode},
    {"INFORMATIONRECEIVERIDCODE", Header::kReceiverIdCode},
    {"INFORMATIONRECEIVERIDTYPEDESC", Header::kReceiverIdTypeDesc},
};

// A benefit name may carry a trailing number choosing which EB of the unit is meant;
// ResolveEligibilityField reads it.
constexpr NameEntry<Benefit> kBenefitNames[] = {
    {"BENEFIT", Benefit::kBenefit},         {"COVERAGELEVEL", Benefit::kCoverageLevel},
    {"SERVICETYPE", Benefit::kServiceType}, {"INSURANCETYPE", Benefit::kInsuranceType},
    {"DESCRIPTION", Benefit::kDescription}, {"TIMEPERIOD", Benefit::kTimePeriod},
    {"AMOUNT", Benefit::kAmount},
};

// The entry a name stands for: the equal name, else the longest name the
// given one begins with (which is the first in table order wherever a short
// name and a longer one share a beginning, SUBID and SUBIDQUAL).
template <typename Field, std::size_t N>
const NameEntry<Field>* Resolve(const NameEntry<Field> (&table)[N], std::string_view name) {
  // An exact name returns at once, even after a loose match. Otherwise the longest loosely
  // matching table name wins, and with equal lengths the earlier one stays. No match gives null.
  const NameEntry<Field>* best = nullptr;
  for (const NameEntry<Field>& e : table) {
    if (e.name == name) return &e;
    if (LooseEquals(name, e.name) && (!best || e.name.size() > best->name.size())) best = &e;
  }
  return best;
}

bool IsRepetitionSeparator(const x12::X12Delimiters& d) {
  // A repetition character is used for splitting only when it is set, is not a letter or digit,
  // and differs from the element separator, the segment terminator and the blank. Otherwise
  // splitting on it could cut ordinary values.
  const unsigned char r = static_cast<unsigned char>(d.repetition);
  return r != 0 && !std::isalnum(r) && d.repetition != d.element && d.repetition != d.terminator &&
         d.repetition != ' ';
}

std::string JoinNames(std::initializer_list<std::string_view> parts) {
  std::string out;
  // Empty parts are skipped, so one blank separates only present names: ("DOE", "", "JO") gives
  // "DOE JO".
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out.append(p);
  }
  return out;
}

}  // namespace

EligibilityField ResolveEligibilityField(std::string_view name) {
  // Each table is tried on its own, so one name can fill more than one of unit, header and
  // benefit, and callers pick the kind they need.
  EligibilityField f;
  if (const auto* e = Resolve(kUnitNames, name)) f.unit = e->field;
  if (const auto* e = Resolve(kHeaderNames, name)) f.header = e->field;
  if (const auto* e = Resolve(kBenefitNames, name)) {
    f.benefit = e->field;
    // Whatever follows the matched benefit name is read as the benefit number. When AMOUNT2
    // resolves to AMOUNT, the rest "2" gives number 2; zero or no number leaves benefit_number
    // untouched.
    const std::string_view rest = name.substr(e->name.size());
    const std::int64_t number = LeadingInteger(rest);
    if (number > 0) f.benefit_number = static_cast<std::size_t>(number);
  }
  return f;
}

EligibilityLookup::EligibilityLookup(const x12::SegmentList& list) : list_(list), units_(list) {
  // units_ is built from the same list, and the range Part() gives limits every header search
  // below.
  const RecordRange part = units_.Part();
  // The rule is stored like any header value, so the name LINE is answered by HeaderValue.
  header_[static_cast<std::size_t>(Header::kLine)] = std::string(90, '-');
  auto set = [&](Header h, std::string_view v) { header_[static_cast<std::size_t>(h)] = v; };

  // FindSegment answers 0 when nothing is found, which acts as false here; without an AAA, all
  // four reject values stay empty.
  if (const std::size_t aaa = FindSegment(list, part, "AAA")) {
    set(Header::kResponseCode, list.Element(aaa, 1));
    set(Header::kRejectReasonCode, list.Element(aaa, 3));
    set(Header::kFollowUpCode, list.Element(aaa, 4));
    set(Header::kRejectReasonDesc,
        dictionary::DescribeCode(dictionary::kRejectReasonCodes, list.Element(aaa, 3),
                                 dictionary::CodeMatch::kExact));
  }
  if (const std::size_t trn = FindSegment(list, part, "TRN")) {
    set(Header::kTraceReferenceId, list.Element(trn, 2));
    set(Header::kTraceOriginatorId, list.Element(trn, 3));
    set(Header::kTraceSecondReference, list.Element(trn, 4));
  }
  // The information receiver: the NM1*1P name, replaced by the organisation
  // name of a later-tried receiver entity that has one.
  std::size_t receiver = FindSegment(list, part, "NM1", "1P");
  std::string name;
  if (receiver) {
    name = JoinNames(
        {list.Element(receiver, 3), list.Element(receiver, 4), list.Element(receiver, 5)});
  }
  // Each receiver entity, in the listed order, replaces the 1P result when its NM103 is present,
  // so the last one found wins: a part with both 2B and FA names reports the FA organisation. An
  // entity found without NM103 is skipped, and the 1P name stays joined from NM103, NM104 and
  // NM105 with blanks.
  for (std::string_view entity : {"2B", "36", "80", "FA", "GP", "P5"}) {
    const std::size_t r = FindSegment(list, part, "NM1", entity);
    if (r && !list.Element(r, 3).empty()) {
      receiver = r;
      name = list.Element(r, 3);
    }
  }
  // The ID code and its type come from the same record that supplied the name.
  if (receiver) {
    set(Header::kReceiverName, name);
    set(Header::kReceiverIdTypeCode, list.Element(receiver, 8));
    set(Header::kReceiverIdCode, list.Element(receiver, 9));
    set(Header::kReceiverIdTypeDesc,
        dictionary::DescribeCode(dictionary::kProviderIdTypeCodes, list.Element(receiver, 8),
                                 dictionary::CodeMatch::kExact));
  }

  // The payer over each subscriber: the last NM1*PR in front of its unit.
  payers_ = LastInFrontOfUnits(list, units_, "NM1", "PR", 3);
}

std::string EligibilityLookup::DescribeRepeated(std::string_view element,
                                                const dictionary::CodeListAt& at) const {
  const x12::X12Delimiters& d = list_.delimiters();
  // Without a usable repetition character, or when the element holds none, the element is
  // described whole.
  if (!IsRepetitionSeparator(d) || element.find(d.repetition) == std::string_view::npos) {
    return std::string(dictionary::DescribeCode(at, element, dictionary::CodeMatch::kExact));
  }
  std::string out;
  // Each repeated code is described on its own and codes without a description are dropped. Two
  // known codes give "first, second", and unknown codes can leave the result empty.
  for (std::string_view code : SplitPieces(element, d.repetition)) {
    const std::string_view text = dictionary::DescribeCode(at, code, dictionary::CodeMatch::kExact);
    if (text.empty()) continue;
    if (!out.empty()) out += ", ";
    out.append(text);
  }
  return out;
}

std::string EligibilityLookup::UnitValue(std::size_t c, EligibilityUnitField field) const {
  // The payer is answered from the constructor's table even when unit c has no records; a c past
  // the table gives an empty string.
  if (field == Unit::kPayer) return c < payers_.size() ? payers_[c] : std::string();
  const RecordRange range = units_.Unit(c);
  // Any other field of a unit with no records, such as c past the last subscriber, is empty.
  if (range.empty()) return {};
  const x12::SegmentList& l = list_;
  // Record 0 stands for not found and reads as an empty value, so each case below yields an empty
  // string when its segment is absent.
  auto element = [&](std::size_t record, std::size_t n) {
    return record ? std::string(l.Element(record, n)) : std::string();
  };
  auto date = [&](std::string_view qualifier) {
    return element(FindSegment(l, range, "DTP", qualifier), 3);
  };
  auto subscriber = [&] { return FindSegment(l, range, "NM1", "IL"); };
  auto dependent = [&] { return FindSegment(l, range, "NM1", "03"); };
  // The REF and DMG are searched for after the subscriber's NM1*IL within the unit.
  auto additional_id = [&] { return FindAfter(l, subscriber(), range, "REF"); };
  auto demographics = [&] { return FindAfter(l, subscriber(), range, "DMG"); };
  switch (field) {
    case Unit::kCrossoverCarrier:
      return element(FindSegment(l, range, "NM1", "TT"), 3);
    case Unit::kServiceDate:
      return date("472");
    case Unit::kIssueDate:
      return date("102");
    case Unit::kEligibilityDate:
      return date("307");
    case Unit::kAdmissionDate:
      return date("435");
    case Unit::kServiceProviderId:
      return element(FindSegment(l, range, "NM1", "82"), 9);
    case Unit::kServiceProvider:
      return element(FindSegment(l, range, "NM1", "82"), 3);
    case Unit::kSubscriberIdQualifier:
      return element(subscriber(), 8);
    case Unit::kSubscriberId:
      return element(subscriber(), 9);
    case Unit::kSubscriberLastName:
      return element(subscriber(), 3);
    case Unit::kSubscriberFirstName:
      return element(subscriber(), 4);
    case Unit::kSubscriberMiddle:
      return element(subscriber(), 5);
    case Unit::kAdditionalIdCode:
      return element(additional_id(), 1);
    case Unit::kAdditionalId:
      return element(additional_id(), 2);
    case Unit::kAdditionalIdCodeDesc:
      // REF01 is turned into words here; kAdditionalIdCode returns the raw qualifier.
      return std::string(dictionary::DescribeCode(dictionary::kReferenceQualifierCodes,
                                                  element(additional_id(), 1),
                                                  dictionary::CodeMatch::kExact));
    case Unit::kSubscriberBirthDate:
      return element(demographics(), 2);
    case Unit::kSubscriberGender:
      return element(demographics(), 3);
    case Unit::kInquiryCode:
      return element(FindSegment(l, range, "EQ"), 1);
    case Unit::kInquiryDesc:
      // EQ01 can hold several service type codes, and each one is described.
      return DescribeRepeated(element(FindSegment(l, range, "EQ"), 1),
                              dictionary::kServiceTypeCodes);
    case Unit::kDependentIdQualifier:
      return element(dependent(), 8);
    case Unit::kDependentId:
      return element(dependent(), 9);
    case Unit::kDependentLastName:
      return element(dependent(), 3);
    case Unit::kDependentFirstName:
      return element(dependent(), 4);
    case Unit::kDependentMiddle:
      return element(dependent(), 5);
    case Unit::kPayer:
      break;  // answered above
  }
  return {};
}

// Returns a reference into header_ that is valid as long as the lookup; fields the constructor
// never set read as empty strings.
const std::string& EligibilityLookup::HeaderValue(EligibilityHeaderField field) const {
  return header_[static_cast<std::size_t>(field)];
}

std::size_t EligibilityLookup::BenefitCount(std::size_t c) const {
  // Counts the EB segments in unit c's records; BenefitValue numbers them from 1 up to this count.
  return CountSegments(list_, units_.Unit(c), "EB");
}

std::string EligibilityLookup::BenefitValue(std::size_t c, std::size_t n,
                                            EligibilityBenefitField field) const {
  const std::size_t eb = NthSegment(list_, units_.Unit(c), "EB", n);
  // An n past the count finds no EB and gives an empty value for every field.
  if (eb == 0) return {};
  auto described = [&](std::size_t element, const dictionary::CodeListAt& at) {
    return DescribeRepeated(list_.Element(eb, element), at);
  };
  switch (field) {
    case Benefit::kBenefit:
      return described(1, dictionary::kBenefitInformationCodes);
    case Benefit::kCoverageLevel:
      return described(2, dictionary::kCoverageLevelCodes);
    case Benefit::kServiceType:
      return described(3, dictionary::kServiceTypeCodes);
    case Benefit::kInsuranceType:
      return described(4, dictionary::kInsuranceTypeCodes);
    case Benefit::kDescription:
      // EB05 and EB07 are returned as written; only the coded elements are described.
      return std::string(list_.Element(eb, 5));
    case Benefit::kTimePeriod:
      return described(6, dictionary::kTimePeriodCodes);
    case Benefit::kAmount:
      return std::string(list_.Element(eb, 7));
  }
  return {};
}

std::string EligibilityLookup::UnitValue(std::size_t c, std::string_view name) const {
  const EligibilityField f = ResolveEligibilityField(name);
  // A name that resolves to no unit field, or to nothing at all, gives an empty string.
  return f.unit ? UnitValue(c, *f.unit) : std::string();
}

std::string EligibilityLookup::HeaderValue(std::string_view name) const {
  const EligibilityField f = ResolveEligibilityField(name);
  return f.header ? HeaderValue(*f.header) : std::string();
}

std::string EligibilityLookup::BenefitValue(std::size_t c, std::size_t n,
                                            std::string_view name) const {
  // The benefit number parsed from the name is not used here; n chooses the EB.
  const EligibilityField f = ResolveEligibilityField(name);
  return f.benefit ? BenefitValue(c, n, *f.benefit) : std::string();
}

}  // namespace ardentix::transactions
