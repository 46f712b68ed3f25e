// View 1 of the readable claim report: the claim's data grouped by X12
// loop (the billing and pay-to provider loops, the subscriber, the payer,
// the patient and the other insurance).
#include <string>

#include "claims/claim_report_build.h"

namespace ardentix::claims {

namespace {

// Writes one party's block: heading, name, street lines, city line, the id with its type, then the
// party's secondary ids and blank lines. A party whose name is empty writes nothing at all, not
// even its heading.
void LoopParty(ReportBuild& b, const PartyNames& party, const char* heading) {
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  const std::string name = v(party.name);
  if (name.empty()) return;
  lines.Line(heading);
  lines.LineAt(9, name);
  // The second street line, and the blank line after it, are written only when the first street
  // line is present.
  if (const std::string addr1 = v(party.addr1); !addr1.empty()) {
    lines.LineAt(8, addr1);
    b.LabeledWhenPresent(9, "", v(party.addr2));
    lines.NewLine();
  }
  if (v.Has(party.city)) lines.LineAt(9, b.CityLine(party.city, party.state, party.zip));
  if (const std::string id = v(party.id); !id.empty()) {
    lines.LineAt(9, v(party.id_type), " : ", id);
  }
  lines.NewLine();
  b.SecondaryIds(party.secondary, 5);
  lines.NewLine();
}

}  // namespace

void BuildLoopView(ReportBuild& b) {
  // Claim types other than the three known ones get no loop lines from here.
  if (b.kind == ClaimKind::kOther) return;
  ReportLines& lines = b.lines;
  ClaimValues& v = b.v;
  lines.Line("Loop 2000A : - Billing Pay-Provider Name");
  LoopParty(b, kBatchBillingProvider, "  -Loop 2010AA : -  Billing Provider : ");
  LoopParty(b, kBatchPayToProvider, "  -Loop 2010AB : -  Pay To Provider : ");
  lines.Line("  - Loop 2000BA : Subscriber");
  b.PersonLines(kSubscriber);
  lines.NewLine();
  lines.Line(" - Loop 2000BC : PAYER ");
  lines.LineAt(8, v("PAYERNAME"));
  b.LabeledWhenPresent(9, "", v("PAYERADDR1"));
  b.LabeledWhenPresent(9, "", v("PAYERADDR2"));
  if (v.Has("PAYERCITY")) lines.LineAt(9, b.CityLine("PAYERCITY", "PAYERSTATE", "PAYERZIP"));
  b.SubscriberRelationLines();
  // The patient block is written only when a patient relation is present. Otherwise only the
  // gender lines, taken from the subscriber's sex, follow the payer.
  if (const std::string relation = v("PATREL"); !relation.empty()) {
    b.PatientLines("- Loop 2000CA : Patient:", relation);
  } else if (const std::string sex = v("SUBSEX"); !sex.empty()) {
    b.GenderLines(sex);
  }
  if (v.Has("OISUBLNAME")) {
    lines.Line("Other Insurance Subscriber:");
    lines.LineAt(6, b.NameShape("OISUBFNAME", "OISUBMI", "OISUBLNAME"));
    lines.NewLine();
  }
  // The other payer's name prints only under a coverage order, while its address and city lines
  // below print whenever they are present.
  if (const std::string order = v("OISUBORDER"); !order.empty()) {
    lines.LineAt(6, order, " Coverage");
    lines.LineAt(9, v("OIPAYERNAME"));
  }
  b.LabeledWhenPresent(9, "", v("OIPAYERADDR1"));
  b.LabeledWhenPresent(9, "", v("OIPAYERADDR2"));
  if (v.Has("OIPAYERCITY")) {
    lines.LineAt(9, b.CityLine("OIPAYERCITY", "OIPAYERSTATE", "OIPAYERZIP"));
  }
}

}  // namespace ardentix::claims
