/*
 * Looks up catalogue rows by name through an index of row positions sorted by name, built once in
 * the constructor and held behind a shared pointer that copies share. IndexOf finds an exact name
 * after dropping trailing blanks. FirstWithPrefix returns the lowest row position below a limit
 * among names that begin with a prefix. CatalogueRowsForNames picks between the two by whether a
 * requested name ends in blanks.
 */
#include "export/catalogue.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "common/text.h"

namespace ardentix {

const std::vector<CatalogueRow> FieldCatalogue::kNoRows;

FieldCatalogue::FieldCatalogue(std::string kind, std::vector<CatalogueRow> rows)
    : kind_(std::move(kind)) {
  auto data = std::make_shared<Data>();
  data->rows = std::move(rows);
  const std::vector<CatalogueRow>& r = data->rows;
  data->by_name.resize(r.size());
  std::iota(data->by_name.begin(), data->by_name.end(), std::uint32_t{0});
  // Stable, so equal names stay in row order and the first one is found.
  std::stable_sort(data->by_name.begin(), data->by_name.end(),
                   [&r](std::uint32_t a, std::uint32_t b) { return r[a].name < r[b].name; });
  data_ = std::move(data);
}

std::optional<std::size_t> FieldCatalogue::IndexOf(std::string_view name) const {
  if (!data_) return std::nullopt;
  name = TrimRightBlanks(name);
  const std::vector<CatalogueRow>& rows = data_->rows;
  const std::vector<std::uint32_t>& by_name = data_->by_name;
  auto it = std::lower_bound(by_name.begin(), by_name.end(), name,
                             [&rows](std::uint32_t row, std::string_view key) {
                               return std::string_view(rows[row].name) < key;
                             });
  // lower_bound stops at the first name not less than the key, which need not equal it. For key
  // "CL" with names "CLM" and "DX", it lands on "CLM", and this check rejects it.
  if (it == by_name.end() || rows[*it].name != name) return std::nullopt;
  return *it;
}

const CatalogueRow* FieldCatalogue::Find(std::string_view name) const {
  auto index = IndexOf(name);
  return index ? &rows()[*index] : nullptr;
}

std::optional<std::size_t> FieldCatalogue::FirstWithPrefix(std::string_view prefix,
                                                           std::size_t limit) const {
  if (!data_) return std::nullopt;
  const std::vector<CatalogueRow>& rows = data_->rows;
  const std::vector<std::uint32_t>& by_name = data_->by_name;
  // Names beginning with `prefix` form one run in name order; the earliest
  // row of that run is the answer.
  auto it = std::lower_bound(by_name.begin(), by_name.end(), prefix,
                             [&rows](std::uint32_t row, std::string_view key) {
                               return std::string_view(rows[row].name) < key;
                             });
  std::optional<std::size_t> best;
  for (; it != by_name.end() && std::string_view(rows[*it].name).starts_with(prefix); ++it) {
    // The run is in name order, not row order, so the whole run is scanned. With prefix "CL", "CL"
    // at row 7, "CLM" at row 2 and limit 10, the scan visits 7 and then 2, and best ends at 2.
    if (*it < limit && (!best || *it < *best)) best = *it;
  }
  return best;
}

std::vector<std::string> CatalogueNames(const FieldCatalogue& catalogue) {
  std::vector<std::string> names;
  names.reserve(catalogue.size());
  for (const CatalogueRow& row : catalogue) names.push_back(row.name);
  return names;
}

std::string MapTypeLine(const FieldCatalogue& catalogue) { return "Maptype = " + catalogue.kind(); }

ClaimKind ClaimKindFromType(std::string_view claim_type) {
  const std::string upper = ToUpper(claim_type);
  if (LooseEquals(upper, "PROFESSIONAL")) return ClaimKind::kProfessional;
  if (LooseEquals(upper, "INSTITUTIONAL")) return ClaimKind::kInstitutional;
  if (LooseEquals(upper, "DENTAL")) return ClaimKind::kDental;
  return ClaimKind::kUnrecognised;
}

std::vector<CatalogueRow> CatalogueRowsForNames(const std::vector<std::string>& names,
                                                const FieldCatalogue& catalogue) {
  std::vector<CatalogueRow> out(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string_view name = names[i];
    std::optional<std::size_t> row;
    // A name with no trailing blanks is matched as a prefix, so "CLM" can return a row named
    // "CLM01". "CLM " is matched exactly as "CLM". Either way, the row must lie below
    // kRowsForNamesLimit.
    if (TrimRightBlanks(name).size() == name.size()) {
      row = catalogue.FirstWithPrefix(name, kRowsForNamesLimit);
    } else {
      // Row names hold no blanks, so only "name followed by blanks" can match.
      row = catalogue.IndexOf(name);
      if (row && *row >= kRowsForNamesLimit) row.reset();
    }
    // Names with no match keep the default-constructed row created when out was sized.
    if (row) out[i] = catalogue[*row];
  }
  return out;
}

}  // namespace ardentix
