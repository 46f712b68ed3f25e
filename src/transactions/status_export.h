// The claim status (277) and eligibility (271) families of the export
// engine (export/engine.h).
//
//  - StatusExportFamily: one row per claim unit (HL with HL03 "22"); a
//    field's value is the status lookup's (claim_status_lookup.h). Values
//    are CsvCleaned for comma-separated and dBASE output and XmlCleaned for
//    XML and ODBC; the XML record writes an empty value as "<N></N>".
//  - EligibilityExportFamily: one row per subscriber unit; a field takes the
//    first non-blank value of the subscriber lookup, the part lookup and the
//    benefit lookup (eligibility_lookup.h), in that order. Subscriber values
//    are XmlCleaned for comma-separated, XML and ODBC output; part and
//    benefit values are written with trailing blanks removed to
//    comma-separated and XML output, XmlCleaned to ODBC; every value is
//    CsvCleaned for dBASE. A benefit value is written in XML on one line.
// Both: a dBASE output whose name begins with a digit gets "a_"; comma-
// separated lines hold at most maxfieldcount values; ODBC tables take every
// catalogue row as a column. The X12 loop layout (FL) of these families
// holds no claims: the header line alone (comma-separated, with HO: the
// catalogue names but the third, each followed by the separator), an empty
// root element (XML), a table without records (dBASE). No filter applies.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_EXPORT_H_
#define ARDENTIX_TRANSACTIONS_STATUS_EXPORT_H_

#include <memory>
#include <string>
#include <utility>

#include "export/engine.h"
#include "transactions/status_handler.h"

namespace ardentix::transactions {

// What the two families share: traits, a fixed catalogue and the loop
// layout without claims.
class FixedCatalogueFamily : public ExportFamily {
 public:
  FixedCatalogueFamily(FamilyTraits traits, const FieldCatalogue& catalogue)
      : traits_(std::move(traits)), catalogue_(catalogue) {}
  const FamilyTraits& traits() const override { return traits_; }
  std::string ClaimType(const ExportPart&) const override { return {}; }
  FieldCatalogue Catalogue(const ExportPart&, CatalogueVariant) const override {
    return catalogue_;
  }
  bool HasLoopLayout() const override { return true; }
  WriterStatus WriteLoopLayout(const ExportPart& part, ExportFormat format,
                               const std::string& target,
                               const WriterOptions& options) const override;

 protected:
  FamilyTraits traits_;
  const FieldCatalogue& catalogue_;
};

class StatusExportFamily : public FixedCatalogueFamily {
 public:
  StatusExportFamily();
  std::size_t UnitCount(const ExportPart& part) const override;
  std::unique_ptr<RowSource> Rows(const ExportPart& part, const RowRequest& request) const override;
};

class EligibilityExportFamily : public FixedCatalogueFamily {
 public:
  EligibilityExportFamily();
  std::size_t UnitCount(const ExportPart& part) const override;
  std::unique_ptr<RowSource> Rows(const ExportPart& part, const RowRequest& request) const override;
};

// Runs the export dialog of a family over the handler's part: unattended
// (mode 109) the engine at once, otherwise the format choice and the field
// selection. Fails when the engine could not write the output.
HandlerResult ExportStatusPart(const ExportFamily& family, const HandlerInput& input);

// The family objects shared by the handlers and the listing windows.
const StatusExportFamily& StatusExport();
const EligibilityExportFamily& EligibilityExport();

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_EXPORT_H_
