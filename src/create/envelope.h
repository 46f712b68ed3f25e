// The envelope of the X12 files this library creates, and the writer they
// are written with.
//
//   SegmentWriter        writes segments with the source's delimiters (no
//                        line breaks) and counts them, so a trailer's count
//                        is the number of segments actually written.
//   ConversionSettings   the envelope values of the [X12837TO276] and
//                        [X12837TO837] sections of qv.ini (the first line of
//                        either section with a key wins), with the source's
//                        ISA06, ISA08, GS02 and GS03 where a key has no value.
//   Envelope             ISA, GS and their trailers. Every ISA written is
//                        106 bytes: the sender and receiver are padded or cut
//                        to 15, the control number is nine digits. Dates and
//                        times come from the clock, never from a display
//                        format.
#ifndef ARDENTIX_CREATE_ENVELOPE_H_
#define ARDENTIX_CREATE_ENVELOPE_H_

#include <cstddef>
#include <ctime>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "x12/segment_list.h"

namespace ardentix::create {

class SegmentWriter {
 public:
  SegmentWriter(std::ostream& out, const x12::X12Delimiters& delimiters)
      : out_(out), delimiters_(delimiters) {}

  // One segment: the id and its elements joined by the element separator,
  // ended by the terminator. Trailing empty elements are written as given.
  void Segment(std::initializer_list<std::string_view> elements);
  void Segment(const std::vector<std::string>& elements);
  // A segment text as it stands in a loaded list (id and elements), ended
  // by the terminator.
  void Raw(std::string_view text);

  std::size_t count() const { return count_; }
  const x12::X12Delimiters& delimiters() const { return delimiters_; }
  std::ostream& out() { return out_; }

 private:
  std::ostream& out_;
  x12::X12Delimiters delimiters_;
  std::size_t count_ = 0;
};

struct ConversionSettings {
  std::string sender;                  // ISA06
  std::string receiver;                // ISA08
  std::string control = "000000001";   // ISA13, nine digits
  std::string usage = "P";             // ISA15
  std::string application_sender;      // GS02
  std::string application_receiver;    // GS03
  std::string group_control = "1001";  // GS06
  std::string set_control = "101";     // ST02
  int conversion_type = 2;             // 837 building method
};

// The settings from qv.ini's bytes, with the defaults of `list` (the source).
ConversionSettings ReadConversionSettings(std::string_view ini, const x12::SegmentList& list);

// Nine digits: a number of up to nine digits padded with zeros in front;
// anything else gives "000000001".
std::string NineDigitControl(std::string_view value);
// Padded with blanks or cut to `width`.
std::string FixedWidth(std::string_view value, std::size_t width);

struct EnvelopeIds {
  std::string sender_qualifier = "ZZ";
  std::string sender;
  std::string receiver_qualifier = "ZZ";
  std::string receiver;
  std::string control;  // ISA13 (NineDigitControl is applied)
  std::string usage = "P";
  std::string ack_requested = "1";   // ISA14
  std::string version = "00401";     // ISA12
  char repetition = 'U';             // ISA11
  std::string functional_id = "HR";  // GS01
  std::string application_sender;
  std::string application_receiver;
  std::string group_control;
  std::string group_version = "004010X093A1";  // GS08
};

// The common envelope of the 276 and the 837 built by method 1.
EnvelopeIds RequestEnvelope(const ConversionSettings& settings);

void WriteIsaGs(SegmentWriter& w, const EnvelopeIds& ids, std::time_t now);
void WriteIsa(SegmentWriter& w, const EnvelopeIds& ids, std::time_t now);
void WriteGs(SegmentWriter& w, const EnvelopeIds& ids, std::time_t now);
// GE and IEA for one group of `sets` sets.
void WriteGeIea(SegmentWriter& w, const EnvelopeIds& ids, std::size_t sets = 1);

// "YYMMDD", "CCYYMMDD" and "HHMM" of a time, local time.
std::string DateYyMmDd(std::time_t t);
std::string DateCcYyMmDd(std::time_t t);
std::string TimeHhMm(std::time_t t);

}  // namespace ardentix::create

#endif  // ARDENTIX_CREATE_ENVELOPE_H_
