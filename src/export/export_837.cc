#include "export/export_837.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "claims/claim_lookup.h"
#include "claims/field_names.h"
#include "common/number.h"
#include "common/text.h"
#include "logs/logs.h"
#include "x12/access.h"

namespace ardentix {

namespace {

constexpr std::size_t kStep(ValueStep s) { return static_cast<std::size_t>(s); }

// TrimBlanks(value).empty(), without a call for the common values.
inline bool IsBlank(std::string_view value) {
  return value.empty() || (value[0] == ' ' && value.find_first_not_of(' ') == value.npos);
}

// The [X12UDF] names from the caller's reading of qv.ini when it has one.
claims::UserFieldTable UserFieldsOf(const RowRequest& request) {
  return request.ini_text ? claims::UserFieldTable::FromText(*request.ini_text)
                          : claims::UserFieldTable::FromIni(request.working_folder);
}

// The records of claim k of unit n from its CLM to the record before the
// next CLM or HL: the service lines counted for the trace.
std::size_t ServiceLineCount(const x12::SegmentList& list, const x12::ClaimIndex& index,
                             std::size_t n, std::size_t k) {
  std::size_t seen = 0, lines = 0;
  bool inside = false;
  for (std::size_t r = index[n]; r >= 1 && r < list.size() && list.SetClaimNo(r) == n; ++r) {
    const std::string_view id = list.Id(r);
    if (id == "CLM") {
      inside = ++seen == k;
      if (seen > k) break;
    } else if (id == "HL") {
      if (inside) break;
    } else if (inside && id == "LX") {
      ++lines;
    }
  }
  return lines;
}

// The claim type an implementation reference names: X222 and X098
// professional, X223 and X096 institutional, X224 and X097 dental.
std::string_view ClaimTypeOfReference(std::string_view reference) {
  static constexpr std::pair<std::string_view, std::string_view> kReferences[] = {
      {"X222", "PROFESSIONAL"},  {"X098", "PROFESSIONAL"}, {"X223", "INSTITUTIONAL"},
      {"X096", "INSTITUTIONAL"}, {"X224", "DENTAL"},       {"X097", "DENTAL"}};
  const std::string upper = ToUpper(reference);
  for (const auto& [code, type] : kReferences) {
    if (upper.find(code) != std::string::npos) return type;
  }
  return {};
}

// Where a part's claim type came from.
struct FoundClaimType {
  std::string type;       // upper case; empty: none found
  std::string_view from;  // "" (the first claim), "ST03" or "GS08"
  std::string reference;  // the reference it was read from
};

FoundClaimType FindClaimType(const ExportPart& part) {
  if (!part.set_claim_type.empty()) return {part.set_claim_type, "", ""};
  FoundClaimType found;
  const claims::ClaimLookup lookup(part.list, part.index);
  found.type =
      ToUpper(lookup.Value(claims::BindField("CLAIMTYPE", claims::UserFieldTable()), 1, 1));
  if (!found.type.empty()) return found;
  // Without a type at the first claim, the set's implementation reference:
  // ST03 of the part's first set, else GS08 of its group.
  std::string st03, gs08;
  bool seen_st = false, seen_gs = false;
  for (std::size_t r = 1; r < part.list.size() && !seen_st; ++r) {
    const std::string_view id = part.list.Id(r);
    if (id == "GS" && !seen_gs) {
      gs08 = TrimBlanks(part.list.Element(r, 8));
      seen_gs = true;
    } else if (id == "ST") {
      st03 = TrimBlanks(part.list.Element(r, 3));
      seen_st = true;
    }
  }
  for (const auto& [reference, from] :
       {std::pair<std::string_view, std::string_view>{st03, "ST03"}, {gs08, "GS08"}}) {
    const std::string_view type = ClaimTypeOfReference(reference);
    if (!type.empty()) return {std::string(type), from, std::string(reference)};
  }
  return {};
}

class Rows837 : public RowSource {
 public:
  Rows837(const ExportPart& part, const RowRequest& request)
      : part_(part),
        trace_(request.trace),
        lookup_(part.list, part.index),
        fields_(claims::BindFields(request.names, UserFieldsOf(request))),
        // The subscriber levels are the family's units: counted once.
        units_(request.units > 0 ? request.units : lookup_.SubscriberLevelCount()),
        part_units_(units_) {
    // The highest service line the names ask for (AMT10, IREVCODE12...).
    for (const claims::BoundField& field : fields_) {
      const claims::ResolvedField& r = field.resolved();
      if (r.suffix_kind == claims::SuffixKind::kLine && r.suffix_ok &&
          !r.base.starts_with("TOOTHS")) {
        map_lines_ = std::max<std::size_t>(map_lines_, r.line);
      }
    }
    // A part that continues a set from the block before answers the
    // set's header-level names as the block before did: its own first
    // billing-provider level is not the set's.
    carried_.assign(fields_.size(), nullptr);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i].IsClaimLevel()) continue;
      if (part.set_header != nullptr) {
        const auto found = part.set_header->find(fields_[i].name());
        if (found != part.set_header->end()) carried_[i] = &found->second;
      }
    }
    note_header_ = part.note_header;
    if (note_header_ != nullptr && part.set_header != nullptr) *note_header_ = *part.set_header;
    // The ParseSpecValue step ends the chain of comma-separated and XML
    // exports only; it is the same for every row.
    use_spec_ = request.format == ExportFormat::kCsv || request.format == ExportFormat::kXml;
    if (use_spec_) {
      spec_values_.reserve(request.names.size());
      for (const std::string& name : request.names) {
        spec_values_.push_back(x12::ParseSpecValue(name, part.spec, part.transaction_type));
      }
    }
    // The columns of a service line the claim lacks are empty (unless their
    // ParseSpecValue fills them): a row hands them to the engine as empty
    // stretches and asks the lookup nothing for them.
    need_.assign(fields_.size(), 0);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (carried_[i] == nullptr && (!use_spec_ || spec_values_[i].empty())) {
        need_[i] = fields_[i].LineNeeded();
        if (need_[i] != 0) lines_asked_ |= std::uint64_t{1} << need_[i];
      }
    }
  }

  // Units `first` to `last` of `whole`'s part; only the slice of the first
  // unit leaves the header values for the next block.
  Rows837(const Rows837& whole, std::size_t first, std::size_t last)
      : part_(whole.part_),
        trace_(nullptr),
        lookup_(whole.part_.list, whole.part_.index),
        fields_(whole.fields_),
        use_spec_(whole.use_spec_),
        spec_values_(whole.spec_values_),
        units_(std::min(last, whole.units_)),
        part_units_(whole.part_units_),
        carried_(whole.carried_),
        need_(whole.need_),
        lines_asked_(whole.lines_asked_),
        note_header_(first <= 1 ? whole.note_header_ : nullptr),
        map_lines_(whole.map_lines_),
        n_(first > 0 ? std::min(first - 1, units_) : 0) {}

  bool Next(ExportRow& row) override {
    while (k_ >= m_) {
      if (n_ >= units_) return false;
      ++n_;
      m_ = lookup_.ClaimCount(n_);
      k_ = 0;
    }
    ++k_;
    const std::size_t count = fields_.size();
    const bool fresh = row.values.size() != count;
    row.values.resize(count);
    row.steps.resize(count);
    row.marks.clear();
    const Layout* const last_layout = cached_;  // the last row's
    const Layout& layout =
        LayoutFor(lines_asked_ == 0 ? 0 : lookup_.LineMask(n_, k_) & lines_asked_);
    row.empty.assign(layout.empty.begin(), layout.empty.end());
    // The stretches of the last row on this row, when they are the same,
    // were left empty.
    if (&layout != last_layout || &row != last_row_ || fresh) {
      const ValueStep empty_step = use_spec_ ? ValueStep::kParseSpec : ValueStep::kUnit;
      for (const EmptyColumns& e : layout.empty) {
        for (std::size_t i = e.begin; i < e.end; ++i) {
          row.values[i].clear();
          row.steps[i] = empty_step;
        }
      }
      last_row_ = &row;
    }
    // The values' storage serves row after row.
    lookup_.ValuesInto(layout.bound, n_, k_, row.values);
    for (const std::uint32_t i : layout.carried) row.values[i].assign(*carried_[i]);
    if (note_header_ != nullptr) {
      for (const Filled& f : layout.filled) {
        if (!fields_[f.index].IsClaimLevel()) {
          (*note_header_)[fields_[f.index].name()] = row.values[f.index];
        }
      }
      note_header_ = nullptr;  // header values are the same on every row
    }
    ValueStep* const steps = row.steps.data();
    if (!use_spec_) {
      for (const Filled& f : layout.filled) steps[f.index] = ValueStep::kUnit;
    } else {
      // A blank value gives way to the name's ParseSpecValue. Most values
      // are empty or begin with no blank; the test of those does not branch.
      for (const Filled& f : layout.filled) {
        std::string& value = row.values[f.index];
        const bool empty = value.empty();
        steps[f.index] = empty ? ValueStep::kParseSpec : ValueStep::kUnit;
        if (value.data()[0] == ' ' || (empty && f.has_spec)) {
          if (IsBlank(value)) {
            value = spec_values_[f.index];
            steps[f.index] = ValueStep::kParseSpec;
          }
        }
      }
    }
    if (trace_ && !trace_->full()) Trace(row);
    if (map_lines_ > 0 && lookup_.LoopLineCount(n_, k_) > map_lines_) ++claims_cut_;
    return true;
  }
  std::vector<std::string> Warnings() const override {
    if (claims_cut_ == 0) return {};
    const std::string lines = FormatInteger(static_cast<std::int64_t>(map_lines_));
    return {FormatInteger(static_cast<std::int64_t>(claims_cut_)) +
            (claims_cut_ == 1 ? " claim has" : " claims have") +
            " more service lines than the map's " + lines + "; lines past " + lines +
            " were not exported"};
  }
  // A slice shares the bound names and carried values of the whole part
  // and reads the claims with a lookup of its own.
  bool CanSlice() const override { return true; }
  std::unique_ptr<RowSource> Slice(std::size_t first, std::size_t last) const override {
    return std::unique_ptr<RowSource>(new Rows837(*this, first, last));
  }
  void Add(const RowSource& slice) override {
    claims_cut_ += static_cast<const Rows837&>(slice).claims_cut_;
  }
  // A slice keeps its lookup and the columns it bound for its layouts.
  bool Reslice(std::size_t first, std::size_t last) override {
    if (first <= 1) return false;  // only the first slice notes the header values
    units_ = std::min(last, part_units_);
    n_ = std::min(first - 1, units_);
    m_ = k_ = 0;
    claims_cut_ = 0;
    note_header_ = nullptr;
    return true;
  }
  std::size_t units_done() const override { return n_; }
  std::size_t units_total() const override { return units_; }

 private:
  void Trace(const ExportRow& row) {
    const std::string time = logs::TimeText(trace_->Now());
    trace_->Line("Claim : " + logs::Padded(static_cast<long long>(n_)) + "  " + time);
    trace_->Line("Service Line Count = " + logs::Padded(static_cast<long long>(
                                               ServiceLineCount(part_.list, part_.index, n_, k_))));
    for (std::size_t i = 0; i < fields_.size() && !trace_->full(); ++i) {
      trace_->Line(" - " + fields_[i].name() + "->" + " -> Value=" + row.values[i]);
    }
  }

  // The columns a row fills (those of them the lookup answers, those that
  // carry a value of the block before), and the stretches it leaves empty,
  // for one set of the service lines the columns ask for.
  struct Filled {
    std::uint32_t index = 0;
    bool has_spec = false;  // its ParseSpecValue is not empty
  };
  struct Layout {
    std::vector<Filled> filled;
    std::vector<std::uint32_t> asked;
    std::vector<std::uint32_t> carried;
    claims::BoundColumns bound;  // `asked` bound to the lookup
    std::vector<EmptyColumns> empty;
  };
  const Layout& LayoutFor(std::uint64_t lines) {
    if (cached_ != nullptr && lines == cached_lines_) return *cached_;
    const auto [it, added] = layouts_.try_emplace(lines);
    Layout& layout = it->second;
    cached_ = &layout;
    cached_lines_ = lines;
    if (added) {
      for (std::uint32_t i = 0; i < need_.size(); ++i) {
        if (need_[i] == 0 || ((lines >> need_[i]) & 1) != 0) {
          layout.filled.push_back({i, use_spec_ && !spec_values_[i].empty()});
          (carried_[i] == nullptr ? layout.asked : layout.carried).push_back(i);
        } else {
          AddEmptyColumn(layout.empty, i);
        }
      }
      layout.bound = lookup_.BindColumns(fields_, layout.asked);
    }
    return layout;
  }

  const ExportPart& part_;
  ExportTrace* trace_;
  claims::ClaimLookup lookup_;
  std::vector<claims::BoundField> fields_;
  bool use_spec_ = false;
  std::vector<std::string> spec_values_;
  std::size_t units_;
  std::size_t part_units_;  // the part's units (units_ is the last of this source's)
  std::vector<const std::string*> carried_;  // per field: the carried header value, or null
  std::vector<std::uint32_t> need_;  // per field: the service line it is empty without, or 0
  std::uint64_t lines_asked_ = 0;    // the lines of need_, one bit each
  std::unordered_map<std::uint64_t, Layout> layouts_;  // by the lines a claim has of those
  const ExportRow* last_row_ = nullptr;
  const Layout* cached_ = nullptr;  // the layout asked for last (the last row's), by its lines
  std::uint64_t cached_lines_ = 0;
  HeaderValues* note_header_ = nullptr;  // where the first row leaves its header values
  std::size_t map_lines_ = 0;            // the highest service line of the names (0: none)
  std::size_t claims_cut_ = 0;           // claims with lines past it
  std::size_t n_ = 0;                    // the unit of the last row
  std::size_t m_ = 0;                    // its claims
  std::size_t k_ = 0;                    // the claim of the last row
};

}  // namespace

Claims837Family::Claims837Family() {
  traits_.type = "837";
  traits_.xml_layout = XmlRecordLayout::k837;
  traits_.honours_drop_empty = true;
  traits_.dbf_digit_prefix = false;
  traits_.csv_column_limit = false;
  traits_.odbc_columns = OdbcColumnSet::kFieldListByWidthTable;
  traits_.odbc_column_limit = 0;  // dbffieldcount
  for (auto& step : traits_.cleaners) step.fill(Cleaner::kCsv);
  // ParseSpecValue is written as it is (dBASE and ODBC rows never ask it).
  traits_.cleaners[kStep(ValueStep::kParseSpec)].fill(Cleaner::kRaw);
}

std::size_t Claims837Family::UnitCount(const ExportPart& part) const {
  return x12::CountSegmentsOfKind("HL", part.list);
}

std::string Claims837Family::ClaimType(const ExportPart& part) const {
  return FindClaimType(part).type;
}

PartCheck Claims837Family::CheckPart(const ExportPart& part) const {
  const FoundClaimType found = FindClaimType(part);
  PartCheck check;
  if (found.type.empty()) {
    check.refusal =
        "the claim type of the set is unknown: its first claim has no service line 1 and "
        "neither ST03 nor GS08 names an 837 implementation; nothing was exported";
  } else if (!found.from.empty()) {
    check.notes.push_back(" Claim Type " + found.type + " taken from " + std::string(found.from) +
                          " " + found.reference + " (the first claim gives none)");
  }
  return check;
}

FieldCatalogue Claims837Family::Catalogue(const ExportPart& part, CatalogueVariant) const {
  return BuildClaimCatalogue(ClaimType(part));
}

std::unique_ptr<RowSource> Claims837Family::Rows(const ExportPart& part,
                                                 const RowRequest& request) const {
  return std::make_unique<Rows837>(part, request);
}

const Claims837Family& Claims837() {
  static const Claims837Family family;
  return family;
}

void RegisterClaims837(Registry& registry) { registry.AddExportFamily({"837"}, Claims837()); }

}  // namespace ardentix
