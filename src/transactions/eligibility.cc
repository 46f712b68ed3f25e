/*
 * Turns an EligibilityLookup over a 270 or 271 part into what the user sees: numbered listing
 * rows, detail lines gathered in headed groups, reports in text, HTML, RTF or PDF form, and the
 * listing and detail dialogs. EligibilityHandler builds the lookup, derives the type from the
 * transaction type and routes by dispatch mode. Report modes go to EligibilityReport, export goes
 * to ExportStatusPart for 271 only, claim-file and status-request modes get a failure note, and
 * other attended modes get the modal listing window. Rows, reports and windows all reuse
 * EligibilityDetailLines, so a change to the detail shows up everywhere.
 */
#include "transactions/eligibility.h"

#include <utility>

#include "common/decimal.h"
#include "common/number.h"
#include "common/text.h"
#include "transactions/status_export.h"
#include "transactions/status_report.h"
#include "transactions/status_windows.h"
#include "viewer/report_text.h"

namespace ardentix::transactions {

namespace {

using U = EligibilityUnitField;
using H = EligibilityHeaderField;
using B = EligibilityBenefitField;

// Lines of one group of the detail: a line is added only when its value
// is there; the group (with its heading) only when it holds a line.
class Group {
 public:
  // An empty heading makes a group that prints no heading line, as the payer, receiver and benefit
  // groups do.
  explicit Group(std::string heading = {}) : heading_(std::move(heading)) {}
  // The tail is joined only together with a present value: Add("Payer  : ", "") adds nothing,
  // while Add("Payer  : ", "X") adds "Payer  : X".
  void Add(std::string_view label, std::string_view value, std::string_view tail = {}) {
    if (!value.empty())
      lines_.push_back(std::string(label) + std::string(value) + std::string(tail));
  }
  // Adds the line unconditionally; callers check their own values first.
  void AddLine(std::string line) { lines_.push_back(std::move(line)); }
  // Appends the group and its separating empty line.
  void AppendTo(std::vector<std::string>& out) const {
    // An empty group writes nothing at all, not even its heading or the separating empty line.
    if (lines_.empty()) return;
    if (!heading_.empty()) out.push_back(heading_);
    out.insert(out.end(), lines_.begin(), lines_.end());
    out.emplace_back();
  }

 private:
  std::string heading_;
  std::vector<std::string> lines_;
};

// Builds the last name, a blank, the optional middle with ". ", then the first name, and trims
// blanks: ("SMITH", "Q", "JOHN") gives "SMITH Q. JOHN". Three empty parts leave a lone blank for
// TrimBlanks, and callers test the result for emptiness to drop the name line.
std::string PersonName(std::string_view last, std::string_view middle, std::string_view first) {
  std::string name(last);
  name += ' ';
  if (!middle.empty()) name.append(middle).append(". ");
  name.append(first);
  return std::string(TrimBlanks(name));
}

// An empty or unparseable amount counts as not above zero, so "0.00" and "" both give false.
bool AboveZero(std::string_view amount) {
  const std::optional<Decimal> d = Decimal::Parse(amount);
  return d && *d > Decimal();
}

// Only 270 is titled as a request; any other type is a response.
std::string_view ListTitle(std::string_view type) {
  return type == "270" ? "Eligibility Request" : "Eligibility Response";
}

// Any transaction type starting with 270 counts as 270; everything else, including an empty type,
// counts as 271.
std::string TypeOf(const HandlerInput& input) {
  return input.transaction_type.starts_with("270") ? "270" : "271";
}

}  // namespace

std::string EligibilityName(const EligibilityLookup& lookup, std::size_t c) {
  return PersonName(lookup.UnitValue(c, U::kSubscriberLastName),
                    lookup.UnitValue(c, U::kSubscriberMiddle),
                    lookup.UnitValue(c, U::kSubscriberFirstName));
}

std::vector<std::string> EligibilityRows(const EligibilityLookup& lookup, std::string_view type) {
  std::vector<std::string> rows;
  const std::size_t count = lookup.SubscriberCount();
  // Subscribers are numbered from 1, and row c-1 belongs to subscriber c, which EligibilityReport
  // relies on.
  for (std::size_t c = 1; c <= count; ++c) {
    rows.push_back(FormatInteger(static_cast<std::int64_t>(c)) + " " + EligibilityName(lookup, c));
  }
  if (count > 0) return rows;
  // With no subscribers a 270 has nothing to list; a 271 explains the rejection from the part's
  // AAA values instead.
  if (type == "270") return {"No Requests Detected"};
  const std::string& reason = lookup.HeaderValue(H::kRejectReasonCode);
  // Two rows in either case, so the listing has the same shape whether or not AAA03 is filled.
  if (reason.empty()) return {"  Reject Reason Code Blank ", "  "};
  return {"  Reject Reason = " + reason, "    " + lookup.HeaderValue(H::kRejectReasonDesc)};
}

std::vector<std::string> EligibilityDetailLines(const EligibilityLookup& lookup, std::size_t c,
                                                std::string_view type) {
  // The first two lines name the direction of the part and then leave an empty line. The groups
  // follow in fixed order: subscriber, dependent, payer, receiver, validation, trace, inquiry,
  // then one group per benefit.
  std::vector<std::string> lines = {type == "270" ? "Request" : "Response", ""};
  auto unit = [&](U field) { return lookup.UnitValue(c, field); };
  // Header values are shared by all subscribers of the part and are returned by reference from the
  // lookup.
  auto header = [&](H field) -> const std::string& { return lookup.HeaderValue(field); };

  Group subscriber("Subscriber:");
  const std::string name = EligibilityName(lookup, c);
  if (!name.empty()) subscriber.AddLine("     " + name);
  const std::string qualifier = unit(U::kSubscriberIdQualifier);
  // The ID label follows the NM108 qualifier: MI and ZZ have their own labels, and any other
  // qualifier, including none, gets the plain "ID : ".
  const std::string_view id_label = qualifier == "MI"   ? "Member Number : "
                                    : qualifier == "ZZ" ? "Mutually Defined : "
                                                        : "ID : ";
  subscriber.Add("          " + std::string(id_label), unit(U::kSubscriberId));
  const std::string additional = unit(U::kAdditionalId);
  // The additional ID line is added whenever the REF value is present, even when its qualifier has
  // no description, which leaves the label empty before " : ".
  if (!additional.empty()) {
    subscriber.AddLine("          " + unit(U::kAdditionalIdCodeDesc) + " : " + additional);
  }
  subscriber.Add("          Date of Birth : ", unit(U::kSubscriberBirthDate));
  const std::string gender = unit(U::kSubscriberGender);
  // Only M and F are spelled out; any other gender code adds no line.
  if (gender == "M") subscriber.AddLine("          Gender : Male");
  if (gender == "F") subscriber.AddLine("          Gender : Female");
  subscriber.AppendTo(lines);

  Group dependent("Dependent:");
  const std::string dependent_name = PersonName(
      unit(U::kDependentLastName), unit(U::kDependentMiddle), unit(U::kDependentFirstName));
  if (!dependent_name.empty()) dependent.AddLine("     " + dependent_name);
  // The label carries the dependent's ID qualifier, but the line appears only when the dependent
  // ID is present.
  dependent.Add("     Dependent " + unit(U::kDependentIdQualifier) + " :  ", unit(U::kDependentId));
  dependent.AppendTo(lines);

  Group payer;
  payer.Add("Payer  : ", unit(U::kPayer));
  payer.AppendTo(lines);

  Group receiver;
  receiver.Add("Information Receiver  : ", header(H::kReceiverName));
  // The ID type description becomes part of the label, so an unknown type code leaves only blanks
  // and " : " before the ID.
  receiver.Add("       " + header(H::kReceiverIdTypeDesc) + " : ", header(H::kReceiverIdCode));
  receiver.AppendTo(lines);

  Group validation;
  validation.Add("Requested Valid Response Code  : ", header(H::kResponseCode));
  // The reject reason description is joined after two blanks, and only when AAA03 is present.
  validation.Add("Requested Valid Reject Reason Code  : ", header(H::kRejectReasonCode),
                 "  " + header(H::kRejectReasonDesc));
  validation.Add("Requested Valid Follow Up Action Code  : ", header(H::kFollowUpCode));
  validation.AppendTo(lines);

  Group trace;
  // TRN02 and TRN04 are printed under the same label.
  trace.Add("Trace Reference ID  : ", header(H::kTraceReferenceId));
  trace.Add("Trace Original ID  : ", header(H::kTraceOriginatorId));
  trace.Add("Trace Reference ID  : ", header(H::kTraceSecondReference));
  trace.AppendTo(lines);

  Group inquiry;
  inquiry.Add(" Eligibility Benefit Inqury Code  : ", unit(U::kInquiryCode));
  inquiry.Add(" Eligibility Benefit Inqury Description  : ", unit(U::kInquiryDesc));
  inquiry.Add(" Service Date : ", unit(U::kServiceDate));
  inquiry.Add(" Issue Date : ", unit(U::kIssueDate));
  inquiry.Add(" Eligibility Date : ", unit(U::kEligibilityDate));
  inquiry.Add(" Admission Date : ", unit(U::kAdmissionDate));
  inquiry.AppendTo(lines);

  const std::size_t benefits = lookup.BenefitCount(c);
  // Benefits are counted per subscriber and numbered from 1. Each EB becomes its own group, so
  // each one is followed by an empty line.
  for (std::size_t n = 1; n <= benefits; ++n) {
    auto benefit = [&](B field) { return lookup.BenefitValue(c, n, field); };
    Group eb;
    eb.Add("Benefit Eligability Information :", benefit(B::kBenefit));
    eb.Add("Coverage Level  : ", benefit(B::kCoverageLevel));
    eb.Add("Service Type  : ", benefit(B::kServiceType));
    eb.Add("Insurance Type  : ", benefit(B::kInsuranceType));
    eb.Add("Plan Description : ", benefit(B::kDescription));
    eb.Add("Time Period : ", benefit(B::kTimePeriod));
    const std::string amount = benefit(B::kAmount);
    // The amount is shown only when it parses as a number above zero; "0" or a malformed amount is
    // left out.
    if (AboveZero(amount)) eb.AddLine("Monetary Amount : " + amount);
    eb.AppendTo(lines);
  }
  return lines;
}

HandlerResult EligibilityReport(const EligibilityLookup& lookup, std::string_view type,
                                ReportForm form, PdfWriter* pdf) {
  HandlerResult result;
  const std::vector<std::string> rows = EligibilityRows(lookup, type);
  const std::size_t count = lookup.SubscriberCount();
  // Checked before any text is built, so a PDF report without a document fails with a note and no
  // partial output.
  if (form == ReportForm::kPdf && pdf == nullptr) {
    result.failed = true;
    result.notes.push_back("No PDF document is open: the " + std::string(type) +
                           " report was not drawn");
    return result;
  }
  // Appends one section per call. heading is the page title in PDF form and is empty only for a
  // part without subscribers, whose rows then go onto the page itself.
  auto section = [&](std::string_view heading, std::span<const std::string> row_lines,
                     std::size_t c) {
    const std::vector<std::string> detail = EligibilityDetailLines(lookup, c, type);
    switch (form) {
      case ReportForm::kHtml:
        for (const std::string& row : row_lines) {
          // Rows are escaped before the bold markup is added, so characters in the names cannot
          // break the HTML.
          result.text += "<B>" + viewer::EscapeHtml(row) + "</B><BR>";
        }
        AppendReportLines(result.text, form, detail);
        return;
      case ReportForm::kText:
      case ReportForm::kRtf:
        AppendReportLines(result.text, form, row_lines);
        AppendReportLines(result.text, form, detail);
        return;
      case ReportForm::kPdf: {
        std::vector<std::string> lines;
        // With a heading the row is not drawn; the page shows the heading and the detail only.
        if (heading.empty()) lines.assign(row_lines.begin(), row_lines.end());
        lines.insert(lines.end(), detail.begin(), detail.end());
        const PdfStatus status = DrawReportPage(*pdf, heading, lines, heading.empty() ? 750 : 718);
        // A drawing failure marks the result failed, which stops the caller's loop before the next
        // page.
        if (!status.ok()) {
          result.failed = true;
          result.notes.push_back("The PDF report could not be written: " + status.reason);
        }
        // The returned text lists one heading per drawn page, each ended by CR LF.
        if (!heading.empty()) result.text += std::string(heading) + "\r\n";
        return;
      }
    }
  };
  // Without subscribers the whole rows list, such as the reject reason lines, forms one section
  // over subscriber 0, whose detail carries the part's own values.
  if (count == 0) {
    section({}, rows, 0);
    return result;
  }
  // Subscriber c gets row c-1 alone as a one-element span; the loop stops after the first failed
  // page.
  for (std::size_t c = 1; c <= count && !result.failed; ++c) {
    section("Claim # :" + FormatInteger(static_cast<std::int64_t>(c)),
            std::span<const std::string>(&rows[c - 1], 1), c);
  }
  return result;
}

std::unique_ptr<ui::Dialog> BuildEligibilityDetailWindow(const EligibilityLookup& lookup,
                                                         std::size_t c, std::string_view type,
                                                         const WindowActions& actions) {
  return BuildDetailWindow(" Eligibility Data ", "Eligibility Data Detail",
                           EligibilityDetailLines(lookup, c, type), "Eligibility", actions);
}

std::unique_ptr<ui::Dialog> BuildEligibilityListingWindow(const EligibilityLookup& lookup,
                                                          const HandlerInput& input) {
  const std::string type = TypeOf(input);
  auto dialog = std::make_unique<ui::Dialog>("View X12 " + input.transaction_type,
                                             ui::Units::kDesignWidth, ui::Units::kDesignHeight);
  ui::Dialog& d = *dialog;
  // The list is titled by type and filled with the same rows the report uses. The first row is
  // selected so that Select works without a click.
  AddTitledList(d, "rows", std::string(ListTitle(type)), EligibilityRows(lookup, type), 0.5, 24.5);
  d.SetSelection("rows", 0);
  d.AddButton("exit", "Exit", ui::Cells(26, 2, 1.5, 10)).is_cancel = true;
  d.AddButton("select", "Select", ui::Cells(26, 14, 1.5, 10)).is_default = true;
  AddViewData(d, input, ui::Cells(26, 26, 1.5, 12));
  d.AddButton("export", "Export", ui::Cells(26, 40, 1.5, 10));

  d.OnClick("exit", [](ui::Dialog& dlg, const ui::Event&) { dlg.Close(0); });
  // type is captured by value because the local string ends with this function, while lookup and
  // input are referenced and must outlive the dialog. Rows count from 0 and subscribers from 1, so
  // row 2 opens subscriber 3. Without subscribers every non-negative row opens subscriber 0, the
  // part's own values. A negative row, or a row past the last subscriber, opens nothing.
  auto open_detail = [&lookup, &input, type](int row) {
    const std::size_t count = lookup.SubscriberCount();
    const std::size_t c = count == 0 ? 0 : static_cast<std::size_t>(row) + 1;
    if (row < 0 || c > count) return;
    std::unique_ptr<ui::Dialog> detail =
        BuildEligibilityDetailWindow(lookup, c, type, input.actions);
    input.run.ui.RunModal(*detail);
  };
  d.OnClick("select", [open_detail](ui::Dialog& dlg, const ui::Event&) {
    open_detail(dlg.At("rows").Selection());
  });
  d.On("rows", ui::EventKind::kActivate,
       [open_detail](ui::Dialog&, const ui::Event& e) { open_detail(e.index); });
  // A 270 is an inquiry: there is nothing to export from it.
  OnClickOrDisable(d, "export", type == "271", [&input](ui::Dialog&, const ui::Event&) {
    // Uses the same export path as the handler's export mode.
    ExportStatusPart(EligibilityExport(), input);
  });
  return dialog;
}

HandlerResult EligibilityHandler(const HandlerInput& input) {
  const EligibilityLookup lookup(input.list);
  const std::string type = TypeOf(input);
  // Report modes are handled first and never open a window. The PDF writer comes from the run and
  // may be null, which the report turns into a failure.
  if (const std::optional<ReportForm> form = viewer::ReportFormatOfMode(input.mode)) {
    return EligibilityReport(lookup, type, *form, input.run.pdf);
  }
  HandlerResult result;
  switch (input.mode) {
    case x12::DispatchMode::kExport:
      // A 270 export fails with a note naming the file, and nothing is written.
      if (type == "270") {
        result.failed = true;
        result.notes.push_back(
            "X12 270 eligibility inquiries have no export: nothing was written for " +
            input.file_name);
        return result;
      }
      return ExportStatusPart(EligibilityExport(), input);
    case x12::DispatchMode::kClaimFiles:
    // These modes create files from other transactions; a 270 or 271 part cannot serve them, so
    // the run is marked failed.
    case x12::DispatchMode::kStatusRequests:
      result.failed = true;
      result.notes.push_back("270 or 271 cannot be created from a 835.");
      return result;
    default:
      break;
  }
  // Other unattended modes end here with an empty result that is not marked failed.
  if (x12::IsUnattendedMode(input.mode)) return result;
  std::unique_ptr<ui::Dialog> window = BuildEligibilityListingWindow(lookup, input);
  // The listing runs modally while lookup, a local, is still alive for its handlers.
  input.run.ui.RunModal(*window);
  return result;
}

}  // namespace ardentix::transactions
