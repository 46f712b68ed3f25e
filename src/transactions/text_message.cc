/*
 * Handles X12 864 text messages. The title is element 2 of the last MIT record and the message is
 * element 1 of each MSG record; both are read afresh wherever they are needed. The report puts a
 * caption, the indented title and a blank line before the message lines, in any of the four forms.
 * The handler refuses export with a failure note, returns an empty result in the other unattended
 * modes, and otherwise runs the window modally.
 */
#include "transactions/text_message.h"

#include "transactions/status_report.h"
#include "transactions/status_windows.h"

namespace ardentix::transactions {

std::string TextMessageTitle(const x12::SegmentList& list) {
  std::string title;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (list.Id(i) == "MIT") title = list.Element(i, 2);
  return title;
}

std::vector<std::string> TextMessageLines(const x12::SegmentList& list) {
  std::vector<std::string> lines;
  for (std::size_t i = 1; i < list.size(); ++i)
    if (list.Id(i) == "MSG") lines.emplace_back(list.Element(i, 1));
  return lines;
}

HandlerResult TextMessageReport(const x12::SegmentList& list, ReportForm form, PdfWriter* pdf) {
  // These three lines mirror the window: the caption label, the title indented six spaces, and a
  // blank separating line.
  std::vector<std::string> lines = {"Message Title :  ", "      " + TextMessageTitle(list), ""};
  const std::vector<std::string> message = TextMessageLines(list);
  lines.insert(lines.end(), message.begin(), message.end());
  HandlerResult result;
  if (form != ReportForm::kPdf) {
    AppendReportLines(result.text, form, lines);
    return result;
  }
  // The lines are drawn from y 750, the top of the page, with no heading. When no document is
  // open, the result is failed with a note.
  const PdfStatus status = pdf ? DrawReportPage(*pdf, {}, lines, 750)
                               : PdfStatus{PdfStatus::Code::kNotOpen, 0, "no PDF document is open"};
  if (!status.ok()) {
    result.failed = true;
    // The note carries the reason from the PDF writer; the result has no text.
    result.notes.push_back("The 864 report was not drawn: " + status.reason);
  }
  return result;
}

std::unique_ptr<ui::Dialog> BuildTextMessageWindow(const HandlerInput& input) {
  auto dialog = std::make_unique<ui::Dialog>("View X12 864", ui::Units::kDesignWidth,
                                             ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  d.AddLabel("title_label", "Message Title :  ", ui::Cells(1, 2, 1, 66));
  d.AddLabel("title", "      " + TextMessageTitle(input.list), ui::Cells(2.5, 2, 1, 66));
  d.AddButton("exit", "Exit", ui::Cells(26, 2, 1.5, 10)).is_cancel = true;
  AddViewData(d, input, ui::Cells(26, 14, 1.5, 12));
  d.AddButton("print", "Print", ui::Cells(26, 28, 1.5, 10));
  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // The handler captures input by reference and rereads the MSG lines at each click, so input has
  // to outlive the window.
  OnClickOrDisable(d, "print", static_cast<bool>(input.actions.print_message),
                   [&input](ui::Dialog&, const ui::Event&) {
                     input.actions.print_message(TextMessageLines(input.list));
                   });
  return dialog;
}

HandlerResult TextMessageHandler(const HandlerInput& input) {
  HandlerResult result;
  if (input.mode == x12::DispatchMode::kExport) {
    result.failed = true;
    result.notes.push_back("X12 864 text messages have no export: nothing was written for " +
                           input.file_name);
    return result;
  }
  // Unattended modes other than export get a result that is neither failed nor carrying text, and
  // no window is built.
  if (x12::IsUnattendedMode(input.mode)) return result;
  std::unique_ptr<ui::Dialog> window = BuildTextMessageWindow(input);
  input.run.ui.RunModal(*window);
  return result;
}

}  // namespace ardentix::transactions
