/*
 * Builds the readable lines of one claim and turns them into text, HTML, RTF or PDF output.
 * ClaimReport may first renumber a copy of the segment list so that its claim units match the
 * index. It then binds the lookup, the field names and the values to whichever list it uses. Build
 * clears the shared line buffer, takes the claim kind from CLAIMTYPE, and passes a ReportBuild to
 * one of three view builders. Those builders put lines together from the ReportBuild helpers here.
 * The list-level blocks are cached in two slots, each built under a temporary value selection that
 * is restored afterwards.
 */
#include "claims/claim_report.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "claims/claim_report_build.h"
#include "common/text.h"
#include "print/pdf_report_lines.h"
#include "viewer/report_text.h"
#include "x12/access.h"

namespace ardentix::claims {

// The entries follow PersonNames order: first, middle and last name, two address lines, city,
// state, ZIP.
const PersonNames kSubscriber{"SUBFNAME", "SUBMI",   "SUBLNAME", "SUBADDR1",
                              "SUBADDR2", "SUBCITY", "SUBST",    "SUBZIP"};
const PersonNames kPatient{"PATFNAME", "PATMI",   "PATLNAME", "PATADDR1",
                           "PATADDR2", "PATCITY", "PATST",    "PATZIP"};

// The closing braced triple fills `secondary` in SecondaryIdNames order: type, id, code. The
// claim-level tables differ from the batch ones only by the CLAIM prefix.
const PartyNames kBatchBillingProvider{
    "BILLINGPROVIDERNAME",
    "BILLINGPROVIDERADDR1",
    "BILLINGPROVIDERADDR2",
    "BILLINGPROVIDERCITY",
    "BILLINGPROVIDERST",
    "BILLINGPROVIDERZIP",
    "BILLINGPROVIDERIDTYPE",
    "BILLINGPROVIDERIDCODE",
    "BILLINGPROVIDERID",
    {"BILLINGPROVIDERSECONDARYIDTYPE", "BILLINGPROVIDERSECONDARYID",
     "BILLINGPROVIDERSECONDARYIDCODE"}};
const PartyNames kClaimBillingProvider{
    "CLAIMBILLINGPROVIDERNAME",
    "CLAIMBILLINGPROVIDERADDR1",
    "CLAIMBILLINGPROVIDERADDR2",
    "CLAIMBILLINGPROVIDERCITY",
    "CLAIMBILLINGPROVIDERST",
    "CLAIMBILLINGPROVIDERZIP",
    "CLAIMBILLINGPROVIDERIDTYPE",
    "CLAIMBILLINGPROVIDERIDCODE",
    "CLAIMBILLINGPROVIDERID",
    {"CLAIMBILLINGPROVIDERSECONDARYIDTYPE", "CLAIMBILLINGPROVIDERSECONDARYID",
     "CLAIMBILLINGPROVIDERSECONDARYIDCODE"}};
const PartyNames kBatchPayToProvider{
    "PAYTOPROVIDERNAME",
    "PAYTOPROVIDERADDR1",
    "PAYTOPROVIDERADDR2",
    "PAYTOPROVIDERCITY",
    "PAYTOPROVIDERST",
    "PAYTOPROVIDERZIP",
    "PAYTOPROVIDERIDTYPE",
    "PAYTOPROVIDERIDCODE",
    "PAYTOPROVIDERID",
    {"PAYTOPROVIDERSECONDARYIDTYPE", "PAYTOPROVIDERSECONDARYID", "PAYTOPROVIDERSECONDARYIDCODE"}};
const PartyNames kClaimPayToProvider{
    "CLAIMPAYTOPROVIDERNAME",
    "CLAIMPAYTOPROVIDERADDR1",
    "CLAIMPAYTOPROVIDERADDR2",
    "CLAIMPAYTOPROVIDERCITY",
    "CLAIMPAYTOPROVIDERST",
    "CLAIMPAYTOPROVIDERZIP",
    "CLAIMPAYTOPROVIDERIDTYPE",
    "CLAIMPAYTOPROVIDERIDCODE",
    "CLAIMPAYTOPROVIDERID",
    {"CLAIMPAYTOPROVIDERSECONDARYIDTYPE", "CLAIMPAYTOPROVIDERSECONDARYID",
     "CLAIMPAYTOPROVIDERSECONDARYIDCODE"}};

// ---- shapes shared by the views ---------------------------------------------

std::string ReportBuild::NameShape(const char* first, const char* middle, const char* last) {
  // The blank is written even when the first name is empty. "John", "M", "Smith" gives "John M.
  // Smith"; with no middle name it gives "John Smith".
  std::string text = v(first);
  text.push_back(' ');
  if (const std::string initial = v(middle); !initial.empty()) {
    text.append(initial);
    text.append(". ");
  }
  text.append(v(last));
  return text;
}

std::string ReportBuild::CityLine(const char* city, const char* state, const char* zip) {
  // The separators are always written, so "Austin", "TX", "78701" gives "Austin, TX 78701", and
  // empty fields still leave ", " and a blank.
  std::string text = v(city);
  text.append(", ");
  text.append(v(state));
  text.push_back(' ');
  text.append(v(zip));
  return text;
}

void ReportBuild::AddressWhenPresent(std::size_t indent, const char* addr1, const char* addr2,
                                     const char* city, const char* state, const char* zip) {
  LabeledWhenPresent(indent, "", v(addr1));
  LabeledWhenPresent(indent, "", v(addr2));
  // Only the city decides whether the city line appears; an empty state or ZIP leaves its
  // separator in place.
  if (v.Has(city)) lines.LineAt(indent, CityLine(city, state, zip));
}

void ReportBuild::SecondaryIds(const SecondaryIdNames& names, std::size_t indent, bool test_id) {
  // The loop stops at the first absent slot, so with slot 2 empty a present slot 3 is never shown.
  for (int n = 1; n <= 98 && v.Has(test_id ? names.id : names.code, n); ++n) {
    lines.WriteAt(indent, v(names.type, n), "  :  ", v(names.id, n));
    lines.NewLine();
  }
}

void ReportBuild::PersonLines(const PersonNames& p) {
  // Unlike AddressWhenPresent, the name, the first address line and the city line are written even
  // when empty, so an absent person still takes three lines.
  lines.LineAt(6, NameShape(p.first, p.middle, p.last));
  lines.LineAt(6, v(p.addr1));
  LabeledWhenPresent(6, "", v(p.addr2));
  lines.LineAt(6, CityLine(p.city, p.state, p.zip));
}

void ReportBuild::SubscriberRelationLines() {
  if (const std::string relation = v("SUBREL"); !relation.empty()) {
    lines.NewLine();
    lines.Line("Subscriber Relation to Patient : " + relation);
  }
}

void ReportBuild::PatientLines(std::string_view heading, const std::string& relation) {
  lines.NewLine();
  lines.Line(heading);
  PersonLines(kPatient);
  lines.NewLine();
  lines.Line("Patient Relation to Subscriber : " + relation);
}

void ReportBuild::ModifierLines(const char* first, const char* second, const char* third, int n) {
  LabeledWhenPresent(8, "First Modifier Code : ", v(first, n));
  LabeledWhenPresent(7, "Second Modifier Code : ", v(second, n));
  LabeledWhenPresent(8, "Third Modifier Code : ", v(third, n));
}

void ReportBuild::GenderLines(const std::string& sex) {
  lines.NewLine();
  // Only the first character is tested, so "M" and "Male" both match. Any other value, empty
  // included, leaves only the two new lines.
  if (!sex.empty() && sex[0] == 'M') {
    lines.WriteAt(6, "Gender : Male");
  } else if (!sex.empty() && sex[0] == 'F') {
    lines.WriteAt(7, "Gender : Female");
  }
  lines.NewLine();
}

void ReportBuild::LabeledWhenPresent(std::size_t indent, std::string_view label,
                                     const std::string& value) {
  if (!value.empty()) lines.LineAt(indent, label, value);
}

void ReportBuild::NumberedWhenPresent(std::size_t indent, std::string_view head, int n,
                                      std::string_view tail, const std::string& value) {
  if (!value.empty()) lines.LineAt(indent, head, std::to_string(n), tail, value);
}

// ---- the report ---------------------------------------------------------------

ClaimReportView NextView(ClaimReportView view) {
  // Wraps after kForm: 2 + 1 = 3, and 3 % 3 = 0 gives kData.
  return static_cast<ClaimReportView>((static_cast<int>(view) + 1) % 3);
}

ClaimKind ClaimKindOf(std::string_view claim_type) {
  // Upper-casing first makes the prefix test ignore case, so "Professional" gives kProfessional. A
  // value with leading blanks, or an empty one, gives kOther.
  const std::string upper = ToUpper(claim_type);
  const std::string_view t(upper);
  if (t.starts_with("PROFESSIONAL")) return ClaimKind::kProfessional;
  if (t.starts_with("INSTITUTIONAL")) return ClaimKind::kInstitutional;
  if (t.starts_with("DENTAL")) return ClaimKind::kDental;
  return ClaimKind::kOther;
}

std::string AmountForm(std::string_view value) {
  std::string text(value);
  const std::size_t dot = value.find('.');
  if (dot == std::string_view::npos || dot + 1 == value.size()) text.append(".00");
  return text;
}

// Lines built once per slot of blocks_ and passed to BuildDataView for each claim that uses that
// slot.
struct ClaimReport::ListBlocks {
  ReportLines billing;             // batch-level billing provider
  ReportLines pay_to;              // batch-level pay-to provider (when named)
  ReportLines submitter_receiver;  // submitter and receiver
};

bool UnitsFollowIndex(const x12::SegmentList& list, const x12::ClaimIndex& index) {
  // The index is 1-based, and unit c starts at record index[c]. A first record numbered 0 counts
  // as agreeing, so an empty or unnumbered list yields true.
  for (std::size_t c = 1; c <= index.size(); ++c) {
    const std::uint32_t number = list.SetClaimNo(index[c]);
    if (number != 0 && number != c) return false;
  }
  return true;
}

void NumberUnitsByIndex(x12::SegmentList& list, const x12::ClaimIndex& index) {
  std::size_t unit = 0;
  // `unit` moves past every index entry that starts at or before record i, so record i takes the
  // last unit starting at or before it. With index {3, 7}, numbered records 3 to 6 get 1, from 7
  // on they get 2, and a numbered record 2 gets 0. Records numbered 0 stay 0.
  for (std::size_t i = 1; i <= list.size(); ++i) {
    while (unit < index.size() && index[unit + 1] <= i) ++unit;
    if (list.SetClaimNo(i) != 0) list.SetSetClaimNo(i, static_cast<std::uint32_t>(unit));
  }
}

namespace {

std::optional<x12::SegmentList> NumberedCopy(const x12::SegmentList& list,
                                             const x12::ClaimIndex& index) {
  // An empty optional means the list already agrees, and the report then reads the caller's list
  // without a copy.
  if (UnitsFollowIndex(list, index)) return std::nullopt;
  std::optional<x12::SegmentList> copy(list);
  NumberUnitsByIndex(*copy, index);
  return copy;
}

}  // namespace

// The order of the members matters. renumbered_ must exist before list_ binds to it, and the
// lookup and both counts then read through list_, so they see the renumbered copy when there is
// one.
ClaimReport::ClaimReport(const x12::SegmentList& list, const x12::ClaimIndex& index,
                         std::string_view ini_text)
    : renumbered_(NumberedCopy(list, index)),
      list_(renumbered_ ? *renumbered_ : list),
      index_(index),
      lookup_(list_, index),
      fields_(UserFieldTable::FromText(ini_text)),
      values_(lookup_, fields_),
      claim_count_(x12::CountSegmentsOfKind("HL", list_)),
      billing_names_(x12::CountSegmentsOfKind("NM185", list_)) {}

ClaimReport::~ClaimReport() = default;

std::string ClaimReport::ClaimType(std::size_t claim) {
  // Select moves the shared value cursor to the claim's first CLM and leaves it there for later
  // reads.
  values_.Select(claim, 1);
  return values_("CLAIMTYPE");
}

const ClaimReport::ListBlocks& ClaimReport::BlocksFor(std::size_t claim) {
  // The lookup answers the billing and pay-to provider names of the list
  // only for a claim whose first record carries its number; for any other
  // claim they read empty. Those values are the same for every claim of a
  // kind, so each kind's blocks are built once.
  const bool carried =
      claim >= 1 && claim <= index_.size() && list_.SetClaimNo(index_[claim]) == claim;
  std::unique_ptr<ListBlocks>& slot = blocks_[carried ? 0 : 1];
  if (!slot) {
    slot = std::make_unique<ListBlocks>();
    // The caller's selection is saved here and restored after the blocks are built, so later reads
    // see the same claim and occurrence. A claim outside 1 to the index size goes to slot 1.
    const std::size_t occurrence = values_.occurrence();
    const std::size_t asked = values_.claim();
    values_.Select(claim, 1);
    ReportBuild billing{slot->billing, values_, ClaimKind::kOther, claim};
    BuildBillingBlock(billing, kBatchBillingProvider, "Batch Level", "Billing Provider : ", 22);
    // The pay-to block is built only when the batch pay-to name is present; otherwise that slot's
    // pay_to stays empty.
    if (values_.Has(kBatchPayToProvider.name)) {
      ReportBuild pay_to{slot->pay_to, values_, ClaimKind::kOther, claim};
      BuildBillingBlock(pay_to, kBatchPayToProvider, "Batch Level", "PAYTO Provider : ", 20);
    }
    ReportBuild parties{slot->submitter_receiver, values_, ClaimKind::kOther, claim};
    BuildSubmitterAndReceiver(parties);
    values_.Select(asked, occurrence);
  }
  return *slot;
}

const ReportLines& ClaimReport::Build(std::size_t claim, ClaimReportView view,
                                      std::size_t clm_count) {
  // Reset clears the previous claim's lines. AppendText and DrawPdf both build into this same
  // buffer.
  lines_.Reset();
  const ClaimKind kind = ClaimKindOf(ClaimType(claim));
  ReportBuild build{lines_, values_, kind, claim};
  // Views 1 and 2 select the last CLM: a clm_count of 3 selects occurrence 3, and 0 selects
  // occurrence 1. View 0 receives clm_count unchanged.
  const std::size_t last = clm_count == 0 ? 1 : clm_count;
  switch (view) {
    case ClaimReportView::kData: {
      // BlocksFor restores the selection that ClaimType left (the claim, occurrence 1), so the
      // data view starts from the first CLM.
      const ListBlocks& blocks = BlocksFor(claim);
      BuildDataView(build, clm_count, billing_names_, blocks.billing, blocks.pay_to,
                    blocks.submitter_receiver);
      break;
    }
    case ClaimReportView::kLoops:
      values_.Select(claim, last);
      BuildLoopView(build);
      break;
    case ClaimReportView::kForm:
      values_.Select(claim, last);
      BuildFormView(build);
      break;
  }
  return lines_;
}

void ClaimReport::AppendText(std::size_t claim, ReportFormat format, std::string& out) {
  const ReportLines& lines = Build(claim);
  // Every line but the last (the empty line the report ends with).
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    switch (format) {
      case ReportFormat::kText:
        out.append(lines[i]);
        out.append("\r\n");
        break;
      case ReportFormat::kHtml:
        viewer::AppendEscapedHtml(out, lines[i]);
        out.append("<BR>");
        break;
      case ReportFormat::kRtf:
        viewer::AppendEscapedRtf(out, lines[i]);
        out.append("\\par\r\n");
        break;
    }
  }
}

PdfStatus ClaimReport::DrawPdf(std::size_t claim, PdfWriter& document) {
  const ReportLines& lines = Build(claim);
  PdfReportLines page(document);
  PdfStatus status = page.StartPage();
  // Each step returns the first failing status, and the rest of the claim is then left unwritten.
  if (!status.ok()) return status;
  status = page.PlaceAt("Claim # :" + std::to_string(claim), kReportTopY);
  if (!status.ok()) return status;
  // The body starts at y 718, below the claim number line.
  page.MoveTo(718);
  // As in AppendText, the closing empty line is skipped.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    status = page.AddLine(lines[i]);
    if (!status.ok()) return status;
  }
  return PdfStatus::Ok();
}

}  // namespace ardentix::claims
