/*
 * Walks the person through yes/no and count dialogs that build the column names of a mapping file
 * for one transaction type, then writes that file and opens it in the editor. MapWizard picks the
 * type and the XML or CSV format, settles whether an existing file is replaced, and hands a
 * Questions collector to the one Ask function for that type. Each Ask function appends name lists
 * in question order, numbering repeated groups with a suffix, and Take passes the finished list to
 * XmlMapText or CsvMapText. Because names are appended as questions are answered, moving a
 * question moves its columns in the file.
 */
#include "export/map_wizard.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "export/map.h"
#include "export/map_file.h"
#include "ui/dialog.h"
#include "ui/ui.h"

namespace ardentix {

namespace {

namespace fs = std::filesystem;
using Names = std::initializer_list<std::string_view>;

// ---- the names the questions append ------------------------------------

const Names kSubmitter = {"SUBMITTERLNAME", "SUBMITTERADDR1", "SUBMITTERADDR2",   "SUBMITTERCITY",
                          "SUBMITTERST",    "SUBMITTERZIP",   "SUBMITTERCONTACT", "SUBMITTERID"};
const Names kReceiver = {"RECEIVERNAME",  "RECEIVERADDITIONALNAME", "RECEIVERID", "RECEIVERADDR1",
                         "RECEIVERADDR2", "RECEIVERCITY",           "RECEIVERST", "RECEIVERZIP"};
const Names kBillingProvider = {
    "BILLINGPROVIDERNAME",   "BILLINGPROVIDERADDR1",  "BILLINGPROVIDERADDR2",
    "BILLINGPROVIDERCITY",   "BILLINGPROVIDERST",     "BILLINGPROVIDERZIP",
    "BILLINGPROVIDERIDTYPE", "BILLINGPROVIDERIDCODE", "BILLINGPROVIDERID"};
const Names kPayToProvider = {"PAYTOPROVIDERNAME",   "PAYTOPROVIDERADDR1",  "PAYTOPROVIDERADDR2",
                              "PAYTOPROVIDERCITY",   "PAYTOPROVIDERST",     "PAYTOPROVIDERZIP",
                              "PAYTOPROVIDERIDTYPE", "PAYTOPROVIDERIDCODE", "PAYTOPROVIDERID"};
const Names kSubscriber = {"SUBLNAME",  "SUBFNAME", "SUBMI",  "SUBIDCODE", "SUBADDR1",
                           "SUBADDR2",  "SUBCITY",  "SUBST",  "SUBZIP",    "SUBSEX",
                           "SUBSTATUS", "SUBDOB",   "SUBREL", "SUBORDER"};
const Names kPatient = {"PATLNAME", "PATFNAME", "PATMI",  "PATADDR1", "PATADDR2", "PATCITY",
                        "PATST",    "PATZIP",   "PATSEX", "PATMSTAT", "PATDOB",   "PATREL"};
const Names kPayer = {"PAYERNAME", "PAYERADDR1", "PAYERADDR2", "PAYERCITY", "PAYERST", "PAYERZIP"};
// Added with no question by Ask837Head, between the payer and referring groups: this set for 837I
// and the next for 837P. Ask837D adds the professional set itself.
const Names kAlwaysInstitutional = {"CLAIMID", "CLAIMAMT", "POSCODE", "ICNDCN"};
const Names kAlwaysProfessional = {"CLAIMID", "CLAIMAMT", "POSCODE", "DX1",
                                   "DX2",     "DX3",      "DX4",     "DX5"};
const Names kReferring = {"REFLNAME",  "REFFNAME",       "REFID",
                          "REFIDTYPE", "REFSECONDARYID", "REFSECONDARYIDCODE"};
const Names kAttending = {"ATTENDLNAME", "ATTENDFNAME", "ATTENDID", "ATTENDSECONDARYID",
                          "ATTENDSECONDARYIDCODE"};
const Names kOperating = {"OPERATELNAME", "OPERATEFNAME", "OPERATEID", "OPERATESECONDARYID",
                          "OPERATESECONDARYIDCODE"};
const Names kFacility = {"FACILITYNAME",
                         "FACILITYADDR1",
                         "FACILITYADDR2",
                         "FACILITYCITY",
                         "FACILITYST",
                         "FACILITYZIP",
                         "FACILITYIDTYPE",
                         "FACILITYIDCODE",
                         "FACILITYID",
                         "FACILITYSECONDARYIDTYPE",
                         "FACILITYSECONDARYIDCODE",
                         "FACILITYSECONDARYID"};
const Names kRendering = {"RENLNAME", "RENFNAME", "RENIDTYPECODE", "RENIDTYPE", "RENID"};
const Names kServiceLocation = {"SERVICELOCATIONNAME",  "SERVICELOCATIONADDR1",
                                "SERVICELOCATIONADDR2", "SERVICELOCATIONCITY",
                                "SERVICELOCATIONST",    "SERVICELOCATIONZIP"};
const Names kIndependentLab = {"ILABNAME", "ILABADDR1", "ILABADDR2",
                               "ILABCITY", "ILABST",    "ILABZIP"};
const Names kTestingLab = {"TLABNAME", "TLABADDR1", "TLABADDR2", "TLABCITY", "TLABST", "TLABZIP"};

const Names kInstitutionalLine = {"IREVCODE",  "IPROCTYPE", "IPROC",     "IMODA",     "IMODB",
                                  "IMODC",     "IDOS",      "IAMT",      "IUNITS",    "IPRICEAMT",
                                  "IPRICEREF", "IADJUDID",  "IADJUDAMT", "IADJUDDATE"};
// Added after each institutional line's names with the same number when the NDC question is
// answered yes, so NDCUNITS3 follows IADJUDDATE3.
const Names kNdcLine = {"NDCUNITS", "NDCCODE", "NDCUNITPRICE"};
const Names kProfessionalLine = {"PROC",        "MODA",     "MODB",     "MODC",
                                 "DOS",         "AMT",      "UNITS",    "DXLINK",
                                 "POSLINECODE", "PRICEAMT", "PRICEREF", "ADJUDID"};
const Names kDentalLine = {"DPROC",  "DMODA",   "DMODB",     "DMODC",     "DDOS",    "DAMT",
                           "DUNITS", "DDXLINK", "DPRICEAMT", "DPRICEREF", "DADJUDID"};

const Names kClaimPayment = {"CLAIMPATCTL",      "CLAIMSTATUSCODE", "CLAIMSTATUSDESC",
                             "CLAIMTOTALCHARGE", "CLAIMTOTALPAID",  "PATRESPONSIBLE",
                             "FILIND",           "FILINDDESC",      "PAYERCLAIMCODE",
                             "FACILITYTYPECODE", "CLAIMFREQ"};
const Names kClaimAdjustment = {"CLMADJGRPCODE", "CLMADJGRPDESC", "CLMADJCODE", "CLMADJAMT",
                                "CLMADJQTY"};
// Added once for each additional claim adjustment, numbered from 1, after one unnumbered
// kClaimAdjustment set.
const Names kClaimAdjustmentEach = {"CLMADJCODE", "CLMADJAMT", "CLMADJQTY"};
const Names kRemitLine = {"DATEOFSERVICE",    "PROCEDURE",           "PROCEDUREMODA",
                          "PROCEDUREMODB",    "PROCEDUREMODC",       "PROCEDUREMODD",
                          "PROCBILLEDAMT",    "PROCPAYAMT",          "PROCREVENUECODE",
                          "PROCUNITSPAID",    "PROCUNITS",           "PROCEDUREDESCRIPTION",
                          "PROCALLOWEDAMT",   "PROCPERDAYLIMITAMT",  "PROCDEDUCTIONAMT",
                          "PROCNETBILLEDAMT", "PROCTAXAMT",          "PROCTOTALBEFORETAXESAMT",
                          "PROCDEDUCTAMT",    "PROCCOINSAMT",        "PROCCOADJAMT",
                          "PROCPROTHERAM",    "PROCCOPAYAMT",        "SERVICEDATEFROM",
                          "SERVICEDATETO",    "PROCPRIORAUTHNUMBER", "PROCCTLNUMBER",
                          "PROCREMARKCODE"};
// Ask835 numbers these per service line, either by the line alone or by line.index.
const Names kRemitLineAdjustment = {"PROCADJGRPCODE", "PROCADJCODE", "PROCADJAMT", "PROCADJQTY"};
// Each name takes a letter A to F and then the adjustment number, so adjustment 2 gives
// PROVADJREASONCODEA2 through PROVADJAMTF2.
const Names kProviderAdjustmentLetter = {"PROVADJREASONCODE", "PROVADJREASONID", "PROVADJAMT"};

const Names kEligibilitySubscriber = {"SUBID",  "SUBIDQUAL",        "SUBLNAME",     "SUBFNAME",
                                      "SUBMI",  "SUBADDIDCODEDESC", "SUBADDIDCODE", "SUBADDID",
                                      "SUBDOB", "SUBGENDER"};
const Names kDependent = {"DEPID", "DEPLNAME", "DEPFNAME", "DEPMI"};
// Added with no question by AskEligibility, after the subscriber and dependent groups and before
// the service lines.
const Names kEligibilityAlways = {"INQUIRYCODE",
                                  "INQUIRYDESC",
                                  "REQVALRESPONSECODE",
                                  "REQVALREJECTREASONDESC",
                                  "REQVALREJECTREASONCODE",
                                  "REQVALFOLLOWUPCODE",
                                  "TRACEREFID",
                                  "TRACEORGID",
                                  "TRACEREFRENCEID",
                                  "INFORMATIONRECEIVERNAME",
                                  "INFORMATIONRECEIVERIDTYPECODE",
                                  "INFORMATIONRECEIVERIDTYPEDESC",
                                  "INFORMATIONRECEIVERIDCODE",
                                  "XOVERCARRIER",
                                  "SERVICEDATE",
                                  "ISSUEDATE",
                                  "ELIGIBILITYDATE",
                                  "ADMISSIONSERVICEDATE",
                                  "SERVICEPROVIDERID",
                                  "SERVICEPROVIDER"};
const Names kEligibilityLine = {"BENEFIT",     "COVERAGELEVEL", "SERVICETYPE", "INSURANCETYPE",
                                "DESCRIPTION", "TIMEPERIOD",    "AMOUNT"};
const Names kStatusClaim = {"DATEOFSERVICE",    "CLAIMPERIODDATESTART",  "DATERECEIVED",
                            "TRACEID",          "CLAIMPAYMENTMETHODCOD", "CLAIMCHECKDATE",
                            "CLAIMCHECKNUMBER", "CLAIMTOTALAMOUNT",      "CLAIMPAYMENTAMOUNT",
                            "CLAIMSTATUS1",     "CLAIMSTATUSCODE1",      "CLAIMSTATUS2",
                            "CLAIMSTATUSCODE2", "CLAIMSTATUS3",          "CLAIMSTATUSCODE3"};

// The twelve counted groups of 837I: subject (as it appears in the
// questions), question title and name stem.
struct CountedGroup {
  std::string_view subject;
  std::string_view title;
  std::string_view stem;
};
// Ask837I asks these in this order. The title heads the include question and both count dialogs,
// and the stem is the prefix that CountedGroupNames numbers.
constexpr CountedGroup kCountedGroups[] = {
    {"Diagnosis", "OtherDX", "OTHERDX"},
    {"Procedure", "OTHERPROC", "OTHERPROC"},
    {"Procedure Date", "OTHERPROCDATE", "OTHERPROCDATE"},
    {"Occurence Span", "OCCURRENCESPAN", "OCCURRENCESPAN"},
    {"Occurence Code", "OCCURRENCECODE", "OCCURRENCECODE"},
    {"Occurence Date", "OCCURRENCEDATE", "OCCURRENCEDATE"},
    {"Value Code", "VALUECODE", "VALUECODE"},
    {"Value Amount", "VALUEAMOUNT", "VALUEAMOUNT"},
    {"Value Quantity ", "VALUEQTY", "VALUEQTY"},
    {"Condition Code", "CONDITIONCODE", "CONDITIONCODE"},
    {"Condition Date", "CONDITIONDATE", "CONDITIONDATE"},
    {"Treatment Code", "TREATMENTCODE", "TREATMENTCODE"},
};

// Dialog titles shared by several questions. They only set the window title and never enter the
// names.
constexpr std::string_view kSubscriberData = "Subscriber Data";
constexpr std::string_view kPayerTitle = "Payer";
constexpr std::string_view kServiceLines = "Service Lines";

// Joins stem and suffix with no separator. An empty suffix returns the stem unchanged, which is
// how unnumbered groups are added.
std::string Numbered(std::string_view stem, std::string_view suffix) {
  std::string name(stem);
  name.append(suffix);
  return name;
}

// Collects the names while the questions are asked.
class Questions {
 public:
  // Keeps a reference to the ui, so the ui must outlive the collector. Names are stored in the
  // order the calls are made.
  explicit Questions(ui::Ui& ui) : ui_(ui) {}
  // Every yes/no question defaults to yes, so accepting all defaults includes every optional
  // group.
  bool Ask(std::string_view question, std::string_view title) {
    return ui_.AskYesNo(question, title, true);
  }
  // All names in the list get the same suffix. The default empty suffix adds them exactly as
  // listed.
  void Add(Names names, std::string_view suffix = {}) {
    for (std::string_view name : names) names_.push_back(Numbered(name, suffix));
  }
  void Include(std::string_view question, std::string_view title, Names names) {
    if (Ask(question, title)) Add(names);
  }
  // The small count dialog: the prompt, a three-digit field prefilled with
  // the default and "Continue". A number above `max` (or below 0) shows
  // `message` and asks again.
  int Count(std::string_view prompt, std::string_view title, int initial, int max,
            std::string_view message) {
    for (;;) {
      // A new dialog is built each round, so after a rejected entry the field shows the default
      // again rather than the rejected text.
      ui::Dialog dialog(std::string(title), 400, 80);
      dialog.AddLabel("prompt", std::string(prompt), ui::Rect{10, 10, 380, 16});
      dialog.AddEdit("count", FormatInteger(initial), ui::Rect{10, 34, 36, 16}, 3);
      ui::Control& go = dialog.AddButton("continue", "Continue", ui::Rect{60, 34, 90, 16});
      go.is_default = true;
      // The field is read after RunModal however the dialog ended, not only after Continue.
      dialog.OnClick("continue", [](ui::Dialog& d, const ui::Event&) { d.Close(1); });
      ui_.RunModal(dialog);
      const std::int64_t value = LeadingInteger(dialog.Text("count"));
      // The range check is made on the 64-bit value before narrowing, so the cast only ever sees
      // values from 0 to max.
      if (value >= 0 && value <= max) return static_cast<int>(value);
      // The loop has no other exit: the person must enter an accepted count to move on.
      ui_.Message(message, title, ui::MessageIcon::kWarning);
    }
  }
  // Moves the names out, so it belongs after the last question and is meant to be called once.
  std::vector<std::string> Take() { return std::move(names_); }

 private:
  ui::Ui& ui_;
  std::vector<std::string> names_;
};

// Submitter to operating provider, shared by 837I and 837P.
void Ask837Head(Questions& q, Names always) {
  // The first five groups show the Subscriber Data title and the rest show Payer. Only the window
  // title differs.
  q.Include("Include Submitter Information?", kSubscriberData, kSubmitter);
  q.Include("Include Receiver Information?", kSubscriberData, kReceiver);
  q.Include("Include Billing Provider Information?", kSubscriberData, kBillingProvider);
  q.Include("Include Pay to Provider Information?", kSubscriberData, kPayToProvider);
  q.Include("Include Subscriber Information?", kSubscriberData, kSubscriber);
  q.Include("Include Patient Information?", kPayerTitle, kPatient);
  q.Include("Include Payer Information?", kPayerTitle, kPayer);
  // Whatever the answers, the always set sits between the payer and referring groups in the file.
  q.Add(always);
  q.Include("Include Referring Provider Information?", kPayerTitle, kReferring);
  q.Include("Include Attending Provider Information?", kPayerTitle, kAttending);
  q.Include("Include Operating Provider Information?", kPayerTitle, kOperating);
}

// Asks only for the count, because callers ask the include question themselves. For each line n
// from 1, per_line and then extra are added with suffix n: two lines with NDC give line-1 names,
// NDC-1 names, line-2 names, NDC-2 names. A count of 0 adds nothing.
void AskLines(Questions& q, std::string_view title, int initial, int max, std::string_view message,
              Names per_line, Names extra = {}) {
  const int lines = q.Count("Number of service lines to include?", title, initial, max, message);
  for (int n = 1; n <= lines; ++n) {
    const std::string suffix = FormatInteger(n);
    q.Add(per_line, suffix);
    q.Add(extra, suffix);
  }
}

void Ask837I(Questions& q) {
  Ask837Head(q, kAlwaysInstitutional);
  q.Include("Include Facility Information?", kPayerTitle, kFacility);
  // An included group asks three questions: whether to include it, how many segments (default 1,
  // up to 24) and how many elements per segment (default 10, up to 12).
  for (const CountedGroup& group : kCountedGroups) {
    const std::string subject(group.subject);
    if (!q.Ask("Include Other " + subject + " Information?", group.title)) continue;
    const int segments = q.Count("Number of Other " + subject + " Segments to include?",
                                 group.title, 1, 24, "Must be 0 minimum 25 maximum.");
    const int elements = q.Count("Number of Other " + subject + " Elements to include per Segment?",
                                 group.title, 10, 12, "Must be 0 minimum 12 maximum.");
    // Only the procedure group gets the two principal procedure names, ahead of its numbered ones,
    // and only when it is included.
    if (group.stem == "OTHERPROC") q.Add({"PRINCIPLEPROC", "PRINCIPLEPROCDATE"});
    // Numbering follows CountedGroupNames, so a segment count of 0 adds no numbered names for the
    // group.
    for (const std::string& name : CountedGroupNames(group.stem, segments, elements)) {
      q.Add({name});
    }
  }
  if (q.Ask("Include Service Line Information?", kServiceLines)) {
    // The NDC question comes before the line count, and its answer applies to every line.
    const bool ndc = q.Ask("Include National Drug Code Information?", "NDC");
    AskLines(q, kServiceLines, 10, 998, "Must be 0 minimum 999 maximum.", kInstitutionalLine,
             ndc ? kNdcLine : Names{});
  }
}

// Adds the same head as 837I but with the professional always set, then five optional provider and
// lab groups. Service lines are capped at 50.
void Ask837P(Questions& q) {
  Ask837Head(q, kAlwaysProfessional);
  q.Include("Include Rendering Provider Information?", kPayerTitle, kRendering);
  q.Include("Include Facility Information?", kPayerTitle, kFacility);
  q.Include("Include Service Location Information?", kPayerTitle, kServiceLocation);
  q.Include("Include Independent LAB Information?", kPayerTitle, kIndependentLab);
  q.Include("Include Testing LAB Information?", kPayerTitle, kTestingLab);
  if (q.Ask("Include Service Line Information?", kServiceLines)) {
    AskLines(q, kServiceLines, 10, 50, "Must be 0 minimum 50 maximum.", kProfessionalLine);
  }
}

// Skips the submitter to pay-to-provider groups and the referring, attending and operating
// questions of Ask837Head, yet still adds the professional always set after the payer group.
void Ask837D(Questions& q) {
  q.Include("Include Subscriber Information?", kSubscriberData, kSubscriber);
  q.Include("Include Patient Information?", kPayerTitle, kPatient);
  q.Include("Include Payer Information?", kPayerTitle, kPayer);
  q.Add(kAlwaysProfessional);
  if (q.Ask("Include Service Line Information?", kServiceLines)) {
    AskLines(q, kServiceLines, 10, 50, "Must be 0 minimum 50 maximum.", kDentalLine);
  }
}

void Ask835(Questions& q) {
  q.Include("Include Subscriber Information?", kSubscriberData, kSubscriber);
  q.Include("Include Patient Information?", kPayerTitle, kPatient);
  q.Include("Include Claim Payment Information?", "CLP Segment Data Loop 2100", kClaimPayment);
  constexpr std::string_view kCas = "CAS Segment Data Loop 2100";
  if (q.Ask("Include Claim Adjustments?", kCas)) {
    const int count = q.Count("Number of additional claim adjustments to include?", kCas, 6, 6,
                              "Must be 0 minimum 6 maximum.");
    // Once adjustments are included, the unnumbered set is always added. The count then adds that
    // many numbered code, amount and quantity sets, so 0 leaves only the unnumbered one.
    q.Add(kClaimAdjustment);
    for (int k = 1; k <= count; ++k) q.Add(kClaimAdjustmentEach, FormatInteger(k));
  }
  constexpr std::string_view kLoop2110 = "Loop 2110 Data";
  if (q.Ask("Include Service Line Information?", kLoop2110)) {
    const int lines = q.Count("Number of service lines to include?", kLoop2110, 10, 998,
                              "Must be 0 minimum 999 maximum.");
    const int adjustments = q.Count("Number of ajustment segments per service lines to include?",
                                    kLoop2110, 1, 98, "Must be 0 minimum 99 maximum.");
    for (int n = 1; n <= lines; ++n) {
      const std::string line = FormatInteger(n);
      q.Add(kRemitLine, line);
      if (adjustments > 1) {
        for (int m = 1; m <= adjustments - 1; ++m) {
          q.Add(kRemitLineAdjustment, line + "." + FormatInteger(m));
        }
      } else {
        q.Add(kRemitLineAdjustment, line);
      }
    }
  }
  constexpr std::string_view kProvider = "Provider Summary Adjustments";
  if (q.Ask("Include Provider Adjustments?", kProvider)) {
    const int count = q.Count("Number of additional claim adjustments to include?", kProvider, 1,
                              10, "Must be 0 minimum 10 maximum.");
    // Each provider adjustment k adds 20 names: the reference id and period numbered k, then six
    // letter-prefixed sets of three.
    for (int k = 1; k <= count; ++k) {
      const std::string number = FormatInteger(k);
      q.Add({"PROVADJREFID", "PROVADJPERIOD"}, number);
      for (char letter = 'A'; letter <= 'F'; ++letter) {
        q.Add(kProviderAdjustmentLetter, std::string(1, letter) + number);
      }
    }
  }
}

// No yes/no question guards the service lines here, so the line count is always asked. A count of
// 0 adds no line names.
void AskEligibility(Questions& q) {
  q.Include("Include Subscriber Information?", kSubscriberData, kEligibilitySubscriber);
  q.Include("Include Dependent Information?", "Dependent", kDependent);
  q.Add(kEligibilityAlways);
  AskLines(q, kServiceLines, 10, 998, "Must be 0 minimum 999 maximum.", kEligibilityLine);
}

// MapWizard uses this for 276, 277 and any type it does not match otherwise. No count questions
// are asked.
void AskStatus(Questions& q) {
  q.Include("Include Subscriber Information?", kSubscriberData, kSubscriber);
  q.Include("Include Patient Information?", kPayerTitle, kPatient);
  q.Include("Include Claim Information?", "CLP Segment Data Loop 2100", kStatusClaim);
}

// "Select Transaction Type": the button caption, or "837I" when the dialog
// is closed.
std::string ChooseTransactionType(ui::Ui& ui) {
  // One button per type, stacked 20 units apart from row 10, each with the lowercased type as its
  // id.
  static constexpr std::string_view kTypes[] = {"837I", "837P", "837D", "835",
                                                "270",  "271",  "276",  "277"};
  ui::Dialog dialog("Select Transaction Type", 180, 190);
  // Stays as set when the dialog closes without a button press, so closing means 837I.
  std::string chosen = "837I";
  int row = 10;
  for (std::string_view type : kTypes) {
    const std::string id = ToLower(type);
    dialog.AddButton(id, std::string(type), ui::Rect{10, row, 60, 12}).font = ui::Font::kF1;
    // chosen is captured by reference, which holds because RunModal finishes before chosen goes
    // out of scope. type views the static array.
    dialog.OnClick(id, [&chosen, type](ui::Dialog& d, const ui::Event&) {
      chosen = type;
      d.Close(1);
    });
    row += 20;
  }
  ui.RunModal(dialog);
  return chosen;
}

// "Select File Type": true for XML; closing the dialog counts as CSV.
bool ChooseXml(ui::Ui& ui) {
  ui::Dialog dialog("Select File Type", 180, 70);
  // Only the XML handler sets this, so both the CSV button and closing the dialog give CSV.
  bool xml = false;
  dialog.AddButton("xml", "XML", ui::Rect{10, 10, 60, 12}).font = ui::Font::kF1;
  dialog.AddLabel("preferred", "(Preferred)", ui::Rect{80, 10, 99, 12});
  dialog.AddButton("csv", "CSV", ui::Rect{10, 30, 60, 12}).font = ui::Font::kF1;
  dialog.OnClick("xml", [&xml](ui::Dialog& d, const ui::Event&) {
    xml = true;
    d.Close(1);
  });
  dialog.OnClick("csv", [](ui::Dialog& d, const ui::Event&) { d.Close(1); });
  ui.RunModal(dialog);
  return xml;
}

}  // namespace

// Elements are capped at 12. With one segment, each name is the stem plus a two-digit element
// number, so 10 elements give OTHERDX01 to OTHERDX10. Otherwise elements become letters and
// segments become numbers, element first: 2 segments and 2 elements give stem plus A1, A2, B1, B2.
// Zero segments or zero elements give an empty list.
std::vector<std::string> CountedGroupNames(std::string_view stem, int segments, int elements) {
  std::vector<std::string> names;
  elements = std::min(elements, 12);
  if (segments == 1) {
    for (int e = 1; e <= elements; ++e) {
      // Single digits get a leading zero, so with at most 12 elements the number always has two
      // digits.
      names.push_back(Numbered(stem, (e < 10 ? "0" : "") + FormatInteger(e)));
    }
    return names;
  }
  for (int e = 1; e <= elements; ++e) {
    // The cap of 12 keeps the letters between A and L.
    const char letter = static_cast<char>('A' + e - 1);
    for (int k = 1; k <= segments; ++k) {
      names.push_back(Numbered(stem, std::string(1, letter) + FormatInteger(k)));
    }
  }
  return names;
}

std::optional<fs::path> MapWizard(ui::Ui& ui, const fs::path& folder) {
  const std::string type = ChooseTransactionType(ui);
  const bool xml = ChooseXml(ui);
  // The file name is always lowercase, so 835 with XML gives qv835.xml.
  const std::string name = "qv" + ToLower(type) + (xml ? ".xml" : ".csv");
  // target is used only to open the editor and as the result after a successful write. The write
  // itself receives folder and name separately.
  const fs::path target = folder.empty() ? fs::path(name) : folder / name;

  if (const std::optional<fs::path> existing = FindFileNoCase(folder, name)) {
    // The old map is replaced only when the new one is complete (the write
    // below renames over it), so declining or failing later keeps it.
    if (!ui.AskYesNo(
            "A map file already exists. Do you wish to replace the existing " + type + " map file?",
            " Erase Existing QV" + type + ".XML Mapping File?", false)) {
      // Declining to replace skips every map question: the file that was found is opened and its
      // path returned.
      ui.Launch(ui::LaunchKind::kEditor, existing->string());
      return existing;
    }
  } else if (!ui.AskYesNo("Do you wish to create an " + type + " map file?",
                          " Create a QV" + type + ".XML Mapping File?", true)) {
    // Declining to create returns no path and opens nothing.
    return std::nullopt;
  }

  // The map questions start only after the file questions are settled, and every answer is
  // collected in q.
  Questions q(ui);
  if (type == "837I") {
    Ask837I(q);
  } else if (type == "837P") {
    Ask837P(q);
  } else if (type == "837D") {
    Ask837D(q);
  } else if (type == "835") {
    Ask835(q);
  } else if (type == "270" || type == "271") {
    // 270 and 271 share one question set.
    AskEligibility(q);
  } else {
    // 276, 277 and any other type get the status questions.
    AskStatus(q);
  }
  const std::vector<std::string> names = q.Take();
  // The format chosen earlier only picks the text builder. Both formats receive the same names.
  const std::string text = xml ? XmlMapText(names) : CsvMapText(names);

  if (!WriteMapFile(ui, folder, name, text)) {
    // The old map, if any, is untouched; it is shown as before.
    if (const auto kept = FindFileNoCase(folder, name)) {
      ui.Launch(ui::LaunchKind::kEditor, kept->string());
      return kept;
    }
    // With no earlier map and a failed write, nothing is opened and no path is returned.
    return std::nullopt;
  }
  // After a successful write, the editor opens the path built from folder and name.
  ui.Launch(ui::LaunchKind::kEditor, target.string());
  return target;
}

}  // namespace ardentix
