// The segment screen and the element screen: one segment of a list opened
// to its elements, and one element opened to its value, each with what the
// segment dictionary says about it (segment_texts.h). Nothing is editable;
// the list is read, never changed.
//
// Segment screen, titled id + " Segment ": the list "lines" (headed "Line
// Data") has one line per element, E lines for E element separators in the
// segment text not counting one in its last position:
//   "Element " n " = " value
//   "Element " n " = " k " Subelements " value   (k > 1 components)
// The labels "dictionary1".. hold the dictionary lines. Buttons "select"
// (the element screen of the current line) and "exit".
//
// Element screen, titled "Segment " id " Element " n: the label "Current
// Value:", the value (label "value"), the dictionary lines (labels
// "dictionary1"..) and the button "exit".
#ifndef ARDENTIX_VIEWER_SEGMENT_SCREENS_H_
#define ARDENTIX_VIEWER_SEGMENT_SCREENS_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/dialog.h"
#include "ui/ui.h"
#include "x12/segment_list.h"

namespace ardentix::viewer {

// Element n of a segment text (0 the id); a missing element is empty.
std::string_view SegmentElement(std::string_view text, std::size_t n,
                                const x12::X12Delimiters& delimiters);
// The lines of the segment screen's list.
std::vector<std::string> ElementLines(std::string_view text, const x12::X12Delimiters& delimiters);

// The screens as dialog models. `ui` is where the segment screen's "Select"
// shows the element screen.
std::unique_ptr<ui::Dialog> BuildSegmentScreen(ui::Ui& ui, const x12::SegmentList& list,
                                               std::size_t record,
                                               const x12::X12Delimiters& delimiters);
std::unique_ptr<ui::Dialog> BuildElementScreen(const x12::SegmentList& list, std::size_t record,
                                               int element, const x12::X12Delimiters& delimiters);

// Shows the screen of record `record` (1-based) and returns when it closes.
void ShowSegmentScreen(ui::Ui& ui, const x12::SegmentList& list, std::size_t record,
                       const x12::X12Delimiters& delimiters);
void ShowElementScreen(ui::Ui& ui, const x12::SegmentList& list, std::size_t record, int element,
                       const x12::X12Delimiters& delimiters);

}  // namespace ardentix::viewer

#endif  // ARDENTIX_VIEWER_SEGMENT_SCREENS_H_
