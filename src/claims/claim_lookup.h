// The claim field lookup: the value of a named 837 field for one claim of a
// loaded list, or for the file header. It is the single source of claim
// values for the listing, the exports, the claim report and the forms.
//
// What this header offers:
//   - BoundField / BindField(): a field name resolved once (group code,
//     suffix, matching user definitions of [X12UDF]) with its rule bound, so
//     that asking it for every claim never parses the name again.
//   - ClaimLookup: built once per loaded part from its SegmentList and
//     ClaimIndex (both must outlive it).
//       Value(field, c, k)      claim-level names (codes 201-246 and 300) for
//                               occurrence k (the k-th CLM) of claim unit c;
//       HeaderValue(field, c)   header-level names (codes 0 and 101-111);
//       Lookup(field, c, k)     either, chosen by the code as exports do;
//       ValueInto, HeaderValueInto, LookupInto
//                               the same, written into a caller's text whose
//                               storage is reused from one value to the next
//                               (the form for asking many names);
//       BindColumns(fields, columns) -> BoundColumns
//                               several columns of a row bound to the lookup
//                               once (5010 forms chosen, elements and
//                               components settled, walks numbered);
//       ValuesInto(bound, c, k, values)
//                               LookupInto for each of those columns, the
//                               claim prepared once for all of them;
//       ClaimCount(c)           the CLM segments of unit c (the export's rows);
//       LineMask(c, k)          the service-line numbers 1..63 claim k of unit c
//                               has (an LX with that LX01), one bit each; with
//                               BoundField::LineNeeded() it tells the columns
//                               of lines the claim lacks, which are empty;
//       UnitCount(), SubscriberLevelCount(), Is5010().
//     Values are returned as text; anything missing gives empty text.
//
// Claims of one unit: a unit (a subscriber or billing-provider level with
// everything under it) can hold several CLM segments. With one CLM (or none)
// every value is found by the documented scans of the unit. With several,
// claim k is read from its own records only: its loop (CLM k up to the
// record before the next CLM or HL), the patient level (HL03 "23") that holds
// CLM k, or the subscriber level when CLM k stands directly under it, and
// the other levels of the unit (billing provider); other claims' loops and
// other patients never answer for claim k. The sum MULTICLAIMTOTAL and the
// billing-level names (HIERARCHIALCLAIM...) stay those of the whole unit.
// An occurrence outside 1..max(ClaimCount(c), 1) names no claim: empty text.
//
// Cost: a request costs time in proportion to its claim, not to the file
// nor to the unit. Binding a name settles once how it is answered: most
// claim-level rules become a plan over the claim's own records, with their
// segments packed. The lookup keeps the unit of the last request (its levels
// and claim loops, its records packed and split into elements in one pass,
// all once for all its claims, and its total), the view of the last claim
// (the unit's records themselves when the unit has one CLM, else copies of
// its own; its service lines by number, the first match of each anchor, the
// record each walk from an anchor reached, shared by the names that walk
// alike, a sketch of its ids and qualifiers that ends a search for a segment
// it does not have at once), the billing-provider levels of the list with
// the searches and values of the last one, the searches of the whole list,
// and the header values by name. A planned value then costs a few compares
// and one copy of its text; a bound column (BindColumns) less, its plan,
// element and walk settled when bound. Asking claim after claim, field after
// field is the cheap order; any order gives the same text. Not for use from
// several threads at once (binding names is).
#ifndef ARDENTIX_CLAIMS_CLAIM_LOOKUP_H_
#define ARDENTIX_CLAIMS_CLAIM_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "claims/field_names.h"
#include "x12/segment_list.h"

namespace ardentix::claims {

namespace rules {
struct Rule;
}
struct RulePlan;  // a claim-level rule prepared for the lookup (claim_lookup.cc)

// The numbers of a name's suffix that the lookup reads for every claim (a
// copy of the ResolvedField's, kept beside the rest of what a value reads).
struct SuffixNumbers {
  std::uint32_t line = 0;
  std::int32_t hi_segment = 1;
  std::uint32_t repeat = 0;
  std::int32_t position = 0;
};

// A field name with its rule, ready to be asked for every claim.
class BoundField {
 public:
  BoundField() = default;
  const ResolvedField& resolved() const { return resolved_ ? *resolved_ : NoName(); }
  const std::string& name() const { return resolved().name; }
  FieldGroupCode code() const { return code_; }
  // Codes above 200 are answered at claim level, all others at header level.
  bool IsClaimLevel() const { return claim_level_; }
  const rules::Rule* rule() const { return rule_; }
  // The service line n (1..63) without which the claim-level value is
  // empty: every rule of the name reads the LX whose LX01 is n, and a
  // missing LX words no text. 0 when the value does not hang on one line.
  std::uint32_t LineNeeded() const { return line_needed_; }

 private:
  friend BoundField BindField(std::string_view name, const UserFieldTable& user_fields);
  friend class ClaimLookup;
  // How the lookup answers the name at claim level, decided when it is bound.
  enum class ClaimPath : std::uint8_t {
    kEmpty,         // always empty text: not a claim-level code, no rule, or a suffix
                    // or rest the rule refuses
    kPlanned,       // plan_ over the claim's own records
    kBillingLevel,  // read in the claim's billing-provider level: the same text
                    // for every claim of the level, remembered per level
    kScanned,       // the rule run with the lookup's scanner (totals, user names)
  };
  // What every value reads comes first, in a few bytes: a row of a wide
  // map reads it for each of its names.
  ClaimPath claim_path_ = ClaimPath::kScanned;
  bool claim_level_ = false;
  // Header level: a name of code 0 without user definitions is always
  // empty.
  bool header_empty_ = true;
  FieldGroupCode code_ = kUnknownFieldCode;
  SuffixNumbers numbers_;
  const RulePlan* plan_ = nullptr;
  // The lookup remembers header values and billing-level values in the slot
  // of the name and its user definitions.
  std::uint32_t slot_ = 0;
  std::uint32_t line_needed_ = 0;
  const rules::Rule* rule_ = nullptr;
  // The parsed name, shared by the copies of the binding (so that a list of
  // bindings stays one small entry per name).
  std::shared_ptr<const ResolvedField> resolved_;
  static const ResolvedField& NoName();
};

BoundField BindField(std::string_view name, const UserFieldTable& user_fields);
std::vector<BoundField> BindFields(const std::vector<std::string>& names,
                                   const UserFieldTable& user_fields);

// Columns of a row bound to one lookup (ClaimLookup::BindColumns): for each,
// how its value is read, settled once. It refers to the fields it was bound
// from, which must outlive it, and serves only the lookup that bound it.
class BoundColumns {
 public:
  BoundColumns() = default;
  std::size_t size() const {
    return empty_.size() + header_.size() + scanned_.size() + reads_.size() + chained_.size();
  }

 private:
  friend class ClaimLookup;
  // A planned column whose value is the text its one plan reads as it is.
  struct Read {
    std::uint32_t index = 0;  // in the fields and in the values
    std::uint32_t walk = 0;   // the lookup's number of the walk to its record
    std::uint32_t field = 0;  // lookup numbering: m + 1 element m
    std::uint32_t component = 0;
  };
  // Any other planned column: its plans in `steps_`, each tried while the
  // value is still empty.
  struct Chained {
    std::uint32_t index = 0;
    std::uint32_t first_step = 0;
    std::uint32_t steps = 0;
  };
  // One plan of a chained column (its 5010 form when the list is 5010).
  struct Step {
    const RulePlan* plan = nullptr;
    std::uint32_t walk = 0;
    bool read = false;    // false: the plan reads nothing even where the walk ends
    bool worded = false;  // the rule's wording shapes the value
    std::size_t field = 0;
    std::size_t component = 0;
  };
  std::span<const BoundField> fields_;
  // The columns by how they are answered (the order of the answers does not
  // change them).
  std::vector<std::uint32_t> empty_;    // always empty text
  std::vector<std::uint32_t> header_;   // HeaderValueInto
  std::vector<std::uint32_t> scanned_;  // the rule run with the lookup's scanner
  std::vector<Read> reads_;
  std::vector<Chained> chained_;
  std::vector<Step> steps_;
  const void* state_ = nullptr;  // of the lookup that bound them
};

class ClaimLookup {
 public:
  ClaimLookup(const x12::SegmentList& list, const x12::ClaimIndex& index);
  ~ClaimLookup();
  ClaimLookup(ClaimLookup&&) noexcept;
  ClaimLookup& operator=(ClaimLookup&&) noexcept;
  ClaimLookup(const ClaimLookup&) = delete;
  ClaimLookup& operator=(const ClaimLookup&) = delete;

  // Claim level: codes 201-246 and 300; empty text for every other code, for
  // a claim number outside 1..UnitCount() and for an occurrence that names
  // no claim.
  std::string Value(const BoundField& field, std::size_t claim, std::size_t occurrence) const;
  // Header level: codes 0 and 101-111; the billing and pay-to provider names
  // (106-111) are empty when record ClaimIndex[c] does not carry claim c.
  std::string HeaderValue(const BoundField& field, std::size_t claim) const;
  // Value() for codes above 200, HeaderValue() otherwise.
  std::string Lookup(const BoundField& field, std::size_t claim, std::size_t occurrence) const;

  // The same three, written into `out` (replacing its text, keeping its
  // storage).
  void ValueInto(const BoundField& field, std::size_t claim, std::size_t occurrence,
                 std::string& out) const;
  void HeaderValueInto(const BoundField& field, std::size_t claim, std::string& out) const;
  void LookupInto(const BoundField& field, std::size_t claim, std::size_t occurrence,
                  std::string& out) const;
  // Columns `columns` of `fields` bound for ValuesInto (`fields` must
  // outlive the result).
  BoundColumns BindColumns(std::span<const BoundField> fields,
                           std::span<const std::uint32_t> columns) const;
  // A row's worth: LookupInto(fields[c], claim, occurrence, values[c]) for
  // each column c bound in `columns` (by this lookup), the claim prepared
  // once for all of them.
  void ValuesInto(const BoundColumns& columns, std::size_t claim, std::size_t occurrence,
                  std::span<std::string> values) const;

  // Number of CLM segments of claim unit c (0 outside 1..UnitCount()).
  std::size_t ClaimCount(std::size_t claim) const;
  // The LX segments of the loop of CLM k of unit c (the CLM up to the next
  // CLM or HL); 0 when there is no such CLM.
  std::size_t LoopLineCount(std::size_t claim, std::size_t occurrence) const;
  // Bit n set for each service line n in 1..63 that Value() finds for
  // occurrence k of unit c (an LX of the claim's records with LX01 n); 0
  // when the claim and occurrence name no claim.
  std::uint64_t LineMask(std::size_t claim, std::size_t occurrence) const;
  // Entries of the ClaimIndex.
  std::size_t UnitCount() const;
  // HL segments with HL03 "22" (the 837 export's units).
  std::size_t SubscriberLevelCount() const;
  // ISA12 of the list's first interchange reads "5010".
  bool Is5010() const { return is5010_; }

  const x12::SegmentList& list() const { return *list_; }
  const x12::ClaimIndex& index() const { return *index_; }

 private:
  struct State;
  class Scanner;
  void PrepareUnit(std::size_t claim) const;
  void Prepare(std::size_t claim, std::size_t occurrence) const;
  void PreparedValueInto(const BoundField& field, std::string& out) const;
  void Scanned(const BoundField& field, std::string& out) const;
  void Planned(const BoundField& field, std::string& out) const;
  void Worded(const RulePlan& plan, const ResolvedField& field, std::uint32_t at,
              std::size_t element_field, std::size_t component, bool read, std::string& out) const;

  const x12::SegmentList* list_;
  const x12::ClaimIndex* index_;
  std::size_t count_;
  bool is5010_;
  std::unique_ptr<State> state_;
};

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_LOOKUP_H_
