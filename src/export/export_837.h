// The 837 claim family of the export engine and its registration.
//
//  - Claims837Family: one row per claim (occurrence k = 1..m of claim unit
//    n, n = 1..the subscriber levels of the part, m the CLM segments of the
//    unit); a field's value is the claim-level lookup for names of a group
//    code above 200, the header-level lookup otherwise, and, when that is
//    blank, the ParseSpecValue of the name (comma-separated and XML only).
//    Lookup values are CsvCleaned in every format; ParseSpecValue is raw.
//    The catalogue is that of the set's claim type (ClaimType below). The
//    field names are bound once per export (qv.ini's [X12UDF] read
//    once) and one ClaimLookup serves every row.
//  - RegisterClaims837: the family answers mode 109 of "837" sets (the
//    registry's export handler runs the engine with it).
#ifndef ARDENTIX_EXPORT_EXPORT_837_H_
#define ARDENTIX_EXPORT_EXPORT_837_H_

#include <memory>
#include <string>

#include "export/engine.h"
#include "export/registry.h"

namespace ardentix {

class Claims837Family : public ExportFamily {
 public:
  Claims837Family();
  const FamilyTraits& traits() const override { return traits_; }
  // The subscriber levels (HL segments with HL03 "22").
  std::size_t UnitCount(const ExportPart& part) const override;
  // The set's claim type, upper-cased: CLAIMTYPE of occurrence 1 of claim
  // unit 1; when that is empty, the implementation reference of ST03, else
  // of GS08 (X222/X098 professional, X223/X096 institutional, X224/X097
  // dental). A block that continues a set has the set's (set_claim_type).
  std::string ClaimType(const ExportPart& part) const override;
  // Refuses a part whose claim type is found nowhere; notes a type taken
  // from ST03 or GS08.
  PartCheck CheckPart(const ExportPart& part) const override;
  FieldCatalogue Catalogue(const ExportPart& part, CatalogueVariant variant) const override;
  std::unique_ptr<RowSource> Rows(const ExportPart& part, const RowRequest& request) const override;

 private:
  FamilyTraits traits_;
};

// The family object shared by the handler and the claim listing.
const Claims837Family& Claims837();

void RegisterClaims837(Registry& registry);

}  // namespace ardentix

#endif  // ARDENTIX_EXPORT_EXPORT_837_H_
