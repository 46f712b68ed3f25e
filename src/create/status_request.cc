/*
 * Writes a 276 claim status request from an 837 source. Build276Text puts one WriteRequestSet
 * between the ISA/GS and the GE/IEA built from RequestEnvelope. WriteRequestSet writes the payer,
 * submitter and billing provider levels once, then calls WriteUnit for each selected unit. All
 * segments go through one SegmentWriter, whose running count gives SE01.
 */
#include "create/status_request.h"

#include "common/number.h"
#include "common/text.h"

namespace ardentix::create {

namespace {

std::string Number(std::size_t n) { return FormatInteger(static_cast<std::int64_t>(n)); }

// DOS1 as the range of DTP*232*RD8.
std::string ServiceRange(std::string_view dos) {
  // A single date d becomes d-d. An empty value stays empty, and a value holding a dash is
  // returned trimmed as it stands.
  const std::string_view d = TrimBlanks(dos);
  if (d.empty() || d.find('-') != std::string_view::npos) return std::string(d);
  return std::string(d) + "-" + std::string(d);
}

void WriteUnit(SegmentWriter& w, ClaimSource& s, std::size_t unit, std::size_t hl) {
  // Every subscriber level names HL 3, the billing provider level, as its parent and reports no
  // child levels.
  w.Segment({"HL", Number(hl), "3", "22", "0"});
  w.Segment({"DMG", "D8", s.Claim("SUBDOB", unit), s.Claim("SUBSEX", unit)});
  w.Segment({"NM1", "QC", "1", s.Claim("SUBLNAME", unit), s.Claim("SUBFNAME", unit),
             s.Claim("SUBMI", unit), "", "", "MI", s.Claim("SUBID", unit)});
  for (std::size_t k = 1; k <= s.ClaimsOf(unit); ++k) {
    w.Segment({"TRN", "1", s.Claim("CLAIMID", unit, k)});
    const std::string pos = s.Claim("POSCODE", unit, k);
    if (!TrimBlanks(pos).empty()) {
      w.Segment({"REF", "BLT", pos + s.Claim("FREQUENCYCODE", unit, k)});
    }
    const std::string record = s.Claim("MEDICALRECORDNUMBER", unit, k);
    if (!TrimBlanks(record).empty()) w.Segment({"REF", "EA", record});
    w.Segment({"AMT", "T3", s.Claim("CLAIMAMT", unit, k)});
    w.Segment({"DTP", "232", "RD8", ServiceRange(s.Claim("DOS1", unit, k))});
  }
}

}  // namespace

void WriteRequestSet(SegmentWriter& w, ClaimSource& s, const ConversionSettings& settings,
                     std::time_t now, std::size_t selector, std::string_view set_type) {
  // SE01 counts ST through SE: the segments written since `before` plus SE itself, so 15 segments
  // written from ST on give 16.
  const std::size_t before = w.count();
  w.Segment({"ST", set_type, settings.set_control});
  w.Segment({"BHT", "0010", "13", "", DateCcYyMmDd(now)});
  const std::size_t from = selector == 0 ? 1 : selector;
  w.Segment({"HL", "1", "", "20", "1"});
  w.Segment({"NM1", "PR", "2", s.Claim("PAYERNAME", from), "", "", "", "", "PI",
             s.Claim("PAYERID", from)});
  w.Segment({"HL", "2", "1", "21", "1"});
  w.Segment({"NM1", "41", "2", s.Header("SUBMITTERNAME", from), "", "", "", "", "46",
             s.Header("SUBMITTERID", from)});
  w.Segment({"HL", "3", "2", "19", "1"});
  // The billing provider of the level the claim stands under (the file's
  // first one only when the claim has none of its own).
  auto billing = [&](std::string_view field) {
    // The claim's own billing provider value wins; the header value is used only when it is blank.
    std::string v = s.Claim("HIERARCHIALCLAIM" + std::string(field), from);
    return TrimBlanks(v).empty() ? s.Header(field, from) : v;
  };
  const bool npi = TrimBlanks(billing("BILLINGPROVIDERIDCODE")) == "XX";
  w.Segment({"NM1", "1P", "2", billing("BILLINGPROVIDERNAME"), "", "", "", "", npi ? "XX" : "SV",
             billing("BILLINGPROVIDERID")});
  std::size_t hl = 4;
  // Subscriber HL numbers continue from 4 in unit order. A selector above Units() writes the three
  // upper levels and no subscriber level.
  if (selector == 0) {
    for (std::size_t unit = 1; unit <= s.Units(); ++unit) WriteUnit(w, s, unit, hl++);
  } else if (selector <= s.Units()) {
    WriteUnit(w, s, selector, hl);
  }
  w.Segment({"SE", Number(w.count() - before + 1), settings.set_control});
}

void Build276Text(std::ostream& out, ClaimSource& source, const ConversionSettings& settings,
                  std::time_t now, std::size_t selector) {
  SegmentWriter w(out, source.list().delimiters());
  const EnvelopeIds ids = RequestEnvelope(settings);
  WriteIsaGs(w, ids, now);
  WriteRequestSet(w, source, settings, now, selector, "276");
  WriteGeIea(w, ids);
}

}  // namespace ardentix::create
