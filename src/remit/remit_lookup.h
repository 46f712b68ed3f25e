// The remittance (835) field lookup: the value of a named field for one
// claim payment, for the transaction header over it, or for one service line
// of it. The export family, the 835 builder and the remittance screens ask
// for 835 values only through this lookup.
//
//   RemitLookup lookup(list);                     // indexes built once per load
//   const RemitField f = ResolveRemitField("CLMADJCODE2");   // once per export
//   lookup.ClaimValue(n, f);                      // claim payment n (from 1)
//   lookup.Value(n, f);                           // claim, else header, else line
//   lookup.ServiceValue(n, line, f);              // line of claim n (from 1)
//
// Claim n is the n-th CLP of the part with the segments after it, up to the
// next CLP, LX, PLB or the set's trailer. Its header is the set (ST to SE) it
// stands in: the segments in front of the set's first LX or CLP, and the
// set's PLB segments. The indexes (claims, their SVC segments, sets, PLBs)
// are built in one pass, so a value costs time proportional to its claim.
//
// Values are element texts as they stand; an absent segment or element gives
// empty text, and so does a name the lookup does not know. Qualifiers of
// NM1, REF, DTM, AMT and QTY are compared exactly ("T" is not "T2"); the rank
// of PRIMARY/SECONDARY/TERTIARY names is the first digit of CLP02 ("19" is
// primary, "22" secondary). Described values (CLAIMSTATUS, SUBIDQUAL, ...)
// take the first entry of the segment dictionary's 835 list whose code
// begins with the value.
//
// Names of the 835 catalogue that have no entry of their own read the
// segment the loop layout places them at: PATIDCODE, SUBIDCODE,
// SERVICEPROVIDERIDCODE NM108; PATNAMESUFIX, SUBNAMESUFIX NM107;
// XOVERCARRIERID, XOVERCARRIERIDCODE NM109, NM108 of NM1*TT; COVEREDDAYS,
// DRGAMOUNT MIA01, MIA04; PAYABLEAMOUNT, REMARKCODE1 MOA02, MOA03; the
// short REF names (GRPPOLNO 1L, MEMIDNO 1W, REPCLMREFNO 9A, ADJREPCLMNO 9C,
// EIN A6, AUTHNUM BB, COCCODE CE, MRIN EA, ORIGINALREFNO F8, PRIORAUTHNUM
// G1, BENIDNUM G3, INSPOLNUM IG); RENPROVID, RENPROVIDCODE REF02, REF01 of
// the first rendering-provider REF (1A 1B 1C 1D 1G 1H D3 G2 HPI TJ);
// EXPIRATIONDATE, RECEIVEDDATE DTM 036, 050; CLMPAYAMT, CLMPAYAMTCODE the
// claim's first AMT (AMT02, AMT01); CLMPAYQTY, CLMPAYQTYCODE its first QTY.
// Line names: SERVICECODE SVC01-1; LINECHARGEAMT SVC02; LINEPAYAMT SVC03;
// REVENUECODE SVC04; LINEQTY SVC05; PROCADJCODEA CAS02 of the line's first
// CAS; SERVICEPAYINFO, SERVICEPAYCODE the line's first AMT (AMT02, AMT01);
// SERVICERENPROVID, SERVICERENPROVIDCODE the line's rendering-provider REF;
// PROCPERDAYLIMIT, PROCNETBILLED, PROCTAX, PROCTOTBT AMT DY, NE, T, T2;
// PROCFMMPMCAMTA..E AMT ZK..ZO; PROCNONCOVERED QTY NE; PROCFMMPMCQTYA..E
// QTY ZK..ZO. A line name ending in digits names its line ("PROCEDURE01" is
// line 1); without digits the first line.
//
// Deductible, coinsurance and copay (PROCDEDUCTAMT, PROCCOINSAMT,
// PROCCOPAYAMT and the claim's CLAIMDEDUCTAMT, CLAIMCOINSAMT, CLAIMCOPAYAMT)
// are the amounts of the triplets with group PR and reason exactly 1, 2 or 3
// over the six triplets of every CAS of the line (of the claim's lines and
// claim-level CAS); several such amounts are summed exactly.
#ifndef ARDENTIX_REMIT_REMIT_LOOKUP_H_
#define ARDENTIX_REMIT_REMIT_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dictionary/segment_dictionary.h"
#include "x12/segment_list.h"

namespace ardentix::remit {

// A stretch of records [begin, end).
struct Records {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool empty() const { return begin >= end; }
};

enum class RemitScope : std::uint8_t { kNone, kClaim, kHeader, kLine };

enum class RemitKind : std::uint8_t {
  kNone,
  kElement,       // an element (or component) of the first matching segment
  kDescribed,     // its description in a dictionary list
  kCasSum,        // XCLMADJAMT/QTY n, XPROCADJAMT/QTY line.c
  kMoaMiaType,    // "O", "I" or "N"
  kPatientShare,  // PR with reason 1, 2 or 3 over every triplet
  kProviderAdj,   // a PLB element or composite component
};

// A field name bound once: where its value comes from.
struct RemitField {
  RemitScope scope = RemitScope::kNone;
  RemitKind kind = RemitKind::kNone;
  std::string_view id;          // segment id
  std::string_view qualifiers;  // element-1 values, "|"-separated; empty: any
  std::string_view then;        // the segment that follows the first one (N1 then N3)
  int element = 0;              // element number (1 = first data element)
  int component = 0;            // 0: the whole element
  int occurrence = 0;           // n-th claim-level segment (0: first anywhere in the claim)
  int rank = 0;                 // 1, 2, 3: PRIMARY, SECONDARY, TERTIARY (CLP02's first digit)
  int line = 0;                 // line names: the line (0: none given)
  int cas = 0;                  // line.c.t: the CAS of the line (0: the first)
  int triplet = 0;              // line.c.t: reason group t (from 0)
  bool quantity = false;        // sums of quantities, not amounts
  bool claim_wide = false;      // kPatientShare over the whole claim
  const dictionary::CodeListAt* codes = nullptr;  // kDescribed
  bool known() const { return kind != RemitKind::kNone; }
};

// Binds a name (upper case as in maps and catalogues; trailing blanks are
// ignored). A name no entry knows gives a field that is not known().
RemitField ResolveRemitField(std::string_view name);

class RemitLookup {
 public:
  // `list` must outlive the lookup.
  explicit RemitLookup(const x12::SegmentList& list);

  const x12::SegmentList& list() const { return list_; }
  std::size_t ClaimCount() const { return claims_.size(); }
  // Claim n (from 1); empty outside 1..ClaimCount().
  Records Claim(std::size_t n) const;
  // The record of claim n's CLP (0 outside).
  std::size_t ClaimRecord(std::size_t n) const { return Claim(n).begin; }
  // The header stretch and the PLB records of the set claim n stands in;
  // n = 0: the part's first set.
  Records Header(std::size_t n) const;
  const std::vector<std::uint32_t>& ProviderAdjustments(std::size_t n) const;
  // The set (ST to SE) of claim n; n = 0: the first set.
  Records Set(std::size_t n) const;
  std::size_t SetCount() const { return sets_.size(); }
  // Sets by position (from 0): the set, its header stretch, its claims.
  Records SetAt(std::size_t s) const;
  Records HeaderAt(std::size_t s) const;
  std::size_t ClaimsInSet(std::size_t s) const;
  // The position of claim n's set (0 outside).
  std::size_t SetOfClaim(std::size_t n) const {
    return (n >= 1 && n <= claims_.size()) ? claims_[n - 1].set : 0;
  }

  std::size_t ServiceLineCount(std::size_t n) const;
  // Service line `line` (from 1) of claim n: its SVC and the records after it.
  Records ServiceLine(std::size_t n, std::size_t line) const;

  // The scopes of Part-style lookups. A field of another scope gives empty.
  std::string ClaimValue(std::size_t n, const RemitField& field) const;
  std::string HeaderValue(std::size_t n, const RemitField& field) const;
  // `line` 0: the line the name carries (else the first).
  std::string ServiceValue(std::size_t n, std::size_t line, const RemitField& field) const;
  // Whichever scope the field has.
  std::string Value(std::size_t n, const RemitField& field, std::size_t line = 0) const;
  std::string Value(std::size_t n, std::string_view name, std::size_t line = 0) const {
    return Value(n, ResolveRemitField(name), line);
  }

  // The first record in `range` with `id` whose element 1 is one of
  // `qualifiers` ("|"-separated, exact; empty: any). 0 when none.
  std::size_t Find(Records range, std::string_view id, std::string_view qualifiers = {}) const;
  // The value an element or described field gives for `element`, the
  // field's element as read from its record (its component, or the code's
  // description), written into `out` so that its storage serves value after
  // value.
  void ReadElementInto(std::string_view element, const RemitField& field, std::string& out) const;

 private:
  struct Claim_ {
    std::uint32_t begin = 0, end = 0, first_svc = 0, svc_at = 0, svc_count = 0, set = 0;
  };
  struct Set_ {
    std::uint32_t begin = 0, end = 0, header_end = 0;
    std::vector<std::uint32_t> plbs;
    std::uint32_t claims = 0;
  };
  std::string ElementValue(Records range, const RemitField& field) const;
  std::string Read(std::size_t record, const RemitField& field) const;
  std::string CasSum(std::size_t record, bool quantity) const;
  std::string PatientShare(Records range, const RemitField& field) const;
  std::string ProviderAdjustment(std::size_t n, const RemitField& field) const;
  std::size_t NthInClaim(Records range, std::string_view id, int n) const;

  const x12::SegmentList& list_;
  std::vector<Claim_> claims_;
  std::vector<std::uint32_t> svcs_;
  std::vector<Set_> sets_;
};

// Money format of the listing: a value whose third character from the end is
// "." is kept; one whose second from the end is "." gets "0"; any other gets
// ".00". Commas become blanks first.
std::string MoneyFormat(std::string_view value);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_LOOKUP_H_
