// View 2 of the readable claim report: the claim as the boxes of its paper
// form (CMS-1500 boxes for professional claims, UB form locators for
// institutional claims, ADA boxes for dental claims).
#include <string>
#include <string_view>

#include "claims/claim_report_build.h"

namespace ardentix::claims {

namespace {

// Turns a line, box or locator number into decimal text.
std::string Number(int n) { return std::to_string(n); }

// Professional (CMS-1500) ---------------------------------------------------

// Box 25: the employer identification numbers among the billing provider's
// secondary identifiers, then its own identifier when that is an EIN or an
// SSN.
void TaxIdLines(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  const SecondaryIdNames& ids = kBatchBillingProvider.secondary;
  // Walks the billing provider's secondary identifiers from 1 while a code exists, up to 98. Only
  // those whose type text equals "Employers Identification Number" exactly are listed.
  for (int n = 1; n <= 98 && v.Has(ids.code, n); ++n) {
    if (v(ids.type, n) == "Employers Identification Number") {
      lines.LineAt(3, "EIN : ", v(ids.id, n));
    }
  }
  const std::string type = v("BILLINGPROVIDERIDTYPE");
  // The billing provider's own identifier is added only for these two exact type texts. Any other
  // type writes nothing more.
  if (type == "Employers ID") {
    lines.LineAt(3, "EIN : ", v("BILLINGPROVIDERID"));
  } else if (type == "Social Security") {
    lines.LineAt(3, "SSN : ", v("BILLINGPROVIDERID"));
  }
}

void ProcedureLines(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // Covers only the first six lines. An empty PROC skips that line rather than ending the list, so
  // later lines still print.
  for (int n = 1; n <= 6; ++n) {
    const std::string procedure = v("PROC", n);
    if (procedure.empty()) continue;
    lines.Line("Line " + Number(n) + " :");
    // Writes the from and to dates on one line, separated by a space.
    lines.LineAt(9, "Date of Service :", v("MM_DD_YY_DOSF", n), " ", v("MM_DD_YY_DOST", n));
    lines.LineAt(9, "Place of Service :", " ", v("POSLINECODE", n));
    lines.LineAt(9, "Procedure Code :", " ", procedure);
    // Modifiers are the only values here with a presence check. Every other value line is written
    // even when empty.
    for (const char* modifier : {"MODA", "MODB", "MODC"}) {
      if (const std::string value = v(modifier, n); !value.empty()) {
        lines.LineAt(9, "Modifier :", " ", value);
      }
    }
    lines.LineAt(9, "Linked to Diagnosis :", " ", v("DXLINK", n));
    lines.LineAt(9, "Amount :", " ", v("AMT", n));
    lines.LineAt(9, "Units :", " ", v("UNITS", n));
  }
}

void ProfessionalForm(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // A box: its label, its value lines, one empty line.
  auto box = [&](std::string_view label, auto&& values) {
    lines.Line(label);
    values();
    lines.NewLine();
  };
  // A box given none prints its label and the closing empty line only.
  auto none = [] {};
  box("Box 1 : Type of Coverage ", none);
  box("Box 1A : Insured ID Number", [&] { lines.LineAt(9, v("SUBID")); });
  box("Box 2 : Patient Name",
      [&] { lines.LineAt(8, v("PATLNAME"), ", ", v("PATFNAME"), " ", v("PATMI"), " "); });
  box("Box 3 : Patient Birthdate", [&] { lines.LineAt(8, v("PATDOB")); });
  box("Box 4 : Insured Name",
      [&] { lines.LineAt(8, v("SUBLNAME"), ", ", v("SUBFNAME"), " ", v("SUBMI"), " "); });
  box("Box 5 : Patient Address", [&] {
    lines.LineAt(8, v(kPatient.addr1));
    lines.LineAt(8, v(kPatient.addr2));
    lines.LineAt(8, b.CityLine(kPatient.city, kPatient.state, kPatient.zip));
  });
  box("Box 6 : Patient Relation to Insured", [&] { lines.LineAt(8, v("PATREL")); });
  box("Box 7 : Insured Address", [&] {
    lines.LineAt(8, v(kSubscriber.addr1));
    lines.LineAt(8, v(kSubscriber.addr2));
    lines.LineAt(8, b.CityLine(kSubscriber.city, kSubscriber.state, kSubscriber.zip));
  });
  box("Box 8 : Patient Status", none);
  box("Box 9 : Other Insured Name",
      [&] { lines.LineAt(8, b.NameShape("OISUBFNAME", "OISUBMI", "OISUBLNAME")); });
  box("Box 10 : Patient condition Related to", [&] { lines.LineAt(12, v("CONDREL")); });
  box("Box 11 : Insured Policy Information", none);
  box("Box 12 : Patient Signature", none);
  box("Box 13 : Insured Signature", none);
  box("Box 14 : Diagnosis Date", [&] { lines.LineAt(8, v("DXDATE")); });
  box("Box 15 : Prior Diagnosis Date", none);
  box("Box 16 : Unable to Work Dates", none);
  box("Box 17 : Referring Provider",
      [&] { lines.LineAt(8, v("REFLNAME"), ", ", v("REFFNAME"), " ", v("REFMI"), " "); });
  box("Box 17a : Referring Provider Legacy ID",
      [&] { lines.LineAt(8, v("REFSECONDARYIDCODE"), "     ", v("REFSECONDARYIDTYPE")); });
  // The label includes the referring provider's identifier type value, so this box's heading
  // changes from claim to claim.
  box("Box 17b : Referring Provider " + v("REFIDTYPE"), [&] { lines.LineAt(8, v("REFIDCODE")); });
  box("Box 18 : Hospitalization Dates", none);
  box("Box 19 : Local Use", none);
  box("Box 20 : Outside Lab", none);
  box("Box 21 : Diagnosis", [&] {
    b.LabeledWhenPresent(9, "Prinary Code ", v("DX1"));
    b.LabeledWhenPresent(6, "Supporting Code ", v("DX2"));
    b.LabeledWhenPresent(6, "Supporting Code ", v("DX3"));
    b.LabeledWhenPresent(6, "Supporting Code ", v("DX4"));
  });
  box("Box 22 : Medicaid Resubmission Code", none);
  box("Box 23 : Prior Authorization", none);
  box("Box 24 : Procedure Lines", [&] { ProcedureLines(b); });
  box("Box 25 : Federal Tax ID", [&] { TaxIdLines(b); });
  box("Box 26 : Patient Account Number", [&] { lines.LineAt(12, v("CLAIMID")); });
  box("Box 27 : Accept Assignment", none);
  box("Box 28 : Total Charges", [&] { lines.LineAt(12, v("CLAIMAMTDDDDDD_CC")); });
  box("Box 29 : Amount Paid", none);
  box("Box 30 : Balance Due", none);
  box("Box 31 : Physician Supplier", none);
  box("Box 32 : Service Facility", [&] {
    lines.LineAt(23, v("FACILITYNAME"));
    lines.LineAt(23, v("FACILITYADDR1"));
    lines.LineAt(23, v("FACILITYCITY"), " ", v("FACILITYSTATE"), " ", v("FACILITYZIP"));
    // The facility identifier line is written only when the facility's identifier code equals
    // "XX".
    if (v("FACILITYIDCODE") == "XX") lines.LineAt(23, v("FACILITYID"));
  });
  box("Box 33 : Billing Provider", [&] {
    const PartyNames& p = kBatchBillingProvider;
    const std::string name = v(p.name);
    // With no billing provider name the box keeps its label and closing empty line but writes no
    // address.
    if (name.empty()) return;
    lines.LineAt(9, name);
    // A missing second address line leaves an empty line in its place, but only when a first
    // address line exists.
    if (const std::string addr1 = v(p.addr1); !addr1.empty()) {
      lines.LineAt(9, addr1);
      if (const std::string addr2 = v(p.addr2); !addr2.empty()) {
        lines.LineAt(13, addr2);
      } else {
        lines.NewLine();
      }
    }
    if (v.Has(p.city)) lines.LineAt(9, b.CityLine(p.city, p.state, p.zip));
  });
  // The identifiers are the box's value lines; the list ends on the empty
  // line that closes the box.
  lines.Line("Box 33A : Billing Provider Legacy Number");
  lines.NewLine();
  b.SecondaryIds(kBatchBillingProvider.secondary, 10);
  lines.Line("Box 33B : Billing Provider NPI");
  // As in box 32, the identifier is printed only when its code equals "XX". The two empty lines
  // close box 33B and end the form.
  if (v(kBatchBillingProvider.id_code) == "XX") lines.LineAt(11, v(kBatchBillingProvider.id));
  lines.NewLine();
  lines.NewLine();
}

// Institutional (form locators) ----------------------------------------------

void InstitutionalForm(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // Values on this form start at column 19. blank19 is a line of 19 spaces, written as the only
  // content of locators that have no value.
  constexpr std::size_t kIndent = 19;
  const std::string blank19(kIndent, ' ');
  // The form starts over at line 1: its first label takes the starting line.
  lines.Truncate(1);
  lines.Write("Form Locator : 1 - Provider Name");
  const PartyNames& provider = kBatchBillingProvider;
  // Locator 1's lines all depend on the billing provider name. The city and identifier lines are
  // each optional within it.
  if (const std::string name = v(provider.name); !name.empty()) {
    lines.LineAt(kIndent, name);
    b.LabeledWhenPresent(kIndent, "", v(provider.addr1));
    b.LabeledWhenPresent(kIndent, "", v(provider.addr2));
    lines.NewLine();
    if (v.Has(provider.city)) {
      lines.LineAt(kIndent, b.CityLine(provider.city, provider.state, provider.zip));
    }
    if (const std::string id = v(provider.id); !id.empty()) {
      lines.LineAt(kIndent, v(provider.id_type), " : ", id);
    }
    lines.NewLine();
    b.SecondaryIds(provider.secondary, kIndent);
    lines.NewLine();
  }
  // A locator: its label, its value lines, one empty line.
  auto locator = [&](std::string_view label, auto&& values) {
    lines.Line(label);
    values();
    lines.NewLine();
  };
  // Returns a callable that writes one value at a fixed indent. It captures lines and v by
  // reference and copies indent and name, so each locator gets its own value name.
  auto value_at = [&](std::size_t indent, const char* name) {
    return [&lines, &v, indent, name] { lines.LineAt(indent, v(name)); };
  };
  auto blank = [&] { lines.Line(blank19); };
  locator("Form Locator : 3 - Patient Control Number", value_at(kIndent, "CLAIMID"));
  locator("Form Locator : 4 - Type of Bill", value_at(kIndent, "TYPEOFBILL"));
  locator("Form Locator : 6 - Statement Covers Period (From-Through)",
          value_at(kIndent, "STATEMENTDATE"));
  // Locator 12 is written without the locator wrapper, so no empty line separates it from locator
  // 13.
  lines.Line("Form Locator : 12 - Patient  Name");
  lines.LineAt(kIndent, v("PATLNAME"), ", ", v("PATFNAME"), " ", v("PATMI"));
  locator("Form Locator : 13 - Patient  Address", [&] {
    lines.LineAt(kIndent, v("PATADDR1"));
    lines.LineAt(kIndent, b.CityLine("PATCITY", "PATST", "PATZIP"));
  });
  locator("Form Locator : 14 - Patient  Birthdate", value_at(kIndent, "PATDOB"));
  locator("Form Locator : 15 - Patient  Sex", [&] {
    const std::string sex = v("PATSEX");
    // Each branch checks that the string is non-empty before reading its first character. Any
    // other first character leaves the line empty.
    lines.LineAt(20, !sex.empty() && sex[0] == 'F'   ? "Female"
                     : !sex.empty() && sex[0] == 'M' ? "Male"
                                                     : "");
  });
  locator("Form Locator : 16 - Patient  Marital Status", [] {});
  locator("Form Locator : 17 & 18 - Admission Date and Time", value_at(20, "ADMISSIONDATETIME"));
  locator("Form Locator : 19 - Type of Admission", value_at(20, "ADMISSIONTYPE"));
  locator("Form Locator : 20 - Source of Admission", value_at(20, "ADMISSIONSOURCE"));
  locator("Form Locator : 21 - Discharge Hour", value_at(20, "DISCHARGEHOUR"));
  locator("Form Locator : 22 - Patient Status", value_at(20, "PATIENTSTATUS"));
  locator("Form Locator : 23 - Medical Record Number", value_at(20, "MEDICALRECORDNUMBER"));
  locator("Form Locator : 24 through 30 - Condition Codes", [&] {
    // Nothing is written unless CONDITIONCODE01 exists. If it does, all twelve codes go on one
    // line three spaces apart, including empty ones.
    if (!v.Has("CONDITIONCODE01")) return;
    lines.LineAt(20, v.Position("CONDITIONCODE", 1));
    for (int n = 2; n <= 12; ++n) lines.Write("   " + v.Position("CONDITIONCODE", n));
  });
  locator("Form Locator : 32 through 35 - Occurence Codes and Dates", [&] {
    // Each present occurrence code gets its own line at column 20 with its date. Empty codes are
    // skipped without ending the loop.
    for (int n = 1; n <= 12; ++n) {
      if (const std::string code = v.Position("OCCURRENCECODE", n); !code.empty()) {
        lines.LineAt(20, code, "   ", v.Position("OCCURRENCEDATE", n));
      }
    }
  });
  locator("Form Locator : 36 - Occurance Span Codes and Dates ", blank);
  locator("Form Locator : 37 - ICN/DCN", value_at(kIndent, "CLAIMID"));
  locator("Form Locator : 38 - Responsible Party (Hospice Only)", [] {});
  locator("Form Locator : 39 through 41 - Value Codes and Amounts", [&] {
    for (int n = 1; n <= 12; ++n) {
      if (const std::string code = v.Position("VALUECODE", n); !code.empty()) {
        lines.LineAt(20, code, "   ", v.Position("VALUEAMOUNT", n), "   ",
                     v.Position("VALUEQTY", n));
      }
    }
  });
  locator("Form Locator : 42 - 49 Revenue Data", [&] {
    // Revenue lines stop at the first empty IPROC, with a cap of 98.
    for (int n = 1; n <= 98; ++n) {
      const std::string procedure = v("IPROC", n);
      if (procedure.empty()) break;
      lines.LineAt(15, "Revenue Code : ", v("IREVCODE", n));
      lines.LineAt(15, "Service Code : ", procedure);
      b.ModifierLines("IMODA", "IMODB", "IMODC", n);
      lines.LineAt(9, "Service Line Amount : ", AmountForm(v("IAMT", n)));
      b.LabeledWhenPresent(14, "Service Units : ", v("IUNITS", n));
      b.LabeledWhenPresent(15, "Service Date : ", v("IDOS", n));
    }
  });
  // These locators print only their label and a blank line of 19 spaces.
  static constexpr std::string_view kBlankLocators[] = {
      "Form Locator : 50 - Payer Identification",
      "Form Locator : 51 - Provider Number",
      "Form Locator : 52 - Release of Information",
      "Form Locator : 53 - Assinment of Benefits",
      "Form Locator : 54 - Prior Payments",
      "Form Locator : 55 - Estimated Amount Due",
      "Form Locator : 58 - Insured  Name",
      "Form Locator : 59 - Patient Relationship",
      "Form Locator : 60 - Health Insurance Claim Number",
      "Form Locator : 61 - Insured Group Name",
      "Form Locator : 62 - Insured Group Number",
      "Form Locator : 63 - Treatment Authorization",
      "Form Locator : 64 - Employment Status",
      "Form Locator : 65 - Employer Name",
      "Form Locator : 66 - Employer Location of Insured",
      "Form Locator : 67 - Principle Diagnosis",
  };
  for (std::string_view label : kBlankLocators) locator(label, blank);
  // Writes locators 68 through 75, each labeled "Other Diagnosis" with a blank value line.
  for (int n = 68; n <= 75; ++n) {
    locator("Form Locator : " + Number(n) + " - Other Diagnosis", blank);
  }
  locator("Form Locator : 76 - Admitting Diagnosis", blank);
  locator("Form Locator : 77 - External Cause of Injury", blank);
  locator("Form Locator : 80 - Principle Procedure", [&] {
    lines.LineAt(kIndent, v("PRINCIPLEPROC"));
    lines.LineAt(kIndent, v("PRINCIPLEPROCDATE"));
  });
  locator("Form Locator : 81 - Other Procedure Codes", blank);
  locator("Form Locator : 82 - Attending Physician ID", blank);
  locator("Form Locator : 83 - Other Physician ID", blank);
  locator("Form Locator : 84 - Remarks", blank);
}

// Dental (ADA boxes) ----------------------------------------------------------

void DentalForm(ReportBuild& b) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  // Every box label is printed in this order, and no empty line separates boxes. Only box 12 and
  // box 20 get a value line.
  static constexpr std::string_view kBoxes[] = {
      "Box 1 : Type of Transaction ",
      "Box 2 : Preauthorization Number",
      "Box 3 : Primary Insurance Coverage",
      "Box 4 : Other Coverage",
      "Box 5 : Other coverage Subscriber Name",
      "Box 6 : Other coverage Subscriber Date of Birth",
      "Box 7 : Other coverage Subscriber Gender",
      "Box 8 : Other coverage Subscriber Subscriber ID",
      "Box 9 : Other coverage Subscriber Plan/Group Number",
      "Box 10 : Other coverage Subscriber Patient Relation to Subscriber",
      "Box 11 : Other Insurance Address",
      "Box 12 : Subscriber Information",
      "Box 13 : Subscriber Date of Birth",
      "Box 14 : Subscriber Gender",
      "Box 15 : Subscriber ID",
      "Box 16 : Plan/Group number",
      "Box 17 : Employer Name",
      "Box 18 : Patient Relation to Subscriber",
      "Box 19 : Student Status",
      "Box 20 : Patient Information",
      "Box 21 : Patient Date of Birth",
      "Box 22 : Patient Gender",
      "Box 23 : Patient ID",
      "Box 24-31 : Procedure Lines",
      "Box 32 : Missing Teeth",
      "Box 35 : Remarks",
      "Box 36 : Patient Authorization Signature",
      "Box 37 : Subscriber Authorization Signature",
      "Box 38 : Place of Treatment",
      "Box 39 : Number of Enclosures",
      "Box 40 : Treatment of Orthodontics",
      "Box 41 : Date Appliance Placed",
      "Box 42 : Months of Treatment Remaining",
      "Box 43 : Replacement of Prothesis",
      "Box 44 : Date Prior Replacement",
      "Box 45 : Treatment Resulting From ",
      "Box 46 : Date of Accident",
      "Box 47 : Auto Accident State",
      "Box 48 : Billing Dentist",
      "Box 49 : NPI",
      "Box 50 : License Number",
      "Box 51 : SSN or TIN",
      "Box 52 : Phone Number",
      "Box 52A : Additional Provider ID",
      "Box 53 : Treating Dentist and Location",
      "Box 54 : NPI",
      "Box 55 : License Number",
      "Box 56 : Address Information",
      "Box 56A : Provider Specialty Code",
      "Box 57 : Phone Number",
      "Box 58 : Additional Provider ID",
  };
  for (std::string_view label : kBoxes) {
    lines.Line(label);
    // Finds a box by comparing its label with an entry of kBoxes. Box numbers are distinct, so the
    // labels are unique and index 11 matches only box 12.
    if (label == kBoxes[11]) {
      lines.LineAt(6, v("SUBLNAME"), ", ", v("SUBFNAME"), " ", v("SUBMI"), " ");
    } else if (label == kBoxes[19]) {
      lines.LineAt(6, v("PATLNAME"), ", ", v("PATFNAME"), " ", v("PATMI"), " ");
    }
  }
}

}  // namespace

// Picks the form by claim kind. ClaimKind::kOther writes nothing.
void BuildFormView(ReportBuild& b) {
  switch (b.kind) {
    case ClaimKind::kProfessional:
      ProfessionalForm(b);
      break;
    case ClaimKind::kInstitutional:
      InstitutionalForm(b);
      break;
    case ClaimKind::kDental:
      DentalForm(b);
      break;
    case ClaimKind::kOther:
      break;
  }
}

}  // namespace ardentix::claims
