#include "create/claim_file.h"

#include <string>

#include "common/number.h"
#include "create/status_request.h"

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
      interchange_ = std::string(list_.Element(i, 13));
      open_interchange_ = true;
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
    w_.Raw(list_.Text(i));
  }

  void Close() {
    CloseGroup();
    if (open_interchange_) w_.Segment({"IEA", Number(groups_), interchange_});
    open_interchange_ = false;
    groups_ = 0;
  }

 private:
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
};

std::size_t LastBefore(const x12::SegmentList& list, std::size_t from, std::string_view id) {
  for (std::size_t i = from; i >= 1; --i) {
    if (list.IdIs(i, id)) return i;
  }
  return 0;
}

void CopyUnit(EnvelopeCopier& copy, const ClaimSource& source, std::size_t unit) {
  const x12::SegmentList& list = source.list();
  const RecordRange range = source.UnitRecords(unit);
  if (range.empty()) return;
  const std::size_t st = SetStart(list, range.first);
  if (const std::size_t isa = LastBefore(list, range.first, "ISA")) copy.Feed(isa);
  if (const std::size_t gs = LastBefore(list, range.first, "GS")) copy.Feed(gs);
  if (st == 0) return;
  std::size_t i = st;
  for (; i < range.first && !list.IdIs(i, "HL"); ++i) copy.Feed(i);
  if (!IsHl(list, range.first, "20")) {
    std::size_t billing = 0;
    for (std::size_t j = range.first; j > st; --j) {
      if (IsHl(list, j, "20")) {
        billing = j;
        break;
      }
    }
    if (billing != 0) {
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
