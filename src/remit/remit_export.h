// The remittance (835) family of the export engine (export/engine.h).
//
// One row per claim payment (CLP), or with SL (comma-separated only) one row
// per service line of each claim (one row for a claim without lines). A
// field takes the first non-blank value of its chain: the claim value, the
// header value of the claim's set, the service-line value (the line the name
// carries, or with SL the row's line), and, for comma-separated and XML rows
// without SL, the ParseSpecValue of the name. Names are bound once per
// export (remit_lookup.h) and one RemitLookup serves every row.
//
// Cleaners: claim and line values CsvClean for comma-separated and dBASE
// output, XmlClean for XML and ODBC; header values XmlClean, and for dBASE
// XmlClean then CsvClean; ParseSpecValue raw.
//
// FILTER= (comma-separated output only): a claim passes when its filter
// field's value (the chain without the ParseSpecValue step) passes
// FilterPasses; with SL only the plain comparison is used. The count of
// passing claims goes to temp.log.
//
// The X12 loop layout (FL) writes the segments of each claim at fixed places
// instead of the mapped fields:
//  - comma-separated: one line per claim, the values of its segments at the
//    fixed positions of the loop-layout table (CLP 0, NM1*QC 15, NM1*IL 21,
//    NM1*82 27, NM1*TT 29, MIA 33, MOA 35, REF 38..54, AMT 56, QTY 58; CAS
//    values follow at the current position), each line filled to 60 fields
//    but the last;
//  - XML: per claim a record of elements named after rows of the long
//    catalogue, placed by a running row counter with the fill rows of the
//    table (claim level: CLP rows 1-11 without row 3, CAS from 12, NM1*QC 27,
//    NM1*IL 35, NM1*TT 43, MIA 47, MOA 48, rendering REF 63-64, AMT 70, QTY
//    72; line level: SVC 74, DTM 84-86, CAS 87, rendering REF 109-110, AMT
//    110-120, QTY 121-126), and the empty rows 31-52 (36-52 after an MOA)
//    in front of a segment that follows an NM1*TT;
//  - dBASE: one record per claim in the first 255 catalogue columns, each
//    segment's values in its fixed fields (a later segment of the same kind
//    overwrites them).
#ifndef ARDENTIX_REMIT_REMIT_EXPORT_H_
#define ARDENTIX_REMIT_REMIT_EXPORT_H_

#include <memory>
#include <string>
#include <vector>

#include "export/engine.h"
#include "x12/segment_list.h"

namespace ardentix::remit {

class RemitFamily : public ExportFamily {
 public:
  RemitFamily();
  const FamilyTraits& traits() const override { return traits_; }
  std::size_t UnitCount(const ExportPart& part) const override;
  std::string ClaimType(const ExportPart&) const override { return {}; }
  FieldCatalogue Catalogue(const ExportPart& part, CatalogueVariant variant) const override;
  std::unique_ptr<RowSource> Rows(const ExportPart& part, const RowRequest& request) const override;
  bool HasLoopLayout() const override { return true; }
  WriterStatus WriteLoopLayout(const ExportPart& part, ExportFormat format,
                               const std::string& target,
                               const WriterOptions& options) const override;

 private:
  FamilyTraits traits_;
};

const RemitFamily& RemitExport();

// The comma-separated loop layout of a part (the bytes the FL export writes).
std::string LoopLayoutCsv(const x12::SegmentList& list, bool header, const std::string& separator);
// `records_only`: the claim records alone (a part added to an output that
// exists); `close_root`: end with "</EXPORTDATA>".
std::string LoopLayoutXml(const x12::SegmentList& list, bool records_only = false,
                          bool close_root = true);
// The dBASE records: `fields` values per claim.
std::vector<std::vector<std::string>> LoopLayoutRecords(const x12::SegmentList& list,
                                                        std::size_t fields);
inline constexpr std::size_t kDbfLoopFields = 255;

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_EXPORT_H_
