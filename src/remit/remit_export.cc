/*
 * Turns a parsed 835 segment list into the remittance loop layouts (comma-separated text, XML and
 * dBASE records) and defines the RemitFamily traits that tell the shared export engine how to
 * clean values and count units. Each layout walks the segments once, skips everything before the
 * first CLP, opens one record per CLP and places the claim's later segments at fixed positions
 * chosen by segment id and qualifier. WriteLoopLayout picks the layout by format and writes or
 * appends the text. RemitExport hands out the one shared RemitFamily.
 */
#include "remit/remit_export.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "logs/logs.h"
#include "remit/remit_catalogue.h"
#include "remit/remit_lookup.h"
#include "remit/remit_rows.h"
#include "x12/parse_spec.h"

namespace ardentix::remit {

namespace {

constexpr std::size_t Step(ValueStep s) { return static_cast<std::size_t>(s); }
constexpr std::size_t Format(ExportFormat f) { return static_cast<std::size_t>(f); }

// One claim line of the comma-separated loop layout.
class LoopLine {
 public:
  // Keeps the separator by reference, so the string passed in must outlive the line; LoopLayoutCsv
  // passes its own local string.
  explicit LoopLine(const std::string& separator) : separator_(separator) {}
  // Pads with empty fields until `position` fields exist, so the next Add becomes 0-based field
  // `position`; when the line already holds that many fields, nothing is added.
  void At(std::size_t position) {
    while (fields_ < position) Add({});
  }
  // Commas, the separator's bytes and control bytes become blanks, so a
  // value never splits a field or a line.
  void Add(std::string_view value) {
    std::string cleaned = CsvClean(value);
    for (char& c : cleaned) {
      if (static_cast<unsigned char>(c) < 32 || separator_.find(c) != std::string::npos) c = ' ';
    }
    text_ += cleaned;
    text_ += separator_;
    ++fields_;
  }
  // Every field, the last included, carries a trailing separator. With fill the line is padded to
  // 60 fields first; LoopLayoutCsv pads every line but the last. The text is moved out, which
  // leaves the object spent.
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
// REF qualifiers and the 0-based field their REF02 lands in (38 to 53); other qualifiers write
// nothing through this table.
constexpr RefPosition kRefPositions[] = {
    {"1L", 38}, {"1W", 39}, {"9A", 43}, {"9C", 44}, {"A6", 45}, {"BB", 46}, {"CE", 47},
    {"EA", 48}, {"F8", 49}, {"G1", 50}, {"G3", 51}, {"IG", 52}, {"SY", 53},
};
constexpr std::string_view kRenderingRefs[] = {"1A", "1B", "1C", "1D", "1G", "1H", "D3", "G2"};

// Only these five group codes are written; any other CAS01 becomes an empty value, or in the dBASE
// records leaves field 11 as it was.
bool IsAdjustmentGroup(std::string_view g) {
  return g == "CO" || g == "CR" || g == "OA" || g == "PI" || g == "PR";
}

}  // namespace

// The optional header row lists the long catalogue's names. Then, per claim: a CLP fills fields 0
// to 9 with CLP01–CLP10, and each CAS appends its group and CAS06–CAS09 at the current end. NM1*QC
// pads to field 15 and writes NM104, 03, 05, 07, 09, 08 (first, last, middle, suffix, ID, ID
// qualifier) as 15–20; IL uses 21–26, 82 27–28, TT 29–31, MIA 33–34, MOA 35–37, rendering REF
// 54–55, AMT 56–57, QTY 58–59.
std::string LoopLayoutCsv(const x12::SegmentList& list, bool header, const std::string& sep) {
  const std::string separator = sep.empty() ? "," : sep;
  std::string out;
  if (header) {
    const FieldCatalogue& catalogue = RemitCatalogue(CatalogueVariant::kLong);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
      // Row 3 (CLAIMSTATUSDESC) is left out of the header, so its third name is CLAIMTOTALCHARGE.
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

namespace {

bool IsRendering(std::string_view q) {
  for (std::string_view r : kRenderingRefs) {
    if (q == r) return true;
  }
  return false;
}

// The XML loop layout: elements named after catalogue rows, placed by a
// running row counter r per claim (see the header).
class LoopXml {
 public:
  explicit LoopXml(const FieldCatalogue& catalogue) : catalogue_(catalogue) {}

  void Claim() {
    if (open_) out_ += "</CLAIM>\r\n";
    out_ += "<CLAIM>\r\n";
    open_ = true;
    r_ = 0;
    after_ = Last::kNone;
    in_lines_ = false;
  }
  // Rows from r + 1 up to `fill` as empty elements.
  void Fill(std::size_t fill) {
    while (r_ < fill) Empty(++r_);
  }
  void Value(std::string_view value) { Element(++r_, value); }
  // Rows 0 and rows past the catalogue's end are dropped silently; element names come straight
  // from the catalogue, and only values pass through XmlClean.
  void Empty(std::size_t row) {
    if (row == 0 || row > catalogue_.size()) return;
    const std::string& name = catalogue_[row - 1].name;
    out_ += "<" + name + "></" + name + ">\r\n";
  }
  void Element(std::size_t row, std::string_view value) {
    if (row == 0 || row > catalogue_.size()) return;
    const std::string& name = catalogue_[row - 1].name;
    out_ += "<" + name + ">" + XmlClean(value) + "</" + name + ">\r\n";
  }
  // The empty rows a segment after an NM1*TT (31 to 52) or an MOA (36 to
  // 52) writes first.
  void AfterRule() {
    // Does not move r_. Line-level segments never set after_, so at line level it sees the state
    // the last claim-level segment left.
    const std::size_t from = after_ == Last::kTt ? 31 : after_ == Last::kMoa ? 36 : 0;
    for (std::size_t row = from; from != 0 && row <= 52; ++row) Empty(row);
  }
  enum class Last { kNone, kTt, kMoa, kOther };
  // The state is public because LoopLayoutXml sets r_ and after_ directly for the CLP and
  // rendering-REF rows.
  Last after_ = Last::kNone;
  bool in_lines_ = false;
  std::size_t r_ = 0;
  bool open_ = false;
  std::string out_;

 private:
  const FieldCatalogue& catalogue_;
};

// Line AMT qualifiers: at 1-based position p, AMT02 goes to row 110 + p, so KH (p = 3) fills up to
// 112 and lands at 113.
constexpr std::string_view kLineAmounts[] = {"B6", "DY", "KH", "NE", "T", "T2",
                                             "ZK", "ZL", "ZM", "ZN", "ZO"};
constexpr std::string_view kLineQuantities[] = {"NE", "ZK", "ZL", "ZM", "ZN", "ZO"};
constexpr std::string_view kLineRefs[] = {"1S", "6R", "BB", "G1", "G3", "LU", "RB"};

template <std::size_t N>
std::size_t PositionIn(std::string_view value, const std::string_view (&list)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (list[i] == value) return i + 1;
  }
  return 0;
}

}  // namespace

// CLP01 and CLP02 go to rows 1 and 2 and CLP03–CLP10 to rows 4 to 11, and r_ is set to 11.
// Claim-level segments pad up to fixed starts: NM1*QC at 28–33, IL 36–41, TT 44–46, MIA 48–49, MOA
// 49–51, AMT 71–72, QTY 73–74, while a CAS takes 18 rows from the counter on. Fill only moves
// forward, so once the counter has passed a start, the values follow the counter. The first SVC
// switches to line rows until the next CLP.
std::string LoopLayoutXml(const x12::SegmentList& list, bool records_only, bool close_root) {
  const FieldCatalogue& catalogue = RemitCatalogue(CatalogueVariant::kLong);
  LoopXml x(catalogue);
  const char component = list.delimiters().component;
  std::string out = "<?xml version=\"1.0\"  encoding=\"ISO-8859-1\"?>\r\n<EXPORTDATA>\r\n";
  using Last = LoopXml::Last;
  for (std::size_t i = 1; i <= list.size(); ++i) {
    const std::string_view id = list.Id(i);
    auto el = [&list, i](std::size_t n) { return list.Element(i, n); };
    if (id == "CLP") {
      x.Claim();
      x.Element(1, el(1));
      x.Element(2, el(2));
      for (std::size_t e = 3; e <= 10; ++e) x.Element(e + 1, el(e));
      x.r_ = 11;
      x.after_ = Last::kOther;
      continue;
    }
    if (!x.open_) continue;
    const std::string_view q = el(1);
    if (id == "SVC") x.in_lines_ = true;
    if (!x.in_lines_) {
      const bool names = id == "NM1" && (q == "QC" || q == "IL" || q == "TT");
      if (names || id == "MIA" || id == "MOA" || (id == "REF" && IsRendering(q))) x.AfterRule();
      if (id == "CAS") {
        x.Value(IsAdjustmentGroup(q) ? q : std::string_view());
        for (std::size_t e = 2; e <= 18; ++e) x.Value(el(e));
        x.after_ = Last::kOther;
      } else if (names) {
        const std::size_t fill = q == "QC" ? 27 : q == "IL" ? 35 : 43;
        x.Fill(fill);
        if (q == "TT") {
          for (std::size_t e : {3, 9, 8}) x.Value(el(e));
        } else {
          for (std::size_t e : {4, 3, 5, 7, 9, 8}) x.Value(el(e));
        }
        x.after_ = q == "TT" ? Last::kTt : Last::kOther;
      } else if (id == "MIA") {
        x.Fill(47);
        x.Value(el(1));
        x.Value(el(4));
        x.after_ = Last::kOther;
      } else if (id == "MOA") {
        x.Fill(48);
        for (std::size_t e : {1, 2, 3}) x.Value(el(e));
        x.after_ = Last::kMoa;
      } else if (id == "REF") {
        if (IsRendering(q)) {
          // Sets the counter to 62 whether it was below or above, so REF02 and REF01 always land
          // at rows 63 and 64.
          x.r_ = 62;
          x.Value(el(2));
          x.Value(el(1));
        }
        x.after_ = Last::kOther;
      } else if (id == "AMT" || id == "QTY") {
        x.Fill(id == "AMT" ? 70 : 72);
        x.Value(el(1));
        x.Value(el(2));
        x.after_ = Last::kOther;
      }
      continue;
    }
    if (id == "REF" && (IsRendering(q) || PositionIn(q, kLineRefs) != 0)) x.AfterRule();
    // SVC pads to 74 and writes the six SVC01 components, split on the component separator, and
    // then SVC02–SVC05 at rows 75 to 84. DTM 472, 150 and 151 put DTM02 at rows 85, 86 and 87, and
    // other DTM qualifiers write nothing. A line CAS takes rows 88 to 106, and a rendering REF
    // rows 109–110.
    if (id == "SVC") {
      x.Fill(74);
      const std::string_view composite = el(1);
      for (std::size_t c = 1; c <= 6; ++c) x.Value(Piece(composite, component, c));
      for (std::size_t e : {2, 3, 4, 5}) x.Value(el(e));
    } else if (id == "DTM") {
      const std::size_t fill = q == "472" ? 84 : q == "150" ? 85 : q == "151" ? 86 : 0;
      if (fill != 0) {
        x.Fill(fill);
        x.Value(el(2));
      }
    } else if (id == "CAS") {
      x.Fill(87);
      for (std::size_t e = 1; e <= 19; ++e) x.Value(el(e));
    } else if (id == "REF" && IsRendering(q)) {
      x.r_ = 108;
      x.Value(el(2));
      x.Value(el(1));
    } else if (id == "AMT" && PositionIn(q, kLineAmounts) != 0) {
      x.Fill(109 + PositionIn(q, kLineAmounts));
      x.Value(el(2));
    } else if (id == "QTY" && PositionIn(q, kLineQuantities) != 0) {
      x.Fill(120 + PositionIn(q, kLineQuantities));
      x.Value(el(2));
    }
  }
  if (x.open_) x.out_ += "</CLAIM>\r\n";
  // records_only returns just the CLAIM elements, without the declaration and EXPORTDATA root, so
  // a joined part adds only records. With close_root false the root is left open for a later part.
  if (records_only) return x.out_;
  return out + x.out_ + (close_root ? "</EXPORTDATA>" : "");
}

// One record of `fields` strings per CLP. CLP04–CLP10 go to fields 4 to 10, and field 3 is not
// set. A later segment of the same kind overwrites earlier values, except SVC, where only a
// claim's first one is used, at fields 75 to 80.
std::vector<std::vector<std::string>> LoopLayoutRecords(const x12::SegmentList& list,
                                                        std::size_t fields) {
  std::vector<std::vector<std::string>> records;
  const char component = list.delimiters().component;
  bool first_svc = false;
  // Field numbers are 1-based; 0 and numbers above `fields` (the DBF column count) are dropped, so
  // a narrower table simply loses the later fields.
  auto set = [&records, fields](std::size_t field, std::string_view value) {
    if (records.empty() || field == 0 || field > fields) return;
    records.back()[field - 1] = CsvClean(value);
  };
  constexpr std::string_view kRefs[] = {"1L", "1W", "9A", "9C", "A6", "BB", "CE",
                                        "EA", "F8", "G1", "G3", "IG", "SY"};
  constexpr std::string_view kDates[] = {"036", "050", "232", "233"};
  for (std::size_t i = 1; i <= list.size(); ++i) {
    const std::string_view id = list.Id(i);
    auto el = [&list, i](std::size_t n) { return list.Element(i, n); };
    if (id == "CLP") {
      records.emplace_back(fields);
      first_svc = true;
      set(1, el(1));
      set(2, el(2));
      for (std::size_t e = 4; e <= 10; ++e) set(e, el(e));
      continue;
    }
    if (records.empty()) continue;
    const std::string_view q = el(1);
    if (id == "CAS") {
      if (IsAdjustmentGroup(q)) set(11, q);
      // Only non-empty CAS02–CAS19 go to fields 12 to 29, so a later CAS with fewer elements keeps
      // the earlier CAS's values past its own end.
      for (std::size_t e = 2; e <= 19; ++e) {
        if (!el(e).empty()) set(10 + e, el(e));
      }
    } else if (id == "NM1") {
      const std::size_t at = q == "QC" ? 30 : q == "IL" ? 36 : q == "82" ? 42 : q == "TT" ? 44 : 0;
      if (q == "QC" || q == "IL") {
        std::size_t f = at;
        for (std::size_t e : {4, 3, 5, 7, 9, 8}) set(f++, el(e));
      } else if (q == "82") {
        set(42, el(9));
        set(43, el(8));
      } else if (q == "TT") {
        set(44, el(3));
        set(45, el(9));
        set(46, el(8));
      }
    } else if (id == "MIA") {
      set(47, el(1));
      set(48, el(4));
    } else if (id == "MOA") {
      for (std::size_t e : {1, 2, 3}) set(48 + e, el(e));
    } else if (id == "REF") {
      // The kRefs qualifier at position p goes to field 51 + p (52 to 64), and a rendering REF
      // goes to 65 and 66; a DTM in kDates goes to 66 + p, so 232 lands in field 69.
      if (const std::size_t p = PositionIn(q, kRefs)) set(51 + p, el(2));
      if (IsRendering(q)) {
        set(65, el(2));
        set(66, el(1));
      }
    } else if (id == "DTM") {
      if (const std::size_t p = PositionIn(q, kDates)) set(66 + p, el(2));
    } else if (id == "AMT") {
      set(71, el(2));
      set(72, el(1));
    } else if (id == "QTY") {
      set(73, el(2));
      set(74, el(1));
    } else if (id == "SVC" && first_svc) {
      first_svc = false;
      for (std::size_t c = 1; c <= 6; ++c) set(74 + c, Piece(el(1), component, c));
    }
  }
  return records;
}

// Traits the shared export engine reads for the 835 type. The cleaners table picks a value cleaner
// per value step and format: unit and detail values use the CSV cleaner for CSV and DBF and the
// XML one for XML and ODBC.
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
  // Header values take the XML cleaner in every format, with the CSV cleaner run after it for DBF;
  // parse-spec values stay raw everywhere.
  auto& header = traits_.cleaners[Step(ValueStep::kHeader)];
  header[Format(ExportFormat::kCsv)] = Cleaner::kXml;
  header[Format(ExportFormat::kXml)] = Cleaner::kXml;
  header[Format(ExportFormat::kDbf)] = Cleaner::kXmlThenCsv;
  header[Format(ExportFormat::kOdbc)] = Cleaner::kXml;
  traits_.cleaners[Step(ValueStep::kParseSpec)].fill(Cleaner::kRaw);
}

// A stored count of 0 or more is used as is. A negative one means the part was not counted, so the
// CLP segments of the whole list are counted instead.
std::size_t RemitFamily::UnitCount(const ExportPart& part) const {
  // A set part counted its claim payments when it was cut.
  if (part.list.Known().claim_payments >= 0) {
    return static_cast<std::size_t>(part.list.Known().claim_payments);
  }
  std::size_t claims = 0;
  part.list.ForEachId(1, part.list.size(), [&](std::size_t, std::string_view id) {
    claims += EqualsLiteral(id, "CLP");
  });
  return claims;
}

FieldCatalogue RemitFamily::Catalogue(const ExportPart&, CatalogueVariant variant) const {
  return RemitCatalogue(variant);
}

std::unique_ptr<RowSource> RemitFamily::Rows(const ExportPart& part,
                                             const RowRequest& request) const {
  return MakeRemitRows(part, request);
}

// DBF writes the first min(size, kDbfLoopFields) columns of the long catalogue and one record per
// claim; writing stops at the first failing row, and Close runs only when every step succeeded.
// CSV and XML build the whole text first, then append it for an append or a joined part, or
// replace the target otherwise.
WriterStatus RemitFamily::WriteLoopLayout(const ExportPart& part, ExportFormat format,
                                          const std::string& target,
                                          const WriterOptions& options) const {
  if (format == ExportFormat::kDbf) {
    const FieldCatalogue& catalogue = RemitCatalogue(CatalogueVariant::kLong);
    const std::size_t fields = std::min<std::size_t>(catalogue.size(), kDbfLoopFields);
    std::vector<WriterColumn> columns = ColumnsFromCatalogue(catalogue);
    columns.resize(fields);
    std::unique_ptr<OutputWriter> writer = MakeDbfWriter();
    WriterStatus status = writer->Open(target, columns, options);
    for (const std::vector<std::string>& record : LoopLayoutRecords(part.list, fields)) {
      if (!status) break;
      status = writer->WriteRow(record);
    }
    if (status) status = writer->Close();
    return status;
  }
  if (format != ExportFormat::kCsv && format != ExportFormat::kXml) {
    return WriterStatus::Fail("the X12 loop layout has no ODBC form");
  }
  // An append that is not a joined part would get the full XML text, with its own declaration and
  // root, so it is refused before anything is written.
  if (format == ExportFormat::kXml && options.append && !options.joined_part) {
    return WriterStatus::Fail(
        "the XML loop layout is not merged (MF) into an existing file; "
        "nothing was written");
  }
  const std::string text =
      format == ExportFormat::kXml
          ? LoopLayoutXml(part.list, options.joined_part, !options.leave_root_open)
          : LoopLayoutCsv(part.list, options.header, options.separator);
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
