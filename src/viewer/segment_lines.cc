/*
 * Composes the text of the segment listing. AppendListingLine builds one record's line from note
 * marks, a number part and the view's own part, and both ListingLine and SegmentListingReport go
 * through it. LastListedRecord bounds the report and the search so that trailing empty records are
 * skipped. GoToRecord and GoToNumber convert between shown numbers and record indexes using the
 * same ISA offset of 2.
 */
#include "viewer/segment_lines.h"

#include "common/number.h"
#include "common/text.h"
#include "print/pdf_report_lines.h"
#include "viewer/report_text.h"

namespace ardentix::viewer {

namespace {

constexpr std::string_view kViewLabels[] = {"Loop     Segment ID", "Data Segment",
                                            "ID   Segment Error Note", "ID   Element Error Note",
                                            "Data Segment +2"};

// Right-justifies n in six columns and adds ">": 8 gives "     8>".
void AppendNumber(std::string& out, std::size_t n) {
  out += PadLeft(FormatInteger(static_cast<std::int64_t>(n)), 6);
  out += '>';
}

}  // namespace

std::string_view ViewLabel(int view) {
  return view >= 1 && view <= 5 ? kViewLabels[view - 1] : std::string_view();
}

int NextView(int view) { return view >= 5 || view < 1 ? 1 : view + 1; }

// " x " trims to "x", one character, so it counts as no note.
bool NotePresent(std::string_view note) { return TrimBlanks(note).size() > 1; }

void AppendListingLine(std::string& out, const x12::SegmentList& list, std::size_t i, int view) {
  const bool segment_note = NotePresent(list.SegmentNote(i));
  const bool element_note = NotePresent(list.ElementNote(i));
  if (view == 1 || view == 2) {
    if (segment_note) out += '*';
    if (element_note) out += '*';
  }
  if (view == 5) {
    AppendNumber(out, i);
  } else if (list.Id(1) == "ISA") {
    // The ISA and GS, records 1 and 2, get 7 blanks, the width of a number part, so their text
    // lines up with the numbered records.
    if (i > 2) {
      AppendNumber(out, i - 2);
    } else {
      out.append(7, ' ');
    }
  }
  if (list.Id(1) == "ST") AppendNumber(out, i);

  switch (view) {
    case 1: {
      const std::string_view label = list.LoopLabel(i);
      out += label;
      // Labels shorter than 6 are padded; longer ones are kept whole and push the rest of the line
      // right.
      if (label.size() < 6) out.append(6 - label.size(), ' ');
      out.append(list.Level(i), '-');
      out += ' ';
      out += list.Text(i);
      if (segment_note && element_note) {
        out += "  Error";
      } else if (segment_note) {
        out += "  Segment Error";
      } else if (element_note) {
        out += "  Element Error";
      }
      break;
    }
    case 3:
      out += " - ";
      out += list.Id(i);
      out += ' ';
      out += list.SegmentNote(i);
      break;
    case 4:
      out += " - ";
      out += list.Id(i);
      out += ' ';
      out += list.ElementNote(i);
      break;
    default:
      out += " - ";
      out += list.Text(i);
      break;
  }
}

std::string ListingLine(const x12::SegmentList& list, std::size_t i, int view) {
  std::string out;
  AppendListingLine(out, list, i, view);
  return out;
}

std::string ListingHeader(std::size_t count, const x12::X12Delimiters& delimiters) {
  // Casting through unsigned char keeps bytes above 127 positive; "~" gives CHR(126).
  auto code = [](char c) { return FormatInteger(static_cast<unsigned char>(c)); };
  return FormatInteger(static_cast<std::int64_t>(count)) + " Segments\r\n" + "ST=CHR(" +
         code(delimiters.terminator) + ") DS=CHR(" + code(delimiters.element) + ") SS=CHR(" +
         code(delimiters.component) + ") ";
}

std::size_t LastListedRecord(const x12::SegmentList& list) {
  // Walks back over records with empty text; a list whose texts are all empty gives 0.
  std::size_t last = list.size();
  while (last > 0 && list.Text(last).empty()) --last;
  return last;
}

std::size_t GoToRecord(const x12::SegmentList& list, long long typed) {
  const long long offset = list.Id(1) == "ISA" ? 2 : 0;
  const long long target = typed + offset;
  // With an ISA first, typed 1 gives record 3; typed 38 in a 39-record list gives 40, past the
  // end, so the result falls back to record 1.
  if (target > 1 && target <= static_cast<long long>(list.size())) {
    return static_cast<std::size_t>(target);
  }
  return 1;
}

long long GoToNumber(const x12::SegmentList& list, std::size_t current) {
  const long long offset = list.Id(1) == "ISA" ? 2 : 0;
  const long long number = static_cast<long long>(current) - offset;
  // Records 1 and 2 after an ISA would give -1 and 0; both are raised to 1.
  return number < 1 ? 1 : number;
}

std::size_t SearchRecord(const x12::SegmentList& list, std::string_view text) {
  const std::string_view wanted = TrimRightBlanks(text);
  // Only trailing blanks are cut from the typed text, so leading blanks must match.
  if (wanted.empty()) return 1;
  const std::size_t last = LastListedRecord(list);
  // Starts at record 2, so the first record (the ISA of a loaded file) is never found.
  for (std::size_t i = 2; i <= last; ++i) {
    if (FindNoCase(TrimBlanks(list.Text(i)), wanted) != std::string_view::npos) return i;
  }
  return 0;
}

std::string SegmentListingReport(const x12::SegmentList& list, x12::DispatchMode mode,
                                 PdfWriter* pdf) {
  const std::size_t last = LastListedRecord(list);
  std::string out;
  std::string line;
  if (mode == x12::DispatchMode::kReportPdf) {
    // Nothing is drawn without a document or a listed record, and every PDF case returns empty
    // text.
    if (pdf == nullptr || last == 0) return out;
    PdfReportLines lines(*pdf);
    if (!lines.StartPage().ok()) return out;
    for (std::size_t i = 1; i <= last; ++i) {
      line.clear();
      AppendListingLine(line, list, i, 2);
      // A failed write is sticky in the writer; its Close reports it.
      if (!lines.AddLine(line).ok()) break;
    }
    return out;
  }
  const std::string_view end = ReportLineEnd(mode);
  if (end.empty()) return out;
  // Sized once: the segment texts plus number, marks and line end per line.
  std::size_t bytes = 0;
  // 12 per line covers the two note marks, the 7-character number part and " - ".
  for (std::size_t i = 1; i <= last; ++i) bytes += list.Text(i).size() + 12 + end.size();
  // HTML and RTF escaping can lengthen lines, so those modes reserve an eighth more.
  out.reserve(mode == x12::DispatchMode::kReportText ? bytes : bytes + bytes / 8);
  for (std::size_t i = 1; i <= last; ++i) {
    // Text mode needs no escaping and appends straight to the result; the other modes build the
    // line in a scratch string and let AppendReportLine add it.
    if (mode == x12::DispatchMode::kReportText) {
      AppendListingLine(out, list, i, 2);
      out += end;
      continue;
    }
    line.clear();
    AppendListingLine(line, list, i, 2);
    AppendReportLine(out, line, mode);
  }
  return out;
}

}  // namespace ardentix::viewer
