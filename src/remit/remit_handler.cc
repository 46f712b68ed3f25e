/*
 * Runs an 835 part in the way its dispatch mode asks. Report modes render every claim payment
 * through RemitReport. The export mode goes through the shared export dialog with RemitFamily. The
 * two 276 modes refuse with a message. The 835-output mode writes files through
 * WriteRemittanceFiles. Any other attended mode opens the listing window, whose rows open a detail
 * window per claim. One RemitLookup, built from the segment list, serves every path. The windows
 * capture it and the input by reference, so they are run modally before RemitHandler returns.
 * Buttons for printing and formatting call the input's action callbacks and are disabled when
 * those are empty.
 */
#include "remit/remit_handler.h"

#include <utility>
#include <vector>

#include "common/number.h"
#include "common/text.h"
#include "export/export_dialog.h"
#include "remit/remit_builder.h"
#include "remit/remit_export.h"
#include "remit/remit_view.h"
#include "transactions/status_report.h"
#include "transactions/status_windows.h"
#include "viewer/report_text.h"
#include "viewer/segment_listing.h"

namespace ardentix::remit {

namespace {

using transactions::AppendReportLines;
using transactions::OnClickOrDisable;

// Used both as the message box text and as the result's only note for the claim-file and
// status-request modes.
constexpr std::string_view kNo276 = "276 cannot be created from an 835.";

// Packs the handler input into the ExportPart that the export dialog and RemitFamily read. The
// list, index, type, mode, spec and part numbering are copied in as they stand.
ExportPart PartOf(const HandlerInput& input) {
  return ExportPart{input.list, input.index, input.transaction_type, input.mode, input.spec, 3,
                    input.part, input.parts};
}

// Runs the export dialog once and turns its result into handler notes. A part with no claim
// payments only gets a note and is not marked failed. The result is failed only when the dialog
// returns an outcome that reports failure, and that outcome's reason becomes a note.
HandlerResult ExportRemit(const HandlerInput& input, ExportPurpose purpose) {
  ExportDialogRequest request;
  request.file_name = input.file_name;
  request.dialog_folder = input.dialog_folder;
  request.purpose = purpose;
  const ExportDialogResult result = ExportDialog(input.run, RemitExport(), PartOf(input), request);
  HandlerResult out;
  if (result.units == 0)
    out.notes.push_back("No 835 claim payments in this part: nothing was exported");
  if (result.outcome && result.outcome->failed()) {
    out.failed = true;
    out.notes.push_back(result.outcome->reason);
  }
  return out;
}

// Concatenates the lines of claims 1..ClaimCount, appending an empty string after each claim as a
// blank separator. With no claims the result is empty. `lines` is a plain function pointer, so
// only two-argument line builders such as EobLines or View1 fit.
std::vector<std::string> AllClaims(const RemitLookup& lookup,
                                   std::vector<std::string> (*lines)(const RemitLookup&,
                                                                     std::size_t)) {
  std::vector<std::string> out;
  for (std::size_t n = 1; n <= lookup.ClaimCount(); ++n) {
    std::vector<std::string> one = lines(lookup, n);
    out.insert(out.end(), one.begin(), one.end());
    out.emplace_back();
  }
  return out;
}

// Fixes the view to 1 so that DetailLines fits the two-argument pointer AllClaims takes.
std::vector<std::string> View1(const RemitLookup& lookup, std::size_t n) {
  return DetailLines(lookup, n, 1);
}

}  // namespace

// Builds the report of each claim in turn; claim numbers start at 1. Text, HTML and RTF forms
// append to result.text. The PDF form draws one page per claim on `pdf`. When the PDF form has no
// writer, nothing is drawn and the result fails at once.
HandlerResult RemitReport(const RemitLookup& lookup, ReportForm form, PdfWriter* pdf) {
  HandlerResult result;
  if (form == ReportForm::kPdf && pdf == nullptr) {
    result.failed = true;
    result.notes.push_back("No PDF document is open: the 835 report was not drawn");
    return result;
  }
  // Only a failed PDF page sets `failed`, so the loop stops after the first page that cannot be
  // drawn. The other forms always run through every claim.
  for (std::size_t n = 1; n <= lookup.ClaimCount() && !result.failed; ++n) {
    const std::vector<std::string> detail = DetailLines(lookup, n, 1);
    const std::string row = ListingRow(lookup, n);
    const std::string number = FormatInteger(static_cast<std::int64_t>(n));
    switch (form) {
      case ReportForm::kText:
        // Each claim in the text form starts with two CRLF pairs, then its listing row, then its
        // detail lines.
        result.text += "\r\n\r\n" + row + "\r\n";
        AppendReportLines(result.text, form, detail);
        break;
      case ReportForm::kHtml:
        result.text += "<B>" + viewer::EscapeHtml(row) + "</B><BR>";
        AppendReportLines(result.text, form, detail);
        break;
      case ReportForm::kRtf:
        result.text += "Remit # :" + number + "\\par\r\n";
        AppendReportLines(result.text, form, detail);
        result.text += "\\par \\par\r\n";
        break;
      case ReportForm::kPdf: {
        const PdfStatus status =
            transactions::DrawReportPage(*pdf, "Claim # :" + number, detail, 730);
        if (!status.ok()) {
          result.failed = true;
          result.notes.push_back("The PDF report could not be written: " + status.reason);
        }
        // Assigned rather than appended, so after the loop the text holds the caption of the last
        // page drawn.
        result.text = "Claim # :" + number;
        break;
      }
    }
  }
  return result;
}

// Builds the modal detail of claim `n` (from 1). The handlers keep `lookup` by reference, so the
// dialog must not outlive it. "EOB" and "Print" each send their lines to print_listing and close
// the dialog.
std::unique_ptr<ui::Dialog> BuildRemitDetailWindow(const RemitLookup& lookup, std::size_t n,
                                                   const HandlerInput& input) {
  auto dialog = std::make_unique<ui::Dialog>(" Remittance Data ", ui::Units::kDesignWidth,
                                             ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  transactions::AddTitledList(d, "detail", "Remittance Data Detail", DetailLines(lookup, n, 1), 0.5,
                              24.5);
  d.AddButton("exit", "Exit", ui::Cells(26, 2, 1.5, 10)).is_cancel = true;
  d.AddButton("view", "Change View", ui::Cells(26, 14, 1.5, 14));
  d.AddButton("eob", "EOB", ui::Cells(26, 30, 1.5, 8));
  d.AddButton("print", "Print", ui::Cells(26, 40, 1.5, 10));
  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // Shared by the "view" and "print" handlers, so Print uses whichever view Change View last
  // selected; it starts at 1.
  auto view = std::make_shared<int>(1);
  // Toggles between views 1 and 2 and refills the list from DetailLines.
  d.OnClick("view", [&lookup, n, view](ui::Dialog& dlg, const ui::Event&) {
    *view = *view == 1 ? 2 : 1;
    dlg.SetItems("detail", DetailLines(lookup, n, *view));
  });
  // Each lambda below keeps its own copy of this callable. An empty callable leaves EOB and Print
  // disabled.
  const auto& print = input.actions.print_listing;
  OnClickOrDisable(d, "eob", static_cast<bool>(print),
                   [&lookup, n, print](ui::Dialog& dlg, const ui::Event&) {
                     print("EOB", EobLines(lookup, n));
                     dlg.Close(0);
                   });
  OnClickOrDisable(d, "print", static_cast<bool>(print),
                   [&lookup, n, view, print](ui::Dialog& dlg, const ui::Event&) {
                     print("X12 835 Reittance", DetailLines(lookup, n, *view));
                     dlg.Close(0);
                   });
  return dialog;
}

// Builds the claim listing with totals, search and the print/export buttons. Rows are 0-based, so
// row r stands for claim r+1. The dialog's handlers keep `lookup` and `input` by reference.
std::unique_ptr<ui::Dialog> BuildRemitListingWindow(const RemitLookup& lookup,
                                                    const HandlerInput& input,
                                                    const std::string& version) {
  auto dialog =
      std::make_unique<ui::Dialog>("View X12 " + input.transaction_type + " Version " + version,
                                   ui::Units::kDesignWidth, ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  transactions::AddTitledList(d, "rows", std::string(kListingTitle), ListingRows(lookup), 0.5,
                              21.5);
  const std::vector<std::string> totals = TotalLines(lookup);
  d.AddLabel("total1", totals[0], ui::Cells(22.25, 2, 1, 66));
  d.AddLabel("total2", totals[1], ui::Cells(23.25, 2, 1, 66));
  d.SetSelection("rows", 0);
  d.AddButton("exit", "Exit", ui::Cells(24.75, 2, 1.5, 9)).is_cancel = true;
  d.AddButton("search", "Search", ui::Cells(24.75, 12, 1.5, 9));
  d.AddButton("select", "Select", ui::Cells(24.75, 22, 1.5, 9)).is_default = true;
  transactions::AddViewData(d, input, ui::Cells(24.75, 32, 1.5, 12));
  d.AddButton("format", "Format", ui::Cells(24.75, 45, 1.5, 9));
  d.AddButton("listing", "Listing", ui::Cells(24.75, 55, 1.5, 11));
  d.AddButton("print_all", "Print All", ui::Cells(26.5, 2, 1.5, 12));
  d.AddButton("eob_all", "EOB All", ui::Cells(26.5, 15, 1.5, 10));
  // The Export button and its handler exist only when the mode's number is above 1.
  const bool exportable = x12::ModeNumber(input.mode) > 1;
  if (exportable) d.AddButton("export", "Export", ui::Cells(26.5, 26, 1.5, 10));

  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // Shared by Select and by activating a row. A negative selection, or a row at or past
  // ClaimCount, opens nothing. The latter covers the single "No Claims Detected" row of an empty
  // part.
  auto open_detail = [&lookup, &input](int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= lookup.ClaimCount()) return;
    std::unique_ptr<ui::Dialog> detail =
        BuildRemitDetailWindow(lookup, static_cast<std::size_t>(row) + 1, input);
    input.run.ui.RunModal(*detail);
  };
  d.OnClick("select", [open_detail](ui::Dialog& dlg, const ui::Event&) {
    open_detail(dlg.At("rows").Selection());
  });
  d.On("rows", ui::EventKind::kActivate,
       [open_detail](ui::Dialog&, const ui::Event& e) { open_detail(e.index); });
  // Keeps the last search text across clicks so it can be offered again. Empty or cancelled input
  // leaves it unchanged.
  auto previous = std::make_shared<std::string>();
  d.OnClick("search", [&input, previous](ui::Dialog& dlg, const ui::Event&) {
    const std::optional<std::string> text = viewer::AskSearch(input.run.ui, *previous);
    if (!text || text->empty()) return;
    *previous = *text;
    const std::vector<std::string>& items = dlg.At("rows").items;
    const int count = static_cast<int>(items.size());
    const int from = dlg.At("rows").Selection();
    // Starts one row past the selection and wraps with the modulo, so the selected row is tried
    // last. For example, with 3 rows and row 1 selected it tries rows 2, 0 and 1. With a selection
    // of -1 it starts at row 0. An empty list runs no step, so there is no modulo by zero.
    for (int step = 1; step <= count; ++step) {
      const int i = (from + step) % count;
      if (FindNoCase(items[static_cast<std::size_t>(i)], *text) != std::string::npos) {
        dlg.SetSelection("rows", i);
        return;
      }
    }
  });
  OnClickOrDisable(d, "format", static_cast<bool>(input.actions.format),
                   [&input](ui::Dialog&, const ui::Event&) { input.actions.format(); });
  d.OnClick("listing", [&input](ui::Dialog&, const ui::Event&) {
    // The Listing button uses the same dialog with the listing purpose; its notes and failure are
    // dropped.
    ExportRemit(input, ExportPurpose::kListing);
  });
  const auto& print = input.actions.print_listing;
  OnClickOrDisable(d, "print_all", static_cast<bool>(print),
                   [&lookup, print](ui::Dialog&, const ui::Event&) {
                     print("Remittance Data Sheet", AllClaims(lookup, View1));
                   });
  OnClickOrDisable(d, "eob_all", static_cast<bool>(print),
                   [&lookup, print](ui::Dialog&, const ui::Event&) {
                     print("EOB", AllClaims(lookup, EobLines));
                   });
  if (exportable) {
    d.OnClick("export", [&input](ui::Dialog&, const ui::Event&) {
      ExportRemit(input, ExportPurpose::kExport);
    });
  }
  return dialog;
}

// Report modes are checked before the mode switch. Modes without a case fall through: unattended
// ones return an empty, non-failed result, and the rest open the listing window. `lookup` stays
// alive on this stack frame until the modal window has closed.
RemitResult RemitHandler(const HandlerInput& input) {
  const RemitLookup lookup(input.list);
  RemitResult result;
  if (const std::optional<ReportForm> form = viewer::ReportFormatOfMode(input.mode)) {
    // Only the HandlerResult part is assigned, so `outputs` stays empty for reports.
    static_cast<HandlerResult&>(result) = RemitReport(lookup, *form, input.run.pdf);
    return result;
  }
  switch (input.mode) {
    case x12::DispatchMode::kExport:
      static_cast<HandlerResult&>(result) = ExportRemit(input, ExportPurpose::kExport);
      return result;
    case x12::DispatchMode::kClaimFiles:
    case x12::DispatchMode::kStatusRequests:
      input.run.ui.Message(std::string(kNo276), "835");
      result.failed = true;
      result.notes.push_back(std::string(kNo276));
      return result;
    case x12::DispatchMode::kOutput835: {
      // The current time is taken once here for the whole file-writing run.
      RemitFilesRequest request{input.spec, input.run.options, input.run.working_folder,
                                input.run.ini, input.run.Now()};
      RemitFilesResult files = WriteRemittanceFiles(lookup, request);
      // The builder's log lines are reported first, then one " - Created" step per written file,
      // in the builder's order.
      for (std::string& line : files.log) input.run.reporter.Step(line);
      for (const std::string& file : files.written) input.run.reporter.Step(" - Created " + file);
      result.text = std::move(files.text);
      result.failed = files.failed;
      if (files.failed) result.notes.push_back(files.reason);
      result.outputs = std::move(files.written);
      return result;
    }
    default:
      break;
  }
  // Unattended modes without a case above end here, with no window and no failure.
  if (x12::IsUnattendedMode(input.mode)) return result;
  std::string version;
  // Takes element 12 of the first ISA record (records start at 1). The title shows an empty
  // version when the list has no ISA.
  for (std::size_t i = 1; i <= input.list.size(); ++i) {
    if (input.list.IdIs(i, "ISA")) {
      version = std::string(input.list.Element(i, 12));
      break;
    }
  }
  std::unique_ptr<ui::Dialog> window = BuildRemitListingWindow(lookup, input, version);
  input.run.ui.RunModal(*window);
  return result;
}

}  // namespace ardentix::remit
