// Inside the readable claim report: what the three view builders share
// (claim_report_data.cc, claim_report_loops.cc, claim_report_forms.cc).
// Not for use outside the report.
//
// Field names are asked as constant texts (the bound-name cache keys by
// their address), so the names of the repeated blocks (providers, places,
// parties, insurance levels, secondary identifiers) are written out in full
// in constant tables instead of being put together at run time.
#ifndef ARDENTIX_CLAIMS_CLAIM_REPORT_BUILD_H_
#define ARDENTIX_CLAIMS_CLAIM_REPORT_BUILD_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "claims/claim_report.h"
#include "claims/report_fields.h"
#include "claims/report_lines.h"

namespace ardentix::claims {

// The three names of a secondary-identifier list: slot n reads TYPE + n,
// ID + n, and is present while CODE + n (or ID + n, see SecondaryIds) is.
struct SecondaryIdNames {
  const char* type;
  const char* id;
  const char* code;
};

// A party with a name, an address, an identifier and secondary identifiers
// (billing and pay-to providers at batch or claim level).
struct PartyNames {
  const char* name;
  const char* addr1;
  const char* addr2;
  const char* city;
  const char* state;
  const char* zip;
  const char* id_type;
  const char* id_code;
  const char* id;
  SecondaryIdNames secondary;
};

// A person with a name and an address (the subscriber, the patient).
struct PersonNames {
  const char* first;
  const char* middle;
  const char* last;
  const char* addr1;
  const char* addr2;
  const char* city;
  const char* state;
  const char* zip;
};

extern const PersonNames kSubscriber;  // SUB...
extern const PersonNames kPatient;     // PAT...

extern const PartyNames kBatchBillingProvider;  // BILLINGPROVIDER...
extern const PartyNames kClaimBillingProvider;  // CLAIMBILLINGPROVIDER...
extern const PartyNames kBatchPayToProvider;    // PAYTOPROVIDER...
extern const PartyNames kClaimPayToProvider;    // CLAIMPAYTOPROVIDER...

// One claim being written: the lines, the values of the claim and what the
// builders need to know of it.
struct ReportBuild {
  ReportLines& lines;
  ClaimValues& v;
  ClaimKind kind;
  std::size_t claim;

  // First name, a blank, the middle initial and ". " when present, the
  // last name.
  std::string NameShape(const char* first, const char* middle, const char* last);
  // City + ", " + state + " " + ZIP.
  std::string CityLine(const char* city, const char* state, const char* zip);
  // Each of the three address lines on a line of its own at `indent`, each
  // only when its first field is present.
  void AddressWhenPresent(std::size_t indent, const char* addr1, const char* addr2,
                          const char* city, const char* state, const char* zip);
  // The secondary identifiers at `indent`: for n = 1 to 98 while the test
  // field (CODE + n, or ID + n when `test_id`) is present, the current line
  // receives TYPE + n + "  :  " + ID + n, then a new line follows.
  void SecondaryIds(const SecondaryIdNames& names, std::size_t indent, bool test_id = false);
  // [6] the name shape, [6] the first address line, [6] the second when
  // present, [6] the city line.
  void PersonLines(const PersonNames& person);
  // When SUBREL is present: a blank line, then "Subscriber Relation to
  // Patient : " + SUBREL.
  void SubscriberRelationLines();
  // A blank line, the heading, the patient's person lines, a blank line,
  // then "Patient Relation to Subscriber : " + the relation.
  void PatientLines(std::string_view heading, const std::string& relation);
  // The first, second and third modifier codes of service line n, each on
  // a line of its own when present.
  void ModifierLines(const char* first, const char* second, const char* third, int n);
  // [6] "Gender : Male" (sex beginning with "M"), [7] "Gender : Female"
  // ("F") or an empty line; then an empty line.
  void GenderLines(const std::string& sex);
  // A line of its own at `indent`: label + value, only when the value is
  // present.
  void LabeledWhenPresent(std::size_t indent, std::string_view label, const std::string& value);
  // The same for a numbered label: head + n + tail + value.
  void NumberedWhenPresent(std::size_t indent, std::string_view head, int n, std::string_view tail,
                           const std::string& value);
};

// The readable report's view builders. Each appends to build.lines, which
// holds the one empty starting line.
//   claim_count: the CLM blocks view 0 shows (at least one).
//   batch_blocks: the list-level blocks of view 0's closing part, in this
//     order: billing provider, pay-to provider, submitter and receiver.
void BuildDataView(ReportBuild& build, std::size_t claim_count, std::size_t billing_names,
                   const ReportLines& batch_billing, const ReportLines& batch_pay_to,
                   const ReportLines& submitter_receiver);
void BuildLoopView(ReportBuild& build);
void BuildFormView(ReportBuild& build);

// The list-level blocks of view 0 (built once per list by ClaimReport).
void BuildBillingBlock(ReportBuild& build, const PartyNames& party, const char* level_label,
                       const char* provider_label, std::size_t address_indent);
void BuildSubmitterAndReceiver(ReportBuild& build);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_REPORT_BUILD_H_
