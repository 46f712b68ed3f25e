// The field names a readable claim report asks, bound once per loaded list,
// and the reader that asks them for one claim.
//
// ReportFields keys its bound names by the address of the name's text, so
// a name is parsed and bound the first time it is asked and found again
// with a pointer compare every later time, claim after claim. Names must
// therefore be texts of static storage (string literals, or entries of
// constant tables); numbered names are asked as a family text and a number
// ("PROC", 3 is PROC3; with two digits "OTHERDX", 1 is OTHERDX01).
//
// ClaimValues answers a name for one claim and one occurrence (the k-th CLM
// of the claim unit) through the claim lookup: claim-level names from the
// claim, header-level names (submitter, receiver, billing and pay-to
// provider) from the list. Absent data is empty text.
#ifndef ARDENTIX_CLAIMS_REPORT_FIELDS_H_
#define ARDENTIX_CLAIMS_REPORT_FIELDS_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "claims/claim_lookup.h"
#include "claims/field_names.h"

namespace ardentix::claims {

class ReportFields {
 public:
  explicit ReportFields(UserFieldTable user_fields);
  ReportFields(const ReportFields&) = delete;
  ReportFields& operator=(const ReportFields&) = delete;

  const BoundField& Get(const char* name) { return Find(name, 0); }
  const BoundField& Get(const char* family, int number, bool two_digits = false) {
    return Find(family, (number << 1) | (two_digits ? 1 : 0));
  }
  // Names bound so far.
  std::size_t size() const { return fields_.size(); }

 private:
  struct Slot {
    const char* key = nullptr;
    int suffix = 0;
    std::uint32_t field = 0;
  };
  const BoundField& Find(const char* key, int suffix);
  const BoundField& Bind(const char* key, int suffix, std::size_t at);
  static std::size_t Hash(const char* key, int suffix);

  UserFieldTable user_fields_;
  std::vector<Slot> slots_;
  std::deque<BoundField> fields_;
};

class ClaimValues {
 public:
  ClaimValues(const ClaimLookup& lookup, ReportFields& fields) : lookup_(lookup), fields_(fields) {}

  void Select(std::size_t claim, std::size_t occurrence) {
    claim_ = claim;
    occurrence_ = occurrence;
  }
  std::size_t claim() const { return claim_; }
  std::size_t occurrence() const { return occurrence_; }

  std::string operator()(const char* name) { return Ask(fields_.Get(name)); }
  std::string operator()(const char* family, int number) {
    return Ask(fields_.Get(family, number));
  }
  // Two-digit numbered names (HI positions 01 to 12).
  std::string Position(const char* family, int number) {
    return Ask(fields_.Get(family, number, true));
  }
  bool Has(const char* name) { return !Ask(fields_.Get(name)).empty(); }
  bool Has(const char* family, int number) { return !Ask(fields_.Get(family, number)).empty(); }

  const ClaimLookup& lookup() const { return lookup_; }

 private:
  std::string Ask(const BoundField& field) {
    std::string value;
    lookup_.LookupInto(field, claim_, occurrence_, value);
    return value;
  }

  const ClaimLookup& lookup_;
  ReportFields& fields_;
  std::size_t claim_ = 1;
  std::size_t occurrence_ = 1;
};

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_REPORT_FIELDS_H_
