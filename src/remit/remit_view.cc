/*
 * Turns the segments of a loaded 835 remittance, reached through RemitLookup, into text lines for
 * the claim listing, its totals, a claim's detail screen and its explanation of benefits. Named
 * values come from RemitLookup::Value through the Values wrapper. CLP, CAS, NM1, N1 and REF
 * elements are read straight from the lookup's segment list by record index. Detail and benefit
 * output is built by Group objects that append to one shared vector; each group adds a blank
 * separator when its scope closes, so the order of the scoped blocks is the order of the sections.
 * Claim numbers run from 1 to ClaimCount().
 */
#include "remit/remit_view.h"

#include "common/decimal.h"
#include "common/number.h"
#include "common/text.h"
#include "dictionary/adjustment_codes.h"

namespace ardentix::remit {

namespace {

// Lines of one group: a line is added only when its value is there; the
// group ends with an empty line when it holds any.
class Group {
 public:
  // Holds a reference to the caller's vector, so the vector must outlive the group; consecutive
  // groups share the same vector.
  explicit Group(std::vector<std::string>& out) : out_(out) {}
  // Runs when the enclosing scope ends, so the blank line lands after everything added in that
  // scope and before the next group's lines.
  ~Group() {
    if (any_) out_.emplace_back();
  }
  void Add(std::string_view label, std::string_view value) {
    // A blank-only value counts as missing, but a kept value is written untrimmed, straight after
    // the label with no separator.
    if (TrimBlanks(value).empty()) return;
    Line(std::string(label) + std::string(value));
  }
  // Writes unconditionally, even an empty string, and marks the group non-empty so it gets its
  // closing blank line.
  void Line(std::string line) {
    out_.push_back(std::move(line));
    any_ = true;
  }

 private:
  std::vector<std::string>& out_;
  bool any_ = false;
};

// Binds one claim number so each lookup reads as v("NAME") or v("NAME", line); line defaults to 0,
// and service-line values pass their line number from 1 up.
class Values {
 public:
  Values(const RemitLookup& lookup, std::size_t n) : lookup_(lookup), n_(n) {}
  std::string operator()(std::string_view name, std::size_t line = 0) const {
    return lookup_.Value(n_, name, line);
  }

 private:
  const RemitLookup& lookup_;
  std::size_t n_;
};

// Joins first, a blank, then, when the middle name is not blank, another blank, the middle name
// and after_middle, then the last name. With "F", "M", "L" and ". " this gives "F  M. L"; without
// a middle name it gives "F L". Nothing is trimmed, so an empty first name leaves a leading blank.
std::string PersonName(std::string_view first, std::string_view middle, std::string_view last,
                       std::string_view after_middle) {
  std::string name(first);
  name += ' ';
  if (!TrimBlanks(middle).empty()) name.append(" ").append(middle).append(after_middle);
  name.append(last);
  return name;
}

// Missing amounts stay empty instead of being formatted, so optional money fields drop out through
// Group::Add and empty EOB columns stay blank.
std::string Money(std::string_view value) {
  return TrimBlanks(value).empty() ? std::string() : MoneyFormat(value);
}

// Adds the leading number of each trimmed value as a Decimal rather than a floating value;
// {"12.50", "7.25"} gives "19.75". Callers pass already formatted amounts, so totals agree with
// what is shown.
std::string Sum(const std::vector<std::string>& values) {
  Decimal total;
  for (const std::string& v : values) total += Decimal::ParseLeading(TrimBlanks(v));
  return total.ToString(2);
}

}  // namespace

// Only exactly eight ASCII digits are rearranged: "12345678" becomes "56/78/1234". Anything else,
// including an empty string, comes back unchanged, so Group::Add still drops empty dates.
std::string DisplayDate(std::string_view date) {
  if (date.size() != 8) return std::string(date);
  for (char c : date) {
    if (c < '0' || c > '9') return std::string(date);
  }
  return std::string(date.substr(4, 2)) + "/" + std::string(date.substr(6, 2)) + "/" +
         std::string(date.substr(0, 4));
}

// Claim(n) gives the claim's record range, whose first record is its CLP segment. Find returns 0
// when no matching NM1 lies in that range, and the name part is then skipped. The QC and IL names
// are joined with no separator between them.
std::string ListingRow(const RemitLookup& lookup, std::size_t n) {
  const x12::SegmentList& list = lookup.list();
  const Records claim = lookup.Claim(n);
  std::string name;
  if (const std::size_t qc = lookup.Find(claim, "NM1", "QC")) {
    name = PersonName(list.Element(qc, 4), list.Element(qc, 5), list.Element(qc, 3), ". ");
  }
  if (const std::size_t il = lookup.Find(claim, "NM1", "IL")) {
    name += PersonName(list.Element(il, 4), list.Element(il, 5), list.Element(il, 3), ".");
  }
  const std::size_t clp = claim.begin;
  // The name is padded and then cut, so it fills exactly 32 columns. CLP03 and CLP04 are
  // right-aligned in 11 columns each, and CLP05 follows two blanks unpadded.
  std::string row = PadRight(name, 32).substr(0, 32);
  row += PadLeft(MoneyFormat(list.Element(clp, 3)), 11);
  row += PadLeft(MoneyFormat(list.Element(clp, 4)), 11);
  row += "  " + MoneyFormat(list.Element(clp, 5));
  return row;
}

// Claims are numbered from 1 to ClaimCount(), the same n every RemitLookup call takes. With no
// claims the list still holds one row.
std::vector<std::string> ListingRows(const RemitLookup& lookup) {
  std::vector<std::string> rows;
  for (std::size_t n = 1; n <= lookup.ClaimCount(); ++n) {
    rows.push_back(FormatInteger(static_cast<std::int64_t>(n)) + " " + ListingRow(lookup, n));
  }
  if (rows.empty()) rows.push_back("No Claims Detected");
  return rows;
}

// Each amount goes through MoneyFormat before summing, so the totals add up what the listing rows
// show. Any count other than 1, zero included, takes the plural label.
std::vector<std::string> TotalLines(const RemitLookup& lookup) {
  const x12::SegmentList& list = lookup.list();
  std::vector<std::string> billed, paid, patient;
  for (std::size_t n = 1; n <= lookup.ClaimCount(); ++n) {
    const std::size_t clp = lookup.ClaimRecord(n);
    billed.push_back(MoneyFormat(list.Element(clp, 3)));
    paid.push_back(MoneyFormat(list.Element(clp, 4)));
    patient.push_back(MoneyFormat(list.Element(clp, 5)));
  }
  const std::size_t count = lookup.ClaimCount();
  return {FormatInteger(static_cast<std::int64_t>(count)) +
              (count == 1 ? " claim  Billed = $" : " claims  Billed = $") + Sum(billed) +
              "   Paid = $" + Sum(paid),
          "Patient Responsibility = $" + Sum(patient)};
}

// View 2 returns one flat group of transaction, payer, payee and claim-period fields. Any other
// view value gives the sectioned view 1 layout below. Sections appear only when they hold a line,
// except the amount section and each service-line section, which always write one.
std::vector<std::string> DetailLines(const RemitLookup& lookup, std::size_t n, int view) {
  std::vector<std::string> out;
  const Values v(lookup, n);
  const x12::SegmentList& list = lookup.list();
  if (view == 2) {
    Group g(out);
    g.Add("Transaction Handle Code : ", v("TRANSHANDCODE"));
    g.Add("Transaction Total Payment Amount : ", v("TRANSTOTALPAYAMT"));
    g.Add("Transaction Debit/Credit : ", v("TRANSDC"));
    g.Add("Transaction Payment Method  : ", v("TRANSPAYMETHOD"));
    g.Add("Transaction Date : ", DisplayDate(v("TRANSDATE")));
    g.Add("Tracer Reference ID : ", v("TRACEREFID"));
    g.Add("Tracer Original ID : ", v("TRACEORGID"));
    g.Add(" Tracer Reference ID : ", v("TRACEREFRENCEID"));
    g.Add("Receiver ID : ", v("RECEIVERID"));
    g.Add("Production Date : ", DisplayDate(v("PRODDATE")));
    g.Add("  Payer Name : ", v("PAYERNAME"));
    g.Add("  Payer Address : ", v("PAYERADDRESS1"));
    g.Add("  Payer City : ", v("PAYERCITY"));
    g.Add("  Payer State : ", v("PAYERSTATE"));
    g.Add("  Payer Zip : ", v("PAYERZIPCODE"));
    g.Add("  Payee Name : ", v("PAYEENAME"));
    g.Add("  Payee Address : ", v("PAYEEADDRESS1"));
    g.Add("  Payee City : ", v("PAYEECITY"));
    g.Add("  Payee State : ", v("PAYEESTATE"));
    g.Add("  Payee Zip : ", v("PAYEEZIPCODE"));
    g.Add("      Patient Control Number : ", v("CLAIMPATCTL"));
    g.Add("      Claim Period Start : ", DisplayDate(v("CLAIMMSTATEMENTPERIODSTART")));
    g.Add("      Claim Period End : ", DisplayDate(v("CLAIMMSTATEMENTPERIODEND")));
    return out;
  }
  // Builds "first middle. last" and trims it. When all three values are empty the result is empty
  // and the heading lines below are skipped.
  auto name = [&](const char* first, const char* middle, const char* last) {
    std::string text = v(first) + " ";
    if (!v(middle).empty()) text += v(middle) + ". ";
    return std::string(TrimBlanks(text + v(last)));
  };
  {
    Group g(out);
    const std::string subscriber = name("SUBFNAME", "SUBMI", "SUBLNAME");
    if (!subscriber.empty()) {
      g.Line("Subscriber:");
      g.Line("     " + subscriber);
    }
    // The label carries the ID qualifier value; the line is written only when the ID itself is not
    // blank.
    g.Add("     Subscriber " + v("SUBIDQUAL") + " :  ", v("SUBID"));
  }
  {
    Group g(out);
    const std::string patient = name("PATFNAME", "PATMI", "PATLNAME");
    if (!patient.empty()) {
      g.Line("Patient:");
      g.Line("     " + patient);
    }
    g.Add("     Patient " + v("PATIDQUAL") + " :  ", v("PATID"));
  }
  {
    Group g(out);
    g.Add("Status : ", v("CLAIMSTATUS"));
    g.Add("Crossover Carrier : ", v("XOVERCARRIER"));
    // Tested with empty() rather than trimmed, so a blank-only indicator still prints its line.
    if (!v("FILIND").empty()) {
      g.Line("Claim Filing Indicator = (" + v("FILIND") + ") " + v("FILINDDESC"));
    }
    g.Add("     Claim Statement Period Start = ", DisplayDate(v("CLAIMMSTATEMENTPERIODSTART")));
    g.Add("     Claim Statement Period End = ", DisplayDate(v("CLAIMMSTATEMENTPERIODEND")));
  }
  {
    Group g(out);
    // Written even when both amounts are empty, so this section always closes with a blank line.
    g.Line("Billed Amount = " + v("CLAIMTOTALCHARGE") +
           "             Paid Amount = " + v("CLAIMTOTALPAID"));
    g.Add("Patient Resposibility = ", Money(v("PATRESPONSIBLE")));
  }
  // One group per service line, numbered from 1; a claim with no lines writes none.
  for (std::size_t line = 1; line <= lookup.ServiceLineCount(n); ++line) {
    Group g(out);
    auto at = [&](const char* field) { return v(field, line); };
    std::string procedure = "    Procedure = " + at("PROCEDURE");
    const std::string mods[] = {at("PROCEDUREMODA"), at("PROCEDUREMODB"), at("PROCEDUREMODC"),
                                at("PROCEDUREMODD")};
    // With a second modifier, all non-empty modifiers are listed; with only the first, it is shown
    // alone. A third or fourth modifier appears only when the second is present.
    if (!mods[1].empty()) {
      procedure += "  Modifiers =";
      for (const std::string& m : mods) {
        if (!m.empty()) procedure += " " + m;
      }
    } else if (!mods[0].empty()) {
      procedure += "  Modifier = " + mods[0];
    }
    g.Line(procedure);
    g.Add("      Service Date = ", DisplayDate(at("DATEOFSERVICE")));
    g.Add("      From Service Date = ", DisplayDate(at("SERVICEDATEFROM")));
    g.Add("      To Service Date = ", DisplayDate(at("SERVICEDATETO")));
    g.Add("      Procedure Description = ", at("PROCEDUREDESCRIPTION"));
    // ServiceLine gives the line's half-open record range, which is scanned here for its CAS
    // segments.
    const Records range = lookup.ServiceLine(n, line);
    std::vector<std::string> other;  // other patient-responsibility reasons
    for (std::size_t i = range.begin; i < range.end; ++i) {
      if (list.Id(i) != "CAS") continue;
      // A CAS holds up to six adjustments after its group code in element 1: reason codes in
      // elements 2, 5, 8, 11, 14 and 17, and amounts in 3, 6, 9, 12, 15 and 18. An empty code slot
      // is skipped rather than ending the scan, so later slots are still read.
      for (std::size_t t = 0; t < 6; ++t) {
        const std::string_view code = list.Element(i, 2 + 3 * t);
        if (code.empty()) continue;
        g.Line("      Adjustment Reason Code = " + std::string(list.Element(i, 1)) + " " +
               std::string(code) + " " + std::string(list.Element(i, 3 + 3 * t)));
        std::vector<std::string> wrapped;
        // Fills wrapped with the reason text for the code; each piece becomes its own indented
        // line right after the code line.
        dictionary::ReasonLines(code, wrapped);
        for (std::string& w : wrapped) g.Line("      " + w);
        // PR codes 1, 2 and 3 are the deductible, coinsurance and copay amounts shown on their own
        // lines below. Other PR reasons are held back and printed after the copay line, in the
        // order they are met.
        if (list.Element(i, 1) == "PR" && code != "1" && code != "2" && code != "3") {
          other.push_back("  Patient Responsibility Code : " + std::string(code) + " = " +
                          Money(list.Element(i, 3 + 3 * t)));
        }
      }
    }
    g.Add("      Revenue Code = ", at("PROCREVENUECODE"));
    g.Add("      Units Paid = ", at("PROCUNITSPAID"));
    g.Add("      Units = ", at("PROCUNITS"));
    g.Add("      Prior Authorization = ", at("PROCPRIORAUTHNUMBER"));
    g.Add("      Provider Control Number = ", at("PROCCTLNUMBER"));
    // Always written, even when all three amounts are empty.
    g.Line("      Billed = " + Money(at("PROCBILLEDAMT")) +
           "  Allowed = " + Money(at("PROCALLOWEDAMT")) + "  Paid = " + Money(at("PROCPAYAMT")));
    g.Add("      Deductable = ", Money(at("PROCDEDUCTAMT")));
    g.Add("      Coinsurance = ", Money(at("PROCCOINSAMT")));
    g.Add("      Copay = ", Money(at("PROCCOPAYAMT")));
    // Moves the held-back strings out; other is not read afterwards.
    for (std::string& o : other) g.Line(std::move(o));
    g.Add("    Contract Obligation = ", at("PROCCOADJAMT"));
  }
  {
    Group g(out);
    g.Add("Payer Claim Control Number = ", v("PAYERCLAIMCODE"));
    g.Add("Patient Claim Control Number = ", v("CLAIMPATCTL"));
    if (!v("CLMADJGRPCODE").empty()) {
      g.Line("Claim Adjustment Group = (" + v("CLMADJGRPCODE") + ")  " + v("CLMADJGRPDESC"));
    }
    // Reason code text comes from ReasonLines and remark text from RemarkLines. Both are written
    // unindented after their code line.
    const std::string code = v("CLMADJCODE");
    if (!code.empty()) {
      g.Line("Claim Adjustment Reason Code = " + code);
      std::vector<std::string> wrapped;
      dictionary::ReasonLines(code, wrapped);
      for (std::string& w : wrapped) g.Line(std::move(w));
    }
    const std::string remark = v("CLMREMARKCODE");
    if (!remark.empty()) {
      g.Line("Claim Adjustment Reason Code = " + remark);
      std::vector<std::string> wrapped;
      dictionary::RemarkLines(remark, wrapped);
      for (std::string& w : wrapped) g.Line(std::move(w));
    }
    g.Add("Claim Adjustment Amount = ", v("CLMADJAMT"));
    g.Add("Claim Coverage Expiration Date = ", DisplayDate(v("CLAIMDATEEXP")));
    g.Add("Claim Date Received by Payer = ", DisplayDate(v("CLAIMDATEREC")));
    g.Add("Claim Statement Period Start = ", DisplayDate(v("CLAIMMSTATEMENTPERIODSTART")));
    g.Add("Claim Statement Period End = ", DisplayDate(v("CLAIMMSTATEMENTPERIODEND")));
    g.Add("Facility Type Code = ", v("FACILITYTYPECODE"));
    g.Add("Claim Frequency  Code = ", v("CLAIMFREQ"));
    g.Add("Service Provider Name = ", v("SERVICEPROVIDER"));
    // The label is the provider ID qualifier value itself; the line shows only when the ID is not
    // blank.
    g.Add(v("SERVICEPROVIDERIDQUAL") + " = ", v("SERVICEPROVIDERID"));
  }
  {
    Group g(out);
    g.Add("Rendering Provider Blue Cross ID = ", v("RENPROVBLUECROSSID"));
    g.Add("Rendering Provider Blue SHIELD ID = ", v("RENPROVBULESHIELDDID"));
    g.Add("Rendering Provider Medicare ID = ", v("RENPROVMEDICAREID"));
    g.Add("Rendering Provider Medicaid ID = ", v("RENPROVMEDICAIDID"));
    g.Add("Rendering Provider UPIN = ", v("RENPROVUPINID"));
    g.Add("Rendering Provider CHAMPUS ID = ", v("RENPROVCHAMPUSID"));
    g.Add("Rendering Provider Facility ID = ", v("RENPROVFACILITYID"));
    g.Add("Rendering Provider NPI = ", v("RENPROVNPIID"));
    g.Add("Rendering Provider Tax ID = ", v("RENPROVTAXID"));
  }
  {
    Group g(out);
    g.Add("Transaction Handling : ", v("TRANSHANDCODE"));
    g.Add("Total Actual Provider Payment Amount : ", Money(v("TRANSTOTALPAYAMT")));
    g.Add("Transaction Type : ", v("TRANSDC"));
    g.Add("Transaction Payment Method : ", v("TRANSPAYMETHOD"));
    g.Add("Transaction Date : ", DisplayDate(v("TRANSDATE")));
    g.Add("Trace Reference ID : ", v("TRACEREFID"));
    g.Add("Trace Originating Company ID : ", v("TRACEORGID"));
    g.Add("Originating Company Supplemental Code : ", v("TRACEREFRENCEID"));
    g.Add("Receiver ID : ", v("RECEIVERID"));
    g.Add("Production Date : ", DisplayDate(v("PRODDATE")));
  }
  // The PLB section appears only when ProviderAdjustments(n) is non-empty. Per-segment names end
  // in the segment number k, and each of the six reason/amount pairs puts a letter before it, so
  // the first pair of the second segment reads PROVADJREASONCODEA2. The unsuffixed names and the
  // names numbered 1 to 6 after the loop are shown whenever present.
  const std::size_t plbs = lookup.ProviderAdjustments(n).size();
  if (plbs > 0) {
    Group g(out);
    g.Line("Provider Adjustment Segments : " + FormatInteger(static_cast<std::int64_t>(plbs)));
    for (std::size_t k = 1; k <= plbs; ++k) {
      const std::string kk = FormatInteger(static_cast<std::int64_t>(k));
      const std::string tail = kk + ") : ";
      g.Add("Provider Adjustment Reference ID Segment(" + tail, v("PROVADJREFID" + kk));
      g.Add("Provider Adjustment Period Segment(" + tail, v("PROVADJPERIOD" + kk));
      for (char letter = 'A'; letter <= 'F'; ++letter) {
        const std::string suffix = std::string(1, letter) + kk;
        g.Add("Provider Adjustment Reason Code Segment(" + tail, v("PROVADJREASONCODE" + suffix));
        g.Add("Provider Adjustment Reason ID Segment(" + tail, v("PROVADJREASONID" + suffix));
        g.Add("Provider Adjustment Amount Segment(" + tail, v("PROVADJAMT" + suffix));
      }
    }
    g.Add("Provider Adjustment Reference ID : ", v("PROVADJREFID"));
    g.Add("Provider Adjustment Period  : ", v("PROVADJPERIOD"));
    for (int i = 1; i <= 6; ++i) {
      const std::string ii = FormatInteger(i);
      g.Add("Provider Adjustment Reason Code " + ii + " : ", v("PROVADJREASONCODE" + ii));
      g.Add("Provider Adjustment Reason Code ID " + ii + " : ", v("PROVADJREASONID" + ii));
      g.Add("Provider Adjustment Amount " + ii + " : ", v("PROVADJAMT" + ii));
    }
  }
  {
    Group g(out);
    g.Add("Payer  : ", v("PAYERNAME"));
    g.Add("         ", v("PAYERADDRESS1"));
    if (!v("PAYERCITY").empty()) {
      g.Line("         " + v("PAYERCITY") + ", " + v("PAYERSTATE") + " " + v("PAYERZIPCODE"));
    }
    g.Add("Payee  : ", v("PAYEENAME"));
    g.Add("         ", v("PAYEEADDRESS1"));
    if (!v("PAYEECITY").empty()) {
      g.Line("         " + v("PAYEECITY") + ", " + v("PAYEESTATE") + " " + v("PAYEEZIPCODE"));
    }
    // Header(n) is the record range of the claim's header, and Find returns 0 when that range
    // holds no N1*PE. N103 and N104 are shown as qualifier=ID only when N104 is not empty.
    const std::size_t pe = lookup.Find(lookup.Header(n), "N1", "PE");
    if (pe != 0 && !list.Element(pe, 4).empty()) {
      g.Line("         " + std::string(list.Element(pe, 3)) + "=" +
             std::string(list.Element(pe, 4)));
    }
    if (!v("PAYEEADID").empty()) {
      // The qualifier comes from REF01 of the first REF after the N1*PE segment, searched up to
      // the end of the header range; the ID comes from PAYEEADID.
      const std::size_t ref = pe == 0 ? 0 : lookup.Find({pe + 1, lookup.Header(n).end}, "REF");
      g.Line("         " + std::string(list.Element(ref, 1)) + "=" + v("PAYEEADID"));
    }
  }
  return out;
}

// A shorter summary than view 1: only first and last names, then one fixed-width row per service
// line under a column header. The header row is pushed directly rather than through a Group, so no
// blank line follows it.
std::vector<std::string> EobLines(const RemitLookup& lookup, std::size_t n) {
  const Values v(lookup, n);
  std::vector<std::string> out = {"Explanation of Benefits", ""};
  {
    Group g(out);
    g.Add("Payer  : ", v("PAYERNAME"));
    g.Add("Payee  : ", v("PAYEENAME"));
  }
  {
    Group g(out);
    std::string sub = v("SUBFNAME") + " " + v("SUBLNAME");
    if (!TrimBlanks(sub).empty()) g.Line("Subscriber: " + std::string(TrimBlanks(sub)));
    std::string pat = v("PATFNAME") + " " + v("PATLNAME");
    if (!TrimBlanks(pat).empty()) g.Line("Patient: " + std::string(TrimBlanks(pat)));
    g.Add("Status : ", v("CLAIMSTATUS"));
    g.Line("Billed Amount = " + v("CLAIMTOTALCHARGE") +
           "             Paid Amount = " + v("CLAIMTOTALPAID"));
    g.Add("Patient Resposibility = ", Money(v("PATRESPONSIBLE")));
  }
  out.push_back(
      "Serv. Date  Proc  Mods          Billed   Allowed Deductable CoInsurance   CoPay   "
      "Adjusted     Paid     Other");
  const x12::SegmentList& list = lookup.list();
  for (std::size_t line = 1; line <= lookup.ServiceLineCount(n); ++line) {
    auto at = [&](const char* field) { return v(field, line); };
    // The service date falls back to the from date when no single date is given; only the first
    // two modifiers are shown.
    std::string date = at("DATEOFSERVICE");
    if (date.empty()) date = at("SERVICEDATEFROM");
    std::string mods = at("PROCEDUREMODA");
    if (!at("PROCEDUREMODB").empty()) mods += " " + at("PROCEDUREMODB");
    Decimal adjusted, other;
    const Records range = lookup.ServiceLine(n, line);
    // Adjusted sums every CAS amount outside group PR. Other sums PR amounts except codes 1, 2 and
    // 3, which the deductible, coinsurance and copay columns already show. For
    // CAS*CO*45*10.00*253*2.00, Adjusted is 12.00; for CAS*PR*1*5.00*96*3.00, Other is 3.00.
    for (std::size_t i = range.begin; i < range.end; ++i) {
      if (list.Id(i) != "CAS") continue;
      const bool pr = list.Element(i, 1) == "PR";
      for (std::size_t t = 0; t < 6; ++t) {
        const std::string_view code = list.Element(i, 2 + 3 * t);
        if (code.empty()) continue;
        const Decimal amount = Decimal::ParseLeading(list.Element(i, 3 + 3 * t));
        if (!pr)
          adjusted += amount;
        else if (code != "1" && code != "2" && code != "3")
          other += amount;
      }
    }
    // Widths 12, 6 and 8 (left-aligned) and then 12, 10, 11, 12, 8, 11, 9 and 10 (right-aligned)
    // line up under the header row. Adjusted and Other always come from the sums, while missing
    // amounts leave their columns blank.
    std::string row =
        PadRight(DisplayDate(date), 12) + PadRight(at("PROCEDURE"), 6) + PadRight(mods, 8) +
        PadLeft(Money(at("PROCBILLEDAMT")), 12) + PadLeft(Money(at("PROCALLOWEDAMT")), 10) +
        PadLeft(Money(at("PROCDEDUCTAMT")), 11) + PadLeft(Money(at("PROCCOINSAMT")), 12) +
        PadLeft(Money(at("PROCCOPAYAMT")), 8) + PadLeft(adjusted.ToString(2), 11) +
        PadLeft(Money(at("PROCPAYAMT")), 9) + PadLeft(other.ToString(2), 10);
    out.push_back(std::move(row));
  }
  return out;
}

}  // namespace ardentix::remit
