// The text message handler (864 parts): the "View X12 864" window with the
// message title, the message lines of the printed 864 report, and a report
// text of the message for callers that want one.
//
// The title is MIT02 of the last MIT segment; the message lines are MSG01
// of every MSG segment in file order. The handler shows its window in the
// modes below 100 and returns empty text in every mode (in the report modes
// the dispatcher appends the segment listing, which shows every segment);
// in mode 109 it fails with a note, since a message has no export.
#ifndef ARDENTIX_TRANSACTIONS_TEXT_MESSAGE_H_
#define ARDENTIX_TRANSACTIONS_TEXT_MESSAGE_H_

#include <memory>
#include <string>
#include <vector>

#include "transactions/status_handler.h"
#include "ui/dialog.h"
#include "x12/segment_list.h"

namespace ardentix::transactions {

std::string TextMessageTitle(const x12::SegmentList& list);
std::vector<std::string> TextMessageLines(const x12::SegmentList& list);

// "Message Title :  ", six blanks and the title, an empty line, then the
// message lines, in a report form (PDF: a page drawn into `pdf`).
HandlerResult TextMessageReport(const x12::SegmentList& list, ReportForm form, PdfWriter* pdf);

// The window as a dialog model over `input` (which must outlive it).
std::unique_ptr<ui::Dialog> BuildTextMessageWindow(const HandlerInput& input);

HandlerResult TextMessageHandler(const HandlerInput& input);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_TEXT_MESSAGE_H_
