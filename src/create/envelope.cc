/*
 * Writes X12 envelope segments and reads the settings that fill them. SegmentWriter joins elements
 * with the element delimiter, ends each segment with the terminator and counts every segment it
 * writes. ReadConversionSettings takes values from the ini sections and falls back to the source
 * file's header values. RequestEnvelope copies those values into EnvelopeIds. WriteIsa and WriteGs
 * open an interchange and WriteGeIea closes it. ISA13 and IEA02 both pass through
 * NineDigitControl, so the two always agree.
 */
#include "create/envelope.h"

#include <array>

#include "common/ini.h"
#include "common/number.h"
#include "common/text.h"
#include "x12/access.h"

namespace ardentix::create {

// Each element is written with write and its length, so the view needs no terminating null. Every
// overload adds one to count_, so the count covers Segment and Raw alike.
void SegmentWriter::Segment(std::initializer_list<std::string_view> elements) {
  bool first = true;
  for (std::string_view e : elements) {
    if (!first) out_.put(delimiters_.element);
    out_.write(e.data(), static_cast<std::streamsize>(e.size()));
    first = false;
  }
  out_.put(delimiters_.terminator);
  ++count_;
}

void SegmentWriter::Segment(const std::vector<std::string>& elements) {
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i != 0) out_.put(delimiters_.element);
    out_ << elements[i];
  }
  out_.put(delimiters_.terminator);
  ++count_;
}

// Writes already-joined text verbatim and adds only the terminator, so the text must already use
// this writer's element delimiter.
void SegmentWriter::Raw(std::string_view text) {
  out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  out_.put(delimiters_.terminator);
  ++count_;
}

// A section header switches reading on and COMMAND=0 switches it off, so only keys between the two
// count. For each key the first match wins. A value that trims to empty counts as missing and
// falls back to the source header. For example, ISA13=77 becomes control 000000077.
ConversionSettings ReadConversionSettings(std::string_view ini, const x12::SegmentList& list) {
  static constexpr std::array<std::string_view, 9> kKeys = {
      "ISA06=", "ISA08=", "ISA13=", "ISA15=", "GS2=", "GS3=", "GS6=", "ST2=", "CONVERSIONTYPE="};
  std::array<std::string, kKeys.size()> values;
  std::array<bool, kKeys.size()> found{};
  bool inside = false;
  for (const std::string& line : ini::SectionLines(ini)) {
    if (line.starts_with("[X12837TO276]") || line.starts_with("[X12837TO837]")) {
      inside = true;
      continue;
    }
    if (line.starts_with("COMMAND=0")) {
      inside = false;
      continue;
    }
    if (!inside) continue;
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
      if (found[k] || !line.starts_with(kKeys[k])) continue;
      values[k] = std::string(TrimBlanks(std::string_view(line).substr(kKeys[k].size())));
      found[k] = true;
    }
  }
  const std::size_t n = list.size();
  ConversionSettings s;
  auto or_source = [&](const std::string& value, std::string_view name) {
    return value.empty() ? std::string(TrimBlanks(x12::HeaderValue(list, n, name))) : value;
  };
  s.sender = or_source(values[0], "INTERCHANGESENDERID");
  s.receiver = or_source(values[1], "INTERCHANGERECEIVERID");
  // The control number, usage and GS/ST numbers are set only when present; otherwise the
  // ConversionSettings values stay as they are.
  if (!values[2].empty()) s.control = NineDigitControl(values[2]);
  if (values[3].size() == 1) s.usage = values[3];
  s.application_sender = or_source(values[4], "APPLICATIONSENDERID");
  s.application_receiver = or_source(values[5], "APPLICATIONRECEIVERID");
  if (!values[6].empty()) s.group_control = values[6];
  if (!values[7].empty()) s.set_control = values[7];
  const long long type = LeadingInteger(values[8]);
  // Only a leading integer of exactly 1 selects type 1. A missing, zero or unreadable value
  // selects type 2.
  s.conversion_type = type == 1 ? 1 : 2;
  return s;
}

// Blanks are trimmed first, so " 42 " also gives 000000042. Ten digits, such as 1234567890, give
// the fallback 000000001 rather than a clipped value.
std::string NineDigitControl(std::string_view value) {
  const std::string_view v = TrimBlanks(value);
  if (v.empty() || v.size() > 9) return "000000001";
  for (char c : v) {
    if (c < '0' || c > '9') return "000000001";
  }
  return std::string(9 - v.size(), '0') + std::string(v);
}

std::string FixedWidth(std::string_view value, std::size_t width) {
  std::string out(value.substr(0, width));
  out.resize(width, ' ');
  return out;
}

EnvelopeIds RequestEnvelope(const ConversionSettings& settings) {
  EnvelopeIds ids;
  ids.sender = settings.sender;
  ids.receiver = settings.receiver;
  ids.control = settings.control;
  ids.usage = settings.usage;
  ids.application_sender = settings.application_sender;
  ids.application_receiver = settings.application_receiver;
  ids.group_control = settings.group_control;
  return ids;
}

namespace {

// Converts with localtime_r, so the date fields follow the process's local time zone. strftime
// returns 0 when the buffer is too small, which would yield an empty string.
std::string Strftime(std::time_t t, const char* format) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buffer[32];
  const std::size_t n = std::strftime(buffer, sizeof buffer, format, &tm);
  return std::string(buffer, n);
}

}  // namespace

std::string DateYyMmDd(std::time_t t) { return Strftime(t, "%y%m%d"); }
std::string DateCcYyMmDd(std::time_t t) { return Strftime(t, "%Y%m%d"); }
std::string TimeHhMm(std::time_t t) { return Strftime(t, "%H%M"); }

void WriteIsaGs(SegmentWriter& w, const EnvelopeIds& ids, std::time_t now) {
  WriteIsa(w, ids, now);
  WriteGs(w, ids, now);
}

// Every field has a fixed width: the qualifiers are 2 characters, the ids 15, and the
// authorization and security information 10 blanks. The usage is P unless exactly one character is
// given. ISA16 is the writer's own component delimiter, so the header declares the delimiter
// actually in use.
void WriteIsa(SegmentWriter& w, const EnvelopeIds& ids, std::time_t now) {
  const std::string blanks(10, ' ');
  const std::string repetition(1, ids.repetition);
  const std::string component(1, w.delimiters().component);
  const std::string usage = ids.usage.size() == 1 ? ids.usage : "P";
  w.Segment({"ISA", "00", blanks, "00", blanks, FixedWidth(ids.sender_qualifier, 2),
             FixedWidth(ids.sender, 15), FixedWidth(ids.receiver_qualifier, 2),
             FixedWidth(ids.receiver, 15), DateYyMmDd(now), TimeHhMm(now), repetition,
             FixedWidth(ids.version, 5), NineDigitControl(ids.control), ids.ack_requested, usage,
             component});
}

void WriteGs(SegmentWriter& w, const EnvelopeIds& ids, std::time_t now) {
  w.Segment({"GS", ids.functional_id, ids.application_sender, ids.application_receiver,
             DateCcYyMmDd(now), TimeHhMm(now), ids.group_control, "X", ids.group_version});
}

// IEA01 is always 1, for one group per interchange. IEA02 is padded the same way as ISA13, and
// GE02 repeats the same group_control that WriteGs wrote into GS06.
void WriteGeIea(SegmentWriter& w, const EnvelopeIds& ids, std::size_t sets) {
  w.Segment({"GE", FormatInteger(static_cast<std::int64_t>(sets)), ids.group_control});
  w.Segment({"IEA", "1", NineDigitControl(ids.control)});
}

}  // namespace ardentix::create
