// View 0 of the readable claim report: the full claim data. The subscriber
// part (values of the unit's last CLM), the claim part once per CLM, and
// the closing part (billing and pay-to providers, submitter, receiver,
// claim type).
#include <string>

#include "claims/claim_report_build.h"

namespace ardentix::claims {

namespace {

// Turns a count or a one-based claim index into decimal text for a report line, so 3 becomes "3".
std::string Number(std::size_t n) { return std::to_string(n); }

// Holds the value names for one insurance level's subscriber and payer fields, which
// SubscriberPart reads through ClaimValues. Only heading is printed text. Every other member names
// a value to look up.
struct InsuranceNames {
  const char* heading;
  const char* sub_last;
  const char* sub_first;
  const char* sub_middle;
  const char* payer_condition;  // the payer name line is written when this is present
  const char* payer_name;
  const char* payer_addr1;
  const char* payer_addr2;
  const char* payer_city;
  const char* payer_state;
  const char* payer_zip;
  const char* group_name;
  const char* group_id;
  const char* sub_id;
  const char* payer_id;
};

// Lists the three levels in the order they are written: primary, secondary, tertiary.
constexpr InsuranceNames kInsurance[] = {
    {"Primary Insurance Subscriber:", "PRIMARYSUBLNAME", "PRIMARYSUBFNAME", "PRIMARYSUBMI",
     "PRIMARYPAYERADDR1", "PRIMARYPAYERNAME", "PRIMARYPAYERADDR1", "PRIMARYPAYERADDR2",
     "PRIMARYPAYERCITY", "PRIMARYPAYERSTATE", "PRIMARYPAYERZIP", "PRIMARYGROUPNAME",
     "PRIMARYGROUPID", "PRIMARYSUBID", "PRIMARYPAYERID"},
    {"SECONDARY Insurance Subscriber:", "SECONDARYSUBLNAME", "SECONDARYSUBFNAME", "SECONDARYSUBMI",
     "SECONDARYPAYERNAME", "SECONDARYPAYERNAME", "SECONDARYPAYERADDR1", "SECONDARYPAYERADDR2",
     "SECONDARYPAYERCITY", "SECONDARYPAYERSTATE", "SECONDARYPAYERZIP", "SECONDARYGROUPNAME",
     "SECONDARYGROUPID", "SECONDARYSUBID", "SECONDARYPAYERID"},
    {"TERTIARY Insurance Subscriber:", "TERTIARYSUBLNAME", "TERTIARYSUBFNAME", "TERTIARYSUBMI",
     "TERTIARYPAYERADDR1", "TERTIARYPAYERNAME", "TERTIARYPAYERADDR1", "TERTIARYPAYERADDR2",
     "TERTIARYPAYERCITY", "TERTIARYPAYERSTATE", "TERTIARYPAYERZIP", "TERTIARYGROUPNAME",
     "TERTIARYGROUPID", "TERTIARYSUBID", "TERTIARYPAYERID"},
};

// Holds the value names for one provider's name and main identifier. Also carries the names of its
// secondary identifiers, which are handed to SecondaryIds.
struct ProviderNames {
  const char* label;
  const char* last;
  const char* first;
  const char* id_type;
  const char* id;
  const char* separator;  // between the identifier's type and the identifier
  SecondaryIdNames secondary;
};

// Lists the four providers in the order ProviderBlock writes them inside each claim part. Only the
// referring provider's separator has two trailing spaces.
constexpr ProviderNames kProviders[] = {
    {"Attending Physician : ",
     "ATTENDLNAME",
     "ATTENDFNAME",
     "ATTENDIDTYPE",
     "ATTENDID",
     " : ",
     {"ATTENDSECONDARYIDTYPE", "ATTENDSECONDARYID", "ATTENDSECONDARYIDCODE"}},
    {"Operating Physician : ",
     "OPERATELNAME",
     "OPERATEFNAME",
     "OPERATEIDTYPE",
     "OPERATEID",
     " : ",
     {"OPERATESECONDARYIDTYPE", "OPERATESECONDARYID", "OPERATESECONDARYIDCODE"}},
    {"Rendering Provider : ",
     "RENLNAME",
     "RENFNAME",
     "RENIDTYPE",
     "RENID",
     " : ",
     {"RENSECONDARYIDTYPE", "RENSECONDARYID", "RENSECONDARYIDCODE"}},
    {"Referring Provider : ",
     "REFLNAME",
     "REFFNAME",
     "REFIDTYPE",
     "REFID",
     " :  ",
     {"REFSECONDARYIDTYPE", "REFSECONDARYID", "REFSECONDARYIDCODE"}},
};

// Holds the value names for one named place. A place's block is written only when its name value
// is present.
struct PlaceNames {
  const char* label;
  std::size_t indent;  // of the address lines
  const char* name;
  const char* addr1;
  const char* addr2;
  const char* city;
  const char* state;
  const char* zip;
  bool facility;  // the facility block also lists its identifiers
};

// Each indent equals 3 plus the label's length, because PlaceBlock writes the label at column 3.
// For example, "Service Location : " is 19 characters, so its address lines start at 22, under the
// name. Likewise "Facility : " gives 3 + 11 = 14.
constexpr PlaceNames kPlaces[] = {
    {"Service Location : ", 22, "SERVICELOCATIONNAME", "SERVICELOCATIONADDR1",
     "SERVICELOCATIONADDR2", "SERVICELOCATIONCITY", "SERVICELOCATIONST", "SERVICELOCATIONZIP",
     false},
    {"Facility : ", 14, "FACILITYNAME", "FACILITYADDR1", "FACILITYADDR2", "FACILITYCITY",
     "FACILITYST", "FACILITYZIP", true},
    {"Independent Lab : ", 21, "ILABNAME", "ILABADDR1", "ILABADDR2", "ILABCITY", "ILABST",
     "ILABZIP", false},
    {"Testing Lab : ", 17, "TLABNAME", "TLABADDR1", "TLABADDR2", "TLABCITY", "TLABST", "TLABZIP",
     false},
};
// Holds the facility's secondary identifier names. PlaceBlock lists these only for the entry whose
// facility flag is set.
constexpr SecondaryIdNames kFacilityIds{"FACILITYSECONDARYIDTYPE", "FACILITYSECONDARYID",
                                        "FACILITYSECONDARYIDCODE"};

void SubscriberPart(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  lines.Line("Subscriber:");
  lines.LineAt(6, b.NameShape(kSubscriber.first, kSubscriber.middle, kSubscriber.last));
  const std::string sex = v("SUBSEX");
  const std::string birth = v("SUBDOB");
  // Sex and birthdate share one line, which is started only when at least one of them is present.
  // An empty sex string yields its terminating null character at index 0, so neither gender word
  // is written and only the birthdate follows.
  if (!sex.empty() || !birth.empty()) {
    lines.NewLine();
    if (sex[0] == 'M') {
      lines.WriteAt(6, "Male");
    } else if (sex[0] == 'F') {
      lines.WriteAt(6, "Female");
    }
    lines.WriteAt(3, "Birthdate : ", birth);
  }
  b.AddressWhenPresent(6, kSubscriber.addr1, kSubscriber.addr2, kSubscriber.city, kSubscriber.state,
                       kSubscriber.zip);
  // Writes the subscriber order value followed by the word Coverage. This line has no presence
  // check.
  lines.LineAt(6, v("SUBORDER"), " Coverage");
  lines.LineAt(9, v("PAYERNAME"));
  b.AddressWhenPresent(9, "PAYERADDR1", "PAYERADDR2", "PAYERCITY", "PAYERSTATE", "PAYERZIP");
  b.LabeledWhenPresent(5, "Group Name ", v("SUBGROUPNAME"));
  b.SubscriberRelationLines();
  // The patient lines appear only when a relationship to the subscriber is present. Within them,
  // the birth date and the sex are each optional.
  if (const std::string relation = v("PATREL"); !relation.empty()) {
    b.PatientLines("Patient:", relation);
    if (const std::string birth_date = v("PATDOB"); !birth_date.empty()) {
      lines.NewLine();
      lines.Line("Patient Date of Birth : " + birth_date);
    }
    if (const std::string patient_sex = v("PATSEX"); !patient_sex.empty()) {
      b.GenderLines(patient_sex);
    }
  }
  // Each level is checked field by field. The heading and name need the subscriber's last name,
  // and the payer name line needs payer_condition. The address, city and identifier lines each
  // appear on their own when present, so a level with no subscriber can still print payer lines.
  for (const InsuranceNames& level : kInsurance) {
    if (v.Has(level.sub_last)) {
      lines.NewLine();
      lines.Line(level.heading);
      lines.LineAt(6, b.NameShape(level.sub_first, level.sub_middle, level.sub_last));
      lines.NewLine();
    }
    if (v.Has(level.payer_condition)) lines.LineAt(9, v(level.payer_name));
    b.LabeledWhenPresent(9, "", v(level.payer_addr1));
    b.LabeledWhenPresent(9, "", v(level.payer_addr2));
    // The city line depends only on the city value. CityLine combines the city with the state and
    // zip.
    if (v.Has(level.payer_city)) {
      lines.LineAt(9, b.CityLine(level.payer_city, level.payer_state, level.payer_zip));
    }
    b.LabeledWhenPresent(9, "Group Name:", v(level.group_name));
    b.LabeledWhenPresent(9, "Group ID:", v(level.group_id));
    b.LabeledWhenPresent(9, "Subscriber ID:", v(level.sub_id));
    b.LabeledWhenPresent(9, "Payer ID:", v(level.payer_id));
  }
}

// Institutional, professional and dental service-line lists and the claim
// details of each type.
void InstitutionalBlock(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // These two lines are written without a presence check. The lines below them appear only with a
  // value.
  lines.LineAt(4, "Facility Code Value : ", v("FACILITYCODEVALUE"));
  lines.LineAt(4, "Claim Frequency Type Code : ", v("FREQUENCYTYPECODE"));
  b.LabeledWhenPresent(0, "Admission Date and Time : ", v("ADMISSIONDATETIME"));
  b.LabeledWhenPresent(0, "Admission Type : ", v("ADMISSIONTYPE"));
  b.LabeledWhenPresent(4, "Source of Admission : ", v("ADMISSIONSOURCE"));
  b.LabeledWhenPresent(9, "Patient Status : ", v("PATIENTSTATUS"));
  b.LabeledWhenPresent(4, "Patient Status Code : ", v("PATIENTSTATUSCODE"));
  b.LabeledWhenPresent(9, "Discharge Hour : ", v("DISCHARGEHOUR"));
  b.LabeledWhenPresent(9, "Discharge Date : ", v("DISCHARGEDATE"));
  b.LabeledWhenPresent(9, "Statement Date : ", v("STATEMENTDATE"));
  b.LabeledWhenPresent(2, "Medical Record Number : ", v("MEDICALRECORDNUMBER"));
  lines.NewLine();
  b.LabeledWhenPresent(2, "Principal Diagnosis : ", v("PRINCIPALDX"));
  b.LabeledWhenPresent(2, "Admitting Diagnosis : ", v("ADMITDX"));
  b.LabeledWhenPresent(2, "E-Code : ", v("ECODE"));
  b.LabeledWhenPresent(18, "DRG : ", v("DRG"));
  b.LabeledWhenPresent(18, "K3 Data : ", v("K3DATA"));
  // The indent drops by one from n = 10 so the colons stay in one column. "Other Diagnosis 9 : "
  // at 5 and "Other Diagnosis 10 : " at 4 both end at column 25.
  for (int n = 1; n <= 13; ++n) {
    b.NumberedWhenPresent(n <= 9 ? 5 : 4, "Other Diagnosis ", n, " : ", v.Position("OTHERDX", n));
  }
  // Once a principal procedure exists, its date line is written even when the date is empty.
  if (const std::string procedure = v("PRINCIPLEPROC"); !procedure.empty()) {
    lines.LineAt(5, "Principle Procedure : ", procedure);
    lines.Line("Principle Procedure Date : " + v("PRINCIPLEPROCDATE"));
  }
  // A numbered procedure and its date are checked separately, so a date can appear without its
  // code.
  for (int n = 1; n <= 12; ++n) {
    b.NumberedWhenPresent(n <= 9 ? 5 : 4, "Other Procedure ", n, " : ", v.Position("OTHERPROC", n));
    b.NumberedWhenPresent(5, "Other Procedure ", n, " Date : ", v.Position("OTHERPROCDATE", n));
  }
  for (int n = 1; n <= 12; ++n) {
    b.NumberedWhenPresent(n <= 9 ? 5 : 4, "Occurrence Span ", n, " : ",
                          v.Position("OCCURRENCESPAN", n));
  }
  for (int n = 1; n <= 12; ++n) {
    const std::string code = v.Position("OCCURRENCECODE", n);
    if (code.empty()) continue;
    // The occurrence date is appended to the code's own line. A code with no date stands alone,
    // and a missing code skips both.
    lines.LineAt(n == 1 || n >= 10 ? 0 : 1, "Occurrence Code ", Number(n), " : ", code);
    if (const std::string date = v.Position("OCCURRENCEDATE", n); !date.empty()) {
      lines.Write("   Date : " + date);
    }
  }
  for (int n = 1; n <= 12; ++n) {
    const std::string code = v.Position("VALUECODE", n);
    if (code.empty()) continue;
    // "Value Code 9 : " at 3 and "Value Code 10 : " at 2 both end at column 18. Amount and
    // quantity are appended to the same line, each only when present.
    lines.LineAt(n <= 9 ? 3 : 2, "Value Code ", Number(n), " : ", code);
    if (const std::string amount = v.Position("VALUEAMOUNT", n); !amount.empty()) {
      lines.Write("   Amount : " + amount);
    }
    if (const std::string quantity = v.Position("VALUEQTY", n); !quantity.empty()) {
      lines.Write("   Quantity : " + quantity);
    }
  }
  // The indent of 1 for one-digit numbers and 0 for two-digit numbers keeps the colons aligned, as
  // in the loops above.
  for (int n = 1; n <= 12; ++n) {
    b.NumberedWhenPresent(n <= 9 ? 1 : 0, "Condition Code ", n, " : ",
                          v.Position("CONDITIONCODE", n));
  }
  for (int n = 1; n <= 12; ++n) {
    b.NumberedWhenPresent(n <= 9 ? 5 : 4, "Treatment Code ", n, " : ",
                          v.Position("TREATMENTCODE", n));
  }
  lines.NewLine();
  // Service lines run from 1 while an ILINE value exists, with a cap of 98. The first missing
  // ILINE ends the list even if later ones exist.
  for (int n = 1; n <= 98 && v.Has("ILINE", n); ++n) {
    lines.NewLine();
    b.LabeledWhenPresent(15, "Revenue Code : ", v("IREVCODE", n));
    b.LabeledWhenPresent(15, "Service Code : ", v("IPROC", n));
    b.ModifierLines("IMODA", "IMODB", "IMODC", n);
    b.LabeledWhenPresent(7, "Fourth Modifier Code : ", v("IMODD", n));
    // Amounts and unit rates go through AmountForm. Quantities, codes and dates print as stored.
    if (const std::string amount = v("IAMT", n); !amount.empty()) {
      lines.LineAt(9, "Service Line Amount : ", AmountForm(amount));
    }
    b.LabeledWhenPresent(14, "Units Type : ", v("IUNITSTYPE", n));
    b.LabeledWhenPresent(14, "Units Quantity: ", v("IUNITSQTY", n));
    if (const std::string rate = v("IUNITRATE", n); !rate.empty()) {
      lines.LineAt(14, "Unit Rate: ", AmountForm(rate));
    }
    b.LabeledWhenPresent(15, "Service Date : ", v("IDOS", n));
    b.LabeledWhenPresent(15, "NDC Code : ", v("NDCCODE", n));
    b.LabeledWhenPresent(15, "NDC Unit Price : ", v("NDCUNITPRICE", n));
    b.LabeledWhenPresent(15, "NDC Units : ", v("NDCUNITS", n));
  }
}

// Shared by the professional and dental blocks. It covers only DX1 to DX4, and each line is
// skipped when its value is empty.
void DiagnosisLines(ReportBuild& b) {
  b.LabeledWhenPresent(3, "(DX1) Primary Diagnosis : ", b.v("DX1"));
  b.LabeledWhenPresent(3, "(DX2) Supporting Diagnosis : ", b.v("DX2"));
  b.LabeledWhenPresent(3, "(DX3) Supporting Diagnosis : ", b.v("DX3"));
  b.LabeledWhenPresent(3, "(DX4) Supporting Diagnosis : ", b.v("DX4"));
}

void ProfessionalBlock(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  lines.NewLine();
  DiagnosisLines(b);
  b.LabeledWhenPresent(3, "Onset of Illness Date : ", v("ONSETOFILLNESDATE"));
  b.LabeledWhenPresent(3, "Date Last Seen ", v("DATELASTSEEN"));
  b.LabeledWhenPresent(3, "Referral Date  ", v("REFERRALDATE"));
  b.LabeledWhenPresent(4, "Initial Treatment Date ", v("INITIALTREATMENTDATE"));
  for (int n = 1; n <= 98; ++n) {
    const std::string procedure = v("PROC", n);
    if (procedure.empty()) break;
    lines.LineAt(3, "Service Line ", Number(n), " : ");
    b.LabeledWhenPresent(5, "Date of Service : ", v("DOS", n));
    lines.LineAt(6, "Procedure Code : ", procedure);
    b.ModifierLines("MODA", "MODB", "MODC", n);
    lines.LineAt(8, "Service Line Amount : ", AmountForm(v("AMT", n)));
    b.LabeledWhenPresent(14, "Service Units : ", v("UNITS", n));
    b.LabeledWhenPresent(16, "DX Pointer : ", v("DXLINK", n));
    // The place-of-service line is written only when the line has a code. Its description is
    // passed in the same call, right after the code.
    if (const std::string place = v("POSLINECODE", n); !place.empty()) {
      lines.LineAt(11, "Place of Service : ", place, v("POSLINEDESC", n));
    }
    if (const std::string price = v("PRICEAMT", n); !price.empty()) {
      lines.LineAt(5, "Price/Repriced Amount : ", AmountForm(price));
    }
    b.LabeledWhenPresent(5, "Price/Repriced Reference : ", v("PRICEREF", n));
    b.LabeledWhenPresent(5, "Adjudication ID : ", v("ADJUDID", n));
  }
}

void DentalBlock(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  lines.NewLine();
  DiagnosisLines(b);
  // A dental line can carry up to five surfaces, and each present surface gets its own labeled
  // line.
  static constexpr const char* kSurfaces[] = {"TOOTHSURFACE", "TOOTHSURFACEB", "TOOTHSURFACEC",
                                              "TOOTHSURFACED", "TOOTHSURFACEE"};
  // As in the professional block, the first empty DPROC ends the service lines.
  for (int n = 1; n <= 98; ++n) {
    const std::string procedure = v("DPROC", n);
    if (procedure.empty()) break;
    lines.LineAt(15, "Service Line : ", Number(n));
    b.LabeledWhenPresent(5, "Date of Service : ", v("DDOS", n));
    lines.LineAt(13, "Procedure Code : ", procedure);
    b.ModifierLines("DMODA", "DMODB", "DMODC", n);
    lines.LineAt(8, "Service Line Amount : ", AmountForm(v("DAMT", n)));
    b.LabeledWhenPresent(14, "Service Units : ", v("DUNITS", n));
    // Reads PRICEAMT by the same index as the professional block, so a dental line n shows line
    // n's priced amount.
    if (const std::string price = v("PRICEAMT", n); !price.empty()) {
      lines.LineAt(5, "Price/Repriced Amount : ", AmountForm(price));
    }
    b.LabeledWhenPresent(14, "Tooth Number : ", v("TOOTH", n));
    for (const char* surface : kSurfaces) {
      b.LabeledWhenPresent(13, "Tooth Surface : ", v(surface, n));
    }
    b.LabeledWhenPresent(2, "Line Item Control Number  : ", v("DLINEITEMCONTROLNUMBER", n));
  }
}

void ProviderBlock(ReportBuild& b, const ProviderNames& p) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // The name line needs a last name. With no first name it still prints the label, a space and the
  // last name.
  if (const std::string last = v(p.last); !last.empty()) {
    lines.NewLine();
    lines.LineAt(3, p.label, v(p.first), " ", last);
    lines.NewLine();
  }
  // The identifier line does not depend on the name. SecondaryIds is called for every provider
  // whether or not anything above was written.
  if (const std::string id = v(p.id); !id.empty()) {
    lines.LineAt(6, v(p.id_type), p.separator, id);
    lines.NewLine();
  }
  b.SecondaryIds(p.secondary, 5);
}

void PlaceBlock(ReportBuild& b, const PlaceNames& p) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // Address lines are written only under a present place name.
  if (const std::string name = v(p.name); !name.empty()) {
    lines.NewLine();
    lines.LineAt(3, p.label, name);
    b.AddressWhenPresent(p.indent, p.addr1, p.addr2, p.city, p.state, p.zip);
  }
  // For the facility entry, a blank line and the facility identifiers follow even when the
  // facility name is empty.
  if (!p.facility) return;
  lines.NewLine();
  if (const std::string id = v("FACILITYID"); !id.empty()) {
    lines.WriteAt(6, v("FACILITYIDTYPE"), " : ", id);
    lines.NewLine();
  }
  b.SecondaryIds(kFacilityIds, 5);
}

// k is the one-based claim index. The caller must already have selected claim k in b.v.
void ClaimPart(ReportBuild& b, std::size_t k, std::size_t claim_count) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  lines.NewLine();
  // A single claim gets no "Claim :" heading.
  if (claim_count > 1) {
    lines.LineAt(3, "Claim : ", Number(k));
    lines.NewLine();
  }
  // The claim ID and amount line is written for every claim, even with empty values.
  lines.Line("Claim ID : " + v("CLAIMID") + "   Claim Amount : " + AmountForm(v("CLAIMAMT")));
  b.LabeledWhenPresent(4, "Provider Signature On File : ", v("PROVSIGNATUREONFILE"));
  b.LabeledWhenPresent(13, "Accept Assignment : ", v("PROVACCEPTASSIGNMENTCODE"));
  b.LabeledWhenPresent(13, "Benefit Indicator : ", v("BENEFITINDICATOR"));
  b.LabeledWhenPresent(8, "Release of Information : ", v("RELEASEOFINFORMATION"));
  b.LabeledWhenPresent(17, "Related Cause : ", v("RELATEDCAUSE"));
  b.LabeledWhenPresent(4, "Clearing Service ID Number : ", v("CLEARINGIDNUMBER"));
  b.LabeledWhenPresent(2, "Prior Authorization Number : ", v("PRIORAUTHORIZATIONNUMBER"));
  b.LabeledWhenPresent(4, "Patient Paid Amount : ", v("PATIENTAMOUNTPAID"));
  b.LabeledWhenPresent(4, "Total Purchased Service Amount : ", v("TOTALPURCHASEDSERVICEAMOUNT"));
  if (b.kind == ClaimKind::kProfessional || b.kind == ClaimKind::kDental) {
    lines.LineAt(3, "Place of Sevice : ", v("POSCODE"), " : ", v("POSDESC"));
  }
  // Institutional details come before the provider and place blocks. Professional and dental
  // service lines come after them and after the prior payment line.
  if (b.kind == ClaimKind::kInstitutional) InstitutionalBlock(b);
  for (const ProviderNames& provider : kProviders) ProviderBlock(b, provider);
  for (const PlaceNames& place : kPlaces) PlaceBlock(b, place);
  b.LabeledWhenPresent(3, "Payer Prior Payment : ", v("PAYERPRIORPAY"));
  if (b.kind == ClaimKind::kProfessional) ProfessionalBlock(b);
  if (b.kind == ClaimKind::kDental) DentalBlock(b);
}

}  // namespace

// Writes a billing or pay-to party from PartyNames. The level and provider labels are written
// first, and the name line has no presence check, so BuildDataView checks the name before calling.
void BuildBillingBlock(ReportBuild& b, const PartyNames& party, const char* level_label,
                       const char* provider_label, std::size_t address_indent) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  lines.NewLine();
  lines.LineAt(3, level_label);
  lines.LineAt(3, provider_label, v(party.name));
  b.LabeledWhenPresent(address_indent, "", v(party.addr1));
  b.LabeledWhenPresent(address_indent, "", v(party.addr2));
  // The city line and its trailing blank line depend only on the city value.
  if (v.Has(party.city)) {
    lines.LineAt(address_indent, b.CityLine(party.city, party.state, party.zip));
    lines.NewLine();
  }
  if (const std::string id = v(party.id); !id.empty()) {
    lines.LineAt(9, v(party.id_type), " : ", id);
  }
  // This blank line is written whether or not an identifier line came before it, so the secondary
  // identifiers always start after an empty line.
  lines.NewLine();
  b.SecondaryIds(party.secondary, 5, true);
  lines.NewLine();
}

// Writes the submitter and the receiver, each only when its name is present. Only the submitter
// part opens and closes with a blank line.
void BuildSubmitterAndReceiver(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  if (const std::string name = v("SUBMITTERNAME"); !name.empty()) {
    lines.NewLine();
    lines.LineAt(3, "Submitter : ", name);
    b.AddressWhenPresent(14, "SUBMITTERADDR1", "SUBMITTERADDR2", "SUBMITTERCITY", "SUBMITTERST",
                         "SUBMITTERZIP");
    b.LabeledWhenPresent(5, "Contact : ", v("SUBMITTERCONTACT"));
    lines.NewLine();
  }
  if (const std::string name = v("RECEIVERNAME"); !name.empty()) {
    lines.LineAt(3, "Receiver : ", name);
    b.AddressWhenPresent(14, "RECEIVERADDR1", "RECEIVERADDR2", "RECEIVERCITY", "RECEIVERST",
                         "RECEIVERZIP");
    b.LabeledWhenPresent(14, "", v("RECEIVERADDITIONALNAME"));
  }
}

void BuildDataView(ReportBuild& b, std::size_t claim_count, std::size_t billing_names,
                   const ReportLines& batch_billing, const ReportLines& batch_pay_to,
                   const ReportLines& submitter_receiver) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // A count of 0 is treated as 1, so the single claim is selected and written without a "Claim :"
  // heading.
  if (claim_count == 0) claim_count = 1;
  // The subscriber's values are the same for every CLM: those of the last.
  v.Select(b.claim, claim_count);
  SubscriberPart(b);
  // Each claim is selected before its part is written. After the loop the last claim stays
  // selected, so the closing part reads its values.
  for (std::size_t k = 1; k <= claim_count; ++k) {
    v.Select(b.claim, k);
    ClaimPart(b, k, claim_count);
  }
  // With exactly one billing name, only the batch billing block is used. Otherwise a claim-level
  // billing block is written first, if the selected claim has one.
  if (billing_names != 1 && v.Has("CLAIMBILLINGPROVIDERNAME")) {
    BuildBillingBlock(b, kClaimBillingProvider, "Claim Level", "Billing Provider : ", 22);
  }
  lines.AppendBlock(batch_billing);
  // With one billing name, the batch pay-to block stands in place of any claim-level pay-to
  // provider.
  if (billing_names == 1) {
    lines.AppendBlock(batch_pay_to);
  } else if (v.Has("CLAIMPAYTOPROVIDERNAME")) {
    BuildBillingBlock(b, kClaimPayToProvider, "Claim Level", "PAYTO Provider : ", 22);
  }
  lines.AppendBlock(submitter_receiver);
  // The claim type comes from the last selected claim.
  lines.Line("Claim Type : " + v("CLAIMTYPE"));
  lines.NewLine();
}

}  // namespace ardentix::claims
