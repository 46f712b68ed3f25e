/*
 * Builds the claim status and eligibility export families on a shared fixed-catalogue base. Each
 * family's Rows returns a row source that walks its lookup one unit at a time, fills the engine's
 * ExportRow with one value per requested name, and tags each value with the step it came from. The
 * family's cleaners table, indexed by step and then by format, decides how each value is cleaned.
 * The base's loop layout writes only a header, an empty root element or an empty table.
 * ExportStatusPart runs the export dialog over a handler's part and turns its result into notes
 * and a failure flag.
 */
#include "transactions/status_export.h"

#include <utility>
#include <vector>

#include "common/files.h"
#include "common/text.h"
#include "export/export_dialog.h"
#include "logs/logs.h"
#include "transactions/claim_status_lookup.h"
#include "transactions/eligibility_lookup.h"
#include "transactions/status_catalogues.h"
#include "transactions/subscriber_units.h"

namespace ardentix::transactions {

namespace {

// These turn the enums into indices for traits_.cleaners, which is indexed first by value step and
// then by output format.
constexpr std::size_t Step(ValueStep s) { return static_cast<std::size_t>(s); }
constexpr std::size_t Format(ExportFormat f) { return static_cast<std::size_t>(f); }

// Writes a "Claim : " line with the unit number, then one line per field name and value, and stops
// as soon as the trace reports full; a null trace writes nothing. It reads row.values[i] for every
// name, so the row must hold at least as many values as names. Both row sources keep this by
// resolving one field per name.
void TraceRow(ExportTrace* trace, std::size_t unit, const std::vector<std::string>& names,
              const ExportRow& row) {
  if (!trace || trace->full()) return;
  trace->Line("Claim : " + logs::Padded(static_cast<long long>(unit)));
  for (std::size_t i = 0; i < names.size() && !trace->full(); ++i) {
    trace->Line(" - " + names[i] + "->" + " -> Value=" + row.values[i]);
  }
}

class StatusRows : public RowSource {
 public:
  StatusRows(const ExportPart& part, const RowRequest& request)
      : lookup_(part.list), names_(request.names), trace_(request.trace) {
    fields_.reserve(names_.size());
    for (const std::string& name : names_) fields_.push_back(ResolveStatusField(name));
  }
  bool Next(ExportRow& row) override {
    // ClaimCount is asked on every call; once n_ reaches it, n_ no longer grows and Next keeps
    // returning false.
    if (n_ >= lookup_.ClaimCount()) return false;
    // Incrementing before the lookup makes unit numbers one-based: the first call reads unit 1,
    // and the last of three claims reads unit 3.
    ++n_;
    row.values.resize(fields_.size());
    // Every status value is tagged kUnit, so the cleaners the constructor sets for that step
    // choose its cleaning; marks are cleared because this family sets none.
    row.steps.assign(fields_.size(), ValueStep::kUnit);
    row.marks.clear();
    for (std::size_t i = 0; i < fields_.size(); ++i) row.values[i] = lookup_.Value(n_, fields_[i]);
    TraceRow(trace_, n_, names_, row);
    return true;
  }
  std::size_t units_done() const override { return n_; }
  std::size_t units_total() const override { return lookup_.ClaimCount(); }

 private:
  StatusLookup lookup_;
  std::vector<std::string> names_;
  std::vector<StatusFieldRef> fields_;
  ExportTrace* trace_;
  std::size_t n_ = 0;
};

class EligibilityRows : public RowSource {
 public:
  EligibilityRows(const ExportPart& part, const RowRequest& request)
      : lookup_(part.list), names_(request.names), trace_(request.trace) {
    fields_.reserve(names_.size());
    for (const std::string& name : names_) fields_.push_back(ResolveEligibilityField(name));
  }
  bool Next(ExportRow& row) override {
    if (n_ >= lookup_.SubscriberCount()) return false;
    ++n_;
    const std::size_t count = fields_.size();
    // Every value starts blank on each call, so a field with no lookup refs ends empty instead of
    // keeping a value an earlier call left in the row.
    row.values.assign(count, std::string());
    row.steps.assign(count, ValueStep::kUnit);
    row.marks.assign(count, ValueMark::kPlain);
    for (std::size_t i = 0; i < count; ++i) {
      const EligibilityField& f = fields_[i];
      std::string& value = row.values[i];
      if (f.unit) value = lookup_.UnitValue(n_, *f.unit);
      // A value counts as blank after trimming, so a subscriber value of spaces still falls
      // through; for example, subscriber "  " and header "ABC" give "ABC" tagged kHeader. Each
      // fallback overwrites the value and step even when its own result is blank, so a field with
      // all three refs and no value anywhere ends empty with step kDetail.
      if (TrimBlanks(value).empty() && f.header) {
        value = lookup_.HeaderValue(*f.header);
        row.steps[i] = ValueStep::kHeader;
      }
      if (TrimBlanks(value).empty() && f.benefit) {
        value = lookup_.BenefitValue(n_, f.benefit_number, *f.benefit);
        row.steps[i] = ValueStep::kDetail;
        // The kDetail mark is set only here, so only benefit values carry it.
        row.marks[i] = ValueMark::kDetail;
      }
    }
    TraceRow(trace_, n_, names_, row);
    return true;
  }
  std::size_t units_done() const override { return n_; }
  std::size_t units_total() const override { return lookup_.SubscriberCount(); }

 private:
  EligibilityLookup lookup_;
  std::vector<std::string> names_;
  std::vector<EligibilityField> fields_;
  ExportTrace* trace_;
  std::size_t n_ = 0;
};

FamilyTraits CommonTraits(std::string_view type, XmlRecordLayout layout) {
  FamilyTraits t;
  t.type = type;
  t.xml_layout = layout;
  t.honours_drop_empty = false;
  t.dbf_digit_prefix = true;
  t.csv_column_limit = true;
  t.odbc_columns = OdbcColumnSet::kCatalogue;
  t.odbc_column_limit = 254;  // 255 columns with SQLRECID
  t.listing_rebuilds_index = false;
  return t;
}

}  // namespace

// The parts of these families hold no claim payments: the loop layout has
// no claims to write.
WriterStatus FixedCatalogueFamily::WriteLoopLayout(const ExportPart&, ExportFormat format,
                                                   const std::string& target,
                                                   const WriterOptions& options) const {
  const std::vector<WriterColumn> columns = ColumnsFromCatalogue(catalogue_);
  switch (format) {
    case ExportFormat::kCsv: {
      std::string header;
      if (options.header) {
        for (std::size_t i = 0; i < catalogue_.size(); ++i) {
          // Catalogue entry 2, the third, is left out, and every name, the last included, is
          // followed by the separator, or by a comma when none is set. A three-entry catalogue
          // therefore gives "SUBFNAME,SUBLNAME,\r\n". Without the header option the file is
          // written empty.
          if (i == 2) continue;
          header += catalogue_[i].name + (options.separator.empty() ? "," : options.separator);
        }
        header += "\r\n";
      }
      std::string why;
      if (!WriteFileReplacing(target, header, &why)) return WriterStatus::Fail(why);
      return WriterStatus::Ok();
    }
    case ExportFormat::kXml:
    case ExportFormat::kDbf: {
      WriterOptions o = options;
      // The options are copied so the forced ISO-8859-1 encoding does not reach the caller's
      // options.
      o.xml_encoding = "ISO-8859-1";
      std::unique_ptr<OutputWriter> writer =
          format == ExportFormat::kXml ? MakeXmlWriter() : MakeDbfWriter();
      WriterStatus s = writer->Open(target, columns, o);
      // Close runs only after a successful Open, and no rows are written between them; the status
      // of whichever call failed is returned.
      if (s) s = writer->Close();
      return s;
    }
    case ExportFormat::kOdbc:
    case ExportFormat::kJson:
      break;
  }
  return WriterStatus::Fail("the X12 loop layout has no " + std::string(FormatWord(format)) +
                            " form");
}

StatusExportFamily::StatusExportFamily()
    : FixedCatalogueFamily(CommonTraits("277", XmlRecordLayout::k277), StatusCatalogue()) {
  for (auto& step : traits_.cleaners) {
    step[Format(ExportFormat::kCsv)] = Cleaner::kCsv;
    step[Format(ExportFormat::kXml)] = Cleaner::kXml;
    step[Format(ExportFormat::kDbf)] = Cleaner::kCsv;
    step[Format(ExportFormat::kOdbc)] = Cleaner::kXml;
  }
}

std::size_t StatusExportFamily::UnitCount(const ExportPart& part) const {
  return StatusLookup(part.list).ClaimCount();
}

std::unique_ptr<RowSource> StatusExportFamily::Rows(const ExportPart& part,
                                                    const RowRequest& request) const {
  return std::make_unique<StatusRows>(part, request);
}

EligibilityExportFamily::EligibilityExportFamily()
    : FixedCatalogueFamily(CommonTraits("271", XmlRecordLayout::k271), EligibilityCatalogue()) {
  auto& unit = traits_.cleaners[Step(ValueStep::kUnit)];
  unit[Format(ExportFormat::kCsv)] = Cleaner::kXml;
  unit[Format(ExportFormat::kXml)] = Cleaner::kXml;
  unit[Format(ExportFormat::kDbf)] = Cleaner::kCsv;
  unit[Format(ExportFormat::kOdbc)] = Cleaner::kXml;
  for (ValueStep s : {ValueStep::kHeader, ValueStep::kDetail, ValueStep::kParseSpec}) {
    auto& step = traits_.cleaners[Step(s)];
    step[Format(ExportFormat::kCsv)] = Cleaner::kTrimmed;
    step[Format(ExportFormat::kXml)] = Cleaner::kTrimmed;
    step[Format(ExportFormat::kDbf)] = Cleaner::kCsv;
    step[Format(ExportFormat::kOdbc)] = Cleaner::kXml;
  }
}

std::size_t EligibilityExportFamily::UnitCount(const ExportPart& part) const {
  return SubscriberUnits(part.list).size();
}

std::unique_ptr<RowSource> EligibilityExportFamily::Rows(const ExportPart& part,
                                                         const RowRequest& request) const {
  return std::make_unique<EligibilityRows>(part, request);
}

HandlerResult ExportStatusPart(const ExportFamily& family, const HandlerInput& input) {
  const ExportPart part{input.list, input.index, input.transaction_type, input.mode, input.spec, 3,
                        input.part, input.parts};
  ExportDialogRequest request;
  request.file_name = input.file_name;
  request.dialog_folder = input.dialog_folder;
  request.purpose = ExportPurpose::kExport;
  const ExportDialogResult result = ExportDialog(input.run, family, part, request);
  HandlerResult out;
  // No units adds a note but does not fail the part, so a rejection that exports nothing still
  // succeeds.
  if (result.units == 0) {
    out.notes.push_back("No " + input.transaction_type +
                        " claim or subscriber levels in this part: nothing was exported");
  }
  if (result.outcome && result.outcome->failed()) {
    out.failed = true;
    out.notes.push_back(result.outcome->reason);
  }
  return out;
}

const StatusExportFamily& StatusExport() {
  // Each family is built once, on the first call, and the same object is returned after that.
  static const StatusExportFamily family;
  return family;
}

const EligibilityExportFamily& EligibilityExport() {
  static const EligibilityExportFamily family;
  return family;
}

}  // namespace ardentix::transactions
