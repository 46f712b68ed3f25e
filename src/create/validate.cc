/*
 * Checks a loaded 837 against envelope, syntax and structure rules and records findings on the
 * interchange, group or set they concern. Validator::Run visits each record once, in order.
 * Envelope segments open and close InterchangeCheck, GroupCheck and SetCheck entries. Every other
 * segment inside a set is counted, checked against the syntax table and passed to the tracking of
 * HL levels and claims. Closing a level first closes the levels inside it, so a missing trailer is
 * reported when the next header or the end of the list is met.
 */
#include "create/validate.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "common/decimal.h"
#include "common/number.h"
#include "create/syntax_table.h"

namespace ardentix::create {

std::size_t GroupCheck::AcceptedSets() const {
  return static_cast<std::size_t>(
      std::count_if(sets.begin(), sets.end(), [](const SetCheck& s) { return s.Accepted(); }));
}

std::size_t CheckResult::FindingCount() const {
  std::size_t n = 0;
  for (const InterchangeCheck& x : interchanges) {
    n += x.findings.size();
    for (const GroupCheck& g : x.groups) {
      n += g.findings.size();
      for (const SetCheck& s : g.sets) n += s.findings.size();
    }
  }
  return n;
}

// The pointers point into this result and stay valid while it is unchanged. The stable sort by
// record keeps, for one record, interchange findings before group and set findings.
std::vector<const Finding*> CheckResult::All() const {
  std::vector<const Finding*> all;
  for (const InterchangeCheck& x : interchanges) {
    for (const Finding& f : x.findings) all.push_back(&f);
    for (const GroupCheck& g : x.groups) {
      for (const Finding& f : g.findings) all.push_back(&f);
      for (const SetCheck& s : g.sets) {
        for (const Finding& f : s.findings) all.push_back(&f);
      }
    }
  }
  std::stable_sort(all.begin(), all.end(),
                   [](const Finding* a, const Finding* b) { return a->record < b->record; });
  return all;
}

// Record 12, id CLM, element 2 and no component give "segment 12 (CLM): element 2: " plus the
// text. A component adds "-n" after the element number, and an empty id shows "?".
std::string FindingLine(const Finding& f) {
  std::string line = "segment " + FormatInteger(static_cast<std::int64_t>(f.record)) + " (" +
                     (f.segment_id.empty() ? std::string("?") : f.segment_id) + ")";
  if (f.element != 0) {
    line += ": element " + FormatInteger(static_cast<std::int64_t>(f.element));
    if (f.component != 0) line += "-" + FormatInteger(static_cast<std::int64_t>(f.component));
  }
  return line + ": " + f.text;
}

namespace {

std::string Num(std::size_t n) { return FormatInteger(static_cast<std::int64_t>(n)); }

bool AllDigits(std::string_view v) {
  return !v.empty() && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// One HL level of the set being read.
struct Level {
  std::string id;
  std::string parent;
  std::string code;  // HL03
  std::size_t record = 0;
  std::size_t position = 0;
  // The parent's index in levels_; SIZE_MAX when the HL has no parent or its parent id was not
  // found.
  std::size_t parent_index = SIZE_MAX;
  bool billing_name = false;  // NM1*85
  // Set by Structure from the segments that follow this HL, and read by CheckStructure when the
  // set ends.
  bool sbr = false, insured = false, payer = false;
  bool claim = false;
};

struct ClaimSeen {
  std::size_t record = 0;
  std::size_t position = 0;
  std::string id;
  // A view into the list's text, valid while the list lives.
  std::string_view total;
  Decimal lines_sum;
  std::size_t lines = 0;
};

class Validator {
 public:
  explicit Validator(const x12::SegmentList& list) : list_(list), d_(list.delimiters()) {}

  CheckResult Run() {
    for (std::size_t i = 1; i <= list_.size(); ++i) Visit(i);
    // After the last record, closes whatever is still open, reporting each missing IEA, GE or SE.
    EndInterchange(0);
    return std::move(result_);
  }

 private:
  // Elements are short: a plain byte loop splits them faster than a
  // library search per element.
  void Split(std::size_t i) {
    // elements_[0] is the id and element n is at index n. k separators give k+1 views into the
    // list's text.
    elements_.clear();
    const std::string_view text = list_.Text(i);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char separator = d_.element;
    const char* start = begin;
    for (const char* p = begin; p != end; ++p) {
      if (*p != separator) continue;
      elements_.emplace_back(start, static_cast<std::size_t>(p - start));
      start = p + 1;
    }
    elements_.emplace_back(start, static_cast<std::size_t>(end - start));
  }
  // Elements past the end read as empty, so checks of short segments need no bounds test.
  std::string_view E(std::size_t n) const {
    return n < elements_.size() ? elements_[n] : std::string_view();
  }

  Finding Make(std::size_t i, std::string code, std::string text) {
    Finding f;
    f.record = i;
    f.position = set_ ? position_ : 0;
    f.segment_id = std::string(list_.Id(i));
    // The loader's labels are loop ids, except the dashes it shows on HL.
    const std::string_view loop = list_.LoopLabel(i);
    // Only labels that begin with a digit are kept as the finding's loop.
    if (!loop.empty() && loop.front() >= '0' && loop.front() <= '9') f.loop = std::string(loop);
    f.segment_code = std::move(code);
    f.claim_id = claim_id_;
    f.text = std::move(text);
    return f;
  }
  void ElementFinding(std::size_t i, std::size_t element, std::string code, std::string_view bad,
                      std::string text) {
    Finding f = Make(i, "8", std::move(text));
    f.element = element;
    f.element_code = std::move(code);
    // The bad value is cut to 99 characters. The finding goes to set_, so this is called only
    // while a set is open.
    f.bad_value = std::string(bad.substr(0, 99));
    set_->findings.push_back(std::move(f));
  }

  void Visit(std::size_t i) {
    const std::string_view id = list_.Id(i);
    const std::uint32_t key = IdKey(id);
    Split(i);
    switch (key) {
      case IdKey("ISA"):
        return StartInterchange(i);
      case IdKey("IEA"):
        return EndInterchange(i);
      case IdKey("GS"):
        return StartGroup(i);
      case IdKey("GE"):
        return EndGroup(i);
      case IdKey("ST"):
        return StartSet(i);
      default:
        break;
    }
    // Segments outside a set are skipped. Inside one, position_ counts from ST as 1 and includes
    // SE, so ST, BHT, SE leave 3 to compare with SE01.
    if (set_ == nullptr) return;
    ++position_;
    if (key == IdKey("SE")) return EndSet(i);
    Syntax(i, id, key);
    Structure(i, key);
  }

  // ---- envelope ----------------------------------------------------------
  InterchangeCheck& Interchange() {
    // A finding or group met before any ISA opens an interchange whose isa is 0. note_code starts
    // at "000" and takes only the first finding's code.
    if (!interchange_) {
      result_.interchanges.emplace_back();
      interchange_ = &result_.interchanges.back();
      interchange_->note_code = "000";
    }
    return *interchange_;
  }
  void EnvelopeFinding(std::size_t i, std::string note, std::string text) {
    InterchangeCheck& x = Interchange();
    Finding f = Make(i, "", std::move(text));
    f.position = 0;
    x.findings.push_back(std::move(f));
    if (x.note_code == "000") x.note_code = std::move(note);
  }

  void StartInterchange(std::size_t i) {
    // An ISA while another is open closes the old one as missing its IEA.
    if (interchange_) EndInterchange(0);
    InterchangeCheck& x = Interchange();
    x.isa = i;
    x.control = std::string(E(13));
    x.version = std::string(E(12));
    x.sender_qualifier = std::string(E(5));
    x.sender = std::string(E(6));
    x.receiver_qualifier = std::string(E(7));
    x.receiver = std::string(E(8));
    x.date = std::string(E(9));
    x.time = std::string(E(10));
    const std::string_view text = list_.Text(i);
    // 17 entries are the id plus sixteen elements. The text excludes the terminator, so 105 bytes
    // here make the 106 of a full ISA.
    if (elements_.size() != 17) {
      EnvelopeFinding(i, "022",
                      "the ISA has " + Num(elements_.size() - 1) + " elements; an ISA has 16");
    } else if (text.size() != 105) {
      EnvelopeFinding(
          i, "022",
          "the ISA is " + Num(text.size() + 1) + " bytes long with its terminator; an ISA is 106");
    }
    if (!AllDigits(E(13)) || E(13).size() != 9) {
      EnvelopeFinding(i, "018",
                      "ISA13 \"" + std::string(E(13)) + "\" is not a nine-digit control number");
    }
    if (d_.component == d_.element || d_.component == d_.terminator) {
      EnvelopeFinding(i, "027", "the component separator is also used as another delimiter");
    }
    if (d_.element == d_.terminator) {
      EnvelopeFinding(i, "026", "the element separator is also the segment terminator");
    }
    groups_seen_ = 0;
  }

  void EndInterchange(std::size_t i) {
    // At a real IEA after a GE, group_ is already null, so no missing-GE finding is made.
    EndGroup(0);
    if (!interchange_) return;
    if (i == 0) {
      EnvelopeFinding(interchange_->isa, "023", "the interchange has no IEA trailer");
    } else {
      if (E(2) != interchange_->control) {
        EnvelopeFinding(i, "001",
                        "IEA02 \"" + std::string(E(2)) + "\" differs from ISA13 \"" +
                            interchange_->control + "\"");
      }
      // IEA01 is compared as text with the formatted count of GS segments seen since the ISA.
      if (E(1) != Num(groups_seen_)) {
        EnvelopeFinding(i, "021",
                        "IEA01 says " + std::string(E(1)) + " groups; the interchange has " +
                            Num(groups_seen_));
      }
    }
    interchange_ = nullptr;
  }

  void StartGroup(std::size_t i) {
    // A GS while a group is open closes that group as missing its GE.
    EndGroup(0);
    InterchangeCheck& x = Interchange();
    x.groups.emplace_back();
    group_ = &x.groups.back();
    group_->gs = i;
    group_->functional_id = std::string(E(1));
    group_->control = std::string(E(6));
    group_->version = std::string(E(8));
    group_->sender = std::string(E(2));
    group_->receiver = std::string(E(3));
    ++groups_seen_;
  }

  void GroupFinding(std::size_t i, std::string code, std::string text) {
    Finding f = Make(i, "", std::move(text));
    f.position = 0;
    group_->findings.push_back(std::move(f));
    if (std::find(group_->codes.begin(), group_->codes.end(), code) == group_->codes.end()) {
      group_->codes.push_back(std::move(code));
    }
  }

  void EndGroup(std::size_t i) {
    if (set_) EndSet(0);
    if (!group_) return;
    if (i == 0) {
      GroupFinding(group_->gs, "3", "the functional group has no GE trailer");
    } else {
      if (E(2) != group_->control) {
        GroupFinding(
            i, "4",
            "GE02 \"" + std::string(E(2)) + "\" differs from GS06 \"" + group_->control + "\"");
      }
      if (E(1) != Num(group_->sets.size())) {
        GroupFinding(
            i, "5",
            "GE01 says " + std::string(E(1)) + " sets; the group has " + Num(group_->sets.size()));
      }
    }
    group_ = nullptr;
  }

  void StartSet(std::size_t i) {
    if (set_) EndSet(0);
    // An ST outside any group opens a group whose gs record is 0.
    if (!group_) StartGroup(0);
    group_->sets.emplace_back();
    set_ = &group_->sets.back();
    set_->st = i;
    set_->type = std::string(E(1));
    set_->control = std::string(E(2));
    set_->convention = std::string(E(3));
    // The ST is position 1. The HL and claim state is cleared so that levels and HL ids of one set
    // are never matched in another.
    position_ = 1;
    levels_.clear();
    level_ids_.clear();
    claims_.clear();
    current_level_ = SIZE_MAX;
    claim_id_.clear();
    // Visit returns before its own Syntax call for ST, so the ST is checked here.
    Syntax(i, "ST", IdKey("ST"));
  }

  void SetCode(const std::string& code) {
    if (std::find(set_->codes.begin(), set_->codes.end(), code) == set_->codes.end()) {
      set_->codes.push_back(code);
    }
  }

  void EndSet(std::size_t i) {
    // Structure findings are added before the sort, so they join the position order. SE's syntax
    // findings and the trailer findings come after, at the end.
    CheckStructure();
    std::stable_sort(set_->findings.begin(), set_->findings.end(),
                     [](const Finding& a, const Finding& b) { return a.position < b.position; });
    if (i != 0) {
      claim_id_.clear();
      Syntax(i, "SE", IdKey("SE"));
    }
    // Counted after SE's own syntax check, so an error on SE also gives set code 5.
    const bool segment_errors =
        std::any_of(set_->findings.begin(), set_->findings.end(),
                    [](const Finding& f) { return !f.segment_code.empty(); });
    if (i == 0) {
      Finding f = Make(set_->st, "", "the transaction set has no SE trailer");
      f.position = 1;
      set_->findings.push_back(std::move(f));
      SetCode("2");
    } else {
      if (E(2) != set_->control) {
        set_->findings.push_back(
            Make(i, "",
                 "SE02 \"" + std::string(E(2)) + "\" differs from ST02 \"" + set_->control + "\""));
        SetCode("3");
      }
      if (E(1) != Num(position_)) {
        set_->findings.push_back(Make(
            i, "", "SE01 says " + std::string(E(1)) + " segments; the set has " + Num(position_)));
        SetCode("4");
      }
    }
    if (segment_errors) SetCode("5");
    set_ = nullptr;
  }

  // ---- syntax ------------------------------------------------------------
  void Syntax(std::size_t i, std::string_view id, std::uint32_t key) {
    const SegmentSyntax* syntax = FindSegmentSyntax(key);
    if (syntax == nullptr) {
      set_->findings.push_back(
          Make(i, "1", "\"" + std::string(id) + "\" is not a segment of an 837"));
      return;
    }
    // The id is not an element, so count is entries minus one.
    const std::size_t count = elements_.size() - 1;
    std::size_t reported = 0;
    if (count > syntax->elements) {
      // Only the first surplus element is reported, however many there are.
      ElementFinding(i, syntax->elements + 1, "3", E(syntax->elements + 1),
                     "too many elements: " + Num(count) + " where " + std::string(id) +
                         " has at most " + Num(syntax->elements));
      ++reported;
    }
    const std::size_t checked = std::min(count, syntax->lengths.size());
    // At most ten element findings per segment, the surplus finding included. Composites (limit
    // 0), empty values and elements past the listed lengths are skipped.
    for (std::size_t e = 1; e <= checked && reported < 10; ++e) {
      const std::uint16_t most = syntax->lengths[e - 1];
      const std::string_view v = E(e);
      if (most == 0 || v.empty()) continue;
      if (v.size() > most) {
        ElementFinding(i, e, "5", v,
                       "value is " + Num(v.size()) + " characters long; at most " + Num(most));
        ++reported;
      } else if (std::find(v.begin(), v.end(), d_.component) != v.end()) {
        ElementFinding(i, e, "6", v, "the component separator stands in a simple element");
        ++reported;
      }
    }
    if (key == IdKey("DTP") && count >= 3) {
      const std::string_view format = E(2), date = E(3);
      // D8 needs eight digits. RD8 needs 17 characters: two eight-digit dates with the dash at
      // index 8. Any other format passes.
      const bool ok = format == "D8" ? date.size() == 8 && AllDigits(date)
                      : format == "RD8"
                          ? date.size() == 17 && date[8] == '-' && AllDigits(date.substr(0, 8)) &&
                                AllDigits(date.substr(9))
                          : true;
      if (!ok)
        ElementFinding(i, 3, "8", date,
                       "\"" + std::string(date) + "\" is not a " + std::string(format) + " date");
    }
  }

  // ---- structure ---------------------------------------------------------
  void Structure(std::size_t i, std::uint32_t key) {
    if (key == IdKey("HL")) return HlSegment(i);
    // Flags go to the latest HL, so a level counts only the segments between its HL and the next
    // one. Segments before the set's first HL mark no level.
    Level* level = current_level_ == SIZE_MAX ? nullptr : &levels_[current_level_];
    if (key == IdKey("NM1") && level != nullptr) {
      const std::string_view who = E(1);
      if (who == "85") level->billing_name = true;
      if (who == "IL") level->insured = true;
      if (who == "PR") level->payer = true;
    } else if (key == IdKey("SBR") && level != nullptr) {
      level->sbr = true;
    } else if (key == IdKey("CLM")) {
      ClaimSeen c;
      c.record = i;
      c.position = position_;
      c.id = std::string(E(1));
      c.total = E(2);
      claims_.push_back(c);
      claim_id_ = c.id;
      // The subscriber level the claim stands under holds a claim.
      for (std::size_t l = current_level_; l != SIZE_MAX; l = levels_[l].parent_index) {
        if (levels_[l].code == "22") {
          levels_[l].claim = true;
          break;
        }
      }
    } else if ((key == IdKey("SV1") || key == IdKey("SV2") || key == IdKey("SV3")) &&
               !claims_.empty()) {
      ClaimSeen& c = claims_.back();
      ++c.lines;
      c.lines_sum += Decimal::ParseLeading(E(key == IdKey("SV2") ? 3 : 2));
    }
  }

  void HlSegment(std::size_t i) {
    // A new HL ends the current claim, so findings carry no claim id until the next CLM.
    claim_id_.clear();
    Level l;
    l.id = std::string(E(1));
    l.parent = std::string(E(2));
    l.code = std::string(E(3));
    l.record = i;
    l.position = position_;
    // emplace keeps the first index, so later HLs naming this id as parent resolve to its first
    // use.
    if (level_ids_.contains(l.id)) {
      ElementFinding(i, 1, "7", E(1), "HL id " + l.id + " is used twice in the set");
    }
    if (!l.parent.empty()) {
      const auto it = level_ids_.find(l.parent);
      if (it == level_ids_.end()) {
        ElementFinding(i, 2, "7", E(2),
                       "HL parent " + l.parent + " is not an earlier HL of the set");
      } else {
        l.parent_index = it->second;
      }
    }
    const std::string parent_code =
        l.parent_index == SIZE_MAX ? std::string() : levels_[l.parent_index].code;
    const bool orphan = !l.parent.empty() && l.parent_index == SIZE_MAX;
    // Orphans were reported above and are not reported again, and codes other than 20, 22 and 23
    // are not checked. HL*3*2*23 under a level 22 passes; HL*1**22 is reported as standing under
    // no parent.
    const bool in_order = orphan || (l.code == "20" && l.parent.empty()) ||
                          (l.code == "22" && parent_code == "20") ||
                          (l.code == "23" && parent_code == "22") ||
                          (l.code != "20" && l.code != "22" && l.code != "23");
    if (!in_order) {
      set_->findings.push_back(
          Make(i, "7",
               "HL level " + l.code + " stands under " +
                   (parent_code.empty() ? std::string("no parent") : "level " + parent_code) +
                   "; levels run 20 > 22 > 23"));
    }
    level_ids_.emplace(l.id, levels_.size());
    levels_.push_back(std::move(l));
    current_level_ = levels_.size() - 1;
  }

  // Points at the HL's record and position but names the absent segment and its loop, with no
  // claim id, since it concerns the level.
  void Missing(const Level& at, std::string id, std::string loop, std::string text) {
    Finding f = Make(at.record, "3", std::move(text));
    f.position = at.position;
    f.segment_id = std::move(id);
    f.loop = std::move(loop);
    f.claim_id.clear();
    set_->findings.push_back(std::move(f));
  }

  void CheckStructure() {
    for (const Level& l : levels_) {
      const std::string which = "HL " + l.id;
      if (l.code == "20" && !l.billing_name) {
        Missing(l, "NM1", "2010AA",
                which + " (billing provider) has no NM1*85 billing provider name");
      } else if (l.code == "22") {
        if (!l.sbr) Missing(l, "SBR", "2000B", which + " (subscriber) has no SBR");
        if (!l.insured)
          Missing(l, "NM1", "2010BA", which + " (subscriber) has no NM1*IL subscriber name");
        if (!l.payer) Missing(l, "NM1", "2010BB", which + " (subscriber) has no NM1*PR payer name");
        if (!l.claim) Missing(l, "CLM", "2300", which + " (subscriber) holds no claim");
      }
    }
    for (const ClaimSeen& c : claims_) {
      // A claim without lines gets an LX finding in loop 2400 and skips the total check.
      if (c.lines == 0) {
        Finding f = Make(c.record, "3", "claim " + c.id + " has no service line");
        f.position = c.position;
        f.segment_id = "LX";
        f.loop = "2400";
        f.claim_id = c.id;
        set_->findings.push_back(std::move(f));
        continue;
      }
      const std::optional<Decimal> total = Decimal::Parse(c.total);
      // An unparsable CLM02 is reported like a wrong total. With CLM02 100, lines of 60 and 40
      // pass; lines of 60 and 30 are reported.
      if (!total || !(*total == c.lines_sum)) {
        Finding f = Make(c.record, "8",
                         "claim " + c.id + " totals " + std::string(c.total) +
                             " but its service lines add up to " + c.lines_sum.ToString(2));
        f.position = c.position;
        f.segment_id = "CLM";
        f.element = 2;
        f.element_code = "I12";
        f.bad_value = std::string(c.total);
        f.claim_id = c.id;
        set_->findings.push_back(std::move(f));
      }
    }
  }

  const x12::SegmentList& list_;
  x12::X12Delimiters d_;
  CheckResult result_;
  // These point into result_'s vectors. A vector grows only after the pointer into it has been
  // cleared, so they never dangle.
  InterchangeCheck* interchange_ = nullptr;
  GroupCheck* group_ = nullptr;
  SetCheck* set_ = nullptr;
  std::size_t position_ = 0;
  std::size_t groups_seen_ = 0;
  // Views of the current record, replaced by each Split.
  std::vector<std::string_view> elements_;
  std::vector<Level> levels_;
  std::unordered_map<std::string, std::size_t> level_ids_;
  std::vector<ClaimSeen> claims_;
  // Index of the latest HL in levels_; SIZE_MAX before the set's first HL.
  std::size_t current_level_ = SIZE_MAX;
  // Stamped on each finding; cleared at each HL and before SE is checked.
  std::string claim_id_;
};

}  // namespace

CheckResult Validate837(const x12::SegmentList& list) { return Validator(list).Run(); }

}  // namespace ardentix::create
