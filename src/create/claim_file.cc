#include "create/claim_file.h"

#include <map>
#include <string>
#include <vector>

#include "common/number.h"
#include "common/text.h"
#include "create/status_request.h"
#include "x12/access.h"

namespace ardentix::create {

namespace {

std::string Number(std::size_t n) { return FormatInteger(static_cast<std::int64_t>(n)); }

// Copies records of a list and writes the trailers itself, counted from
// what was written.
class EnvelopeCopier {
 public:
  EnvelopeCopier(SegmentWriter& w, const x12::SegmentList& list) : w_(w), list_(list) {}

  void Feed(std::size_t i) {
    const std::string_view id = list_.Id(i);
    if (id == "ISA") {
      Close();
      interchange_ = NineDigitControl(list_.Element(i, 13));
      open_interchange_ = true;
      WriteIsa(i);
      return;
    } else if (id == "HL") {
      WriteHl(i);
      return;
    } else if (id == "GS") {
      CloseGroup();
      group_ = std::string(list_.Element(i, 6));
      open_group_ = true;
      ++groups_;
    } else if (id == "ST") {
      CloseSet();
      set_ = std::string(list_.Element(i, 2));
      set_start_ = w_.count();
      open_set_ = true;
      ++sets_;
      hl_count_ = 0;
      last_billing_.clear();
      last_subscriber_.clear();
    } else if (id == "SE") {
      CloseSet();
      return;
    } else if (id == "GE") {
      CloseGroup();
      return;
    } else if (id == "IEA") {
      Close();
      return;
    }
    // Blanks a source puts in front of its segments are not copied.
    w_.Raw(TrimLeftBlanks(list_.Text(i)));
  }

  void Close() {
    CloseGroup();
    if (open_interchange_) w_.Segment({"IEA", Number(groups_), interchange_});
    open_interchange_ = false;
    groups_ = 0;
  }

 private:
  // The source's ISA with every element at its fixed width (a source whose
  // ISA is not 106 bytes still gives one that is).
  void WriteIsa(std::size_t i) {
    static constexpr std::size_t kWidths[] = {2, 10, 2, 10, 2, 15, 2, 15, 6, 4, 1, 5, 9, 1, 1, 1};
    std::vector<std::string> elements = {"ISA"};
    for (std::size_t e = 1; e <= 16; ++e) {
      std::string v(list_.Element(i, e));
      if (e == 13) v = interchange_;
      if (e == 16) v = std::string(1, w_.delimiters().component);
      elements.push_back(FixedWidth(v, kWidths[e - 1]));
    }
    w_.Segment(elements);
  }

  // HL levels are numbered from 1 in each set written, each under the
  // level it stands under in the file written: a subscriber under the last
  // billing provider, a patient under the last subscriber. A claim taken
  // out of its file so keeps a whole chain.
  void WriteHl(std::size_t i) {
    const std::string_view level = list_.Element(i, 3);
    const std::string id = Number(++hl_count_);
    std::string parent;
    if (level == "22") {
      parent = last_billing_;
    } else if (level == "23") {
      parent = last_subscriber_;
    } else if (level != "20") {
      const auto it = renumbered_.find(std::string(list_.Element(i, 2)));
      if (it != renumbered_.end()) parent = it->second;
    }
    if (level == "20") last_billing_ = id;
    if (level == "22") last_subscriber_ = id;
    renumbered_[std::string(list_.Element(i, 1))] = id;
    std::vector<std::string> elements = {"HL", id, parent, std::string(level)};
    const std::size_t count = x12::FieldCount(list_.Text(i), w_.delimiters().element) - 1;
    for (std::size_t e = 4; e <= count; ++e) elements.emplace_back(list_.Element(i, e));
    w_.Segment(elements);
  }

  void CloseSet() {
    if (open_set_) w_.Segment({"SE", Number(w_.count() - set_start_ + 1), set_});
    open_set_ = false;
  }
  void CloseGroup() {
    CloseSet();
    if (open_group_) w_.Segment({"GE", Number(sets_), group_});
    open_group_ = false;
    sets_ = 0;
  }

  SegmentWriter& w_;
  const x12::SegmentList& list_;
  std::string interchange_, group_, set_;
  std::size_t set_start_ = 0, sets_ = 0, groups_ = 0;
  bool open_interchange_ = false, open_group_ = false, open_set_ = false;
  std::size_t hl_count_ = 0;
  std::string last_billing_, last_subscriber_;
  std::map<std::string, std::string> renumbered_;
};

void CopyUnit(EnvelopeCopier& copy, const ClaimSource& source, std::size_t unit) {
  using Marker = ClaimSource::Marker;
  const x12::SegmentList& list = source.list();
  const RecordRange range = source.UnitRecords(unit);
  if (range.empty()) return;
  const std::size_t st = source.LastAtOrBefore(Marker::kSt, range.first);
  if (const std::size_t isa = source.LastAtOrBefore(Marker::kIsa, range.first)) copy.Feed(isa);
  if (const std::size_t gs = source.LastAtOrBefore(Marker::kGs, range.first)) copy.Feed(gs);
  if (st == 0) return;
  for (std::size_t i = st; i < range.first && !list.IdIs(i, "HL"); ++i) copy.Feed(i);
  if (!IsHl(list, range.first, "20")) {
    const std::size_t billing = source.LastAtOrBefore(Marker::kBilling, range.first);
    if (billing > st) {
      copy.Feed(billing);
      for (std::size_t j = billing + 1; j < range.first && !list.IdIs(j, "HL"); ++j) copy.Feed(j);
    }
  }
  for (std::size_t j = range.first; j <= range.last; ++j) copy.Feed(j);
}

}  // namespace

void BuildClaimFile(std::ostream& out, ClaimSource& source, const ConversionSettings& settings,
                    std::time_t now, std::size_t selector) {
  SegmentWriter w(out, source.list().delimiters());
  if (settings.conversion_type == 1) {
    const EnvelopeIds ids = RequestEnvelope(settings);
    WriteIsaGs(w, ids, now);
    WriteRequestSet(w, source, settings, now, selector, "837");
    WriteGeIea(w, ids);
    return;
  }
  EnvelopeCopier copy(w, source.list());
  if (selector == 0) {
    for (std::size_t i = 1; i <= source.list().size(); ++i) copy.Feed(i);
  } else {
    CopyUnit(copy, source, selector);
  }
  copy.Close();
}

}  // namespace ardentix::create
