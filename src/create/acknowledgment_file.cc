#include "create/acknowledgment_file.h"

#include <string>
#include <vector>

#include "common/number.h"

namespace ardentix::create {

namespace {

std::string Num(std::size_t n) { return FormatInteger(static_cast<std::int64_t>(n)); }

// A copy of a bad value that cannot be read as structure.
std::string Clean(std::string_view value, const x12::X12Delimiters& d) {
  std::string out;
  for (char c : value) {
    if (c == d.element || c == d.component || c == d.terminator ||
        (d.repetition != 0 && c == d.repetition) || static_cast<unsigned char>(c) < 32) {
      continue;
    }
    out += c;
  }
  return out;
}

class AckWriter {
 public:
  AckWriter(SegmentWriter& w, bool v5010) : w_(w), v5010_(v5010) {}

  void Group(const GroupCheck& g, std::size_t number) {
    const std::size_t before = w_.count();
    std::string control = Num(number);
    if (control.size() < 4) control.insert(0, 4 - control.size(), '0');
    if (v5010_) {
      w_.Segment({"ST", "999", control, "005010X231A1"});
      w_.Segment({"AK1", g.functional_id, g.control, g.version});
    } else {
      w_.Segment({"ST", "997", control});
      w_.Segment({"AK1", g.functional_id, g.control});
    }
    for (const SetCheck& s : g.sets) Set(s);
    std::vector<std::string> ak9 = {"AK9",
                                    !g.codes.empty() || g.AcceptedSets() == 0 ? "R"
                                    : g.AcceptedSets() == g.sets.size()       ? "A"
                                                                              : "P",
                                    Num(g.sets.size()), Num(g.sets.size()), Num(g.AcceptedSets())};
    for (std::size_t c = 0; c < g.codes.size() && c < 5; ++c) ak9.push_back(g.codes[c]);
    if (g.sets.empty() && g.codes.empty()) ak9[1] = "A";
    w_.Segment(ak9);
    w_.Segment({"SE", Num(w_.count() - before + 1), control});
  }

 private:
  void Set(const SetCheck& s) {
    if (v5010_) {
      w_.Segment({"AK2", s.type, s.control, s.convention});
    } else {
      w_.Segment({"AK2", s.type, s.control});
    }
    const x12::X12Delimiters& d = w_.delimiters();
    std::size_t last_record = 0;
    std::string last_code;
    for (const Finding& f : s.findings) {
      if (f.segment_code.empty()) continue;  // set-level: AK5 codes only
      // Element findings of one segment share its AK3.
      const bool same =
          f.record == last_record && f.segment_code == "8" && last_code == "8" && f.element != 0;
      if (!same) {
        w_.Segment({v5010_ ? "IK3" : "AK3", f.segment_id, Num(f.position), f.loop, f.segment_code});
        if (v5010_ && !f.claim_id.empty()) {
          w_.Segment({"CTX", std::string("CLM01") + d.component + Clean(f.claim_id, d)});
        }
      }
      last_record = f.record;
      last_code = f.segment_code;
      if (f.element == 0) continue;
      std::string position = Num(f.element);
      if (f.component != 0) position += d.component + Num(f.component);
      std::string code = f.element_code;
      if (!v5010_ && !code.empty() && code[0] == 'I') code = "7";
      w_.Segment({v5010_ ? "IK4" : "AK4", position, "", code, Clean(f.bad_value, d)});
    }
    std::vector<std::string> ak5 = {v5010_ ? "IK5" : "AK5", s.Accepted() ? "A" : "R"};
    for (std::size_t c = 0; c < s.codes.size() && c < 5; ++c) ak5.push_back(s.codes[c]);
    w_.Segment(ak5);
  }

  SegmentWriter& w_;
  bool v5010_;
};

}  // namespace

bool Is5010Source(const CheckResult& check) {
  for (const InterchangeCheck& x : check.interchanges) {
    if (x.version == "00501") return true;
    for (const GroupCheck& g : x.groups) {
      if (g.version.starts_with("005010")) return true;
    }
  }
  return false;
}

void BuildAcknowledgment(std::ostream& out, const CheckResult& check,
                         const x12::SegmentList& source, const ConversionSettings& settings,
                         std::time_t now) {
  const bool v5010 = Is5010Source(check);
  x12::X12Delimiters d = source.delimiters();
  SegmentWriter w(out, d);
  for (const InterchangeCheck& x : check.interchanges) {
    EnvelopeIds ids;
    ids.sender_qualifier = x.receiver_qualifier.empty() ? "ZZ" : x.receiver_qualifier;
    ids.sender = x.receiver;
    ids.receiver_qualifier = x.sender_qualifier.empty() ? "ZZ" : x.sender_qualifier;
    ids.receiver = x.sender;
    ids.control = settings.control;
    ids.usage = settings.usage;
    ids.ack_requested = "0";
    ids.version = v5010 ? "00501" : "00401";
    ids.repetition = v5010 ? (d.repetition != 0 && d.repetition != 'U' ? d.repetition : '^') : 'U';
    ids.functional_id = "FA";
    const GroupCheck* first = x.groups.empty() ? nullptr : &x.groups.front();
    ids.application_sender = first ? first->receiver : settings.application_receiver;
    ids.application_receiver = first ? first->sender : settings.application_sender;
    ids.group_control = settings.group_control;
    ids.group_version = v5010 ? "005010X231A1" : "004010";
    WriteIsa(w, ids, now);
    if (x.note_code != "000") w.Segment({"TA1", x.control, x.date, x.time, "R", x.note_code});
    WriteGs(w, ids, now);
    std::size_t number = 0;
    for (const GroupCheck& g : x.groups) AckWriter(w, v5010).Group(g, ++number);
    WriteGeIea(w, ids, number);
  }
}

}  // namespace ardentix::create
