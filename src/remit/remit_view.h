// What the remittance screens and reports show: the listing rows and their
// totals, the detail lines of a claim payment (view 1 and view 2) and its
// explanation-of-benefits lines. All values come from RemitLookup.
//
// Listing row: the patient name (NM1*QC: first name, a blank, then " M. "
// when there is a middle name, the last name; an NM1*IL name follows built
// the same way with "." after the middle name) in 32 columns, then CLP03,
// CLP04 (11 columns each, right-aligned) and CLP05, each in money format.
// Totals: exact sums of the formatted amounts.
#ifndef ARDENTIX_REMIT_REMIT_VIEW_H_
#define ARDENTIX_REMIT_REMIT_VIEW_H_

#include <cstddef>
#include <string>
#include <vector>

#include "remit/remit_lookup.h"

namespace ardentix::remit {

// The row of claim n (without its number).
std::string ListingRow(const RemitLookup& lookup, std::size_t n);
// One row per claim, each preceded by its number and a blank; the single row
// "No Claims Detected" without claims.
std::vector<std::string> ListingRows(const RemitLookup& lookup);
// The two total lines.
std::vector<std::string> TotalLines(const RemitLookup& lookup);

inline constexpr std::string_view kListingTitle =
    "Remittance Items                        Billed    Paid    Patient Responsibility";

// Detail lines of claim n in view 1 or 2.
std::vector<std::string> DetailLines(const RemitLookup& lookup, std::size_t n, int view = 1);
// The explanation-of-benefits lines of claim n.
std::vector<std::string> EobLines(const RemitLookup& lookup, std::size_t n);

// CCYYMMDD as MM/DD/CCYY; any other text unchanged.
std::string DisplayDate(std::string_view date);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_VIEW_H_
