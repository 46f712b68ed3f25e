#include "remit/remit_export.h"

#include <utility>
#include <vector>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "logs/logs.h"
#include "remit/remit_catalogue.h"
#include "remit/remit_lookup.h"
#include "x12/parse_spec.h"

namespace ardentix::remit {

namespace {

constexpr std::size_t Step(ValueStep s) { return static_cast<std::size_t>(s); }
constexpr std::size_t Format(ExportFormat f) { return static_cast<std::size_t>(f); }

class RemitRows : public RowSource {
 public:
  RemitRows(const ExportPart& part, const RowRequest& request)
      : lookup_(part.list),
        names_(request.names),
        service_lines_(request.service_lines && request.format == ExportFormat::kCsv),
        trace_(request.trace) {
    fields_.reserve(names_.size());
    for (const std::string& name : names_) fields_.push_back(ResolveRemitField(name));
    use_spec_ = !service_lines_ &&
                (request.format == ExportFormat::kCsv || request.format == ExportFormat::kXml);
    if (use_spec_) {
      for (const std::string& name : names_) {
        spec_values_.push_back(x12::ParseSpecValue(name, part.spec, part.transaction_type));
      }
    }
    if (request.format == ExportFormat::kCsv && !TrimBlanks(request.filter_field).empty()) {
      filter_ = ResolveRemitField(request.filter_field);
      filter_field_ = request.filter_field;
      filter_value_ = request.filter_value;
      filtering_ = true;
    }
  }

  bool Next(ExportRow& row) override {
    while (line_ >= lines_) {
      if (n_ >= lookup_.ClaimCount()) return false;
      ++n_;
      if (filtering_ && !Passes(n_)) continue;
      ++passed_;
      line_ = 0;
      lines_ = service_lines_ ? std::max<std::size_t>(1, lookup_.ServiceLineCount(n_)) : 1;
    }
    ++line_;
    const std::size_t count = fields_.size();
    row.values.resize(count);
    row.steps.resize(count);
    row.marks.clear();
    const std::size_t line = service_lines_ ? line_ : 0;
    // Most line columns of a wide map name lines the claim does not have:
    // those are empty without a search.
    const std::size_t claim_lines = lookup_.ServiceLineCount(n_);
    for (std::size_t i = 0; i < count; ++i) {
      std::string& value = row.values[i];
      const RemitField& field = fields_[i];
      ValueStep step = ValueStep::kDetail;
      if (field.scope == RemitScope::kLine && line == 0 &&
          static_cast<std::size_t>(field.line == 0 ? 1 : field.line) > claim_lines) {
        value.clear();
      } else {
        value = Chain(n_, field, line, step);
      }
      if (use_spec_ && !spec_values_[i].empty() && TrimBlanks(value).empty()) {
        value = spec_values_[i];
        step = ValueStep::kParseSpec;
      }
      row.steps[i] = step;
    }
    if (trace_ && !trace_->full()) {
      trace_->Line("Claim : " + logs::Padded(static_cast<long long>(n_)));
      for (std::size_t i = 0; i < count && !trace_->full(); ++i) {
        trace_->Line(" - " + names_[i] + "->" + " -> Value=" + row.values[i]);
      }
    }
    return true;
  }
  std::size_t units_done() const override { return n_; }
  std::size_t units_total() const override { return lookup_.ClaimCount(); }
  std::vector<std::string> TempLogLines() const override {
    if (!filtering_) return {};
    return FilterLogLines(filter_field_, filter_value_, passed_);
  }

 private:
  // The claim value, else the header value, else the service-line value.
  std::string Chain(std::size_t n, const RemitField& field, std::size_t line,
                    ValueStep& step) const {
    switch (field.scope) {
      case RemitScope::kClaim:
        step = ValueStep::kUnit;
        return lookup_.ClaimValue(n, field);
      case RemitScope::kHeader:
        step = ValueStep::kHeader;
        return lookup_.HeaderValue(n, field);
      case RemitScope::kLine:
        step = ValueStep::kDetail;
        return lookup_.ServiceValue(n, line, field);
      case RemitScope::kNone:
        break;
    }
    return {};
  }
  bool Passes(std::size_t n) const {
    ValueStep step;
    const std::string value = Chain(n, filter_, 0, step);
    return FilterPasses(value, filter_value_, service_lines_);
  }

  RemitLookup lookup_;
  std::vector<std::string> names_;
  std::vector<RemitField> fields_;
  std::vector<std::string> spec_values_;
  bool service_lines_ = false;
  bool use_spec_ = false;
  ExportTrace* trace_;
  bool filtering_ = false;
  RemitField filter_;
  std::string filter_field_, filter_value_;
  std::size_t n_ = 0, line_ = 0, lines_ = 0, passed_ = 0;
};

// One claim line of the comma-separated loop layout.
class LoopLine {
 public:
  explicit LoopLine(const std::string& separator) : separator_(separator) {}
  void At(std::size_t position) {
    while (fields_ < position) Add({});
  }
  void Add(std::string_view value) {
    std::string cleaned = CsvClean(value);
    text_ += cleaned;
    text_ += separator_;
    ++fields_;
  }
  std::string Finish(bool fill) {
    if (fill) At(60);
    text_ += "\r\n";
    return std::move(text_);
  }

 private:
  const std::string& separator_;
  std::string text_;
  std::size_t fields_ = 0;
};

struct RefPosition {
  std::string_view qualifier;
  std::size_t position;
};
constexpr RefPosition kRefPositions[] = {
    {"1L", 38}, {"1W", 39}, {"9A", 43}, {"9C", 44}, {"A6", 45}, {"BB", 46}, {"CE", 47},
    {"EA", 48}, {"F8", 49}, {"G1", 50}, {"G3", 51}, {"IG", 52}, {"SY", 53},
};
constexpr std::string_view kRenderingRefs[] = {"1A", "1B", "1C", "1D", "1G", "1H", "D3", "G2"};

bool IsAdjustmentGroup(std::string_view g) {
  return g == "CO" || g == "CR" || g == "OA" || g == "PI" || g == "PR";
}

}  // namespace

std::string LoopLayoutCsv(const x12::SegmentList& list, bool header, const std::string& sep) {
  const std::string separator = sep.empty() ? "," : sep;
  std::string out;
  if (header) {
    const FieldCatalogue& catalogue = RemitCatalogue(CatalogueVariant::kLong);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      if (i == 2) continue;
      out += catalogue[i].name + separator;
    }
    out += "\r\n";
  }
  std::optional<LoopLine> line;
  auto el = [&list](std::size_t i, std::size_t n) { return list.Element(i, n); };
  for (std::size_t i = 1; i <= list.size(); ++i) {
    const std::string_view id = list.Id(i);
    if (id == "CLP") {
      if (line) out += line->Finish(true);
      line.emplace(separator);
      for (std::size_t e = 1; e <= 10; ++e) line->Add(el(i, e));
      continue;
    }
    if (!line) continue;
    const std::string_view q = el(i, 1);
    auto write = [&](std::size_t position, std::initializer_list<std::size_t> elements) {
      line->At(position);
      for (std::size_t e : elements) line->Add(el(i, e));
    };
    if (id == "CAS") {
      line->Add(IsAdjustmentGroup(q) ? q : std::string_view());
      for (std::size_t e : {6, 7, 8, 9}) line->Add(el(i, e));
    } else if (id == "NM1") {
      if (q == "QC") write(15, {4, 3, 5, 7, 9, 8});
      if (q == "IL") write(21, {4, 3, 5, 7, 9, 8});
      if (q == "82") write(27, {9, 8});
      if (q == "TT") write(29, {3, 9, 8});
    } else if (id == "MIA") {
      write(33, {1, 4});
    } else if (id == "MOA") {
      write(35, {1, 2, 3});
    } else if (id == "REF") {
      for (const RefPosition& r : kRefPositions) {
        if (q == r.qualifier) write(r.position, {2});
      }
      for (std::string_view r : kRenderingRefs) {
        if (q == r) write(54, {2, 1});
      }
    } else if (id == "AMT") {
      write(56, {1, 2});
    } else if (id == "QTY") {
      write(58, {1, 2});
    }
  }
  if (line) out += line->Finish(false);
  return out;
}

RemitFamily::RemitFamily() {
  traits_.type = "835";
  traits_.xml_layout = XmlRecordLayout::k835;
  traits_.honours_drop_empty = false;
  traits_.dbf_digit_prefix = true;
  traits_.csv_column_limit = true;
  traits_.odbc_columns = OdbcColumnSet::kFieldListByWidthTable;
  traits_.odbc_column_limit = 255;
  traits_.listing_rebuilds_index = true;
  for (ValueStep s : {ValueStep::kUnit, ValueStep::kDetail}) {
    auto& step = traits_.cleaners[Step(s)];
    step[Format(ExportFormat::kCsv)] = Cleaner::kCsv;
    step[Format(ExportFormat::kXml)] = Cleaner::kXml;
    step[Format(ExportFormat::kDbf)] = Cleaner::kCsv;
    step[Format(ExportFormat::kOdbc)] = Cleaner::kXml;
  }
  auto& header = traits_.cleaners[Step(ValueStep::kHeader)];
  header[Format(ExportFormat::kCsv)] = Cleaner::kXml;
  header[Format(ExportFormat::kXml)] = Cleaner::kXml;
  header[Format(ExportFormat::kDbf)] = Cleaner::kXmlThenCsv;
  header[Format(ExportFormat::kOdbc)] = Cleaner::kXml;
  traits_.cleaners[Step(ValueStep::kParseSpec)].fill(Cleaner::kRaw);
}

std::size_t RemitFamily::UnitCount(const ExportPart& part) const {
  std::size_t claims = 0;
  for (std::size_t i = 1; i <= part.list.size(); ++i) claims += part.list.Id(i) == "CLP";
  return claims;
}

FieldCatalogue RemitFamily::Catalogue(const ExportPart&, CatalogueVariant variant) const {
  return RemitCatalogue(variant);
}

std::unique_ptr<RowSource> RemitFamily::Rows(const ExportPart& part,
                                             const RowRequest& request) const {
  return std::make_unique<RemitRows>(part, request);
}

WriterStatus RemitFamily::WriteLoopLayout(const ExportPart& part, ExportFormat format,
                                          const std::string& target,
                                          const WriterOptions& options) const {
  if (format != ExportFormat::kCsv) {
    return WriterStatus::Fail(
        "the X12 loop layout of 835 files is written as comma-separated "
        "text only; nothing was written");
  }
  const std::string text = LoopLayoutCsv(part.list, options.header, options.separator);
  std::string why;
  if (options.append || options.joined_part) {
    if (!AppendToFile(text, target, AppendMode::kAppend)) {
      return WriterStatus::Fail("Cfile <ERROR> FC-Write " + target);
    }
    return WriterStatus::Ok();
  }
  if (!WriteFileReplacing(target, text, &why)) return WriterStatus::Fail(why);
  return WriterStatus::Ok();
}

const RemitFamily& RemitExport() {
  static const RemitFamily family;
  return family;
}

}  // namespace ardentix::remit
