/*
 * Presents a 277 claim-status part. It builds a listing with one row per claim, a detail text per
 * claim, report text or PDF pages for the report modes, and an export, and it loads a 997/999 onto
 * the listing. Every view reads values through one StatusLookup built over the part. Rows and
 * detail lines either follow configured field lists, found at fixed positions in FieldLists, or
 * fall back to fixed layouts. ClaimStatusHandler dispatches on the mode. The listing window's
 * handlers hold the lookup and input by reference while the window is modal, and Load 997/999
 * writes notes into input.list through ApplyAcknowledgment.
 */
#include "transactions/claim_status.h"

#include <utility>

#include "common/number.h"
#include "common/text.h"
#include "transactions/status_export.h"
#include "transactions/status_report.h"
#include "transactions/status_windows.h"
#include "viewer/report_text.h"
#include "x12/loader.h"

namespace ardentix::transactions {

namespace {

using F = StatusField;

// Viewer requests as positions in the field lists.
constexpr std::size_t kViewerNames = 0;    // 100
constexpr std::size_t kViewerWidths = 1;   // 101
constexpr std::size_t kScreenNames = 4;    // 104
constexpr std::size_t kScreenWidths = 5;   // 105
constexpr std::size_t kScreenRows = 6;     // 106
constexpr std::size_t kScreenColumns = 7;  // 107
// Detail screens have 64 lines, but configured fields may only be placed on rows 1 to 60.
constexpr std::size_t kScreenLines = 64;
constexpr std::size_t kScreenLastFieldRow = 60;

// Field lines count as configured when the first name is longer than one
// character.
bool Configured(const FieldLists* lists, std::size_t names) {
  // A null FieldLists pointer or an empty name list also counts as not configured, so the fixed
  // layout is used.
  return lists && !(*lists)[names].empty() && (*lists)[names].front().size() > 1;
}

std::int64_t NumberAt(const std::vector<std::string>& list, std::size_t i) {
  // Missing entries read as 0, which ScreenLines treats as an unusable width or position and
  // StatusRowText treats as no padding.
  return i < list.size() ? LeadingInteger(list[i]) : 0;
}

// Blanks added up to `width` characters; a longer text stays as it is.
void PadTo(std::string& text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
}

// Example: "Doe", "John", "Q" gives "Doe John Q."; without a middle name "Doe John " keeps its
// trailing blank.
std::string Named(std::string_view last, std::string_view first, std::string_view middle) {
  std::string text = std::string(last) + " " + std::string(first) + " ";
  if (!middle.empty()) text.append(middle).append(".");
  return text;
}

std::string Value(const StatusLookup& lookup, std::size_t c, StatusField field,
                  std::size_t line = 0) {
  return lookup.Value(c, StatusFieldRef{field, line});
}

// Places each configured field at its row and column on a 64-line screen. A value is cut to its
// width and overwrites whatever is at that position, so a later field can cover an earlier one.
// Example: row 2, column 5, width 3 and value "ABCDE" pad line index 1 to four blanks and then
// write "ABC".
std::vector<std::string> ScreenLines(const StatusLookup& lookup, std::size_t c,
                                     const FieldLists& lists) {
  std::vector<std::string> lines(kScreenLines);
  const std::vector<std::string>& names = lists[kScreenNames];
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::int64_t width = NumberAt(lists[kScreenWidths], i);
    const std::int64_t row = NumberAt(lists[kScreenRows], i);
    const std::int64_t column = NumberAt(lists[kScreenColumns], i);
    // Fields with no width, no column, or a row outside 1 to 60 are skipped rather than placed.
    if (width <= 0 || column <= 0 || row < 1 ||
        row > static_cast<std::int64_t>(kScreenLastFieldRow))
      continue;
    std::string value = lookup.Value(c, names[i]);
    if (value.size() > static_cast<std::size_t>(width))
      value.resize(static_cast<std::size_t>(width));
    std::string& line = lines[static_cast<std::size_t>(row) - 1];
    const std::size_t at = static_cast<std::size_t>(column) - 1;
    // The line is padded first so that replace has room; on a longer line the value overwrites
    // characters in place.
    PadTo(line, at + value.size());
    line.replace(at, value.size(), value);
  }
  return lines;
}

// Adds label + value when the value is there.
void Add(std::vector<std::string>& lines, std::string_view label, std::string_view value,
         std::string_view tail = {}) {
  // An empty value adds nothing, which is how each block below shrinks to the values that are
  // present.
  if (!value.empty()) lines.push_back(std::string(label) + std::string(value) + std::string(tail));
}

std::string CityLine(std::string_view city, std::string_view state, std::string_view zip) {
  // All three parts empty gives an empty string, which Add then drops. Otherwise the separators
  // stay even when some parts are empty, for example ", NY 10001".
  if (city.empty() && state.empty() && zip.empty()) return {};
  return std::string(city) + ", " + std::string(state) + " " + std::string(zip);
}

std::string FirstMiddleLast(std::string_view first, std::string_view middle,
                            std::string_view last) {
  std::string text(first);
  text += ' ';
  if (!middle.empty()) text.append(middle).append(". ");
  text.append(last);
  // Trimming removes the edge blanks left by a missing first or last name. When all three are
  // empty the result is empty and Add drops the line.
  return std::string(TrimBlanks(text));
}

std::vector<std::string> FixedLines(const StatusLookup& lookup, std::size_t c) {
  auto v = [&](StatusField f) { return Value(lookup, c, f); };
  std::vector<std::string> lines;

  std::vector<std::string> subscriber;
  Add(subscriber, "      Subscriber ID Code : ", v(F::kSubscriberIdCode));
  Add(subscriber, "      ",
      FirstMiddleLast(v(F::kSubscriberFirstName), v(F::kSubscriberMiddle),
                      v(F::kSubscriberLastName)));
  Add(subscriber, "       ", v(F::kSubscriberAddress1));
  Add(subscriber, "       ", v(F::kSubscriberAddress2));
  Add(subscriber, "       ",
      CityLine(v(F::kSubscriberCity), v(F::kSubscriberState), v(F::kSubscriberZip)));
  Add(subscriber, "      Subscriber Date of Birth : ", v(F::kSubscriberBirthDate));
  Add(subscriber, "         ", v(F::kPayer));
  // The "Subscriber:" heading appears only when at least one subscriber line was added.
  if (!subscriber.empty()) {
    lines.push_back("Subscriber:");
    lines.insert(lines.end(), subscriber.begin(), subscriber.end());
  }

  std::vector<std::string> patient;
  Add(patient, "      ",
      FirstMiddleLast(v(F::kPatientFirstName), v(F::kPatientMiddle), v(F::kPatientLastName)));
  Add(patient, "      ", v(F::kPatientAddress1));
  Add(patient, "      ", v(F::kPatientAddress2));
  Add(patient, "      ", CityLine(v(F::kPatientCity), v(F::kPatientState), v(F::kPatientZip)));
  // The patient block, with a blank line and heading before it, appears only when a patient value
  // exists.
  if (!patient.empty()) {
    lines.emplace_back();
    lines.push_back("  Patient:");
    lines.insert(lines.end(), patient.begin(), patient.end());
  }

  // An empty line always starts the claim block, even when no claim values follow.
  lines.emplace_back();
  Add(lines, "      Check Number : ", v(F::kCheckNumber));
  Add(lines, "      Check Date: ", v(F::kCheckDate), " ");
  Add(lines, "      Payment Method : ", v(F::kPaymentMethod), " ");
  const std::string status1 = v(F::kStatus1), status2 = v(F::kStatus2);
  // The "Claim Status" heading shows when either status has a value, and each value goes on its
  // own line.
  if (!status1.empty() || !status2.empty()) {
    lines.push_back("      Claim Status : ");
    Add(lines, "      ", status1);
    Add(lines, "      ", status2);
  }
  Add(lines, "      Claim Status Entity : ", v(F::kStatus3));
  Add(lines, "      Claim Trace Reference ID : ", v(F::kTraceId));
  Add(lines, "      Claim Period Start : ", v(F::kClaimPeriodStart));
  Add(lines, "      Date Received : ", v(F::kDateReceived));
  Add(lines, "      Date of Service : ", v(F::kDateOfService));
  // Service lines are numbered from 1; the line argument of Value selects the n-th service line of
  // claim `c`.
  const std::size_t services = lookup.ServiceLineCount(c);
  for (std::size_t n = 1; n <= services; ++n) {
    const std::string number = FormatInteger(static_cast<std::int64_t>(n));
    Add(lines, "      Service Line Code " + number + ": ",
        Value(lookup, c, F::kServiceLineCode, n));
    Add(lines, "      Service Line Amount " + number + " : ",
        Value(lookup, c, F::kServiceLineAmount, n));
    Add(lines, "      Service Line Payment Amount " + number + " : ",
        Value(lookup, c, F::kServiceLinePayment, n));
    Add(lines, "      Service Line Revenue Code " + number + " : ",
        Value(lookup, c, F::kServiceLineRevenue, n));
  }
  return lines;
}

}  // namespace

// With configured viewer fields, each field goes through PadRight at its width, or is left as is
// when the width is 0 or missing, with a blank after each. Otherwise the row uses the subscriber
// name, then the patient name, and finally " Health Level Error".
std::string StatusRowText(const StatusLookup& lookup, std::size_t c, const FieldLists* lists) {
  if (Configured(lists, kViewerNames)) {
    std::string row;
    const std::vector<std::string>& names = (*lists)[kViewerNames];
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::int64_t width = NumberAt((*lists)[kViewerWidths], i);
      const std::string value = lookup.Value(c, names[i]);
      row += width > 0 ? PadRight(value, static_cast<std::size_t>(width)) : value;
      row += ' ';
    }
    return row;
  }
  const std::string last = Value(lookup, c, F::kSubscriberLastName);
  if (!last.empty()) {
    std::string row = Named(last, Value(lookup, c, F::kSubscriberFirstName),
                            Value(lookup, c, F::kSubscriberMiddle));
    // PadTo only pads, so a name of 32 characters or more pushes the amount to the right instead
    // of being cut. The claim id follows from column 42 in the same way.
    PadTo(row, 32);
    row += Value(lookup, c, F::kClaimTotalAmount);
    PadTo(row, 42);
    row += Value(lookup, c, F::kClaimId);
    return row;
  }
  const std::string patient = Value(lookup, c, F::kPatientLastName);
  if (!patient.empty()) {
    std::string row =
        Named(patient, Value(lookup, c, F::kPatientFirstName), Value(lookup, c, F::kPatientMiddle));
    PadTo(row, 32);
    return row;
  }
  return " Health Level Error";
}

std::vector<std::string> StatusRows(const StatusLookup& lookup, const FieldLists* lists) {
  const std::size_t count = lookup.ClaimCount();
  // With no claims the listing is a single message row, and StatusReport prints that row as the
  // whole report.
  if (count == 0) return {"No Response Detected"};
  std::vector<std::string> rows;
  rows.reserve(count);
  for (std::size_t c = 1; c <= count; ++c) {
    // Claims are numbered from 1. The number goes through PadRight at 5, then a blank, then the
    // row text.
    rows.push_back(PadRight(FormatInteger(static_cast<std::int64_t>(c)), 5) + " " +
                   StatusRowText(lookup, c, lists));
  }
  return rows;
}

std::vector<std::string> StatusDetailLines(const StatusLookup& lookup, std::size_t c,
                                           const FieldLists* lists) {
  // Configured screen fields replace the fixed layout entirely.
  if (Configured(lists, kScreenNames)) return ScreenLines(lookup, c, *lists);
  return FixedLines(lookup, c);
}

HandlerResult StatusReport(const StatusLookup& lookup, ReportForm form, PdfWriter* pdf,
                           const FieldLists* lists) {
  HandlerResult result;
  // A PDF request without a writer fails before any row is built.
  if (form == ReportForm::kPdf && pdf == nullptr) {
    result.failed = true;
    result.notes.push_back("No PDF document is open: the 277 report was not drawn");
    return result;
  }
  const std::vector<std::string> rows = StatusRows(lookup, lists);
  // With no claims only the message row is reported; in PDF it is drawn as one page.
  if (lookup.ClaimCount() == 0) {
    if (form == ReportForm::kPdf) {
      const PdfStatus status = DrawReportPage(*pdf, {}, rows, 750);
      if (!status.ok()) {
        result.failed = true;
        result.notes.push_back("The PDF report could not be written: " + status.reason);
      }
    } else {
      AppendReportLines(result.text, form, rows);
    }
    return result;
  }
  for (std::size_t c = 1; c <= lookup.ClaimCount(); ++c) {
    // rows[c - 1] belongs to claim c because StatusRows builds one row per claim, in order,
    // whenever the count is nonzero.
    const std::string& row = rows[c - 1];
    const std::vector<std::string> detail = StatusDetailLines(lookup, c, lists);
    switch (form) {
      case ReportForm::kHtml:
        // HTML puts each claim's row in an escaped H3 heading and ends the claim with a rule. Text
        // and RTF write the row as a plain line and end the claim with an empty line.
        result.text += "<H3>" + viewer::EscapeHtml(row) + "</H3>";
        AppendReportLines(result.text, form, detail);
        result.text += "<HR>";
        break;
      case ReportForm::kText:
      case ReportForm::kRtf:
        AppendReportLine(result.text, form, row);
        AppendReportLines(result.text, form, detail);
        AppendReportLine(result.text, form, "");
        break;
      case ReportForm::kPdf: {
        // Each claim gets its own page, headed "Claim # :" and its number. The first drawing
        // failure returns at once, so later claims are not drawn. Only the headings go into
        // result.text.
        const std::string heading = "Claim # :" + FormatInteger(static_cast<std::int64_t>(c));
        const PdfStatus status = DrawReportPage(*pdf, heading, detail);
        if (!status.ok()) {
          result.failed = true;
          result.notes.push_back("The PDF report could not be written: " + status.reason);
          return result;
        }
        result.text += heading + "\r\n";
        break;
      }
    }
  }
  return result;
}

AckMatch LoadAcknowledgmentOnto(x12::SegmentList& part, const std::filesystem::path& file,
                                ui::Ui* ui) {
  const x12::X12File ack = x12::LoadX12File(file, ui);
  // A failed or empty load returns found false and leaves the part untouched. The summary is the
  // loader's message, or a generic text naming the file when there is no message.
  if (!ack.status.ok || ack.list.empty()) {
    AckMatch m;
    m.summary =
        ack.status.message.empty() ? file.string() + " could not be loaded" : ack.status.message;
    return m;
  }
  return ApplyAcknowledgment(part, ack.list);
}

std::unique_ptr<ui::Dialog> BuildStatusDetailWindow(const StatusLookup& lookup, std::size_t c,
                                                    const HandlerInput& input) {
  return BuildDetailWindow(" Response Data ", "Claim Data",
                           StatusDetailLines(lookup, c, input.field_lists), "X12 277 Response Data",
                           input.actions);
}

std::unique_ptr<ui::Dialog> BuildStatusListingWindow(const StatusLookup& lookup,
                                                     const HandlerInput& input) {
  auto dialog = std::make_unique<ui::Dialog>("View X12 " + input.transaction_type,
                                             ui::Units::kDesignWidth, ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  // The Print handler holds its own copy of `rows`, so printing uses the rows as they were when
  // the window was built.
  std::vector<std::string> rows = StatusRows(lookup, input.field_lists);
  AddTitledList(d, "rows", "Response", rows, 0.5, 22.5);
  // The first row starts selected, so Select works before the user picks a row.
  d.SetSelection("rows", 0);
  // The label shows kAckNotLoaded until a matching acknowledgment replaces it with the summary.
  d.AddLabel("ack", std::string(kAckNotLoaded), ui::Cells(23.5, 2, 1, 66));
  struct Button {
    const char* id;
    const char* caption;
    double column;
    double width;
  };
  for (const Button& b :
       {Button{"exit", "Exit", 2, 7}, Button{"select", "Select", 10, 7},
        Button{"print", "Print", 18, 7}, Button{"export", "Export", 37, 7},
        Button{"format", "Format", 45, 7}, Button{"load_997", "Load 997/999", 53, 13}}) {
    d.AddButton(b.id, b.caption, ui::Cells(26, b.column, 1.5, b.width));
  }
  AddViewData(d, input, ui::Cells(26, 26, 1.5, 10));
  d.At("exit").is_cancel = true;
  d.At("select").is_default = true;

  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // Shared by Select and row activation. It turns the 0-based row into a 1-based claim number and
  // ignores rows past the last claim, including the single message row shown when there are no
  // claims.
  auto open_detail = [&lookup, &input](int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= lookup.ClaimCount()) return;
    std::unique_ptr<ui::Dialog> detail =
        BuildStatusDetailWindow(lookup, static_cast<std::size_t>(row) + 1, input);
    input.run.ui.RunModal(*detail);
  };
  d.OnClick("select", [open_detail](ui::Dialog& dlg, const ui::Event&) {
    open_detail(dlg.At("rows").Selection());
  });
  d.On("rows", ui::EventKind::kActivate,
       [open_detail](ui::Dialog&, const ui::Event& e) { open_detail(e.index); });
  // Print is disabled when no print_listing action exists. The action and the rows are captured by
  // value.
  OnClickOrDisable(d, "print", static_cast<bool>(input.actions.print_listing),
                   [print = input.actions.print_listing, rows](ui::Dialog&, const ui::Event&) {
                     print("X12 277 Batch Listing", rows);
                   });
  OnClickOrDisable(d, "format", static_cast<bool>(input.actions.format),
                   [&input](ui::Dialog&, const ui::Event&) { input.actions.format(); });
  d.OnClick("export",
            [&input](ui::Dialog&, const ui::Event&) { ExportStatusPart(StatusExport(), input); });
  // Cancelling or choosing an empty name does nothing. A miss shows the summary as a warning. A
  // match writes notes into input.list and puts the summary into the "ack" label.
  d.OnClick("load_997", [&input](ui::Dialog& dlg, const ui::Event&) {
    ui::FileChooserSpec chooser;
    chooser.title = "Select 997 File";
    chooser.folder = input.dialog_folder;
    chooser.masks = {"*.*"};
    const std::optional<std::string> file = input.run.ui.ChooseFile(chooser);
    if (!file || file->empty()) return;
    const AckMatch match = LoadAcknowledgmentOnto(input.list, *file, &input.run.ui);
    if (!match.found) {
      input.run.ui.Message(match.summary, "997/999", ui::MessageIcon::kWarning);
      return;
    }
    dlg.SetText("ack", match.summary);
  });
  return dialog;
}

HandlerResult ClaimStatusHandler(const HandlerInput& input) {
  const StatusLookup lookup(input.list);
  // Report modes come first. Export is handled next, then other unattended modes return an empty
  // result, and only interactive modes open the listing.
  if (const std::optional<ReportForm> form = viewer::ReportFormatOfMode(input.mode)) {
    return StatusReport(lookup, *form, input.run.pdf, input.field_lists);
  }
  // Export is handed to ExportStatusPart with a new StatusExport, and its result is returned as
  // is.
  if (input.mode == x12::DispatchMode::kExport) return ExportStatusPart(StatusExport(), input);
  if (x12::IsUnattendedMode(input.mode)) return {};
  std::unique_ptr<ui::Dialog> window = BuildStatusListingWindow(lookup, input);
  input.run.ui.RunModal(*window);
  return {};
}

}  // namespace ardentix::transactions
