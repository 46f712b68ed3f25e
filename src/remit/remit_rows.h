// The rows of the remittance (835) export: one per claim payment (CLP), or
// with SL (comma-separated only) one per service line of each claim (one
// row for a claim without lines). A field takes the first non-blank value of
// its chain: the claim value, the header value of the claim's set, the
// service-line value (the line the name carries, or with SL the row's line),
// and, for comma-separated and XML rows without SL, the ParseSpecValue of
// the name. FILTER= (comma-separated only) keeps the claims whose filter
// field passes FilterPasses (with SL only the plain comparison).
//
// The default 835 map names every column of the long catalogue, 99 service
// lines of 39 columns each, and most rows fill a few of them. So the columns
// are bound once per export: each learns where its value comes from (a
// segment of the claim or of one of its lines, found for every column of
// the row in one pass over the claim and one over each line, or the
// lookup's own answer for sums, shares and header values), and how many
// service lines a claim needs for it to have a value at all. The columns of
// lines a claim does not have are handed to the engine as empty stretches
// (ExportRow::empty) and cost nothing.
//
// Every value equals what RemitLookup gives for the name (remit_lookup.h);
// the tests compare the two over every catalogue name.
#ifndef ARDENTIX_REMIT_REMIT_ROWS_H_
#define ARDENTIX_REMIT_REMIT_ROWS_H_

#include <memory>

#include "export/engine.h"

namespace ardentix::remit {

std::unique_ptr<RowSource> MakeRemitRows(const ExportPart& part, const RowRequest& request);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_ROWS_H_
