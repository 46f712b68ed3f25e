#include "remit/remit_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/byte_words.h"
#include "common/text.h"
#include "logs/logs.h"
#include "remit/remit_lookup.h"
#include "x12/parse_spec.h"

namespace ardentix::remit {

namespace {

// A segment id of one to three characters as one number; 0 for any other.
std::uint32_t PackId(std::string_view id) {
  auto byte = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(id[i])) << (8 * i);
  };
  switch (id.size()) {
    case 1:
      return (1u << 24) | byte(0);
    case 2:
      return (2u << 24) | byte(0) | byte(1);
    case 3:
      return (3u << 24) | byte(0) | byte(1) | byte(2);
    default:
      return 0;
  }
}

// A segment a row's columns read: its record (0: none) and its elements,
// split once (0 is the id, 1 the first data element).
struct Found {
  std::uint32_t record = 0;
  std::vector<std::string_view> elements;
  std::string_view Element(int n) const {
    return n >= 0 && static_cast<std::size_t>(n) < elements.size()
               ? elements[static_cast<std::size_t>(n)]
               : std::string_view();
  }
};

// The segments the columns of a row look for in one kind of range (a claim,
// a service line). A slot is the first record of the range with its id
// whose element 1 is one of its qualifiers (any, when it has none), as
// RemitLookup::Find finds it, or the n-th record with its id in front of the
// range's first SVC (the claim level), as numbered claim names read it. One
// pass over the range finds every slot.
class SlotTable {
 public:
  // The slot of (id, qualifiers, occurrence), added when new. `id` has one
  // to three characters; an occurrence (from 1) ignores the qualifiers.
  // `element`: an element a column reads from it (the segment is split up
  // to the last such element).
  std::uint16_t Slot(std::string_view id, std::string_view qualifiers, int occurrence,
                     int element) {
    if (occurrence > 0) qualifiers = {};
    const auto pieces = static_cast<std::size_t>(std::max(element, 0)) + 1;
    for (std::size_t s = 0; s < slots_.size(); ++s) {
      Entry& e = slots_[s];
      if (e.id == id && e.qualifiers == qualifiers && e.occurrence == occurrence) {
        e.pieces = std::max(e.pieces, pieces);
        return static_cast<std::uint16_t>(s);
      }
    }
    const auto slot = static_cast<std::uint16_t>(slots_.size());
    slots_.push_back({id, qualifiers, occurrence, pieces});
    const std::uint32_t packed = PackId(id);
    auto group = std::find_if(groups_.begin(), groups_.end(),
                              [packed](const Group& g) { return g.packed == packed; });
    if (group == groups_.end()) {
      group = groups_.insert(groups_.end(), Group{packed});
      Index(packed, groups_.size());
    }
    if (occurrence > 0) {
      const auto k = static_cast<std::size_t>(occurrence);
      if (group->by_occurrence.size() < k) group->by_occurrence.resize(k, kNoSlot);
      group->by_occurrence[k - 1] = slot;
    } else if (qualifiers.empty()) {
      group->any.push_back(slot);
    } else {
      for (const std::string_view q : SplitPieces(qualifiers, '|')) {
        group->wanted.push_back({PackId(q), slot, q});
      }
    }
    return slot;
  }
  std::size_t size() const { return slots_.size(); }

  // What a pass keeps beside the slots it fills: the records of each id
  // met at the claim level, and the slots found (the table itself does not
  // change, so that threads share it).
  struct Pass {
    std::vector<std::size_t> seen;
    std::vector<std::uint16_t> hits;
  };

  // A pass over a range, record by record: Begin, then Match for each
  // record in order (`packed`: its id packed; `claim_level`: it stands in
  // front of the claim's first SVC), then Finish, which splits the segments
  // found. found[0, size()) receives the segment of each slot.
  void Begin(Found* found, Pass& pass) const {
    for (std::size_t s = 0; s < slots_.size(); ++s) found[s].record = 0;
    pass.seen.assign(groups_.size(), 0);
    pass.hits.clear();
  }
  // (Inline in the pass: it is asked twice of every record of every claim.)
  __attribute__((always_inline)) void Match(const x12::SegmentList& list, std::size_t i,
                                            std::uint32_t packed, bool claim_level, Found* found,
                                            Pass& pass) const {
    const std::size_t g = GroupOf(packed);
    if (g == kNoGroup) return;
    const Group& group = groups_[g];
    const auto record = static_cast<std::uint32_t>(i);
    auto take = [&](std::uint16_t s) __attribute__((always_inline)) {
      found[s].record = record;
      pass.hits.push_back(s);
    };
    for (const std::uint16_t s : group.any) {
      if (found[s].record == 0) take(s);
    }
    if (claim_level && pass.seen[g] < group.by_occurrence.size()) {
      const std::uint16_t s = group.by_occurrence[pass.seen[g]++];
      if (s != kNoSlot) take(s);
    }
    if (!group.wanted.empty()) {
      const std::string_view text =
          FirstElement(list.Text(i), list.delimiters().element, list.ReadableEnd());
      const std::uint32_t qualifier = PackId(text);
      for (const Wanted& w : group.wanted) {
        if (w.packed == qualifier && found[w.slot].record == 0 &&
            (qualifier != 0 || w.text == text)) {
          take(w.slot);
        }
      }
    }
  }
  void Finish(const x12::SegmentList& list, Found* found, const Pass& pass) const {
    const char separator = list.delimiters().element;
    const char* const readable_end = list.ReadableEnd();
    for (const std::uint16_t s : pass.hits) {
      Split(list.Text(found[s].record), separator, readable_end, slots_[s].pieces,
            found[s].elements);
    }
  }

 private:
  // Bit k set when byte k of the sixteen at text[at] is `separator`; the
  // bytes past the text are left out. One compare where sixteen bytes may
  // be read, else a byte at a time.
  static std::uint32_t SeparatorBits(std::string_view text, std::size_t at, char separator,
                                     const char* readable_end) {
    const char* const from = text.data() + at;
    const std::size_t left = text.size() - at;
    if (readable_end != nullptr && readable_end - from >= 16) {
      const std::uint32_t bits = byte_words::EqualBits16(from, separator);
      return left >= 16 ? bits : bits & ((std::uint32_t{1} << left) - 1);
    }
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < left && j < 16; ++j) {
      bits |= static_cast<std::uint32_t>(from[j] == separator) << j;
    }
    return bits;
  }
  // Element 1 of a segment's text (what SegmentList::Element(i, 1) gives).
  static std::string_view FirstElement(std::string_view text, char separator,
                                       const char* readable_end) {
    std::size_t begin = std::string_view::npos;  // after the first separator
    for (std::size_t k = 0; k < text.size(); k += 16) {
      for (std::uint32_t bits = SeparatorBits(text, k, separator, readable_end); bits != 0;
           bits &= bits - 1) {
        const std::size_t hit = k + static_cast<std::size_t>(std::countr_zero(bits));
        if (begin != std::string_view::npos) return {text.data() + begin, hit - begin};
        begin = hit + 1;
      }
    }
    if (begin == std::string_view::npos) return {};
    return {text.data() + begin, text.size() - begin};
  }
  // The first `pieces` elements of a segment's text (fewer when it has
  // fewer), as SegmentList::Element splits it.
  static void Split(std::string_view text, char separator, const char* readable_end,
                    std::size_t pieces, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t start = 0;  // of the element not taken yet
    for (std::size_t k = 0; k < text.size(); k += 16) {
      for (std::uint32_t bits = SeparatorBits(text, k, separator, readable_end); bits != 0;
           bits &= bits - 1) {
        const std::size_t hit = k + static_cast<std::size_t>(std::countr_zero(bits));
        out.emplace_back(text.data() + start, hit - start);
        if (out.size() == pieces) return;
        start = hit + 1;
      }
    }
    out.emplace_back(text.data() + start, text.size() - start);
  }

  // The group of a packed id: an open-addressed table of group numbers
  // (plus one; 0 is free), so that a record finds its group in a probe or
  // two instead of a pass over every group.
  static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);
  static constexpr std::size_t kIndexSize = 256;  // more than the ids of any map
  static std::size_t IndexHash(std::uint32_t packed) {
    return static_cast<std::size_t>((packed * 0x9E3779B1u) >> 24);
  }
  void Index(std::uint32_t packed, std::size_t number) {
    if (number >= kIndexSize / 2) {  // a map reading this many ids: looked up in turn
      indexed_ = false;
      return;
    }
    std::size_t h = IndexHash(packed);
    while (index_[h] != 0) h = (h + 1) % kIndexSize;
    index_[h] = static_cast<std::uint8_t>(number);
  }
  std::size_t GroupOf(std::uint32_t packed) const {
    if (!indexed_) {
      for (std::size_t g = 0; g < groups_.size(); ++g) {
        if (groups_[g].packed == packed) return g;
      }
      return kNoGroup;
    }
    for (std::size_t h = IndexHash(packed);; h = (h + 1) % kIndexSize) {
      const std::uint8_t number = index_[h];
      if (number == 0) return kNoGroup;
      if (groups_[number - 1u].packed == packed) return number - 1u;
    }
  }

  static constexpr std::uint16_t kNoSlot = 0xFFFF;
  struct Entry {
    std::string_view id;
    std::string_view qualifiers;
    int occurrence = 0;
    std::size_t pieces = 1;  // the elements split, the id included
  };
  struct Wanted {
    std::uint32_t packed;  // the qualifier packed as an id (0: compare the text)
    std::uint16_t slot;
    std::string_view text;
  };
  // The slots of one segment id: those taking its first record, its n-th
  // record at the claim level, and its first record with a qualifier.
  struct Group {
    std::uint32_t packed = 0;
    std::vector<std::uint16_t> any;
    std::vector<std::uint16_t> by_occurrence;
    std::vector<Wanted> wanted;
  };
  std::vector<Entry> slots_;
  std::vector<Group> groups_;
  std::array<std::uint8_t, kIndexSize> index_{};
  bool indexed_ = true;
};

// The fields of `names`. The parts of a large file are exported one after
// the other with the same names, so each thread keeps the fields of the
// last list it was asked for.
const std::vector<RemitField>& ResolvedNames(const std::vector<std::string>& names) {
  struct Last {
    std::vector<std::string> names;
    std::vector<RemitField> fields;
  };
  thread_local Last last;
  if (last.names != names || last.fields.size() != names.size()) {
    last.fields.clear();
    last.fields.reserve(names.size());
    for (const std::string& name : names) last.fields.push_back(ResolveRemitField(name));
    last.names = names;
  }
  return last.fields;
}

// How a column gets its value.
enum class Way : std::uint8_t {
  kEmpty,      // a name no lookup knows: empty (then its ParseSpecValue)
  kClaimSlot,  // an element of a segment of the claim
  kLineSlot,   // an element of a segment of a service line
  kChain,      // the lookup's own answer (sums, shares, numbered CAS, header)
};

// The service lines a claim needs for a column to have a value: never.
constexpr std::uint32_t kNever = std::numeric_limits<std::uint32_t>::max();

struct Column {
  RemitField field;
  Way way = Way::kEmpty;
  std::uint16_t slot = 0;
  std::uint32_t need = 0;
  std::string spec;  // the ParseSpecValue of the name ("" when not asked for)
};

// What a row does for one column it fills: the column's binding, packed
// small, so that a row of a wide map walks little memory.
struct Op {
  std::uint32_t column = 0;
  Way way = Way::kEmpty;
  std::uint8_t rank = 0;  // claim slots: the first digit CLP02 must have (0: any)
  bool plain = false;     // the element as it stands (no component, no description)
  bool has_spec = false;
  std::uint16_t slot = 0;
  std::int16_t element = 0;
  std::uint32_t line = 0;  // line slots without SL: the line the name carries
  const Column* source = nullptr;
};

// Ops that read one segment found in the claim (a claim slot, or a line
// slot of one line or of the row's line): the claim has the segment or
// none of them has a value. Ops that must be asked every row (the
// lookup's own answers, names with a ParseSpecValue, names no lookup
// knows) stand in runs that are not checked.
struct OpRun {
  std::uint32_t begin = 0, end = 0;  // ops [begin, end) of the layout
  bool checked = false;
  Way way = Way::kEmpty;
  std::uint16_t slot = 0;
  std::uint32_t line = 0;  // line slots without SL: the line the ops carry
};

// The columns a row of a claim with a given number of lines fills, and the
// stretches it leaves empty.
struct Layout {
  std::vector<Op> ops;  // run by run
  std::vector<OpRun> runs;
  std::vector<EmptyColumns> empty;
};

// What the rows of a part bind once and the slices of the part share: the
// names, their columns and the slots the columns read.
struct Binding {
  std::vector<std::string> names;
  std::vector<Column> columns;
  SlotTable claim_slots, line_slots;
  std::vector<std::uint32_t> spec_columns;  // the columns named after a run setting
  std::size_t max_line = 0;                 // the last line a line column reads
  std::uint32_t max_need = 0;
};

class RemitRows : public RowSource {
 public:
  RemitRows(const ExportPart& part, const RowRequest& request)
      : lookup_(std::make_shared<const RemitLookup>(part.list)),
        service_lines_(request.service_lines && request.format == ExportFormat::kCsv),
        trace_(request.trace) {
    const bool use_spec = !service_lines_ && (request.format == ExportFormat::kCsv ||
                                              request.format == ExportFormat::kXml);
    binding_ = BindingFor(request.names, use_spec, service_lines_, part);
    claim_found_.resize(binding_->claim_slots.size());
    if (request.format == ExportFormat::kCsv && !TrimBlanks(request.filter_field).empty()) {
      filter_ = ResolveRemitField(request.filter_field);
      filter_field_ = request.filter_field;
      filter_value_ = request.filter_value;
      filtering_ = true;
    }
  }

  // Claim payments `first` to `last` of `whole`'s part, read with its
  // lookup and bindings (the rows' layouts are made again: they are cheap,
  // and a slice's rows are made on a thread of their own).
  RemitRows(const RemitRows& whole, std::size_t first, std::size_t last)
      : lookup_(whole.lookup_),
        binding_(whole.binding_),
        service_lines_(whole.service_lines_),
        trace_(nullptr),
        n_(std::min(first > 0 ? first - 1 : 0, last)),
        last_(std::min(last, whole.last_)),
        part_last_(whole.part_last_),
        claim_found_(whole.claim_found_.size()) {}

  bool Next(ExportRow& row) override {
    while (line_ >= lines_) {
      if (n_ >= last_) return false;
      ++n_;
      if (filtering_ && !Passes(n_)) continue;
      ++passed_;
      line_ = 0;
      lines_ = service_lines_ ? std::max<std::size_t>(1, lookup_->ServiceLineCount(n_)) : 1;
      claim_scanned_ = false;
    }
    ++line_;
    const std::size_t count = binding_->columns.size();
    // The values of columns this row does not fill stay empty from row to
    // row: only those the last row filled (the row's own list of them) are
    // cleared.
    if (&row != last_row_ || row.values.size() != count) {
      row.values.assign(count, std::string());
      row.steps.assign(count, ValueStep::kDetail);
      last_row_ = &row;
      row.filled.clear();
    }
    for (const std::uint32_t column : row.filled) row.values[column].clear();
    row.filled.clear();
    row.marks.clear();
    const std::size_t claim_lines = lookup_->ServiceLineCount(n_);
    const Layout& layout = LayoutFor(service_lines_ ? 0 : claim_lines);
    row.empty.assign(layout.empty.begin(), layout.empty.end());

    if (!claim_scanned_) {
      ScanClaim();
      claim_scanned_ = true;
    }
    std::string_view status;  // CLP02, read when a column asks for the claim's rank
    bool status_read = false;
    const std::size_t row_line = service_lines_ ? line_ : 0;
    const std::size_t line_slots = binding_->line_slots.size();
    for (const OpRun& run : layout.runs) {
      // A segment the claim does not have: every column reading it stays
      // empty (most of a wide map's columns, row after row).
      if (run.checked) {
        if (run.way == Way::kClaimSlot) {
          if (claim_found_[run.slot].record == 0) continue;
        } else {
          const std::size_t line = row_line != 0 ? row_line : run.line;
          if (line > claim_lines || line_found_[line * line_slots + run.slot].record == 0) {
            continue;
          }
        }
      }
      FillRun(row, layout, run, claim_lines, row_line, status, status_read);
    }
    row.filled_listed = true;
    if (trace_ && !trace_->full()) {
      trace_->Line("Claim : " + logs::Padded(static_cast<long long>(n_)));
      for (std::size_t i = 0; i < count && !trace_->full(); ++i) {
        trace_->Line(" - " + binding_->names[i] + "->" + " -> Value=" + row.values[i]);
      }
    }
    return true;
  }

  // The values of the ops of one run; the columns given a value are noted
  // to be cleared before the next row.
  void FillRun(ExportRow& row, const Layout& layout, const OpRun& run, std::size_t claim_lines,
               std::size_t row_line, std::string_view& status, bool& status_read) {
    for (std::uint32_t k = run.begin; k < run.end; ++k) {
      const Op& op = layout.ops[k];
      std::string& value = row.values[op.column];
      ValueStep step = ValueStep::kDetail;
      switch (op.way) {
        case Way::kEmpty:
          value.clear();
          break;
        case Way::kClaimSlot:
          step = ValueStep::kUnit;
          if (op.rank != 0 && !status_read) {
            status = lookup_->list().Element(lookup_->ClaimRecord(n_), 2);
            status_read = true;
          }
          if (op.rank != 0 && (status.empty() || status[0] != static_cast<char>('0' + op.rank))) {
            value.clear();
          } else {
            Read(claim_found_[op.slot], op, value);
          }
          break;
        case Way::kLineSlot: {
          const std::size_t line = row_line != 0 ? row_line : op.line;
          if (line > claim_lines) {
            value.clear();
          } else {
            Read(line_found_[line * binding_->line_slots.size() + op.slot], op, value);
          }
          break;
        }
        case Way::kChain:
          value = Chain(n_, op.source->field, row_line, step);
          break;
      }
      if (op.has_spec && TrimBlanks(value).empty()) {
        value = op.source->spec;
        step = ValueStep::kParseSpec;
      }
      row.steps[op.column] = step;
      if (!value.empty()) row.filled.push_back(op.column);
    }
  }
  std::size_t units_done() const override { return n_; }
  std::size_t units_total() const override { return last_; }
  // Slices of an unfiltered export (a filter counts the claims it passes
  // in order).
  bool CanSlice() const override { return !filtering_; }
  std::unique_ptr<RowSource> Slice(std::size_t first, std::size_t last) const override {
    return std::unique_ptr<RowSource>(new RemitRows(*this, first, last));
  }
  void Add(const RowSource& slice) override {
    passed_ += static_cast<const RemitRows&>(slice).passed_;
  }
  // A slice keeps its layouts and the slots it found them with.
  bool Reslice(std::size_t first, std::size_t last) override {
    if (first <= 1) return false;
    last_ = std::min(last, part_last_);
    n_ = std::min(first - 1, last_);
    line_ = lines_ = passed_ = 0;
    claim_scanned_ = false;
    return true;
  }
  std::vector<std::string> TempLogLines() const override {
    if (!filtering_) return {};
    return FilterLogLines(filter_field_, filter_value_, passed_);
  }

 private:
  static std::size_t LineOf(const RemitField& field) {
    return field.line == 0 ? 1 : static_cast<std::size_t>(field.line);
  }

  void Read(const Found& found, const Op& op, std::string& value) const {
    if (found.record == 0) {
      value.clear();
    } else if (op.plain) {
      value.clear();  // then appended: see RemitLookup::ReadElementInto
      value.append(found.Element(op.element));
    } else {
      lookup_->ReadElementInto(found.Element(op.element), op.source->field, value);
    }
  }

  // The binding of `names` for a part's rows. The parts of a file are
  // exported one after the other with the same names, so each thread keeps
  // the binding it made last; it is made again when a name or the kind of
  // rows differs, or a column named after one of the run's settings
  // (ParseSpecValue) has another value for this part. The parts' rows share
  // it (their layouts point into its columns).
  static std::shared_ptr<const Binding> BindingFor(const std::vector<std::string>& names,
                                                   bool use_spec, bool service_lines,
                                                   const ExportPart& part) {
    struct Last {
      std::shared_ptr<const Binding> binding;
      bool use_spec = false, service_lines = false;
    };
    thread_local Last last;
    auto spec_of = [&](const std::string& name) {
      return x12::ParseSpecValue(name, part.spec, part.transaction_type);
    };
    if (last.binding && last.use_spec == use_spec && last.service_lines == service_lines &&
        last.binding->names == names &&
        std::all_of(
            last.binding->spec_columns.begin(), last.binding->spec_columns.end(),
            [&](std::uint32_t i) { return spec_of(names[i]) == last.binding->columns[i].spec; })) {
      return last.binding;
    }
    auto binding = std::make_shared<Binding>();
    binding->names = names;
    const std::vector<RemitField>& fields = ResolvedNames(binding->names);
    binding->columns.reserve(binding->names.size());
    for (std::size_t i = 0; i < binding->names.size(); ++i) {
      const std::string& name = binding->names[i];
      Column c;
      c.field = fields[i];
      if (use_spec && x12::IsParseSpecName(name)) {
        c.spec = spec_of(name);
        binding->spec_columns.push_back(static_cast<std::uint32_t>(i));
      }
      Bind(c, *binding, service_lines);
      if (c.need != kNever) binding->max_need = std::max(binding->max_need, c.need);
      if (c.way == Way::kLineSlot) binding->max_line = std::max(binding->max_line, LineOf(c.field));
      binding->columns.push_back(std::move(c));
    }
    // With SL a row reads the line it stands for.
    if (service_lines) binding->max_line = std::numeric_limits<std::size_t>::max();
    last.binding = std::move(binding);
    last.use_spec = use_spec;
    last.service_lines = service_lines;
    return last.binding;
  }

  // Where the column's value comes from, and how many lines it needs.
  static void Bind(Column& c, Binding& binding, bool service_lines) {
    const RemitField& f = c.field;
    const bool element = (f.kind == RemitKind::kElement || f.kind == RemitKind::kDescribed) &&
                         f.then.empty() && PackId(f.id) != 0;
    switch (f.scope) {
      case RemitScope::kNone:
        c.way = Way::kEmpty;
        c.need = c.spec.empty() ? kNever : 0;
        return;
      case RemitScope::kClaim:
        c.way = element ? Way::kClaimSlot : Way::kChain;
        if (c.way == Way::kClaimSlot)
          c.slot = binding.claim_slots.Slot(f.id, f.qualifiers, f.occurrence, f.element);
        return;
      case RemitScope::kHeader:
        c.way = Way::kChain;
        return;
      case RemitScope::kLine:
        c.way = element && f.cas == 0 ? Way::kLineSlot : Way::kChain;
        if (c.way == Way::kLineSlot) {
          c.slot = binding.line_slots.Slot(f.id, f.qualifiers, 0, f.element);
        }
        // Without SL a line column of a claim with fewer lines is empty
        // (but for its ParseSpecValue).
        if (!service_lines && c.spec.empty()) {
          c.need = static_cast<std::uint32_t>(std::min<std::size_t>(LineOf(f), kNever - 1));
        }
        return;
    }
  }

  const Layout& LayoutFor(std::size_t lines) {
    const auto key = static_cast<std::uint32_t>(std::min<std::size_t>(lines, binding_->max_need));
    const auto [it, added] = layouts_.try_emplace(key);
    Layout& layout = it->second;
    if (added) {
      for (std::size_t i = 0; i < binding_->columns.size(); ++i) {
        const auto at = static_cast<std::uint32_t>(i);
        const Column& c = binding_->columns[i];
        if (c.need <= key) {
          Op op;
          op.column = at;
          op.way = c.way;
          op.rank = static_cast<std::uint8_t>(c.field.rank);
          op.plain = c.field.kind == RemitKind::kElement && c.field.component == 0;
          op.has_spec = !c.spec.empty();
          op.slot = c.slot;
          op.element = static_cast<std::int16_t>(c.field.element);
          op.line = static_cast<std::uint32_t>(std::min<std::size_t>(LineOf(c.field), kNever));
          op.source = &c;
          layout.ops.push_back(op);
        } else {
          AddEmptyColumn(layout.empty, at);
        }
      }
      GroupIntoRuns(layout);
    }
    return layout;
  }

  // Orders a layout's ops run by run: first those asked every row, then
  // those of each segment they read, in the order the columns first read it.
  void GroupIntoRuns(Layout& layout) const {
    auto checked = [](const Op& op) {
      return (op.way == Way::kClaimSlot || op.way == Way::kLineSlot) && !op.has_spec;
    };
    auto key = [this](const Op& op) {
      const std::uint64_t line = op.way == Way::kLineSlot && !service_lines_ ? op.line : 0;
      return (std::uint64_t{op.way == Way::kLineSlot} << 63) | (line << 16) | op.slot;
    };
    std::vector<Op> ordered;
    ordered.reserve(layout.ops.size());
    OpRun always;
    for (const Op& op : layout.ops) {
      if (!checked(op)) ordered.push_back(op);
    }
    always.end = static_cast<std::uint32_t>(ordered.size());
    if (always.end > 0) layout.runs.push_back(always);
    std::unordered_map<std::uint64_t, std::vector<Op>> by_key;
    std::vector<std::uint64_t> keys;  // in the order of their first column
    for (const Op& op : layout.ops) {
      if (!checked(op)) continue;
      auto [it, added] = by_key.try_emplace(key(op));
      if (added) keys.push_back(it->first);
      it->second.push_back(op);
    }
    for (const std::uint64_t k : keys) {
      const std::vector<Op>& ops = by_key[k];
      OpRun run;
      run.begin = static_cast<std::uint32_t>(ordered.size());
      run.end = run.begin + static_cast<std::uint32_t>(ops.size());
      run.checked = true;
      run.way = ops.front().way;
      run.slot = ops.front().slot;
      run.line = ops.front().line;
      ordered.insert(ordered.end(), ops.begin(), ops.end());
      layout.runs.push_back(run);
    }
    layout.ops = std::move(ordered);
  }

  // Finds the segments the columns read in the claim and in each of its
  // lines (up to the last line a column reads) in one pass over the claim.
  void ScanClaim() {
    static const std::uint32_t kSvc = PackId("SVC");
    const SlotTable& claim_slots = binding_->claim_slots;
    const SlotTable& line_slots = binding_->line_slots;
    if (claim_slots.size() == 0 && line_slots.size() == 0) return;
    const x12::SegmentList& list = lookup_->list();
    const std::size_t slots = line_slots.size();
    const std::size_t lines =
        slots == 0 ? 0 : std::min(lookup_->ServiceLineCount(n_), binding_->max_line);
    if (line_found_.size() < (lines + 1) * slots) line_found_.resize((lines + 1) * slots);
    claim_slots.Begin(claim_found_.data(), claim_pass_);
    std::size_t line = 0;
    Found* in_line = nullptr;  // the slots of the line the records belong to
    const Records claim = lookup_->Claim(n_);
    for (std::size_t i = claim.begin; i < claim.end; ++i) {
      const std::uint32_t packed = PackId(list.Id(i));
      if (packed == kSvc) {
        if (in_line != nullptr) line_slots.Finish(list, in_line, line_pass_);
        ++line;
        in_line = line <= lines ? line_found_.data() + line * slots : nullptr;
        if (in_line != nullptr) line_slots.Begin(in_line, line_pass_);
      }
      claim_slots.Match(list, i, packed, line == 0, claim_found_.data(), claim_pass_);
      if (in_line != nullptr) line_slots.Match(list, i, packed, false, in_line, line_pass_);
    }
    if (in_line != nullptr) line_slots.Finish(list, in_line, line_pass_);
    claim_slots.Finish(list, claim_found_.data(), claim_pass_);
  }

  // The claim value, else the header value, else the service-line value.
  std::string Chain(std::size_t n, const RemitField& field, std::size_t line,
                    ValueStep& step) const {
    switch (field.scope) {
      case RemitScope::kClaim:
        step = ValueStep::kUnit;
        return lookup_->ClaimValue(n, field);
      case RemitScope::kHeader:
        step = ValueStep::kHeader;
        return Header(n, field);
      case RemitScope::kLine:
        step = ValueStep::kDetail;
        return lookup_->ServiceValue(n, line, field);
      case RemitScope::kNone:
        break;
    }
    return {};
  }
  // Header values are read once per set, not once per claim.
  std::string Header(std::size_t n, const RemitField& field) const {
    const std::size_t set = lookup_->SetOfClaim(n);
    if (set != cached_set_) {
      header_cache_.clear();
      cached_set_ = set;
    }
    const auto it = header_cache_.find(&field);
    if (it != header_cache_.end()) return it->second;
    return header_cache_.emplace(&field, lookup_->HeaderValue(n, field)).first->second;
  }
  bool Passes(std::size_t n) const {
    ValueStep step;
    const std::string value = Chain(n, filter_, 0, step);
    return FilterPasses(value, filter_value_, service_lines_);
  }

  std::shared_ptr<const RemitLookup> lookup_;  // shared by the slices of the part
  std::shared_ptr<const Binding> binding_;     // shared by the slices of the part
  bool service_lines_ = false;
  ExportTrace* trace_;
  bool filtering_ = false;
  RemitField filter_;
  std::string filter_field_, filter_value_;
  std::size_t n_ = 0, line_ = 0, lines_ = 0, passed_ = 0;
  std::size_t last_ = lookup_->ClaimCount();  // the last claim payment of the rows
  std::size_t part_last_ = last_;             // the part's last claim payment

  std::vector<Found> claim_found_;          // the claim slots of claim n_
  SlotTable::Pass claim_pass_, line_pass_;  // the slot tables' passes
  bool claim_scanned_ = false;
  std::vector<Found> line_found_;  // the line slots of claim n_, line by line (from 1)
  std::unordered_map<std::uint32_t, Layout> layouts_;
  const ExportRow* last_row_ = nullptr;

  mutable std::size_t cached_set_ = static_cast<std::size_t>(-1);
  mutable std::unordered_map<const RemitField*, std::string> header_cache_;
};

}  // namespace

std::unique_ptr<RowSource> MakeRemitRows(const ExportPart& part, const RowRequest& request) {
  return std::make_unique<RemitRows>(part, request);
}

}  // namespace ardentix::remit
