/*
 * Fills the text pages of a CMS-1500 claim form from one claim of a parsed X12 interchange.
 * Cms1500Claims hides an Impl that holds the claim lookup, the user field table read from the ini
 * text and a cache of bound field names. Value and Fill first store the chosen unit and occurrence
 * on the Impl, so every later read through V returns that claim's field. Fill counts the service
 * lines to decide how many pages to make, then writes each page's header boxes (a separate routine
 * for the 12-90 revision), the box 24 rows and the bottom boxes, with totals on the last page
 * only. Every value lands on a FormPage line through PutAt, which only appends, so each line is
 * written left to right.
 */
#include "printing/cms1500_form.h"

#include <algorithm>
#include <unordered_map>

#include "claims/claim_lookup.h"
#include "common/ini.h"
#include "common/number.h"
#include "common/text.h"

namespace ardentix::printing {

namespace {

// Upper-cases the value but not the code, so codes must be given in upper case: Begins("mb", "MB")
// is true, Begins("MB", "mb") is false.
bool Begins(std::string_view value, std::string_view code) {
  return ToUpper(value).starts_with(code);
}

// Keeps at most `width` bytes of the trimmed text; a shorter text is returned whole, so Cut("ABC",
// 9) is "ABC".
std::string Cut(std::string_view text, std::size_t width) {
  const std::string_view trimmed = TrimBlanks(text);
  return std::string(trimmed.substr(0, std::min(width, trimmed.size())));
}

std::string Num(int n) { return FormatInteger(n); }

// Name form: last, first and " M." when the initial is there.
std::string NameForm(std::string_view last, std::string_view first, std::string_view middle) {
  // Last and first names are used as given, so a blank first name still leaves "LAST, "; the
  // initial is tested trimmed but appended untrimmed.
  std::string name = std::string(last) + ", " + std::string(first);
  if (!TrimBlanks(middle).empty()) name += " " + std::string(middle) + ".";
  return name;
}

// Pads one-character values for dates, so 7 becomes "07"; longer texts are returned unchanged.
std::string TwoDigits(int value) {
  std::string text = FormatInteger(value);
  return text.size() < 2 ? "0" + text : text;
}

}  // namespace

// Reads a value of at least eight characters as CCYYMMDD and returns "MM DD YY"; anything shorter
// gives an empty text, which PutAt then skips.
std::string FormDate(std::string_view d) {
  if (d.size() < 8) return {};
  return std::string(d.substr(4, 2)) + " " + std::string(d.substr(6, 2)) + " " +
         std::string(d.substr(2, 2));
}

// Example: line "AB", column 5, text "X" gives "AB   X", with the X at index 5; an empty text
// leaves the line untouched.
void PutAt(std::string& line, std::size_t column, std::string_view text) {
  if (text.empty()) return;
  // When the line already reaches past `column`, the text goes at its end instead, so calls on one
  // line must use rising columns and a long value pushes later ones right.
  if (line.size() < column) line.append(column - line.size(), ' ');
  line.append(text);
}

namespace {

// Both option kinds read the same ini text and differ only in the default switches passed in; the
// box 25 numbers are kept trimmed, and Bottom treats an empty one as unset.
FormOptions OptionsFrom(std::string_view defaults, std::string_view ini_text) {
  FormOptions options;
  options.letters = ini::FormSwitchesFromText(defaults, ini_text);
  options.box25_ein = std::string(TrimBlanks(ini::IniValueFromText(116, ini_text)));
  options.box25_ssn = std::string(TrimBlanks(ini::IniValueFromText(117, ini_text)));
  return options;
}

}  // namespace

FormOptions PrinterFormOptions(std::string_view ini_text) {
  return OptionsFrom(ini::kPrintedFormDefault, ini_text);
}
FormOptions TextFormOptions(std::string_view ini_text) {
  return OptionsFrom(ini::kFormDefault, ini_text);
}

// Holds the state every field read shares: the current unit and occurrence, set by the public
// methods before V runs, and one scratch buffer that each lookup overwrites.
struct Cms1500Claims::Impl {
  Impl(const x12::SegmentList& list, const x12::ClaimIndex& index, std::string_view ini_text)
      : lookup(list, index), user_fields(ini::UserFieldsFromText(ini_text)) {}

  claims::ClaimLookup lookup;
  claims::UserFieldTable user_fields;
  // Names bound so far; each name is bound once per Cms1500Claims and reused for every later
  // claim.
  std::unordered_map<std::string, claims::BoundField> bound;
  std::size_t unit = 0;
  std::size_t occurrence = 0;
  std::string scratch;

  // The returned reference stays valid because unordered_map elements keep their address when the
  // map grows.
  const claims::BoundField& Bound(std::string_view name) {
    auto it = bound.find(std::string(name));
    if (it == bound.end()) {
      it = bound.emplace(std::string(name), claims::BindField(name, user_fields)).first;
    }
    return it->second;
  }
  // Returns a copy of scratch, so the value survives the next lookup.
  std::string V(std::string_view name) {
    lookup.LookupInto(Bound(name), unit, occurrence, scratch);
    return scratch;
  }
  // Appends the number to the name: V("PROC", 3) reads "PROC3".
  std::string V(std::string_view name, int n) { return V(std::string(name) + Num(n)); }
  // True when the value holds any character that TrimBlanks keeps.
  bool Has(std::string_view name) { return !TrimBlanks(V(name)).empty(); }

  // The diagnosis codes of the claim's first HI segment (up to twelve, as
  // written) and the qualifier of the first: the 02/12 form's box 21 shows
  // all twelve, which the named fields do not reach.
  struct Diagnoses {
    std::string qualifier;
    std::vector<std::string> codes;
  };
  Diagnoses DiagnosesOf() const;

  void Fill(const FormOptions& o, std::vector<FormPage>& pages);
  void Header(const FormOptions& o, FormPage& p);
  void Header1290(FormPage& p);
  // The payer's address and box 1 (the program's X, "other" at
  // `other_column`) with box 1a, alike in every revision.
  void PayerAndBox1(FormPage& p, std::size_t other_column);
  void Boxes24(const FormOptions& o, FormPage& p, int first_line);
  void Bottom(const FormOptions& o, FormPage& p, bool last);
};

Cms1500Claims::Cms1500Claims(const x12::SegmentList& list, const x12::ClaimIndex& index,
                             std::string_view ini_text)
    : impl_(std::make_unique<Impl>(list, index, ini_text)) {}
Cms1500Claims::~Cms1500Claims() = default;

std::size_t Cms1500Claims::units() const { return impl_->lookup.UnitCount(); }
std::size_t Cms1500Claims::ClaimsOf(std::size_t unit) const {
  return impl_->lookup.ClaimCount(unit);
}

// A non-blank CLAIMTYPE decides on its own, by its prefix in any letter case.
bool Cms1500Claims::IsProfessional(std::size_t unit, std::size_t occurrence) {
  const std::string type = Value("CLAIMTYPE", unit, occurrence);
  if (!TrimBlanks(type).empty()) return Begins(type, "PROFESSIONAL");
  // A claim without service lines has no type of its own: the set's guide
  // (ST03, else GS08) tells, 005010X222 and 004010X098 being professional.
  const x12::SegmentList& list = impl_->lookup.list();
  std::string_view guide;
  // Scans from the second segment and stops at the first ST or GS, in list order, whose guide
  // element is not empty; a list without one gives an empty guide and false.
  for (std::size_t i = 1; i < list.size() && guide.empty(); ++i) {
    if (list.IdIs(i, "ST")) guide = list.Element(i, 3);
    if (list.IdIs(i, "GS")) guide = list.Element(i, 8);
  }
  return guide.find("X222") != std::string_view::npos ||
         guide.find("X098") != std::string_view::npos;
}

// Changes the current claim for every later read, Fill's included.
std::string Cms1500Claims::Value(std::string_view name, std::size_t unit, std::size_t occurrence) {
  impl_->unit = unit;
  impl_->occurrence = occurrence;
  return impl_->V(name);
}

void Cms1500Claims::Fill(std::size_t unit, std::size_t occurrence, const FormOptions& options,
                         std::vector<FormPage>& pages) {
  impl_->unit = unit;
  impl_->occurrence = occurrence;
  impl_->Fill(options, pages);
}

Cms1500Claims::Impl::Diagnoses Cms1500Claims::Impl::DiagnosesOf() const {
  Diagnoses found;
  const x12::SegmentList& list = lookup.list();
  const x12::ClaimIndex& index = lookup.index();
  // The unit's segments run from its index entry to the next unit's; an entry of 0 leaves the loop
  // unrun (i != 0) and gives no diagnoses.
  const std::size_t start = index[unit];
  const std::size_t end = unit < index.size() ? index[unit + 1] : list.size();
  const char component = list.delimiters().component;
  std::size_t clm = 0;
  // With occurrence 1 the first CLM sets clm to 1, the HI segments after it are read, and the
  // second CLM ends the scan; with occurrence 0 only HI segments before any CLM qualify.
  for (std::size_t i = start; i != 0 && i < end && i < list.size(); ++i) {
    if (list.IdIs(i, "CLM")) {
      if (++clm > occurrence) break;
      continue;
    }
    if (clm != occurrence || !list.IdIs(i, "HI")) continue;
    // Stops at the first empty composite, so the codes have no gaps and number at most twelve.
    for (std::size_t n = 1; n <= 12; ++n) {
      const std::string_view composite = list.Element(i, n);
      if (composite.empty()) break;
      // Splits at the component delimiter: qualifier before it, code after it; a composite without
      // the delimiter adds an empty code and, when first, becomes the whole qualifier.
      const std::size_t cut = composite.find(component);
      if (n == 1) found.qualifier = std::string(composite.substr(0, cut));
      found.codes.emplace_back(cut == std::string_view::npos ? std::string_view()
                                                             : composite.substr(cut + 1));
    }
    // Only the claim's first HI segment is read.
    break;
  }
  return found;
}

void Cms1500Claims::Impl::Fill(const FormOptions& o, std::vector<FormPage>& pages) {
  // Counts consecutive service lines, PROC1, PROC2 and on, up to the first blank one or
  // kMaxServiceLines.
  int lines = 0;
  while (lines < kMaxServiceLines && Has("PROC" + Num(lines + 1))) ++lines;
  // Pages round up, and a claim without service lines still gets one page; one line more than a
  // full page adds a second page.
  const int count = std::max(1, (lines + kFormLinesPerPage - 1) / kFormLinesPerPage);
  // resize keeps pages left from an earlier call, which is why every slot is cleared before the
  // page is written.
  pages.resize(static_cast<std::size_t>(count));
  for (int p = 0; p < count; ++p) {
    FormPage& page = pages[static_cast<std::size_t>(p)];
    for (std::string& slot : page.slots) slot.clear();
    if (o.revision == FormRevision::k1290) {
      Header1290(page);
    } else {
      Header(o, page);
    }
    Boxes24(o, page, p * kFormLinesPerPage + 1);
    // Only the last page receives the claim totals.
    Bottom(o, page, p + 1 == count);
  }
}

void Cms1500Claims::Impl::PayerAndBox1(FormPage& p, std::size_t other_column) {
  PutAt(p.Line(1), 35, V("PAYERNAME"));
  PutAt(p.Line(2), 35, V("PAYERADDR1"));
  const std::string addr2 = V("PAYERADDR2");
  if (!TrimBlanks(addr2).empty()) {
    PutAt(p.Line(3), 35, addr2);
    PutAt(p.Line(4), 35, V("PAYERCITY") + V("PAYERSTATE") + V("PAYERZIP"));
  } else {
    PutAt(p.Line(3), 35, V("PAYERCITY") + ", " + V("PAYERSTATE") + " " + V("PAYERZIP"));
  }
  const std::string type = V("SUBCLMTYPECODE");
  const std::size_t box1 = Begins(type, "MB")   ? 0
                           : Begins(type, "MC") ? 7
                           : Begins(type, "CH") ? 14
                           : Begins(type, "VA") ? 23
                                                : other_column;
  // The X goes before SUBID because column 50 lies right of every box-1 column, as PutAt needs.
  PutAt(p.Line(7), box1, "X");
  PutAt(p.Line(7), 50, V("SUBID"));
}

void Cms1500Claims::Impl::Header(const FormOptions& o, FormPage& p) {
  PayerAndBox1(p, 44);
  const std::string type = V("SUBCLMTYPECODE");

  // Patient columns: the subscriber's when the patient is the subscriber and
  // has no name of its own.
  std::string relation = ToUpper(V("PATREL"));
  // Falls back to SUBREL when PATREL is blank.
  if (TrimBlanks(relation).empty()) relation = ToUpper(V("SUBREL"));
  const bool self = relation.starts_with("SELF");
  // The patient columns read SUB fields when the relation starts with SELF and PATLNAME is blank;
  // P("DOB") then reads SUBDOB.
  const bool from_subscriber = self && !Has("PATLNAME");
  const char* pat = from_subscriber ? "SUB" : "PAT";
  const auto P = [&](std::string_view what) { return V(std::string(pat) + std::string(what)); };
  const std::string subscriber = NameForm(V("SUBLNAME"), V("SUBFNAME"), V("SUBMI"));
  const std::string pat_sex = ToUpper(P("SEX"));

  // For MB types the subscriber fills the patient columns, box 4 says SAME and box 6 gets its X at
  // column 30; the sex comes from PATSEX directly, not through P.
  if (Begins(type, "MB")) {
    PutAt(p.Line(9), 0, subscriber);
    PutAt(p.Line(9), 30, FormDate(V("SUBDOB")));
    const std::string sex = ToUpper(V("PATSEX"));
    if (sex.starts_with("M")) PutAt(p.Line(9), 42, "X");
    if (sex.starts_with("F")) PutAt(p.Line(9), 46, "X");
    PutAt(p.Line(9), 50, "SAME");
    PutAt(p.Line(11), 0, V("SUBADDR1"));
    PutAt(p.Line(11), 30, "X");
    PutAt(p.Line(13), 0, V("SUBCITY"));
    PutAt(p.Line(13), 25, V("SUBST"));
    PutAt(p.Line(15), 0, V("SUBZIP"));
  } else {
    PutAt(p.Line(9), 0, NameForm(P("LNAME"), P("FNAME"), P("MI")));
    PutAt(p.Line(9), 30, FormDate(P("DOB")));
    if (pat_sex.starts_with("M")) PutAt(p.Line(9), 42, "X");
    if (pat_sex.starts_with("F")) PutAt(p.Line(9), 46, "X");
    PutAt(p.Line(9), 50, subscriber);
    PutAt(p.Line(11), 0, P("ADDR1"));
    // Self 32, spouse 36, child 38, any other relation 41: the columns of the line-11 check boxes.
    const std::size_t box6 = self                             ? 32
                             : relation.starts_with("SPOUSE") ? 36
                             : relation.starts_with("CHILD")  ? 38
                                                              : 41;
    PutAt(p.Line(11), box6, "X");
    PutAt(p.Line(11), 50, V("SUBADDR1"));
    PutAt(p.Line(13), 0, P("CITY"));
    PutAt(p.Line(13), 25, P("ST"));
    PutAt(p.Line(13), 50, V("SUBCITY"));
    PutAt(p.Line(13), 75, V("SUBST"));
    PutAt(p.Line(15), 0, P("ZIP"));
    PutAt(p.Line(15), 20, P("PHONE"));
    PutAt(p.Line(15), 50, V("SUBZIP"));
    PutAt(p.Line(15), 75, V("SUBPHONE"));
  }

  // Box 9, 10, 11.
  const std::string secondary = V("SECONDARYPAYERNAME");
  const bool has_secondary = !TrimBlanks(secondary).empty();
  if (has_secondary) {
    PutAt(p.Line(17), 0,
          NameForm(V("SECONDARYSUBLNAME"), V("SECONDARYSUBFNAME"), V("SECONDARYSUBMI")));
    // A secondary payer name longer than 28 bytes is cut to 28 and starts one column in.
    if (secondary.size() > 28) {
      PutAt(p.Line(19), 1, secondary.substr(0, 28));
    } else {
      PutAt(p.Line(19), 0, secondary);
    }
  }
  const std::string cause = V("RELATEDCAUSECODE");
  PutAt(p.Line(19), Begins(cause, "AA") ? 34 : 40, "X");
  PutAt(p.Line(19), 53, FormDate(V("SUBDOB")));
  const std::string sub_sex = ToUpper(V("SUBSEX"));
  if (sub_sex.starts_with("M")) PutAt(p.Line(19), 68, "X");
  if (sub_sex.starts_with("F")) PutAt(p.Line(19), 73, "X");
  PutAt(p.Line(21), Begins(cause, "EM") ? 34 : 40, "X");
  PutAt(p.Line(23), Begins(cause, "OA") ? 34 : 40, "X");
  // With a secondary payer its ID goes at 0 and the X at 51; otherwise only the X at 56.
  if (has_secondary) {
    PutAt(p.Line(25), 0, V("SECONDARYSUBID"));
    PutAt(p.Line(25), 51, "X");
  } else {
    PutAt(p.Line(25), 56, "X");
  }

  // Box 12 and 13.
  const bool on_file = Begins(V("PATSIGNATURESOURCE"), "C");
  // A signature source starting with C signs both boxes; otherwise switch 3 or 4 set to B signs
  // box 12 or 13 alone.
  const bool patient_signs = on_file || o.Is(3, 'B');
  const bool insured_signs = on_file || o.Is(4, 'B');
  if (patient_signs) {
    PutAt(p.Line(29), 0, "     SIGNATURE ON FILE");
    // The date comes from o.today in local time as MM DD YY, or with a four-digit year when switch
    // 13 is B.
    if (o.Is(8, 'B')) {
      std::tm tm{};
      localtime_r(&o.today, &tm);
      std::string date = TwoDigits(tm.tm_mon + 1) + " " + TwoDigits(tm.tm_mday) + " ";
      date += o.Is(13, 'B') ? FormatInteger(tm.tm_year + 1900) : TwoDigits(tm.tm_year % 100);
      PutAt(p.Line(29), 37, date);
    }
  }
  if (insured_signs) PutAt(p.Line(29), 56, "SIGNATURE ON FILE");

  // Box 14, 17, 18.
  for (const char* name : {"DATELASTSEEN", "LMPDATE", "ACCIDENTDATE", "ONSETOFILLNESDATE"}) {
    const std::string date = V(name);
    // Box 14 takes the first non-blank of the four dates in list order; the rest are ignored.
    if (!TrimBlanks(date).empty()) {
      PutAt(p.Line(31), 1, FormDate(date));
      break;
    }
  }
  // Qualifier at 30, ID at 32: a qualifier longer than two bytes pushes the ID right, since PutAt
  // only appends.
  PutAt(p.Line(32), 30, V("REFSECONDARYIDCODE01"));
  PutAt(p.Line(32), 32, V("REFSECONDARYID01"));
  // Always "FIRST LAST" with one blank between, even when both are empty.
  PutAt(p.Line(33), 0, V("REFFNAME") + " " + V("REFLNAME"));
  PutAt(p.Line(33), 32, V("REFID"));
  PutAt(p.Line(33), 53, FormDate(V("ADMISSIONDATETIME")));
  PutAt(p.Line(33), 67, FormDate(V("DISCHARGEDATE")));

  // Box 21.
  if (o.revision == FormRevision::k0212) {
    // The ICD indicator: 0 for ICD-10 qualifiers (ABK, ABF), 9 for ICD-9.
    const Diagnoses dx = DiagnosesOf();
    // The indicator is written only when a code exists: 0 for qualifiers starting AB, else 9.
    if (!dx.codes.empty()) {
      PutAt(p.Line(36), 40, ToUpper(dx.qualifier).starts_with("AB") ? "0" : "9");
    }
    for (std::size_t n = 0; n < dx.codes.size(); ++n) {
      const int line = 37 + static_cast<int>(n / 4);
      PutAt(p.Line(line), 2 + (n % 4) * 12, Cut(dx.codes[n], 9));
    }
  } else {
    // Older revisions show four named codes, two per line, the left ones after two blanks.
    PutAt(p.Line(37), 0, "  " + V("DX1_XX"));
    PutAt(p.Line(37), 30, V("DX3_XX"));
    PutAt(p.Line(39), 0, "  " + V("DX2_XX"));
    PutAt(p.Line(39), 30, V("DX4_XX"));
  }
}

// Covers fewer boxes than Header: none of 9, 11, 12, 13, 14 or 18, no X for a cause that does not
// apply, box 6 at 29/32/35/38, and outside MB the sex from SUBSEX at 39/42.
void Cms1500Claims::Impl::Header1290(FormPage& p) {
  PayerAndBox1(p, 36);
  const std::string type = V("SUBCLMTYPECODE");

  std::string relation = ToUpper(V("PATREL"));
  if (TrimBlanks(relation).empty()) relation = ToUpper(V("SUBREL"));
  const bool self = relation.starts_with("SELF");
  const bool from_subscriber = self && !Has("PATLNAME");
  const char* pat = from_subscriber ? "SUB" : "PAT";
  const auto P = [&](std::string_view what) { return V(std::string(pat) + std::string(what)); };
  const std::string subscriber = NameForm(V("SUBLNAME"), V("SUBFNAME"), V("SUBMI"));

  if (Begins(type, "MB")) {
    PutAt(p.Line(9), 0, subscriber);
    PutAt(p.Line(9), 30, FormDate(V("SUBDOB")));
    const std::string sex = ToUpper(V("PATSEX"));
    if (sex.starts_with("M")) PutAt(p.Line(9), 43, "X");
    if (sex.starts_with("F")) PutAt(p.Line(9), 46, "X");
    PutAt(p.Line(9), 50, "SAME");
    PutAt(p.Line(11), 0, V("SUBADDR1"));
    PutAt(p.Line(11), 30, "X");
    PutAt(p.Line(13), 0, V("SUBCITY"));
    PutAt(p.Line(13), 25, V("SUBST"));
    PutAt(p.Line(15), 0, V("SUBZIP"));
  } else {
    PutAt(p.Line(9), 0, NameForm(P("LNAME"), P("FNAME"), P("MI")));
    PutAt(p.Line(9), 30, FormDate(P("DOB")));
    const std::string sex = ToUpper(V("SUBSEX"));
    if (sex.starts_with("M")) PutAt(p.Line(9), 39, "X");
    if (sex.starts_with("F")) PutAt(p.Line(9), 42, "X");
    PutAt(p.Line(9), 50, subscriber);
    PutAt(p.Line(11), 0, P("ADDR1"));
    const std::size_t box6 = self                             ? 29
                             : relation.starts_with("SPOUSE") ? 32
                             : relation.starts_with("CHILD")  ? 35
                                                              : 38;
    PutAt(p.Line(11), box6, "X");
    PutAt(p.Line(11), 50, V("SUBADDR1"));
    PutAt(p.Line(13), 0, P("CITY"));
    PutAt(p.Line(13), 25, P("ST"));
    PutAt(p.Line(13), 50, V("SUBCITY"));
    PutAt(p.Line(13), 75, V("SUBST"));
    // The older form keeps the patient's own ZIP and phone.
    PutAt(p.Line(15), 0, V("PATZIP"));
    PutAt(p.Line(15), 20, V("PATPHONE"));
    PutAt(p.Line(15), 50, V("SUBZIP"));
    PutAt(p.Line(15), 75, V("SUBPHONE"));
  }
  const std::string cause = V("RELATEDCAUSECODE");
  if (Begins(cause, "AA")) PutAt(p.Line(19), 35, "X");
  if (Begins(cause, "EM")) PutAt(p.Line(21), 35, "X");
  if (Begins(cause, "OA")) PutAt(p.Line(23), 35, "X");
  PutAt(p.Line(33), 0, V("REFFNAME") + " " + V("REFLNAME"));
  PutAt(p.Line(33), 32, V("REFID"));
  // Named fields without the _XX suffix, at columns 0 and 15 with one leading blank.
  PutAt(p.Line(37), 0, " " + V("DX1"));
  PutAt(p.Line(37), 15, V("DX3"));
  PutAt(p.Line(39), 0, " " + V("DX2"));
  PutAt(p.Line(39), 15, V("DX4"));
}

void Cms1500Claims::Impl::Boxes24(const FormOptions& o, FormPage& p, int first_line) {
  for (int k = 0; k < kFormLinesPerPage; ++k) {
    const int n = first_line + k;
    // Rows past kMaxServiceLines stay blank on the last page.
    if (n > kMaxServiceLines) break;
    std::string& shaded = p.Line(42 + 2 * k);
    std::string& main = p.Line(43 + 2 * k);
    if (o.revision == FormRevision::k1290) {
      // Each row is tested on its own, so a present line after a blank one on the same page is
      // still printed.
      if (!Has("PROC" + Num(n))) continue;
      PutAt(main, 0, V("MM_DD_YY_DOSF", n));
      PutAt(main, 10, V("MM_DD_YY_DOST", n));
      PutAt(main, 20, V("POSLINECODE", n));
      PutAt(main, 23, V("TOSLINECODE", n));
      PutAt(main, 26, V("PROC", n));
      PutAt(main, 34, V("MODA", n));
      PutAt(main, 37, V("MODB", n));
      PutAt(main, 40, V("MODC", n));
      PutAt(main, 44, V("DXLINK", n));
      PutAt(main, 50, V("AMT", n));
      PutAt(main, 60, V("UNITS", n));
      continue;
    }
    // Outside 12-90, a procedure of one byte or less after trimming counts as absent.
    if (TrimBlanks(V("PROC", n)).size() <= 1) continue;
    const std::string code = V("RENSECONDARYIDCODE", n);
    if (!TrimBlanks(code).empty()) {
      // The rendering qualifier and ID go in the shaded half at column 65.
      PutAt(shaded, 65, code + " " + V("RENSECONDARYID", n));
    }
    PutAt(main, 0, " " + V("MM_DD_YY_DOSF", n));
    PutAt(main, 10, V("MM_DD_YY_DOST", n));
    PutAt(main, 19, V("POSLINECODE", n));
    PutAt(main, 26, V("PROC", n));
    PutAt(main, 32, V("MODA", n));
    PutAt(main, 35, V("MODB", n));
    PutAt(main, 38, V("MODC", n));
    std::string pointer = V("DXLINK", n);
    if (o.revision == FormRevision::k0212) {
      // Letter pointers: 1 is A, 2 is B ... 12 is L.
      const std::int64_t number = LeadingInteger(pointer);
      if (number >= 1 && number <= 12)
        pointer = std::string(1, static_cast<char>('A' + number - 1));
    }
    PutAt(main, 44, pointer);
    PutAt(main, 52, V("DDDDDD_CC", n));
    PutAt(main, 60, V("UNITS", n));
    // The rendering ID is claim-level, so when its type code starts with XX the same ID appears on
    // every printed row.
    if (Has("RENID") && Begins(V("RENIDTYPECODE"), "XX")) PutAt(main, 68, V("RENID"));
  }
}

void Cms1500Claims::Impl::Bottom(const FormOptions& o, FormPage& p, bool last) {
  std::string& l55 = p.Line(55);
  // The 12-90 bottom has the claim ID, the total on the last page and a facility block that
  // prefers the facility over the service location, city, state and ZIP joined without separators.
  if (o.revision == FormRevision::k1290) {
    PutAt(l55, 24, V("CLAIMID"));
    if (last) PutAt(l55, 58, V("CLAIMAMT"));
    const bool facility = Has("FACILITYNAME");
    const char* f = facility ? "FACILITY" : "SERVICELOCATION";
    if (facility || Has("SERVICELOCATIONNAME")) {
      PutAt(p.Line(58), 23, V(std::string(f) + "NAME"));
      PutAt(p.Line(59), 23, V(std::string(f) + "ADDR1"));
      PutAt(p.Line(60), 23,
            V(std::string(f) + "CITY") + V(std::string(f) + "ST") + V(std::string(f) + "ZIP"));
    }
    return;
  }
  // Box 25.
  if (!o.box25_ein.empty()) {
    // The ini numbers decide box 25 first: an EIN marks column 18, else an SSN marks 16.
    PutAt(l55, 0, o.box25_ein);
    PutAt(l55, 18, "X");
  } else if (!o.box25_ssn.empty()) {
    PutAt(l55, 0, o.box25_ssn);
    PutAt(l55, 16, "X");
  } else {
    std::string box;
    std::size_t mark = 0;
    // Each secondary ID typed as an EIN replaces the last one; at the first blank secondary code
    // an EIN or SSN primary ID overrides it. Example: secondary 1 an EIN, secondary 2 blank,
    // primary of another type gives secondary 1 with the X at 18. When all 98 codes are present
    // the primary is never checked.
    for (int n = 1; n <= 98; ++n) {
      if (!Has("BILLINGPROVIDERSECONDARYIDCODE" + Num(n))) {
        const std::string type = V("BILLINGPROVIDERIDTYPE");
        if (type.starts_with("Employers ID")) {
          box = V("BILLINGPROVIDERID");
          mark = 18;
        } else if (type.starts_with("Social Security")) {
          box = V("BILLINGPROVIDERID");
          mark = 16;
        }
        break;
      }
      if (V("BILLINGPROVIDERSECONDARYIDTYPE", n).starts_with("Employers Identification Number")) {
        box = V("BILLINGPROVIDERSECONDARYID", n);
        mark = 18;
      }
    }
    // mark 0 means no ID qualified, and box 25 stays empty.
    if (mark != 0) {
      PutAt(l55, 0, box);
      PutAt(l55, mark, "X");
    }
  }
  // Box 26, 27.
  PutAt(l55, 23, V("CLAIMID"));
  // Box 26 lands after box 25 on this line, so a long box-25 value pushes it right; box 27 gets
  // its X at 37 for Assigned, at 41 for Not Assigned, and none for other values.
  const std::string assignment = V("PROVACCEPTASSIGNMENTCODE");
  if (assignment.starts_with("Assigned")) PutAt(l55, 37, "X");
  if (assignment.starts_with("Not Assigned")) PutAt(l55, 41, "X");
  // Box 28 to 30 on the claim's last page.
  if (last) {
    // Paid is always "0 00", and the balance repeats the total only when switch 37 is C; earlier
    // pages leave boxes 28 to 30 blank.
    const std::string total = V("CLAIMAMTDDDDDD_CC");
    PutAt(l55, 53, total);
    PutAt(l55, 65, "0 00");
    if (o.Is(37, 'C')) PutAt(l55, 72, total);
  }
  // Box 31.
  if (Has("RENLNAME")) {
    // The date is MMDDYY without blanks, from o.today in local time.
    PutAt(p.Line(59), 1, V("RENFNAME") + " " + V("RENLNAME"));
    std::tm tm{};
    localtime_r(&o.today, &tm);
    PutAt(p.Line(59), 15,
          TwoDigits(tm.tm_mon + 1) + TwoDigits(tm.tm_mday) + TwoDigits(tm.tm_year % 100));
  }
  // Box 32.
  if (Has("FACILITYNAME")) {
    PutAt(p.Line(57), 23, Cut(V("FACILITYNAME"), 26));
    PutAt(p.Line(58), 23, Cut(V("FACILITYADDR1"), 26));
    PutAt(p.Line(59), 23,
          Cut(V("FACILITYCITY"), 18) + " " + V("FACILITYST") + " " + V("FACILITYZIP"));
    // The ID is shown only for an ID code starting XX; the secondary code and ID are joined with
    // no separator at 36.
    if (Begins(V("FACILITYIDCODE"), "XX")) PutAt(p.Line(60), 23, V("FACILITYID"));
    if (Has("FACILITYSECONDARYIDCODE1")) {
      PutAt(p.Line(60), 36, V("FACILITYSECONDARYIDCODE1") + V("FACILITYSECONDARYID1"));
    }
  } else if (Has("SERVICELOCATIONNAME")) {
    PutAt(p.Line(57), 23, Cut(V("SERVICELOCATIONNAME"), 26));
    PutAt(p.Line(58), 23, Cut(V("SERVICELOCATIONADDR1"), 26));
    PutAt(p.Line(59), 23,
          Cut(V("SERVICELOCATIONCITY"), 18) + " " + V("SERVICELOCATIONST") + " " +
              V("SERVICELOCATIONZIP"));
  }
  // Box 33.
  const std::string b = "HIERARCHIALCLAIMBILLINGPROVIDER";
  // Field names use this prefix as spelled; the name is trimmed and cut to 29, while address and
  // city are only cut, to 29 and 21 bytes.
  if (Has(b + "NAME")) {
    PutAt(p.Line(57), 50, Cut(V(b + "NAME"), 29));
    PutAt(p.Line(58), 50, V(b + "ADDR1").substr(0, 29));
    PutAt(p.Line(59), 50, V(b + "CITY").substr(0, 21) + " " + V(b + "ST") + " " + V(b + "ZIP"));
    if (V(b + "IDTYPE").starts_with("National Provider ID")) PutAt(p.Line(60), 50, V(b + "ID"));
    if (Has(b + "SECONDARYIDCODE1")) {
      PutAt(p.Line(60), 63, V(b + "SECONDARYIDCODE1") + V(b + "SECONDARYID1"));
    }
  }
}

}  // namespace ardentix::printing
