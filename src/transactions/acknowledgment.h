// The acknowledgment handler (997 and 999 parts, with the TA1 of their
// interchange): the "997/999 Acknowledgement" window and the report text of
// the report modes, both over ReadAcknowledgment (acknowledgment_data.h).
//
// Report (modes 100 to 103): the nine header lines, an empty line, then the
// error list; in PDF a new page with all those lines from the top, the
// header text returned. Every line ends as its form asks (status_report.h).
//
// Window (modes below 100): the header values as labels, top to bottom
// error count, interchange control number, date-time, code and note, group
// control number, set control number, acknowledgement code and set error
// code; the error list below them in a list titled "Error Information";
// buttons "Exit", "Print" (the 997 data sheet) and "View Data".
//
// Mode 109: an acknowledgment has no export; the run fails with a note.
// Other unattended modes: nothing.
#ifndef ARDENTIX_TRANSACTIONS_ACKNOWLEDGMENT_H_
#define ARDENTIX_TRANSACTIONS_ACKNOWLEDGMENT_H_

#include <memory>
#include <string>
#include <vector>

#include "transactions/acknowledgment_data.h"
#include "transactions/status_handler.h"
#include "ui/dialog.h"

namespace ardentix::transactions {

// The header lines, an empty line and the error list.
std::vector<std::string> AcknowledgmentReportLines(const AcknowledgmentData& data);
HandlerResult AcknowledgmentReport(const AcknowledgmentData& data, ReportForm form, PdfWriter* pdf);

// The window as a dialog model over `data` and `input` (which must outlive it).
std::unique_ptr<ui::Dialog> BuildAcknowledgmentWindow(const AcknowledgmentData& data,
                                                      const HandlerInput& input);

HandlerResult AcknowledgmentHandler(const HandlerInput& input);

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_ACKNOWLEDGMENT_H_
