#include "claims/claim_lookup.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>

#include "claims/claim_rules.h"
#include "common/byte_words.h"
#include "common/decimal.h"
#include "common/number.h"
#include "common/text.h"
#include "x12/access.h"

namespace ardentix::claims {

using rules::Find;
using rules::Format;
using rules::Scope;
using rules::Seg;
using rules::Step;

namespace {

// Short texts (segment ids, qualifiers) packed into a number, so that "the
// record's id begins with the anchor's id" is a mask and a compare. Texts
// longer than eight characters are compared as texts. The first character
// is the lowest byte.
static_assert(std::endian::native == std::endian::little, "packed texts read bytes in order");

struct Packed {
  std::uint64_t bytes = 0;
  std::uint64_t mask = 0;  // the bytes a text of this size covers
  std::uint32_t size = 0;
  std::string_view text;

  Packed() = default;
  explicit Packed(std::string_view s) : Packed(s, nullptr) {}
  // With `readable_end`: eight bytes from the text's start may be read when
  // they end before it (one load in place of a copy of the text's length).
  Packed(std::string_view s, const char* readable_end)
      : size(static_cast<std::uint32_t>(s.size())), text(s) {
    const std::size_t n = std::min<std::size_t>(s.size(), 8);
    mask = n == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    if (n == 0) return;
    if (readable_end != nullptr && readable_end - s.data() >= 8) {
      std::memcpy(&bytes, s.data(), 8);
      bytes &= mask;
    } else {
      std::memcpy(&bytes, s.data(), n);
    }
  }
  // True when this text begins with `prefix`.
  bool Begins(const Packed& prefix) const {
    if (size < prefix.size) return false;
    if (prefix.size > 8) return text.starts_with(prefix.text);
    return (bytes & prefix.mask) == prefix.bytes;
  }
  bool Is(const Packed& other) const { return size == other.size && Begins(other); }
};

// A segment of a rule, packed.
struct Probe {
  Probe() = default;
  explicit Probe(const Seg& seg) : id(seg.id), q1(seg.q1), q2(seg.q2) {}
  Packed id;
  Packed q1;
  Packed q2;
};

// A search remembered in a billing-provider level: every claim of the level
// asks the same searches, and some of them (a pay-to provider the level does
// not have) walk the whole level. Only the rules' own segments are searched
// there; their ids and qualifiers are constant texts, so their address and
// length name them.
struct MemoKey {
  std::uint64_t kind = 0;
  std::uint64_t from = 0;
  std::uint64_t what = 0;
  std::uint64_t stop = 0;
  bool operator==(const MemoKey&) const = default;
};

struct MemoKeyHash {
  std::size_t operator()(const MemoKey& k) const {
    std::uint64_t h = k.kind;
    for (std::uint64_t v : {k.from, k.what, k.stop}) h = (h ^ v) * 0x9e3779b97f4a7c15ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

std::uint64_t TextKey(std::string_view s) {
  return reinterpret_cast<std::uintptr_t>(s.data()) * 131 + s.size();
}

std::uint64_t SegKey(const Seg& s) {
  return TextKey(s.id) ^ (TextKey(s.q1) << 1) ^ (TextKey(s.q2) << 2);
}

// A search of the whole list, remembered by its kind, numbers and texts
// (user definitions are searched there too: their texts are compared, not
// their addresses).
std::string ListKey(char kind, std::uint32_t m, std::uint32_t from,
                    std::initializer_list<std::string_view> texts) {
  std::string key(1, kind);
  for (std::uint32_t n : {m, from}) key.append(reinterpret_cast<const char*>(&n), sizeof n);
  for (std::string_view t : texts) {
    const auto n = static_cast<std::uint32_t>(t.size());
    key.append(reinterpret_cast<const char*>(&n), sizeof n).append(t);
  }
  return key;
}

constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);

// Piece n (from 1) of an element split at `separator`, as Piece() cuts it;
// elements are short, so a plain walk beats the library's search.
std::string_view Component(std::string_view element, char separator, std::size_t n) {
  const char* at = element.data();
  const char* const end = at + element.size();
  for (; n > 1; --n) {
    while (at < end && *at != separator) ++at;
    if (at == end) return {};
    ++at;
  }
  const char* const begin = at;
  while (at < end && *at != separator) ++at;
  return {begin, static_cast<std::size_t>(at - begin)};
}

}  // namespace

// A claim-level rule whose every search stays in the claim's records, with
// its segments packed and the ends of its walks decided once.
struct RulePlan {
  // What every value reads, in the first bytes; the segments of the walks
  // (read when a claim first asks for the walk) after them.
  const rules::Rule* rule = nullptr;
  const RulePlan* fallback = nullptr;
  const RulePlan* plan_5010 = nullptr;
  std::uint32_t first_slot = 0;  // the claim's remembered first match of (scope, anchor)
  // The claim's remembered record of the whole walk (plans that walk alike
  // share it: the names of one segment read it once per claim).
  std::uint32_t walk_slot = 0;
  Scope scope = Scope::kUnit;
  Find find = Find::kFirst;
  Step step = Step::kSelf;
  Format format = Format::kNone;
  std::uint8_t field = 0;
  std::uint8_t component = 0;
  bool has_via = false;
  bool stop_at_hl = false;
  Probe anchor;
  Probe via;
  Packed via_stop;  // the walk to `via` ends at the next record with this id
  Probe target;
  Packed step_stop;  // the walk to `target` ends at the next record with this id
};

namespace {

// The plans of the rules that names were bound to, made once for the run of
// the program. The first match of an anchor is remembered per claim in a
// slot; rules with the same scope and anchor share the slot.
class PlanBook {
 public:
  static PlanBook& Get() {
    static PlanBook book;
    return book;
  }

  // The plan of `rule`; nullptr when the rule (or its fallback or 5010 form)
  // needs more than the claim's records.
  const RulePlan* PlanFor(const rules::Rule* rule) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Make(rule);
  }

  // The slot in which lookups remember the values of `key` (a name with
  // its user definitions).
  std::uint32_t NameSlot(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_slots_.emplace(key, static_cast<std::uint32_t>(name_slots_.size())).first->second;
  }

 private:
  struct Slot {
    Scope scope;
    Seg anchor;
  };

  const RulePlan* Make(const rules::Rule* rule) {
    if (rule == nullptr) return nullptr;
    auto it = plans_.find(rule);
    if (it != plans_.end()) return it->second.get();
    std::unique_ptr<RulePlan> plan;
    const rules::Rule& r = *rule;
    const bool in_claim = r.scope == Scope::kUnit || r.scope == Scope::kUnitFromStart;
    const RulePlan* fallback = Make(r.fallback);
    const RulePlan* plan_5010 = Make(r.rule_5010);
    if (in_claim && r.special == rules::Special::kNone && (r.fallback == nullptr || fallback) &&
        (r.rule_5010 == nullptr || plan_5010)) {
      plan = std::make_unique<RulePlan>();
      RulePlan& p = *plan;
      p.rule = rule;
      p.scope = r.scope;
      p.find = r.find;
      p.step = r.step;
      p.format = r.format;
      p.anchor = Probe(r.anchor);
      p.first_slot = SlotOf(r.scope, r.anchor);
      p.has_via = !r.via.empty();
      p.via = Probe(r.via);
      if (r.anchor.HasQualifier() || r.via_in_anchor) p.via_stop = Packed(r.anchor.id);
      p.target = Probe(r.target);
      // The ends of the walks, as the rules word them.
      const Seg& start = r.via.empty() ? r.anchor : r.via;
      const bool line_anchor = r.find == Find::kLine || r.find == Find::kLineOne;
      switch (r.step) {
        case Step::kSelf:
        case Step::kNext:
          break;
        case Step::kFollow:
          if (start.HasQualifier() || line_anchor) p.step_stop = Packed(start.id);
          break;
        case Step::kRepeat:
          if (r.repeat_stop_at_anchor) p.step_stop = Packed(start.id);
          p.stop_at_hl = r.repeat_stop_at_hl;
          break;
      }
      p.field = r.field;
      p.component = r.component;
      p.fallback = fallback;
      p.plan_5010 = plan_5010;
      p.walk_slot = WalkSlotOf(p);
    }
    const RulePlan* made = plan.get();
    plans_.emplace(rule, std::move(plan));
    return made;
  }

  // Plans that find the same record for the same name suffix: the same
  // scope, anchor, walks and ends of walks.
  std::uint32_t WalkSlotOf(const RulePlan& p) {
    auto same_probe = [](const Probe& a, const Probe& b) {
      return a.id.text == b.id.text && a.q1.text == b.q1.text && a.q2.text == b.q2.text;
    };
    for (std::size_t i = 0; i < walks_.size(); ++i) {
      const RulePlan& w = *walks_[i];
      if (w.scope == p.scope && w.find == p.find && w.step == p.step && w.has_via == p.has_via &&
          w.stop_at_hl == p.stop_at_hl && same_probe(w.anchor, p.anchor) &&
          same_probe(w.via, p.via) && same_probe(w.target, p.target) &&
          w.via_stop.text == p.via_stop.text && w.step_stop.text == p.step_stop.text) {
        return static_cast<std::uint32_t>(i);
      }
    }
    walks_.push_back(&p);
    return static_cast<std::uint32_t>(walks_.size() - 1);
  }

  std::uint32_t SlotOf(Scope scope, const Seg& anchor) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Slot& s = slots_[i];
      if (s.scope == scope && s.anchor.id == anchor.id && s.anchor.q1 == anchor.q1 &&
          s.anchor.q2 == anchor.q2) {
        return static_cast<std::uint32_t>(i);
      }
    }
    slots_.push_back({scope, anchor});
    return static_cast<std::uint32_t>(slots_.size() - 1);
  }

  std::mutex mutex_;
  std::unordered_map<const rules::Rule*, std::unique_ptr<RulePlan>> plans_;
  std::vector<Slot> slots_;
  std::vector<const RulePlan*> walks_;  // the first plan of each walk slot
  std::unordered_map<std::string, std::uint32_t> name_slots_;
};

// How a plan reads a name's value where its walk ends, with the name's
// suffix numbers put in: the field (2 or more: element field - 1) and
// component it reads, whether it reads anything at all, and whether the
// rule's wording shapes the value.
struct PlanRead {
  std::size_t field = 0;
  std::size_t component = 0;
  bool reads = false;
  bool worded = false;
};

PlanRead PlanReadOf(const RulePlan& p, const SuffixNumbers& f) {
  PlanRead r;
  r.field =
      p.field == rules::kFieldFromPosition ? static_cast<std::size_t>(f.position) + 1 : p.field;
  r.component = p.component == rules::kComponentFromLine ? f.line : p.component;
  r.reads = !(p.component == rules::kComponentFromLine && r.component == 0);
  r.worded = p.format != Format::kNone || r.field < 2;
  return r;
}

// The form of a plan a list answers with: its 5010 form in a 5010 list.
const RulePlan& FormFor(const RulePlan& p, bool is5010) {
  return p.plan_5010 != nullptr && is5010 ? *p.plan_5010 : p;
}

// True when the plan (its fallbacks and 5010 form too) gives empty text for
// a claim without the LX of the name's line: each finds its anchor by the
// line number, and none words a missing record into text.
bool EmptyWithoutLine(const RulePlan* p) {
  if (p == nullptr) return true;
  if (p->find != Find::kLine || p->format == Format::kAdmissionType ||
      p->format == Format::kAdmissionSource || p->format == Format::kPatientStatus) {
    return false;
  }
  return EmptyWithoutLine(p->plan_5010) && EmptyWithoutLine(p->fallback);
}

// True when every search of the rule (its fallback and 5010 form too) stays
// in the billing-provider level.
bool InBillingLevel(const rules::Rule* rule) {
  if (rule == nullptr) return true;
  return rule->scope == Scope::kBilling && rule->special == rules::Special::kNone &&
         InBillingLevel(rule->fallback) && InBillingLevel(rule->rule_5010);
}

}  // namespace

const ResolvedField& BoundField::NoName() {
  static const ResolvedField none;
  return none;
}

BoundField BindField(std::string_view name, const UserFieldTable& user_fields) {
  BoundField f;
  f.resolved_ = std::make_shared<const ResolvedField>(Resolve(name, user_fields));
  const ResolvedField& r = *f.resolved_;
  f.code_ = r.code;
  f.claim_level_ = r.IsClaimLevel();
  f.numbers_ = {r.line, r.hi_segment, r.repeat, r.position};
  if (r.code == kUserClaimFieldCode) {
    f.rule_ = &rules::UserClaimRule();
  } else if (r.code == kUnknownFieldCode) {
    f.rule_ = &rules::UserHeaderRule();
  } else {
    f.rule_ = rules::RuleForEntry(r.entry);
  }
  // The claim-level answer: names the rule refuses are always empty, the
  // others are planned when their searches stay in the claim's records.
  const bool claim_code = (r.code >= 201 && r.code <= 246) || r.code == kUserClaimFieldCode;
  if (!claim_code) {
    f.claim_path_ = BoundField::ClaimPath::kEmpty;  // Value() answers claim-level codes only
  } else if (r.code == kUserClaimFieldCode) {
    f.claim_path_ = BoundField::ClaimPath::kScanned;
  } else if (f.rule_ == nullptr || !r.suffix_ok ||
             (!f.rule_->rest_prefix.empty() && !r.rest().starts_with(f.rule_->rest_prefix))) {
    f.claim_path_ = BoundField::ClaimPath::kEmpty;
  } else if ((f.plan_ = PlanBook::Get().PlanFor(f.rule_)) != nullptr) {
    f.claim_path_ = BoundField::ClaimPath::kPlanned;
    if (r.line >= 1 && r.line <= 63 && EmptyWithoutLine(f.plan_)) f.line_needed_ = r.line;
  } else if (InBillingLevel(f.rule_)) {
    f.claim_path_ = BoundField::ClaimPath::kBillingLevel;
  } else {
    f.claim_path_ = BoundField::ClaimPath::kScanned;
  }
  // Header values are remembered by name and, for user-defined names, by
  // their definitions. A name of code 0 is answered by its definitions
  // alone.
  f.header_empty_ = r.code == kUnknownFieldCode && r.user_fields.empty();
  std::string key = r.name;
  for (const UserFieldDef& d : r.user_fields) {
    key.append(1, '\0').append(d.segment).append(1, '\1').append(d.qualifier);
    key.append(1, '\1').append(d.returned);
  }
  f.slot_ = PlanBook::Get().NameSlot(key);
  return f;
}

std::vector<BoundField> BindFields(const std::vector<std::string>& names,
                                   const UserFieldTable& user_fields) {
  std::vector<BoundField> out;
  out.reserve(names.size());
  for (const std::string& n : names) out.push_back(BindField(n, user_fields));
  return out;
}

struct ClaimLookup::State {
  // The HLs of a unit with the end of their own records.
  struct Level {
    std::uint32_t hl = 0;
    std::uint32_t end = 0;
    int type = 0;  // 22 subscriber, 23 patient, 0 any other
  };
  // The CLMs of a unit: the loop (CLM to the record before the next CLM or
  // HL), the HL that holds it and the subscriber HL above it.
  struct Loop {
    std::uint32_t clm = 0;
    std::uint32_t end = 0;
    std::uint32_t holder = 0;
    std::uint32_t subscriber = 0;
    std::uint32_t lines = 0;  // the LX records of the loop
  };
  // A short text of a record (its id, its element 1) packed as Packed packs
  // it; the text itself is `size` bytes from `at` in the record's text.
  struct Short {
    std::uint64_t bytes = 0;
    std::uint32_t size = 0;
    std::uint32_t at = 0;
  };
  // One record of a unit: its text, its id and element 1 packed, and where
  // its separators stand.
  struct Rec {
    const char* text = nullptr;
    std::uint32_t number = 0;
    std::uint32_t length = 0;  // of its text
    Short id;
    Short qualifier;  // element 1
    // Where the record's separator count stands in the unit's `separators`,
    // followed by the offsets of its separators; kNone for a text of 64 KB
    // or more, whose elements are found by a scan when read.
    std::uint32_t seps = kNone;
  };

  // True when the record's short text `s` begins with `prefix`, as
  // Packed::Begins tells it.
  static bool Begins(const Rec& r, const Short& s, const Packed& prefix) {
    if (s.size < prefix.size) return false;
    if (prefix.size > 8) return std::string_view(r.text + s.at, s.size).starts_with(prefix.text);
    return (s.bytes & prefix.mask) == prefix.bytes;
  }
  static bool IdBegins(const Rec& r, const Packed& prefix) { return Begins(r, r.id, prefix); }
  static bool IdIs(const Rec& r, const Packed& id) {
    return r.id.size == id.size && Begins(r, r.id, id);
  }

  // The unit of the last request, read once for all its claims: its levels
  // and claim loops, its records packed and split into their elements (the
  // separators of records shorter than 64 KB, in `separators`).
  struct Unit {
    bool ready = false;
    std::size_t claim = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;       // start..end; end < start when empty
    std::uint32_t lead_end = 0;  // records in front of its first HL or CLM
    std::uint32_t subscriber = 0;
    std::vector<Level> hls;
    std::vector<std::size_t> other_levels;  // HLs neither subscriber nor patient
    std::vector<Loop> clms;
    bool total_ready = false;
    std::string total;
    bool billing_ready = false;  // the billing-provider level of its first record
    std::uint32_t billing_start = 0;
    std::uint32_t billing_end = 0;
    std::vector<Rec> recs;
    std::vector<std::uint16_t> separators;  // the first separators_used are the unit's
    std::size_t separators_used = 0;
    // The sketch of all its records (the claim's when the unit has one CLM).
    std::uint64_t id_bits = 0;
    std::uint64_t pair_bits[4] = {};

    // Empty, for unit `c`; the lists keep their storage.
    void Reset(std::size_t c) {
      ready = true;
      claim = c;
      start = end = lead_end = subscriber = 0;
      hls.clear();
      other_levels.clear();
      clms.clear();
      total_ready = false;
      total.clear();
      billing_ready = false;
      billing_start = billing_end = 0;
      recs.clear();
      separators_used = 0;
      id_bits = 0;
      std::fill(std::begin(pair_bits), std::end(pair_bits), 0);
    }
  };
  Unit unit;

  // The claim of the last request. Its searches work on positions in
  // `recs`, the claim's view of its unit: the unit's own records when the
  // unit has one CLM, else its copies in `own_recs`.
  bool prepared = false;
  std::size_t claim = 0;
  std::size_t occurrence = 0;
  bool valid = false;
  std::span<const Rec> recs;
  std::vector<Rec> own_recs;
  std::uint32_t from_subscriber = 0;  // position of the unit's first subscriber HL
  std::vector<std::pair<std::uint32_t, std::uint32_t>> chunk_scratch;

  // True when the records are those of claim `c`, occurrence `k` (a unit
  // read for another claim since then clears `prepared`).
  bool IsPrepared(std::size_t c, std::size_t k) const {
    return prepared && claim == c && occurrence == k;
  }

  // First matches of the plans' anchors: valid in this claim when their
  // stamp is the claim's.
  std::uint32_t stamp = 0;
  std::vector<std::uint32_t> first_stamp;
  // The records of whole walks (Locate), by a number of the walk and the
  // name's suffix, in a small table that stays in the cache; a walk whose
  // place another took is walked again.
  struct WalkEntry {
    std::uint32_t key = 0;
    std::uint32_t stamp = 0;
    std::uint32_t at = 0;
  };
  static constexpr unsigned kWalkBits = 9;
  std::array<WalkEntry, std::size_t{1} << kWalkBits> walks{};
  std::vector<std::uint32_t> first_at;

  // The walks of bound columns, numbered when first bound: a walk slot with
  // the numbers of the name's suffix it reads; the record each reached in
  // the claim, valid when its stamp is the claim's.
  struct BoundWalk {
    const RulePlan* plan = nullptr;
    SuffixNumbers numbers;
  };
  std::vector<BoundWalk> bound_walks;
  std::map<std::array<std::uint32_t, 4>, std::uint32_t> bound_walk_numbers;
  std::vector<std::uint32_t> bound_stamp;
  std::vector<std::uint32_t> bound_at;

  // The number of the walk of plan `p` for a name with suffix numbers `f`.
  std::uint32_t BindWalk(const RulePlan& p, const SuffixNumbers& f) {
    SuffixNumbers read;  // only the numbers the walk reads tell walks apart
    if (p.find == Find::kLine) read.line = f.line;
    if (p.find == Find::kNth) read.hi_segment = f.hi_segment;
    if (p.step == Step::kRepeat) read.repeat = f.repeat;
    const std::array<std::uint32_t, 4> key{
        p.walk_slot, read.line, static_cast<std::uint32_t>(read.hi_segment), read.repeat};
    const auto [it, added] =
        bound_walk_numbers.try_emplace(key, static_cast<std::uint32_t>(bound_walks.size()));
    if (added) {
      bound_walks.push_back({&p, read});
      bound_stamp.push_back(0);
      bound_at.push_back(kNone);
    }
    return it->second;
  }

  // The record bound walk w reaches in the claim.
  std::uint32_t WalkAt(std::uint32_t w) {
    if (bound_stamp[w] != stamp) {
      bound_stamp[w] = stamp;
      bound_at[w] = Walk(*bound_walks[w].plan, bound_walks[w].numbers);
    }
    return bound_at[w];
  }

  // Service lines: (position of an LX, LX01), and the first LX of each small
  // number.
  bool lines_ready = false;
  std::vector<std::pair<std::uint32_t, std::int64_t>> lines;
  std::vector<std::uint32_t> line_at;
  static constexpr std::int64_t kLineTable = 100;

  // Billing-provider levels: the records where the level count changes, the
  // searches made in the level of the last request and its values by the
  // slot of their name (with the first record of the level they belong to).
  bool runs_ready = false;
  std::vector<std::uint32_t> run_starts;
  std::uint32_t memo_run = 0;
  std::unordered_map<MemoKey, std::uint32_t, MemoKeyHash> billing_memo;
  std::vector<std::string> billing_values;
  std::vector<std::uint32_t> billing_value_run;

  // Searches of the whole list.
  std::unordered_map<std::string, std::uint32_t> list_memo;

  // Header values by the slot of their name.
  std::vector<std::string> header_values;
  std::vector<char> header_known;

  // --- searches in the claim's records (positions; kNone for none) -------

  static bool Matches(const Rec& r, const Probe& p) {
    if (!IdBegins(r, p.id)) return false;
    if (p.q1.size == 0) return true;
    return Begins(r, r.qualifier, p.q1) || (p.q2.size != 0 && Begins(r, r.qualifier, p.q2));
  }

  // A sketch of the claim's records: a bit for the first two characters of
  // each id, and one for those with the first character of the qualifier.
  // A probe whose bits are missing matches no record, so that a search for
  // a segment the claim does not have ends at once.
  std::uint64_t id_bits = 0;
  std::uint64_t pair_bits[4] = {};

  static unsigned IdBit(std::uint64_t id) {
    return static_cast<unsigned>(((id & 0xffff) * 0x9e3779b97f4a7c15ull) >> 58);
  }
  static unsigned PairBit(std::uint64_t id, std::uint64_t qualifier) {
    const std::uint64_t key = (id & 0xffff) | ((qualifier & 0xff) << 16);
    return static_cast<unsigned>((key * 0x9e3779b97f4a7c15ull) >> 56);
  }
  bool HasPair(const Packed& id, const Packed& qualifier) const {
    const unsigned bit = PairBit(id.bytes, qualifier.bytes);
    return (pair_bits[bit >> 6] >> (bit & 63)) & 1;
  }
  // Adds record `r` to a sketch.
  static void SketchOne(const Rec& r, std::uint64_t& ids, std::uint64_t (&pairs)[4]) {
    if (r.id.size < 2) return;  // no probe (two characters or more) begins it
    ids |= std::uint64_t{1} << IdBit(r.id.bytes);
    if (r.qualifier.size == 0) return;
    const unsigned bit = PairBit(r.id.bytes, r.qualifier.bytes);
    pairs[bit >> 6] |= std::uint64_t{1} << (bit & 63);
  }
  void Sketch() {
    id_bits = 0;
    std::fill(std::begin(pair_bits), std::end(pair_bits), 0);
    for (const Rec& r : recs) SketchOne(r, id_bits, pair_bits);
  }
  bool MayHaveId(const Packed& id) const {
    return id.size < 2 || ((id_bits >> IdBit(id.bytes)) & 1) != 0;
  }
  bool MayMatch(const Probe& p) const {
    if (p.id.size < 2) return true;
    if (!MayHaveId(p.id)) return false;
    if (p.q1.size == 0) return true;
    return HasPair(p.id, p.q1) || (p.q2.size != 0 && HasPair(p.id, p.q2));
  }

  // The m-th match of the scope: the claim unit from its first subscriber
  // HL, or from its first record.
  std::uint32_t Nth(Scope scope, const Probe& probe, std::uint32_t m) const {
    if (m == 0 || !MayMatch(probe)) return kNone;
    std::uint32_t seen = 0;
    const std::size_t start = scope == Scope::kUnitFromStart ? 0 : from_subscriber;
    for (std::size_t j = start; j < recs.size(); ++j) {
      if (Matches(recs[j], probe) && ++seen == m) return static_cast<std::uint32_t>(j);
    }
    return kNone;
  }

  std::uint32_t First(const RulePlan& p) {
    const std::uint32_t slot = p.first_slot;
    if (slot >= first_stamp.size()) {
      first_stamp.resize(slot + 1, 0);
      first_at.resize(slot + 1, kNone);
    }
    if (first_stamp[slot] != stamp) {
      first_stamp[slot] = stamp;
      first_at[slot] = Nth(p.scope, p.anchor, 1);
    }
    return first_at[slot];
  }

  // The first LX whose LX01 is the number n.
  std::uint32_t Line(std::uint32_t n) {
    if (!lines_ready) IndexLines();
    if (n < line_at.size()) return line_at[n];
    return n < kLineTable ? kNone : LineBeyondTable(n);
  }

  void IndexLines() {
    lines_ready = true;
    const Packed lx("LX");
    for (std::size_t j = from_subscriber; j < recs.size(); ++j) {
      const Rec& r = recs[j];
      if (!IdBegins(r, lx)) continue;
      const std::int64_t number =
          LeadingInteger(std::string_view(r.text + r.qualifier.at, r.qualifier.size));
      lines.emplace_back(static_cast<std::uint32_t>(j), number);
      if (number < 0 || number >= kLineTable) continue;
      const std::size_t at = static_cast<std::size_t>(number);
      if (line_at.size() <= at) line_at.resize(at + 1, kNone);
      if (line_at[at] == kNone) line_at[at] = static_cast<std::uint32_t>(j);
    }
  }

  std::uint32_t LineBeyondTable(std::uint32_t n) const {
    for (const auto& [j, number] : lines) {
      if (number == n) return j;
    }
    return kNone;
  }

  // The first match after position `from`; none when a record whose id
  // begins with `stop` comes first.
  std::uint32_t Follow(std::uint32_t from, const Probe& target, const Packed& stop) const {
    if (!MayMatch(target)) return kNone;
    for (std::size_t j = from + 1; j < recs.size(); ++j) {
      if (stop.size != 0 && IdBegins(recs[j], stop)) return kNone;
      if (Matches(recs[j], target)) return static_cast<std::uint32_t>(j);
    }
    return kNone;
  }

  // The m-th record after `from` whose id begins with `target`; none at a
  // record whose id begins with `stop`, or at an HL when `stop_at_hl`.
  std::uint32_t Repeat(std::uint32_t from, const Packed& target, std::uint32_t m,
                       const Packed& stop, bool stop_at_hl) const {
    if (m == 0 || !MayHaveId(target)) return kNone;
    static const Packed hl("HL");
    std::uint32_t seen = 0;
    for (std::size_t j = from + 1; j < recs.size(); ++j) {
      const Rec& r = recs[j];
      if (stop.size != 0 && IdBegins(r, stop)) return kNone;
      if (stop_at_hl && IdIs(r, hl)) return kNone;
      if (IdBegins(r, target) && ++seen == m) return static_cast<std::uint32_t>(j);
    }
    return kNone;
  }

  // The record a plan reads from, remembered in the claim by the plan's walk
  // and the number of the name's suffix that walk reads (its line, or which
  // HI); walks that repeat by a suffix number are not remembered.
  static constexpr std::uint32_t kWalkNumbers = 64;
  std::uint32_t Locate(const RulePlan& p, const SuffixNumbers& f) {
    std::uint32_t number = 0;
    if (p.find == Find::kLine) {
      number = f.line;
    } else if (p.find == Find::kNth) {
      number = f.hi_segment >= 0 ? static_cast<std::uint32_t>(f.hi_segment) : kWalkNumbers;
    } else if (p.step == Step::kSelf) {
      return Walk(p, f);  // the first match alone is remembered already
    }
    if (p.step == Step::kRepeat || number >= kWalkNumbers) return Walk(p, f);
    const std::uint32_t key = p.walk_slot * kWalkNumbers + number;
    WalkEntry& e = walks[(key * 0x9e3779b1u) >> (32 - kWalkBits)];
    if (e.stamp != stamp || e.key != key) {
      e.key = key;
      e.stamp = stamp;
      e.at = Walk(p, f);
    }
    return e.at;
  }

  std::uint32_t Walk(const RulePlan& p, const SuffixNumbers& f) {
    std::uint32_t at = kNone;
    switch (p.find) {
      case Find::kFirst:
      case Find::kFirstLine:
        at = First(p);
        break;
      case Find::kNth: {
        const auto m = static_cast<std::uint32_t>(f.hi_segment);
        at = m == 1 ? First(p) : Nth(p.scope, p.anchor, m);
        break;
      }
      case Find::kLine:
        at = Line(f.line);
        break;
      case Find::kLineOne:
        at = Line(1);
        break;
    }
    if (at == kNone) return kNone;
    if (p.has_via && (at = Follow(at, p.via, p.via_stop)) == kNone) return kNone;
    switch (p.step) {
      case Step::kSelf:
        return at;
      case Step::kFollow:
      case Step::kNext:
        return Follow(at, p.target, p.step_stop);
      case Step::kRepeat:
        return Repeat(at, p.target.id, f.repeat, p.step_stop, p.stop_at_hl);
    }
    return kNone;
  }

  // Element n of the record at position j (0 the id as written), whole
  // composites included; empty when absent.
  std::string_view Element(std::uint32_t j, std::size_t n, char separator) const {
    return RecElement(recs[j], n, separator);
  }
  std::string_view RecElement(const Rec& r, std::size_t n, char separator) const {
    if (r.seps == kNone) return x12::ElementAt({r.text, r.length}, n, separator);
    const std::uint16_t* at = unit.separators.data() + r.seps;
    const std::size_t count = at[0];
    if (n > count) return {};
    const std::size_t begin = n == 0 ? 0 : at[n] + 1u;
    const std::size_t end = n < count ? at[n + 1] : r.length;
    return {r.text + begin, end - begin};
  }

  // Field f (2 or more: element f - 1) of the record at position j in the
  // lookup's numbering, component n (0 the whole element).
  std::string_view Field(std::uint32_t j, std::size_t f, std::size_t n,
                         const x12::X12Delimiters& d) const {
    const std::string_view element = Element(j, f - 1, d.element);
    return n == 0 ? element : Component(element, d.component, n);
  }

  // Notes the separators of a record of the unit whose text is shorter than
  // 64 KB. Sixteen bytes are looked at in one step: the bytes equal to the
  // separator become the bits of `found`; the last bytes too when sixteen
  // bytes from them may be read (before `readable_end`), the bytes past the
  // text masked off.
  void Split(Rec& r, char separator, const char* readable_end) {
    Unit& u = unit;
    const std::size_t count_at = u.separators_used;
    r.seps = static_cast<std::uint32_t>(count_at);
    if (u.separators.size() < count_at + 1 + r.length) {  // room for every byte being one
      u.separators.resize(2 * (count_at + 1 + r.length));
    }
    std::uint16_t* const first = u.separators.data() + count_at + 1;
    std::uint16_t* next = first;
    auto note = [&](std::uint32_t k, std::uint32_t keep) {
      for (std::uint32_t found = byte_words::EqualBits16(r.text + k, separator) & keep; found != 0;
           found &= found - 1) {
        *next++ =
            static_cast<std::uint16_t>(k + static_cast<std::uint32_t>(std::countr_zero(found)));
      }
    };
    std::uint32_t k = 0;
    for (; k + 16 <= r.length; k += 16) note(k, 0xFFFF);
    if (k < r.length && readable_end != nullptr && readable_end - (r.text + k) >= 16) {
      note(k, (std::uint32_t{1} << (r.length - k)) - 1);
      k = r.length;
    }
    for (; k < r.length; ++k) {
      if (r.text[k] == separator) *next++ = static_cast<std::uint16_t>(k);
    }
    const auto count = static_cast<std::uint16_t>(next - first);
    u.separators[count_at] = count;
    u.separators_used = count_at + 1 + count;
  }

  // Position in the claim's records of record `rec` (a record the searches
  // returned, so it is there).
  std::uint32_t PositionOf(std::uint32_t rec) const {
    return static_cast<std::uint32_t>(
        std::lower_bound(recs.begin(), recs.end(), rec,
                         [](const Rec& r, std::uint32_t n) { return r.number < n; }) -
        recs.begin());
  }
  std::uint32_t Number(std::uint32_t at) const { return at == kNone ? 0 : recs[at].number; }
};

class ClaimLookup::Scanner {
 public:
  Scanner(const ClaimLookup& lookup, State& state) : l_(lookup), st_(state) {}

  const x12::SegmentList& list() const { return *l_.list_; }
  std::size_t count() const { return l_.count_; }
  bool ClaimValid() const { return st_.valid; }
  bool Is5010() const { return l_.is5010_; }

  std::uint32_t First(Scope scope, const Seg& seg) { return Nth(scope, seg, 1); }

  std::uint32_t Nth(Scope scope, const Seg& seg, std::uint32_t m) {
    if (m == 0) return 0;
    switch (scope) {
      case Scope::kUnit:
      case Scope::kUnitFromStart:
        return st_.Number(st_.Nth(scope, Probe(seg), m));
      case Scope::kBilling: {
        const auto [start, end] = BillingRun();
        const MemoKey key{1 | (std::uint64_t{m} << 8), start, SegKey(seg), 0};
        return Remember(st_.billing_memo, key, [&] { return NthIn(start, end, seg, m); });
      }
      default: {
        const std::string key = ListKey(1, m, 0, {seg.id, seg.q1, seg.q2});
        return Remember(st_.list_memo, key, [&] { return NthIn(1, Last(), seg, m); });
      }
    }
  }

  std::uint32_t Line(std::uint32_t n) { return st_.Number(st_.Line(n)); }

  std::uint32_t Follow(Scope scope, std::uint32_t from, const Seg& target,
                       std::string_view stop_id) {
    switch (scope) {
      case Scope::kUnit:
      case Scope::kUnitFromStart:
        return st_.Number(st_.Follow(st_.PositionOf(from), Probe(target), Packed(stop_id)));
      case Scope::kBilling: {
        const std::uint32_t end = BillingRun().second;
        const MemoKey key{2, from, SegKey(target), TextKey(stop_id)};
        return Remember(st_.billing_memo, key,
                        [&] { return FollowIn(from, end, target, stop_id); });
      }
      default: {
        const std::string key = ListKey(2, 0, from, {target.id, target.q1, target.q2, stop_id});
        return Remember(st_.list_memo, key,
                        [&] { return FollowIn(from, Last(), target, stop_id); });
      }
    }
  }

  std::uint32_t Repeat(Scope scope, std::uint32_t from, std::string_view target_id, std::uint32_t m,
                       std::string_view stop_id, bool stop_at_hl) {
    if (m == 0) return 0;
    switch (scope) {
      case Scope::kUnit:
      case Scope::kUnitFromStart:
        return st_.Number(
            st_.Repeat(st_.PositionOf(from), Packed(target_id), m, Packed(stop_id), stop_at_hl));
      case Scope::kBilling: {
        const std::uint32_t end = BillingRun().second;
        const MemoKey key{3 | (std::uint64_t{m} << 8) | (std::uint64_t{stop_at_hl} << 40), from,
                          TextKey(target_id), TextKey(stop_id)};
        return Remember(st_.billing_memo, key,
                        [&] { return RepeatIn(from, end, target_id, m, stop_id, stop_at_hl); });
      }
      default: {
        const std::string key = ListKey(stop_at_hl ? 4 : 3, m, from, {target_id, stop_id});
        return Remember(st_.list_memo, key,
                        [&] { return RepeatIn(from, Last(), target_id, m, stop_id, stop_at_hl); });
      }
    }
  }

  // The first record of the claim's billing-provider level (0 for none).
  std::uint32_t BillingStart() { return BillingRun().first; }

  std::string ClaimTotal() {
    State::Unit& u = st_.unit;
    if (!u.total_ready) {
      u.total_ready = true;
      Decimal sum;
      for (const State::Loop& c : u.clms) sum += Decimal::ParseLeading(list().Element(c.clm, 2));
      u.total = rules::FormatTotal(sum);
    }
    return u.total;
  }

 private:
  std::uint32_t Last() const { return static_cast<std::uint32_t>(count() == 0 ? 0 : count() - 1); }

  template <class Memo, class F>
  static std::uint32_t Remember(Memo& memo, const typename Memo::key_type& key, F&& search) {
    auto it = memo.find(key);
    if (it == memo.end()) it = memo.emplace(key, search()).first;
    return it->second;
  }

  // The billing-provider level of record ClaimIndex[c]: the records around it
  // with the same level count.
  std::pair<std::uint32_t, std::uint32_t> BillingRun() {
    const x12::SegmentList& l = list();
    if (!st_.runs_ready) {
      st_.runs_ready = true;
      for (std::size_t r = 1; r <= l.size(); ++r) {
        if (r == 1 || l.Run(r).billing != l.Run(r - 1).billing) {
          st_.run_starts.push_back(static_cast<std::uint32_t>(r));
        }
      }
    }
    State::Unit& u = st_.unit;
    if (!u.billing_ready) {
      u.billing_ready = true;
      auto it = std::upper_bound(st_.run_starts.begin(), st_.run_starts.end(), u.start);
      if (it == st_.run_starts.begin()) {
        u.billing_start = 0;
      } else {
        u.billing_start = *(it - 1);
        u.billing_end = std::min(
            it == st_.run_starts.end() ? static_cast<std::uint32_t>(l.size()) : *it - 1, Last());
      }
    }
    if (u.billing_start == 0) return {1, 0};
    if (st_.memo_run != u.billing_start) {  // the searches of another level are not asked again
      st_.memo_run = u.billing_start;
      st_.billing_memo.clear();
    }
    return {u.billing_start, u.billing_end};
  }

  std::uint32_t NthIn(std::uint32_t from, std::uint32_t end, const Seg& seg, std::uint32_t m) {
    std::uint32_t seen = 0;
    for (std::uint32_t r = from; r <= end; ++r) {
      if (rules::Matches(list(), r, seg) && ++seen == m) return r;
    }
    return 0;
  }

  std::uint32_t FollowIn(std::uint32_t from, std::uint32_t end, const Seg& target,
                         std::string_view stop_id) {
    for (std::uint32_t r = from + 1; r <= end; ++r) {
      if (!stop_id.empty() && list().Id(r).starts_with(stop_id)) return 0;
      if (rules::Matches(list(), r, target)) return r;
    }
    return 0;
  }

  std::uint32_t RepeatIn(std::uint32_t from, std::uint32_t end, std::string_view target_id,
                         std::uint32_t m, std::string_view stop_id, bool stop_at_hl) {
    std::uint32_t seen = 0;
    for (std::uint32_t r = from + 1; r <= end; ++r) {
      const std::string_view id = list().Id(r);
      if (!stop_id.empty() && id.starts_with(stop_id)) return 0;
      if (stop_at_hl && id == "HL") return 0;
      if (id.starts_with(target_id) && ++seen == m) return r;
    }
    return 0;
  }

  const ClaimLookup& l_;
  State& st_;
};

ClaimLookup::ClaimLookup(const x12::SegmentList& list, const x12::ClaimIndex& index)
    : list_(&list),
      index_(&index),
      count_(list.size()),
      is5010_(x12::SetHeaderValue(list, list.size(), 1, 4, "ISA") == "5010"),
      state_(std::make_unique<State>()) {}

ClaimLookup::~ClaimLookup() = default;
ClaimLookup::ClaimLookup(ClaimLookup&&) noexcept = default;
ClaimLookup& ClaimLookup::operator=(ClaimLookup&&) noexcept = default;

void ClaimLookup::PrepareUnit(std::size_t claim) const {
  State& st = *state_;
  State::Unit& u = st.unit;
  if (u.ready && u.claim == claim) return;
  state_->prepared = false;  // the claim's records are read from the unit
  u.Reset(claim);
  if (claim < 1 || claim > index_->size()) return;
  const x12::SegmentList& l = *list_;
  const std::size_t last = count_ == 0 ? 0 : count_ - 1;
  u.start = (*index_)[claim];
  u.end = u.start - 1;
  // One pass over the records that carry the unit's number: the records
  // packed and split, the HLs with the end of their own records (up to the
  // first CLM or HL after them), the CLMs with the end of their loops and
  // the levels that hold them, the unit's sketch.
  const char separator = l.delimiters().element;
  const char* const readable_end = l.ReadableEnd();
  // A short text packed where it stands in its record.
  auto pack = [readable_end](const char* text, std::size_t at, std::size_t size) {
    const Packed p(std::string_view(text + at, size), readable_end);
    return State::Short{p.bytes, p.size, static_cast<std::uint32_t>(at)};
  };
  static const Packed kHl("HL"), kClm("CLM"), kLx("LX");
  std::uint32_t last_hl = 0, last_subscriber = 0;
  auto close = [&](std::uint32_t r) {  // the chunk open before record r ends
    if (!u.clms.empty() && u.clms.back().end == 0) u.clms.back().end = r - 1;
    if (!u.hls.empty() && u.hls.back().end == 0) u.hls.back().end = r - 1;
    if (u.lead_end == 0 && u.hls.empty() && u.clms.empty()) u.lead_end = r - 1;
  };
  for (std::uint32_t r = u.start; r >= 1 && r <= last && l.SetClaimNo(r) == claim; ++r) {
    u.end = r;
    State::Rec& rec = u.recs.emplace_back();
    rec.number = r;
    const std::string_view text = l.Text(r);
    rec.text = text.data();
    rec.length = static_cast<std::uint32_t>(text.size());
    // The id (it ends at or before the first separator, mostly right in
    // front of it), and element 1 from the first separator to the next one.
    const x12::SegmentRecord& sr = l.Record(r);
    if (sr.id_begin != 255) {
      rec.id = sr.id_length == 0 ? State::Short{} : pack(rec.text, sr.id_begin, sr.id_length);
    } else {
      const std::string_view id = l.Id(r);
      rec.id = id.empty()
                   ? State::Short{}
                   : pack(rec.text, static_cast<std::size_t>(id.data() - rec.text), id.size());
    }
    if (rec.length <= 0xffff) {
      st.Split(rec, separator, readable_end);
      const std::uint16_t* seps = u.separators.data() + rec.seps;
      if (seps[0] >= 1) {
        const std::size_t begin = seps[1] + 1u;
        rec.qualifier = pack(rec.text, begin, (seps[0] >= 2 ? seps[2] : rec.length) - begin);
      }
    } else {
      const std::size_t begin = text.find(separator);
      if (begin != text.npos) {
        const std::size_t end = std::min(text.find(separator, begin + 1), text.size());
        rec.qualifier = pack(rec.text, begin + 1, end - begin - 1);
      }
    }
    State::SketchOne(rec, u.id_bits, u.pair_bits);

    if (State::IdIs(rec, kHl)) {
      close(r);
      const std::string_view type = st.RecElement(rec, 3, separator);
      State::Level level;
      level.hl = r;
      level.type = LooseEquals(type, "22") ? 22 : LooseEquals(type, "23") ? 23 : 0;
      if (level.type == 0) u.other_levels.push_back(u.hls.size());
      u.hls.push_back(level);
      last_hl = r;
      if (level.type == 22) {
        last_subscriber = r;
        if (u.subscriber == 0) u.subscriber = r;
      }
    } else if (State::IdIs(rec, kClm)) {
      close(r);
      State::Loop loop;
      loop.clm = r;
      loop.holder = last_hl;
      loop.subscriber = last_subscriber;
      u.clms.push_back(loop);
    } else if (State::IdIs(rec, kLx) && !u.clms.empty() && u.clms.back().end == 0) {
      ++u.clms.back().lines;  // a service line of the open claim loop
    }
  }
  close(u.end + 1);
  if (u.lead_end == 0) u.lead_end = u.start - 1;  // the unit begins with an HL or a CLM
}

void ClaimLookup::Prepare(std::size_t claim, std::size_t occurrence) const {
  State& st = *state_;
  if (st.IsPrepared(claim, occurrence)) return;
  PrepareUnit(claim);
  st.prepared = true;
  st.claim = claim;
  st.occurrence = occurrence;
  st.valid = false;
  st.recs = {};
  st.from_subscriber = 0;
  st.lines_ready = false;
  st.lines.clear();
  st.line_at.clear();
  if (++st.stamp == 0) {  // the stamps went round: forget every remembered match
    std::fill(st.first_stamp.begin(), st.first_stamp.end(), 0);
    for (State::WalkEntry& e : st.walks) e.stamp = 0;
    std::fill(st.bound_stamp.begin(), st.bound_stamp.end(), 0);
    st.stamp = 1;
  }
  const State::Unit& u = st.unit;
  if (claim < 1 || claim > index_->size()) return;
  const std::size_t m = u.clms.size();
  if (occurrence < 1 || occurrence > std::max<std::size_t>(m, 1)) return;
  st.valid = true;

  // The claim's records: with one CLM the whole unit (its records and
  // sketch serve as they are); with several, claim k's own loop, the levels
  // above it and the patient level that holds it, and no other claim's
  // loop, patient or subscriber level.
  if (m <= 1) {
    st.recs = u.recs;
    st.id_bits = u.id_bits;
    std::copy(std::begin(u.pair_bits), std::end(u.pair_bits), std::begin(st.pair_bits));
    st.from_subscriber =
        u.subscriber == 0 ? static_cast<std::uint32_t>(st.recs.size()) : u.subscriber - u.start;
    return;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>>& chunks = st.chunk_scratch;
  chunks.clear();
  {
    const State::Loop& k = u.clms[occurrence - 1];
    if (u.lead_end >= u.start) chunks.emplace_back(u.start, u.lead_end);
    for (std::size_t i : u.other_levels) chunks.emplace_back(u.hls[i].hl, u.hls[i].end);
    for (std::uint32_t hl : {k.subscriber, k.holder}) {
      auto it = std::lower_bound(u.hls.begin(), u.hls.end(), hl,
                                 [](const State::Level& a, std::uint32_t b) { return a.hl < b; });
      if (hl == 0 || it == u.hls.end() || it->hl != hl || it->type == 0) continue;
      if (it->type == 22 && hl != k.subscriber) continue;  // the holder is a patient level
      if (chunks.empty() || chunks.back().first != it->hl) chunks.emplace_back(it->hl, it->end);
    }
    chunks.emplace_back(k.clm, k.end);
    std::sort(chunks.begin(), chunks.end());
  }
  st.own_recs.clear();
  for (const auto& [from, to] : chunks) {
    st.own_recs.insert(st.own_recs.end(), u.recs.begin() + (from - u.start),
                       u.recs.begin() + (to - u.start + 1));
  }
  st.recs = st.own_recs;
  st.Sketch();
  // The first subscriber HL of the unit may lie outside the claim's records:
  // the search of the unit then begins at the first record after it.
  st.from_subscriber =
      u.subscriber == 0 ? static_cast<std::uint32_t>(st.recs.size()) : st.PositionOf(u.subscriber);
}

void ClaimLookup::ValueInto(const BoundField& field, std::size_t claim, std::size_t occurrence,
                            std::string& out) const {
  if (field.claim_path_ == BoundField::ClaimPath::kEmpty) {
    out.clear();
    return;
  }
  State& st = *state_;
  if (!st.IsPrepared(claim, occurrence)) Prepare(claim, occurrence);
  PreparedValueInto(field, out);
}

BoundColumns ClaimLookup::BindColumns(std::span<const BoundField> fields,
                                      std::span<const std::uint32_t> columns) const {
  State& st = *state_;
  BoundColumns bound;
  bound.fields_ = fields;
  bound.state_ = &st;
  for (const std::uint32_t c : columns) {
    const BoundField& field = fields[c];
    if (!field.IsClaimLevel()) {
      // HeaderValueInto's answer for codes it never reads.
      const FieldGroupCode code = field.code();
      const bool never =
          (code != kUnknownFieldCode && (code < 101 || code > 111)) || field.header_empty_;
      (never ? bound.empty_ : bound.header_).push_back(c);
      continue;
    }
    switch (field.claim_path_) {
      case BoundField::ClaimPath::kEmpty:
        bound.empty_.push_back(c);
        continue;
      case BoundField::ClaimPath::kBillingLevel:
      case BoundField::ClaimPath::kScanned:
        bound.scanned_.push_back(c);
        continue;
      case BoundField::ClaimPath::kPlanned:
        break;
    }
    // The plans Planned() would run, in its order, with what it works out
    // for each value settled here.
    const std::size_t first_step = bound.steps_.size();
    const SuffixNumbers& f = field.numbers_;
    for (const RulePlan* next = field.plan_; next != nullptr;) {
      const RulePlan& p = FormFor(*next, is5010_);
      next = p.fallback;
      const PlanRead read = PlanReadOf(p, f);
      BoundColumns::Step& step = bound.steps_.emplace_back();
      step.plan = &p;
      step.walk = st.BindWalk(p, f);
      step.field = read.field;
      step.component = read.component;
      step.read = read.reads;
      step.worded = read.worded;
    }
    const std::size_t steps = bound.steps_.size() - first_step;
    const BoundColumns::Step& one = bound.steps_[first_step];
    if (steps == 1 && !one.worded && one.field <= 0xffffffffu && one.component <= 0xffffffffu) {
      // One plan that reads its text as it is (or nothing).
      if (one.read) {
        bound.reads_.push_back({c, one.walk, static_cast<std::uint32_t>(one.field),
                                static_cast<std::uint32_t>(one.component)});
      } else {
        bound.empty_.push_back(c);
      }
      bound.steps_.pop_back();
      continue;
    }
    bound.chained_.push_back(
        {c, static_cast<std::uint32_t>(first_step), static_cast<std::uint32_t>(steps)});
  }
  return bound;
}

void ClaimLookup::ValuesInto(const BoundColumns& columns, std::size_t claim, std::size_t occurrence,
                             std::span<std::string> values) const {
  State& st = *state_;
  for (const std::uint32_t c : columns.empty_) values[c].clear();
  for (const std::uint32_t c : columns.header_) {
    HeaderValueInto(columns.fields_[c], claim, values[c]);
  }
  if (columns.state_ != &st) {  // bound by another lookup: its walks are not ours
    for (const std::uint32_t c : columns.scanned_) {
      LookupInto(columns.fields_[c], claim, occurrence, values[c]);
    }
    for (const BoundColumns::Read& r : columns.reads_) {
      LookupInto(columns.fields_[r.index], claim, occurrence, values[r.index]);
    }
    for (const BoundColumns::Chained& c : columns.chained_) {
      LookupInto(columns.fields_[c.index], claim, occurrence, values[c.index]);
    }
    return;
  }
  if (!st.IsPrepared(claim, occurrence)) Prepare(claim, occurrence);
  if (!st.valid) {
    for (const std::uint32_t c : columns.scanned_) values[c].clear();
    for (const BoundColumns::Read& r : columns.reads_) values[r.index].clear();
    for (const BoundColumns::Chained& c : columns.chained_) values[c.index].clear();
    return;
  }
  for (const std::uint32_t c : columns.scanned_) {
    values[c].clear();
    Scanned(columns.fields_[c], values[c]);
  }
  const x12::X12Delimiters& d = list_->delimiters();
  for (const BoundColumns::Read& r : columns.reads_) {
    std::string& out = values[r.index];
    out.clear();
    const std::uint32_t at = st.WalkAt(r.walk);
    if (at != kNone) out.append(st.Field(at, r.field, r.component, d));
  }
  const BoundColumns::Step* const steps = columns.steps_.data();
  for (const BoundColumns::Chained& c : columns.chained_) {
    std::string& out = values[c.index];
    out.clear();
    for (const BoundColumns::Step* s = steps + c.first_step; s != steps + c.first_step + c.steps;
         ++s) {
      const std::uint32_t at = st.WalkAt(s->walk);
      if (s->worded) {
        Worded(*s->plan, columns.fields_[c.index].resolved(), at, s->field, s->component,
               at != kNone && s->read, out);
      } else if (at != kNone && s->read) {
        out.append(st.Field(at, s->field, s->component, d));  // `out` is empty
      }
      if (!out.empty()) break;
    }
  }
}

// The claim-level value of the claim prepared last.
inline void ClaimLookup::PreparedValueInto(const BoundField& field, std::string& out) const {
  out.clear();
  if (field.claim_path_ == BoundField::ClaimPath::kEmpty || !state_->valid) return;
  if (field.claim_path_ == BoundField::ClaimPath::kPlanned) {
    Planned(field, out);
  } else {
    Scanned(field, out);
  }
}

// The plan run over the claim's records (prepared, valid, `out` empty): the
// same steps as the rules' own evaluation, on positions and views; then its
// fallback while the value is empty.
inline void ClaimLookup::Planned(const BoundField& field, std::string& out) const {
  State& st = *state_;
  const SuffixNumbers& f = field.numbers_;
  const RulePlan* next = field.plan_;
  while (next != nullptr && out.empty()) {
    const RulePlan& p = FormFor(*next, is5010_);
    next = p.fallback;
    const std::uint32_t at = st.Locate(p, f);
    const PlanRead r = PlanReadOf(p, f);
    const bool read = at != kNone && r.reads;
    if (r.worded) {
      Worded(p, field.resolved(), at, r.field, r.component, read, out);
    } else if (read) {
      out.assign(st.Field(at, r.field, r.component, list_->delimiters()));
    }
  }
}

// The values the rules' wording functions shape, and field 1 (the id read
// with its first character twice).
void ClaimLookup::Worded(const RulePlan& p, const ResolvedField& f, std::uint32_t at,
                         std::size_t field, std::size_t component, bool read,
                         std::string& out) const {
  const std::uint32_t rec = state_->Number(at);
  std::string raw;
  if (read) {
    raw = field < 2 ? rules::ReadField(*list_, rec, field, component)
                    : std::string(state_->Field(at, field, component, list_->delimiters()));
  }
  out = rules::Apply(*p.rule, f, std::move(raw), rec != 0, *list_, rec);
}

// The names the rules' own evaluation answers with the lookup's scanner.
// Kept out of ValueInto() so that the planned names' path stays short.
[[gnu::noinline]] void ClaimLookup::Scanned(const BoundField& field, std::string& out) const {
  State& st = *state_;
  Scanner scanner(*this, st);
  if (field.claim_path_ == BoundField::ClaimPath::kBillingLevel) {
    // The same text for every claim of the level.
    const std::uint32_t level = scanner.BillingStart();
    const std::uint32_t slot = field.slot_;
    if (slot >= st.billing_values.size()) {
      st.billing_values.resize(slot + 1);
      st.billing_value_run.resize(slot + 1, 0);
    }
    if (st.billing_value_run[slot] != level || level == 0) {
      st.billing_values[slot] = rules::EvaluateClaim(field.resolved(), field.rule(), scanner);
      st.billing_value_run[slot] = level;
    }
    out.assign(st.billing_values[slot]);
    return;
  }
  out = rules::EvaluateClaim(field.resolved(), field.rule(), scanner);
}

void ClaimLookup::HeaderValueInto(const BoundField& field, std::size_t claim,
                                  std::string& out) const {
  out.clear();
  const FieldGroupCode code = field.code();
  if (code != kUnknownFieldCode && (code < 101 || code > 111)) return;
  if (code >= 106 && code <= 111) {
    if (claim < 1 || claim > index_->size() || list_->SetClaimNo((*index_)[claim]) != claim) {
      return;
    }
  }
  if (field.header_empty_) return;
  // Header values do not depend on the claim.
  State& st = *state_;
  const std::uint32_t slot = field.slot_;
  if (slot >= st.header_known.size()) {
    st.header_known.resize(slot + 1, 0);
    st.header_values.resize(slot + 1);
  }
  if (st.header_known[slot] == 0) {
    Scanner scanner(*this, st);
    st.header_values[slot] = rules::EvaluateHeader(field.resolved(), field.rule(), scanner);
    st.header_known[slot] = 1;
  }
  out.assign(st.header_values[slot]);
}

void ClaimLookup::LookupInto(const BoundField& field, std::size_t claim, std::size_t occurrence,
                             std::string& out) const {
  if (field.IsClaimLevel()) {
    ValueInto(field, claim, occurrence, out);
  } else {
    HeaderValueInto(field, claim, out);
  }
}

std::string ClaimLookup::Value(const BoundField& field, std::size_t claim,
                               std::size_t occurrence) const {
  std::string out;
  ValueInto(field, claim, occurrence, out);
  return out;
}

std::string ClaimLookup::HeaderValue(const BoundField& field, std::size_t claim) const {
  std::string out;
  HeaderValueInto(field, claim, out);
  return out;
}

std::string ClaimLookup::Lookup(const BoundField& field, std::size_t claim,
                                std::size_t occurrence) const {
  std::string out;
  LookupInto(field, claim, occurrence, out);
  return out;
}

std::size_t ClaimLookup::ClaimCount(std::size_t claim) const {
  PrepareUnit(claim);
  return state_->unit.clms.size();
}

std::size_t ClaimLookup::LoopLineCount(std::size_t claim, std::size_t occurrence) const {
  PrepareUnit(claim);
  const std::vector<State::Loop>& clms = state_->unit.clms;
  return occurrence >= 1 && occurrence <= clms.size() ? clms[occurrence - 1].lines : 0;
}

std::uint64_t ClaimLookup::LineMask(std::size_t claim, std::size_t occurrence) const {
  State& st = *state_;
  if (!st.IsPrepared(claim, occurrence)) Prepare(claim, occurrence);
  if (!st.valid) return 0;
  if (!st.lines_ready) st.IndexLines();
  std::uint64_t mask = 0;
  const std::size_t last = std::min<std::size_t>(st.line_at.size(), 64);
  for (std::size_t n = 1; n < last; ++n) {
    if (st.line_at[n] != kNone) mask |= std::uint64_t{1} << n;
  }
  return mask;
}

std::size_t ClaimLookup::UnitCount() const { return index_->size(); }

std::size_t ClaimLookup::SubscriberLevelCount() const {
  return x12::CountSegmentsOfKind("HL", *list_, count_);
}

}  // namespace ardentix::claims
