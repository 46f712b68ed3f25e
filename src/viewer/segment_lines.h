// The lines of the segment listing: the five views of a loaded list, the
// header text under the list, Go To and Search over the records, and the
// listing as report text (dispatch modes 100 to 103).
//
// A line of record i in view v is made of
//   1. views 1 and 2 only: "*" when the record has a segment error note,
//      then "*" when it has an element error note (a note counts when it is
//      longer than one character once blanks are trimmed);
//   2. the number part: view 5 shows i right-justified in 6 and ">"; the
//      other views, when the list begins with an ISA, show i - 2 that way
//      from the third record on and 7 blanks for the ISA and GS; every view
//      of a list that begins with an ST adds i right-justified in 6 and ">";
//   3. the view's own part:
//        1 "Loop     Segment ID"       loop label padded to 6 (never cut),
//                                      "-" per level, a blank, the segment,
//                                      "  Error" / "  Segment Error" /
//                                      "  Element Error" by the notes present
//        2 "Data Segment"              " - " and the segment
//        3 "ID   Segment Error Note"   " - ", the id, a blank, the segment note
//        4 "ID   Element Error Note"   " - ", the id, a blank, the element note
//        5 "Data Segment +2"           " - " and the segment
//
// Listed records: the window shows every record. The report, the search and
// the counts stop at the last record that holds a segment: the empty records
// that pad a cut set or close merged sets are left out, and the IEA of a
// loaded file is listed like every other segment.
#ifndef ARDENTIX_VIEWER_SEGMENT_LINES_H_
#define ARDENTIX_VIEWER_SEGMENT_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "print/pdf_writer.h"
#include "x12/dispatch.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

inline constexpr int kFirstView = 2;  // the view a listing opens in
// The label shown above the list for views 1 to 5 (empty for others).
std::string_view ViewLabel(int view);
// 2, 3, 4, 5, 1, 2, ...
int NextView(int view);

// A note counts as present when it is longer than one character once
// leading and trailing blanks are trimmed.
bool NotePresent(std::string_view note);

// The line of record i (1-based) in view 1 to 5.
std::string ListingLine(const x12::SegmentList& list, std::size_t i, int view);
void AppendListingLine(std::string& out, const x12::SegmentList& list, std::size_t i, int view);

// The text under the list: the record count, " Segments", CR LF, then
// "ST=CHR(t) DS=CHR(e) SS=CHR(c) " with the delimiters' decimal byte codes.
std::string ListingHeader(std::size_t count, const x12::X12Delimiters& delimiters);

// The last record that holds a segment (0 for a list without one).
std::size_t LastListedRecord(const x12::SegmentList& list);

// Go To: the record a typed number names. Numbers are the ones the views
// show: with an ISA first, typed n is record n + 2; otherwise record n. A
// number outside 2..size() gives record 1.
std::size_t GoToRecord(const x12::SegmentList& list, long long typed);
// The number the Go To field proposes for the current record (the inverse
// of GoToRecord, at least 1).
long long GoToNumber(const x12::SegmentList& list, std::size_t current);

// Search: the first record from 2 to the last listed one whose segment
// text, trimmed of blanks, contains `text` (trailing blanks trimmed) in any
// letter case; 0 when none does. An empty text gives 1 (back to the top).
std::size_t SearchRecord(const x12::SegmentList& list, std::string_view text);

// The listing as report text: the view-2 lines of the listed records in
// dispatch mode 100 (CR LF), 101 ("<BR>", data escaped) or 102 ("\par " CR
// LF, data escaped). In mode 103 the lines are drawn into `pdf` on pages of
// their own (a new "LETTER" portrait page first, 60 lines a page) and the
// text is empty; so it is for any other mode or a missing document.
std::string SegmentListingReport(const x12::SegmentList& list, x12::DispatchMode mode,
                                 PdfWriter* pdf = nullptr);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_SEGMENT_LINES_H_
