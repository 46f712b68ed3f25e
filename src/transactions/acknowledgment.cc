/*
 * Turns a parsed acknowledgment into report text, PDF pages or a modal window, depending on the
 * dispatch mode. AcknowledgmentHandler reads the part once with ReadAcknowledgment. It passes the
 * resulting AcknowledgmentData to AcknowledgmentReport for report modes, or to
 * BuildAcknowledgmentWindow for interactive ones. Both draw their texts from
 * AcknowledgmentHeaderLines and AcknowledgmentErrorLines, so the window and the reports show the
 * same wording. The window's click handlers hold `data` and `input` by reference, and the handler
 * keeps both alive by running the dialog modally before it returns.
 */
#include "transactions/acknowledgment.h"

#include <utility>

#include "common/number.h"
#include "transactions/status_report.h"
#include "transactions/status_windows.h"

namespace ardentix::transactions {

std::vector<std::string> AcknowledgmentReportLines(const AcknowledgmentData& data) {
  std::vector<std::string> lines = AcknowledgmentHeaderLines(data);
  // The empty line separates the nine header lines from the error list. The error list always
  // yields at least one line, so a report has at least eleven lines.
  lines.emplace_back();
  const std::vector<std::string> errors = AcknowledgmentErrorLines(data);
  lines.insert(lines.end(), errors.begin(), errors.end());
  return lines;
}

HandlerResult AcknowledgmentReport(const AcknowledgmentData& data, ReportForm form,
                                   PdfWriter* pdf) {
  HandlerResult result;
  const std::vector<std::string> lines = AcknowledgmentReportLines(data);
  // Text, HTML and RTF all go into result.text, and AppendReportLines ends each line as the form
  // asks.
  if (form != ReportForm::kPdf) {
    AppendReportLines(result.text, form, lines);
    return result;
  }
  // A PDF report with no open writer fails with a note instead of dereferencing the pointer.
  if (pdf == nullptr) {
    result.failed = true;
    result.notes.push_back("No PDF document is open: the acknowledgment report was not drawn");
    return result;
  }
  const PdfStatus status = DrawReportPage(*pdf, {}, lines, 750);
  // A drawing failure marks the run failed but does not return early, so the header text is still
  // appended below.
  if (!status.ok()) {
    result.failed = true;
    result.notes.push_back("The PDF report could not be written: " + status.reason);
  }
  // In PDF form only the header lines go into result.text, as plain text. The error list is drawn
  // on the page and never returned.
  AppendReportLines(result.text, ReportForm::kText, AcknowledgmentHeaderLines(data));
  return result;
}

std::unique_ptr<ui::Dialog> BuildAcknowledgmentWindow(const AcknowledgmentData& data,
                                                      const HandlerInput& input) {
  auto dialog = std::make_unique<ui::Dialog>("997/999 Acknowledgement", ui::Units::kDesignWidth,
                                             ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  // The header lines in the window's order (see AcknowledgmentHeaderLines).
  const std::vector<std::string> header = AcknowledgmentHeaderLines(data);
  const struct {
    const char* id;
    std::size_t line;
  } labels[] = {{"error_count", 8},      {"interchange_control", 4},
                {"interchange_date", 5}, {"interchange_code", 6},
                {"interchange_note", 7}, {"group_control", 0},
                {"set_control", 1},      {"ack_code", 2},
                {"set_error", 3}};
  // Labels start at row 1 and step by 1.25, so the ninth label sits at row 11 and `row` ends at
  // 12.25. The error list is placed a quarter row lower, at 12.5.
  double row = 1;
  for (const auto& label : labels) {
    d.AddLabel(label.id, header[label.line], ui::Cells(row, 2, 1, 66));
    row += 1.25;
  }
  AddTitledList(d, "errors", "Error Information", AcknowledgmentErrorLines(data), row + 0.25, 13);
  // Exit is the cancel button and closes the dialog with 0. All three buttons share row 26.
  d.AddButton("exit", "Exit", ui::Cells(26, 2, 1.5, 10)).is_cancel = true;
  d.AddButton("print", "Print", ui::Cells(26, 14, 1.5, 10));
  AddViewData(d, input, ui::Cells(26, 26, 1.5, 12));
  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // Print is disabled when no print_acknowledgment action is set. Otherwise it hands the action
  // the same data the window shows. The lambda captures by reference, which is why `data` and
  // `input` must outlive the dialog.
  OnClickOrDisable(
      d, "print", static_cast<bool>(input.actions.print_acknowledgment),
      [&input, &data](ui::Dialog&, const ui::Event&) { input.actions.print_acknowledgment(data); });
  return dialog;
}

HandlerResult AcknowledgmentHandler(const HandlerInput& input) {
  // The part is parsed before the mode is checked, so every mode parses it, including export and
  // the unattended modes.
  const AcknowledgmentData data = ReadAcknowledgment(input.list);
  if (const std::optional<ReportForm> form = viewer::ReportFormatOfMode(input.mode)) {
    return AcknowledgmentReport(data, *form, input.run.pdf);
  }
  HandlerResult result;
  // Export is tested before the general unattended check, so it returns a failure with a note
  // naming the transaction type and file instead of an empty result.
  if (input.mode == x12::DispatchMode::kExport) {
    result.failed = true;
    result.notes.push_back("X12 " + input.transaction_type +
                           " acknowledgments have no export: nothing was written for " +
                           input.file_name);
    return result;
  }
  // Any other unattended mode returns an empty, non-failed result and opens no window.
  if (x12::IsUnattendedMode(input.mode)) return result;
  std::unique_ptr<ui::Dialog> window = BuildAcknowledgmentWindow(data, input);
  // RunModal returns only when the dialog closes, so the handlers that reference `data` and
  // `input` cannot run after this function returns.
  input.run.ui.RunModal(*window);
  return result;
}

}  // namespace ardentix::transactions
