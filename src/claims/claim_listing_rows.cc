/*
 * Builds the text of the 837 claim listing. That text is the per-claim rows (configured columns or
 * the default name-and-amount layout), plus the CLM count and money total behind the summary line.
 * It also covers the rows rebuilt from acknowledgment notes and a forward, case-blind search over
 * the rows. BuildListingRows and NotedListingRows both read values through the report's
 * ClaimValues. Its Select(claim, clm) fixes which CLM of a unit later lookups read. Both functions
 * prefix each row through Shown and fall back to a single placeholder row when the report holds no
 * claims.
 */
#include "claims/claim_listing_rows.h"

#include "claims/claim_lookup.h"
#include "claims/field_names.h"
#include "common/ini.h"
#include "common/number.h"
#include "common/text.h"

namespace ardentix::claims {

namespace {

constexpr std::string_view kNoClaims = "No Claims Detected";

// Example: claim 2 becomes "2" padded to five characters plus a blank, so the row text starts at
// the seventh character.
std::string Shown(std::size_t claim, std::string_view text) {
  std::string row = PadRight(std::to_string(claim), 5);
  row.push_back(' ');
  row.append(text);
  return row;
}

// SUBORDERCODE of the first CLM, then the last CLM's SUBLNAME, SUBFNAME and
// SUBMI, padded to 32 characters.
std::string NamePart(ClaimValues& v, std::size_t claim, std::size_t last) {
  // The order code comes from the first CLM, the names from the last CLM; the selection is left on
  // the last CLM, which the callers' later reads rely on.
  v.Select(claim, 1);
  std::string text = v("SUBORDERCODE");
  v.Select(claim, last);
  text.push_back(' ');
  text.append(v("SUBLNAME"));
  text.push_back(' ');
  text.append(v("SUBFNAME"));
  text.push_back(' ');
  // The middle initial and its period appear only when present; the blank after the first name
  // stays either way.
  if (const std::string middle = v("SUBMI"); !middle.empty()) {
    text.append(middle);
    text.push_back('.');
  }
  // PadRight cuts as well as pads, so a long name stops at 32 characters and the amount always
  // starts at the same column.
  return PadRight(text, 32);
}

}  // namespace

std::vector<ListingColumn> ListingColumns(const std::vector<std::string>& names,
                                          const std::vector<std::string>& widths) {
  std::vector<ListingColumn> columns;
  // No columns when the list is empty or its first name has at most one character, which covers an
  // empty first entry; the caller then uses the default layout.
  if (names.empty() || names.front().size() <= 1) return columns;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A name without a width entry gets 0 (value left unpadded); widths are clamped to 0..1000, so
    // -5 becomes 0 and 5000 becomes 1000.
    const std::int64_t width = i < widths.size() ? LeadingInteger(widths[i]) : 0;
    columns.push_back({names[i], static_cast<int>(width < 0 ? 0 : width > 1000 ? 1000 : width)});
  }
  return columns;
}

std::vector<ListingColumn> ListingColumnsFromIni(std::string_view ini_text) {
  return ListingColumns(ini::IniListFromText(102, ini_text), ini::IniListFromText(103, ini_text));
}

std::string ListingSummary(std::size_t claims, const Decimal& total) {
  // Example: 1 claim and 245 give "1 claim with a total of $245.00"; the total always shows two
  // decimals.
  return std::to_string(claims) + (claims == 1 ? " claim" : " claims") + " with a total of $" +
         total.ToString(2);
}

ListingRows BuildListingRows(ClaimReport& report, const std::vector<ListingColumn>& columns,
                             std::string_view ini_text) {
  ListingRows result;
  ClaimValues& v = report.values();
  std::vector<BoundField> bound;
  if (!columns.empty()) {
    // Each column name is bound once against the user-defined fields here, rather than once per
    // claim.
    const UserFieldTable user_fields = UserFieldTable::FromText(ini_text);
    for (const ListingColumn& column : columns)
      bound.push_back(BindField(column.name, user_fields));
  }
  const std::size_t count = report.ClaimCount();
  result.rows.reserve(count == 0 ? 1 : count);
  std::string value;
  for (std::size_t c = 1; c <= count; ++c) {
    const std::size_t clms = report.ClmCount(c);
    // A unit without any CLM still reads its values from CLM 1.
    const std::size_t last = clms == 0 ? 1 : clms;
    std::string text;
    if (!columns.empty()) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        // Values come from the unit's last CLM; one string buffer is reused for every cell.
        report.lookup().LookupInto(bound[i], c, last, value);
        // Width 0 keeps the value as it is; a positive width cuts or pads it, so SUBLNAME at width
        // 3 shows three letters.
        if (columns[i].width > 0)
          value = PadRight(value, static_cast<std::size_t>(columns[i].width));
        text.append(value);
        text.push_back(' ');
      }
      // Selecting the last CLM lets the total below read that CLM's amounts, as NamePart leaves it
      // in the default layout.
      v.Select(c, last);
    } else {
      text = NamePart(v, c, last);
      if (clms > 1) {
        // A unit with several CLM shows their count and MULTICLAIMTOTAL; a single-CLM unit shows
        // CLAIMAMT, padded so CLAIMID starts at the 43rd character of the text.
        text += "Total " + std::to_string(clms) + " Claims $" + AmountForm(v("MULTICLAIMTOTAL"));
      } else {
        text += AmountForm(v("CLAIMAMT"));
        text = PadRight(text, 42);
        text += v("CLAIMID");
      }
    }
    result.rows.push_back(Shown(c, text));
    // The count adds CLM segments, not units: three units, one holding two CLM, give 4 claims.
    result.claims += clms;
    // Multi-CLM units add MULTICLAIMTOTAL, the others CLAIMAMT, both from the selected last CLM;
    // for example 700 + 225.5 + 60 = 985.50.
    result.total += Decimal::ParseLeading(clms > 1 ? v("MULTICLAIMTOTAL") : v("CLAIMAMT"));
  }
  if (result.rows.empty()) result.rows.emplace_back(kNoClaims);
  result.summary = ListingSummary(result.claims, result.total);
  return result;
}

std::vector<std::string> NotedListingRows(ClaimReport& report, const x12::SegmentList& list,
                                          const x12::ClaimIndex& index) {
  std::vector<std::string> rows;
  ClaimValues& v = report.values();
  const std::size_t count = report.ClaimCount();
  for (std::size_t c = 1; c <= count; ++c) {
    const std::size_t clms = report.ClmCount(c);
    std::string text = NamePart(v, c, clms == 0 ? 1 : clms);
    std::string_view verdict = "No Errors Noted ";
    std::string note;
    // The claim's records: from its first record up to the next claim's.
    const std::size_t first = c <= index.size() ? index[c] : 0;
    const std::size_t end = c < index.size() ? index[c + 1] : list.size() + 1;
    // Only the first record carrying any note decides the verdict; the loop stops there.
    for (std::size_t i = first; first != 0 && i < end; ++i) {
      const std::string_view segment = list.SegmentNote(i);
      const std::string_view element = list.ElementNote(i);
      if (segment.empty() && element.empty()) continue;
      if (!segment.empty() && !element.empty()) {
        verdict = "Segment/Element Error ";
      } else {
        // A single note names its kind and carries its text, e.g. "Element Error Data element too
        // long".
        note = std::string(segment.empty() ? "Element Error " : "Segment Error ") +
               std::string(segment.empty() ? element : segment);
        verdict = note;
      }
      break;
    }
    text.append(verdict);
    rows.push_back(Shown(c, text));
  }
  if (rows.empty()) rows.emplace_back(kNoClaims);
  return rows;
}

std::optional<std::size_t> SearchListingRows(const std::vector<std::string>& rows,
                                             std::string_view text, int selected) {
  const std::string_view wanted = TrimBlanks(text);
  if (wanted.empty()) return std::nullopt;
  // The search starts after the selected row, or at row 0 for -1; both the row and the wanted text
  // are trimmed of blanks before the case-blind match.
  const std::size_t from = selected < 0 ? 0 : static_cast<std::size_t>(selected) + 1;
  for (std::size_t i = from; i < rows.size(); ++i) {
    if (FindNoCase(TrimBlanks(rows[i]), wanted) != std::string_view::npos) return i;
  }
  return std::nullopt;
}

}  // namespace ardentix::claims
