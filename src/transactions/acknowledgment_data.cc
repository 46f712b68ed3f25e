/*
 * Reads functional (997, 999) and interchange (TA1) acknowledgments into AcknowledgmentData,
 * formats that data as header and error lines, and writes an acknowledgment's errors back onto the
 * part it answers as segment and element notes. ReadAcknowledgment makes a single pass over the
 * list. It keeps the last value of each header segment and builds the error tree: AK3/IK3 entries
 * with AK4/IK4 and CTX children. Codes are put into words only after the pass, once KindOf has
 * chosen 997 or 999 code lists. ApplyAcknowledgment makes its own pass over the acknowledgment. It
 * gates every note on whether the current AK1 or AK2 matches the part's group control number.
 */
#include "transactions/acknowledgment_data.h"

#include <string_view>

#include "common/number.h"
#include "common/text.h"

namespace ardentix::transactions {

namespace {

bool IsAny(std::string_view id, std::string_view a, std::string_view b) {
  return id == a || id == b;
}

// The first ST decides the kind from its ST01: for example "ST*999*1" gives k999, and "ST*997*1"
// gives k997 even if IK segments follow. An IK3, IK4 or IK5 met before any ST marks a 999. A list
// with neither defaults to 997.
AckKind KindOf(const x12::SegmentList& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::string_view id = list.Id(i);
    if (id == "ST") return list.Element(i, 1).starts_with("999") ? AckKind::k999 : AckKind::k997;
    if (id == "IK3" || id == "IK4" || id == "IK5") return AckKind::k999;
  }
  return AckKind::k997;
}

// The label is used as given, so the blanks before the value come from the label text. An empty
// value leaves only the label.
std::string Labelled(std::string_view label, std::string_view value) {
  std::string line(label);
  line.append(value);
  return line;
}

}  // namespace

// Counts the entries whose has_segment is true; each bool adds 0 or 1. A placeholder made for a
// stray AK4 is left out, so a list holding only that placeholder counts 0.
std::size_t AcknowledgmentData::ErrorCount() const {
  std::size_t n = 0;
  for (const AckSegmentError& e : errors) n += e.has_segment;
  return n;
}

AcknowledgmentData ReadAcknowledgment(const x12::SegmentList& list) {
  AcknowledgmentData d;
  d.kind = KindOf(list);
  // Codes are kept raw during the pass and put into words after it. Each AK5, IK5 or AK9
  // overwrites verdict_code, so the last one wins. An AK9 leaves set_error_code as it was.
  std::string verdict_code, set_error_code;
  std::string_view verdict_suffix;
  // Index of the last TA1 seen. Zero means none, because the scan starts at index 1.
  std::size_t ta1 = 0;
  bool in_element = false;  // the last error segment read was an AK4 or IK4
  for (std::size_t i = 1; i < list.size(); ++i) {
    const std::string_view id = list.Id(i);
    auto el = [&](std::size_t n) { return std::string(list.Element(i, n)); };
    if (id == "AK1") {
      d.group_control = el(2);
    } else if (id == "AK2") {
      d.set_control = el(2);
    } else if (IsAny(id, "AK5", "IK5")) {
      verdict_code = el(1);
      set_error_code = el(2);
      // The suffix views point at string literals, so they stay valid after the loop.
      verdict_suffix = " (Transaction Set Response)";
    } else if (id == "AK9") {
      verdict_code = el(1);
      verdict_suffix = " (Functional Group Response)";
    } else if (id == "TA1") {
      ta1 = i;
    } else if (IsAny(id, "AK3", "IK3")) {
      // Each AK3/IK3 opens a new entry and clears in_element. A following CTX then attaches to
      // this segment, not to an element of the previous entry.
      AckSegmentError e;
      e.segment_id = el(1);
      e.position = el(2);
      e.loop = el(3);
      e.error_text = SegmentErrorText(list.Element(i, 4), d.kind);
      d.errors.push_back(std::move(e));
      in_element = false;
    } else if (IsAny(id, "AK4", "IK4")) {
      // An element error with no segment error before it gets a placeholder parent with
      // has_segment false. Later AK4s that come before any AK3 join that same placeholder.
      if (d.errors.empty()) d.errors.push_back(AckSegmentError{.has_segment = false});
      AckElementError e;
      e.position = el(1);
      e.reference = el(2);
      e.error_text = ElementErrorText(list.Element(i, 3), d.kind);
      d.errors.back().elements.push_back(std::move(e));
      in_element = true;
    } else if (id == "CTX" && !d.errors.empty()) {
      AckSegmentError& e = d.errors.back();
      (in_element ? e.elements.back().contexts : e.contexts).emplace_back(TrimBlanks(list.Text(i)));
    }
  }
  // Without any AK5, IK5 or AK9 the code text stays empty. With one, for example AK9*P in a 999,
  // it becomes the described code plus " (Functional Group Response)".
  if (!verdict_suffix.empty()) {
    d.ack_code_text = std::string(AckCodeText(verdict_code, d.kind)) + std::string(verdict_suffix);
  }
  // This runs even when no AK5 or IK5 was read. The kind matters: I6 in a 999's IK5 gives
  // "Implementation Convention Not Supported", while the same code in a 997's AK5 gives an empty
  // text.
  d.set_error_text = SetErrorText(set_error_code, d.kind);
  // Values come from the last TA1. Date and time are joined by one blank, so TA102 230101 and
  // TA103 1200 give "230101 1200".
  if (ta1) {
    d.interchange_control = list.Element(ta1, 1);
    d.interchange_date_time =
        std::string(list.Element(ta1, 2)) + " " + std::string(list.Element(ta1, 3));
    d.interchange_code_text = InterchangeAckText(list.Element(ta1, 4));
    d.interchange_note_text = InterchangeNoteText(list.Element(ta1, 5));
  }
  return d;
}

// This order is the report order. BuildAcknowledgmentWindow picks entries by index, so reordering
// them changes which window label shows which value.
std::vector<std::string> AcknowledgmentHeaderLines(const AcknowledgmentData& d) {
  return {
      Labelled("Group Control Number :  ", d.group_control),
      Labelled("Transaction Set Control Number :  ", d.set_control),
      Labelled("Transaction Set Acknowledgement Code :  ", d.ack_code_text),
      Labelled("Transaction Set Error Code :  ", d.set_error_text),
      Labelled("Interchange Acknowledgment Control Number :  ", d.interchange_control),
      Labelled("Interchange Acknowledgement Date-Time :  ", d.interchange_date_time),
      Labelled("Interchange Acknowledgement Code : ", d.interchange_code_text),
      Labelled("Interchange Acknowledgement Note :  ", d.interchange_note_text),
      Labelled("Acknowledgement Error Count :  ",
               FormatInteger(static_cast<std::int64_t>(d.ErrorCount()))),
  };
}

std::vector<std::string> AcknowledgmentErrorLines(const AcknowledgmentData& d) {
  // With no error entries the list is a single empty line, without the acknowledgement code text.
  if (d.errors.empty()) return {""};
  std::vector<std::string> lines = {d.ack_code_text, ""};
  // `n` numbers only real segment errors. A placeholder entry takes no number and prints no "In
  // Segment" lines, but its element errors still print.
  std::size_t n = 0;
  for (const AckSegmentError& e : d.errors) {
    if (e.has_segment) {
      lines.push_back(FormatInteger(static_cast<std::int64_t>(++n)) + ") In Segment " + e.position +
                      ", Loop " + e.loop + ", the " + e.segment_id);
      // A period is appended here, so the described error texts are stored without one.
      lines.push_back("   " + e.error_text + ".");
    }
    for (const std::string& ctx : e.contexts) lines.push_back("   Context : " + ctx);
    for (const AckElementError& el : e.elements) {
      lines.push_back("   - Within this segment, element " + el.position);
      lines.push_back("     which is element " + el.reference + " of the transaction,");
      lines.push_back("     has " + el.error_text + ".");
      for (const std::string& ctx : el.contexts) lines.push_back("     Context : " + ctx);
      // Each element error ends with an empty line, separating it from the next element or
      // segment.
      lines.push_back("");
    }
  }
  return lines;
}

AckMatch ApplyAcknowledgment(x12::SegmentList& part, const x12::SegmentList& ack) {
  AckMatch m;
  std::size_t first_st = 0;
  // A single pass over the part. Each GS overwrites control_number, so the last GS06 is used.
  // first_st records the first ST, or stays 0 when the part has none.
  for (std::size_t i = 1; i < part.size(); ++i) {
    if (part.Id(i) == "GS") m.control_number = part.Element(i, 6);
    if (part.Id(i) == "ST" && first_st == 0) first_st = i;
  }
  // Returns the record of the part's ST whose ST02 equals the given AK202, falling back to the
  // first ST. It returns 0 only when the part has no ST.
  auto set_start = [&](std::string_view st02) {
    for (std::size_t i = 1; i < part.size(); ++i)
      if (part.Id(i) == "ST" && part.Element(i, 2) == st02) return i;
    return first_st;
  };
  const AckKind kind = KindOf(ack);
  // CTX01 is split with the acknowledgment's component separator, not the part's.
  const char component = ack.delimiters().component;
  bool matching = false;
  std::size_t st = first_st;
  std::size_t noted = 0;  // the record of the last AK3
  std::string set_code, set_error, group_code;
  for (std::size_t i = 1; i < ack.size(); ++i) {
    const std::string_view id = ack.Id(i);
    // An AK1 both starts and ends matching: it matches only when AK102 equals the part's control
    // number. `found` stays true once set. `noted` is reset so an AK4 or CTX that follows cannot
    // land on a record from the previous group.
    if (id == "AK1") {
      matching = ack.Element(i, 2) == m.control_number;
      m.found = m.found || matching;
      noted = 0;
    } else if (id == "AK2") {
      // An AK2 whose AK202 equals the part's group control number also starts matching, for
      // example AK1*HC*55 then AK2*837*1003 against GS06 1003. While matching, each AK2 moves `st`
      // to the ST of that set.
      if (!matching && ack.Element(i, 2) == m.control_number) m.found = matching = true;
      if (matching) st = set_start(ack.Element(i, 2));
      noted = 0;
    }
    // Everything below applies only inside a matched group, including the AK5/IK5/AK9 verdicts, so
    // verdicts of other groups are ignored.
    if (!matching) continue;
    if (IsAny(id, "AK3", "IK3")) {
      // Example: with ST at record 3 and AK302 4, record = 3 + 4 - 1 = 6, the CLM. A position
      // below 1 gives 0. When the part has no ST, position + 2 is used instead.
      const std::int64_t position = LeadingInteger(ack.Element(i, 2));
      const std::int64_t record =
          position < 1 ? 0 : (st ? static_cast<std::int64_t>(st) + position - 1 : position + 2);
      // A record outside 1..part.size() clears `noted`, so the AK4 and CTX segments that follow
      // write nothing.
      noted = record >= 1 && static_cast<std::size_t>(record) <= part.size()
                  ? static_cast<std::size_t>(record)
                  : 0;
      if (noted) {
        part.SetSegmentNote(noted, SegmentErrorText(ack.Element(i, 4), kind));
        // m.notes counts segment and element notes but not CTX additions.
        ++m.notes;
      }
    } else if (IsAny(id, "AK4", "IK4")) {
      if (noted) {
        // The element note goes on the same record as its segment error.
        part.SetElementNote(noted, ElementErrorText(ack.Element(i, 3), kind));
        ++m.notes;
      }
    } else if (id == "CTX") {
      if (noted) {
        // The first two components of CTX01 are appended to the segment note with blanks. For
        // example, CLM01:PCN-77 turns the note into "... Missing CLM01 PCN-77".
        const std::string_view ctx01 = ack.Element(i, 1);
        part.SetSegmentNote(noted, std::string(part.SegmentNote(noted)) + " " +
                                       std::string(Piece(ctx01, component, 1)) + " " +
                                       std::string(Piece(ctx01, component, 2)));
      }
    } else if (IsAny(id, "AK5", "IK5")) {
      set_code = ack.Element(i, 1);
      set_error = ack.Element(i, 2);
    } else if (id == "AK9") {
      group_code = ack.Element(i, 1);
    }
  }
  // With no match nothing was written, so notes is 0. The summary names the part's control number.
  if (!m.found) {
    m.summary = "The 997/999 for batch " + m.control_number + " was not found in this file.";
    return m;
  }
  // A set error text wins. When it is empty, the verdict of the last AK5/IK5 code is used, or the
  // AK9 code when there was no set code. For example, AK9*E alone gives "Accepted with Errors".
  m.summary = SetErrorText(set_error, kind);
  if (m.summary.empty())
    m.summary = AcceptanceVerdictText(set_code.empty() ? group_code : set_code);
  return m;
}

}  // namespace ardentix::transactions
