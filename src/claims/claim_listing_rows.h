// The rows of the 837 claim listing: one per claim (subscriber level), the
// total line under them, the rows rebuilt with acknowledgment notes, and the
// listing's search.
//
// A row is the claim number padded to five characters, a blank and the
// row text:
//   - configured columns ("[X12837LISTING]" FIELD=name,width lines): each
//     value (of the unit's last CLM) cut or padded to its width and
//     followed by a blank; width 0: the value and a blank;
//   - otherwise SUBORDERCODE, SUBLNAME, SUBFNAME each with a blank, SUBMI
//     with "." when present, cut or padded to 32 characters; then for a
//     unit with several CLM "Total " + count + " Claims $" +
//     MULTICLAIMTOTAL, else CLAIMAMT (the row cut or padded to 42
//     characters) and CLAIMID. The columns stay aligned whatever the
//     length of a name.
// With acknowledgment notes the text after the name part tells the claim's
// first noted record: "Segment/Element Error ", "Segment Error " + note,
// "Element Error " + note, or "No Errors Noted ".
// Amounts shown get ".00" unless they hold a "." before their last
// character. No claims: one row "No Claims Detected".
#ifndef ARDENTIX_CLAIMS_CLAIM_LISTING_ROWS_H_
#define ARDENTIX_CLAIMS_CLAIM_LISTING_ROWS_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "claims/claim_report.h"
#include "common/decimal.h"
#include "x12/segment_list.h"

namespace ardentix::claims {

struct ListingColumn {
  std::string name;
  int width = 0;
};

// The configured columns from the listing's two field lists (names, widths;
// the viewer settings of requests 102 and 103). None when the first name is
// not longer than one character.
std::vector<ListingColumn> ListingColumns(const std::vector<std::string>& names,
                                          const std::vector<std::string>& widths);
// The same read from the bytes of qv.ini.
std::vector<ListingColumn> ListingColumnsFromIni(std::string_view ini_text);

struct ListingRows {
  std::vector<std::string> rows;
  std::size_t claims = 0;  // CLM segments of all claims
  Decimal total;           // their amounts
  std::string summary;     // the total line
};

// The rows and the total of every claim of the report's list. `ini_text`
// gives the user-defined names the configured columns may use.
ListingRows BuildListingRows(ClaimReport& report, const std::vector<ListingColumn>& columns,
                             std::string_view ini_text);

// n + " claim with a total of $" + total (n = 1), else " claims ...".
std::string ListingSummary(std::size_t claims, const Decimal& total);

// The rows with the acknowledgment notes of the list's records.
std::vector<std::string> NotedListingRows(ClaimReport& report, const x12::SegmentList& list,
                                          const x12::ClaimIndex& index);

// The first row after `selected` (-1: from the first row) whose trimmed text
// contains `text`, letters compared without regard to case; nullopt when
// there is none.
std::optional<std::size_t> SearchListingRows(const std::vector<std::string>& rows,
                                             std::string_view text, int selected);

}  // namespace ardentix::claims

#endif  // ARDENTIX_CLAIMS_CLAIM_LISTING_ROWS_H_
