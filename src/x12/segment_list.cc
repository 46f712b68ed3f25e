#include "x12/segment_list.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

#include "common/mapped_file.h"
#include "common/number.h"
#include "common/text.h"
#include "x12/access.h"

namespace ardentix::x12 {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = std::size_t{4} << 20;
}  // namespace

// A large array is mapped on its own, a whole number of huge pages on a
// huge-page boundary, rather than taken from the heap: the blocks of a large
// file are loaded on one thread and freed on another, and arrays of tens of
// megabytes that came and went in the heaps of both threads scattered there
// until the process held several times what it used. A freed array is kept
// for the next one that fits it (the blocks of a large file come and go in
// a few sizes, and fresh pages cost the kernel's clearing of every page),
// up to kSpareBytes in all; beyond that its memory goes back at once.
namespace {

constexpr std::size_t kSpareBytes = std::size_t{128} << 20;
constexpr std::size_t kSpareCount = 8;

std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

class SpareMappings {
 public:
  // Room for every spare and one more: keeping one never allocates.
  SpareMappings() { spares_.reserve(kSpareCount + 1); }

  // A kept mapping of `size` bytes or a little more (its tail is given
  // back); null when none fits.
  void* Take(std::size_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::size_t best = spares_.size();
    for (std::size_t i = 0; i < spares_.size(); ++i) {
      const std::size_t have = spares_[i].size;
      if (have >= size && have - size <= size / 4 &&
          (best == spares_.size() || have < spares_[best].size)) {
        best = i;
      }
    }
    if (best == spares_.size()) return nullptr;
    const Spare spare = spares_[best];
    spares_.erase(spares_.begin() + static_cast<std::ptrdiff_t>(best));
    kept_ -= spare.size;
    if (spare.size > size) ::munmap(static_cast<char*>(spare.at) + size, spare.size - size);
    return spare.at;
  }
  // Keeps a freed mapping, giving back the oldest ones beyond the limits.
  void Give(void* at, std::size_t size) {
    if (size > kSpareBytes) {
      ::munmap(at, size);
      return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    spares_.push_back({at, size});
    kept_ += size;
    while (kept_ > kSpareBytes || spares_.size() > kSpareCount) {
      ::munmap(spares_.front().at, spares_.front().size);
      kept_ -= spares_.front().size;
      spares_.erase(spares_.begin());
    }
  }

 private:
  struct Spare {
    void* at;
    std::size_t size;
  };
  std::mutex mutex_;
  std::vector<Spare> spares_;
  std::size_t kept_ = 0;
};

SpareMappings& Spares() {
  static SpareMappings* spares = new SpareMappings;  // used until the process ends
  return *spares;
}

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  if (bytes < kLargeBlock) return ::operator new(bytes);
  const std::size_t size = MappedSize(bytes);
  if (void* kept = Spares().Take(size)) return kept;
  // Mapped with a huge page to spare, whose unaligned ends are given back.
  void* raw =
      ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto begin = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t end = begin + size + kHugePage;
  if (aligned > begin) ::munmap(raw, aligned - begin);
  if (end > aligned + size) ::munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
  void* p = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  ::madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void FreeLarge(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes < kLargeBlock) {
    ::operator delete(p);
  } else {
    Spares().Give(p, MappedSize(bytes));
  }
}

PagesAhead::PagesAhead(void* data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
  if (data == nullptr || bytes < kLargeBlock || std::thread::hardware_concurrency() < 2) return;
  // Whole pages inside the array, a huge page at a time.
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHugePage - 1);
  if (end <= begin) return;
  thread_ = std::thread([this, begin, end] {
    for (std::uintptr_t at = begin; at < end && !stop_.load(std::memory_order_relaxed);
         at += kHugePage) {
      if (::madvise(reinterpret_cast<void*>(at), kHugePage, MADV_POPULATE_WRITE) != 0) return;
    }
  });
#else
  (void)data;
  (void)bytes;
#endif
}

PagesAhead::~PagesAhead() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

X12Buffer::X12Buffer(std::unique_ptr<MappedFile> mapped)
    : data_(mapped->data()), capacity_(0), size_(mapped->size()), mapped_(std::move(mapped)) {}

X12Buffer::~X12Buffer() {
  if (!mapped_) FreeLarge(data_, capacity_);
}

bool X12Buffer::Shortened() const { return mapped_ && mapped_->Shortened(); }

const SegmentRecord SegmentList::kEmptyRecord{};

std::string_view LoopLabelText(LoopLabelId id) {
  static constexpr std::array<std::string_view, 11> kTexts = {
      "",     "1000A", "1000B",     "2010AA", "2010BA", "2010BB",
      "2300", "2400",  "---------", "2000A",  "2000B"};
  const auto n = static_cast<std::size_t>(id);
  return n < kTexts.size() ? kTexts[n] : std::string_view();
}

const std::vector<std::string>& LoopIdTable() {
  static const std::vector<std::string> kTable = {
      "1000A",  "1000B",  "2000A", "2010AA", "2010AB", "2000B", "2010BA", "2010BB",
      "2010BC", "2010BD", "2000C", "2000CA", "2300",   "2305",  "2310A",  "2310B",
      "2310B",  "2310C",  "2310D", "2310E",  "2320",   "2330A", "2330B",  "2330C",
      "2330D",  "2330E",  "2330F", "2330G",  "2330H",  "2400",  "2420A",  "2420B",
      "2420C",  "2420D",  "2420E", "2420F",  "2420G",  "2430",  "2440"};
  return kTable;
}

SegmentList::SegmentList() : runs_(1) {}

SegmentList::SegmentList(std::shared_ptr<X12Buffer> buffer, X12Delimiters delimiters)
    : buffer_(std::move(buffer)), delimiters_(delimiters), runs_(1) {}

std::string_view SegmentList::LongId(std::size_t i) const {
  const std::string_view text = Text(i);
  const std::size_t sep = text.find(delimiters_.element);
  if (sep == std::string_view::npos) return {};
  return TrimBlanks(text.substr(0, sep));
}

std::size_t SegmentList::LongLength(std::size_t i) const {
  const std::uint64_t* length = long_lengths_.Find(i);
  return length != nullptr ? static_cast<std::size_t>(*length) : SegmentRecord::kLong;
}

std::uint32_t SegmentList::LargeLevel(std::size_t i) const {
  const std::uint32_t* level = large_levels_.Find(i);
  return level != nullptr ? *level : SegmentRecord::kLong;
}

std::string_view SegmentList::Element(std::size_t i, std::size_t n) const {
  return ElementAt(Text(i), n, delimiters_.element);
}

std::string SegmentList::LevelText(std::size_t i) const {
  return HasLevel(i) ? FormatInteger(Level(i)) : std::string();
}

std::uint64_t SegmentList::FileOffset(std::size_t i) const {
  const SegmentRecord& r = Record(i);
  return r.length == 0 ? 0 : r.position();
}

std::uint64_t SegmentList::IdFileOffset(std::size_t i) const {
  if (i >= 1 && !moved_ids_.empty()) {
    if (const std::uint64_t* moved = moved_ids_.Find(i)) return *moved;
  }
  const SegmentRecord& r = Record(i);
  if (r.length == 0) return 0;
  if (r.id_begin != 255) return r.position() + r.id_begin;
  const std::string_view text = Text(i);
  return r.position() + (text.size() - TrimLeftBlanks(text).size());
}

std::string SegmentList::FileOffsetField(std::size_t i) const {
  const std::string_view id = Id(i);
  if (id != "HL" && id != "CLP") return {};
  return FormatInteger(static_cast<std::int64_t>(IdFileOffset(i)));
}

std::string_view SegmentList::SegmentNote(std::size_t i) const {
  const Notes* notes = notes_.Find(i);
  return notes == nullptr ? std::string_view() : std::string_view(notes->segment);
}

std::string_view SegmentList::ElementNote(std::size_t i) const {
  const Notes* notes = notes_.Find(i);
  return notes == nullptr ? std::string_view() : std::string_view(notes->element);
}

std::string SegmentList::FieldText(std::size_t i, int field) const {
  auto number = [](std::uint32_t v) { return v == 0 ? std::string() : FormatInteger(v); };
  switch (field) {
    case 1:
      return std::string(Id(i));
    case 2:
      return std::string(Text(i));
    case 3:
      return LevelText(i);
    case 4:
      return std::string(LoopLabel(i));
    case 5:
      return std::string(SegmentNote(i));
    case 6:
      return std::string(ElementNote(i));
    case 8:
      return number(SetClaimNo(i));
    case 9:
      return FileOffsetField(i);
    case 10:
      return number(FileClaimNo(i));
    case 11:
      return number(InterchangeClaimNo(i));
    case 12:
      return HasBillingLevelCount(i) ? FormatInteger(BillingLevelCount(i)) : std::string();
    case 13:
      if (i < 1 || i > size()) return {};
      return {delimiters_.terminator, delimiters_.element, delimiters_.component};
    default:
      return {};
  }
}

namespace {

// Stores `value` in a record's 16-bit `field`, or kLong there and the value
// in `table` when it does not fit.
template <typename Table, typename V>
void StoreSmall(std::uint16_t& field, Table& table, std::size_t i, V value) {
  if (value < SegmentRecord::kLong) {
    if (field == SegmentRecord::kLong) table.Erase(i);
    field = static_cast<std::uint16_t>(value);
  } else {
    field = SegmentRecord::kLong;
    table.At(i) = value;
  }
}

}  // namespace

void SegmentList::SetLevel(std::size_t i, std::uint32_t level) {
  if (i < 1 || i > size() || level == UINT32_MAX) return;
  StoreSmall(records_[i - 1].level, large_levels_, i, level + 1);
}

void SegmentList::ClearLevel(std::size_t i) {
  if (i >= 1 && i <= size()) StoreSmall(records_[i - 1].level, large_levels_, i, 0u);
}

void SegmentList::SetLength(std::size_t i, std::uint64_t length) {
  if (i >= 1 && i <= size()) StoreSmall(records_[i - 1].length, long_lengths_, i, length);
}

void SegmentList::ClearRecord(std::size_t i) {
  if (i < 1 || i > size()) return;
  Changed();
  SetLength(i, 0);
  ClearLevel(i);
  notes_.Erase(i);
  moved_ids_.Erase(i);
  records_[i - 1] = SegmentRecord{};
}

std::uint32_t SegmentList::AddRun(const ClaimRun& run) {
  if (run == runs_.back()) return static_cast<std::uint32_t>(runs_.size() - 1);
  if (run == runs_[0]) return 0;
  runs_.push_back(run);
  return static_cast<std::uint32_t>(runs_.size() - 1);
}

void SegmentList::ChangeRun(std::size_t i, const ClaimRun& run) {
  if (i < 1 || i > size()) return;
  if (runs_[records_[i - 1].run] == run) return;
  records_[i - 1].run = AddRun(run);
}

void SegmentList::SetClaimNumbers(std::size_t i, std::uint32_t set, std::uint32_t file,
                                  std::uint32_t interchange) {
  ClaimRun run = Run(i);
  run.set = set;
  run.file = file;
  run.interchange = interchange;
  ChangeRun(i, run);
}

void SegmentList::SetSetClaimNo(std::size_t i, std::uint32_t set) {
  ClaimRun run = Run(i);
  run.set = set;
  ChangeRun(i, run);
}

void SegmentList::SetSegmentNote(std::size_t i, std::string_view note) {
  if (i < 1 || i > size()) return;
  notes_.At(i).segment.assign(note);
}

void SegmentList::SetElementNote(std::size_t i, std::string_view note) {
  if (i < 1 || i > size()) return;
  notes_.At(i).element.assign(note);
}

SegmentList SegmentList::EmptyCopy() const { return SegmentList(buffer_, delimiters_); }

void SegmentList::AppendFrom(const SegmentList& source, std::size_t i) {
  AppendRange(source, i, i);
}

void SegmentList::AppendRange(const SegmentList& source, std::size_t first, std::size_t last) {
  Changed();
  if (first > last) return;
  if (!buffer_ && records_.empty()) {
    buffer_ = source.buffer_;
    delimiters_ = source.delimiters_;
  }
  const std::size_t before = records_.size();
  // A record of another file cannot point into this buffer; the numbering
  // of the list is kept with an empty record (as for positions outside the
  // source).
  const bool ours = buffer_ == source.buffer_;
  records_.resize(before + (last - first + 1));
  if (!ours) return;
  const std::size_t from = std::max<std::size_t>(first, 1);
  const std::size_t to = std::min(last, source.size());
  // Records of one run share it here too: the run is added once per stretch.
  std::uint32_t from_run = UINT32_MAX, to_run = 0;
  SegmentRecord* out = records_.data() + before + (from - first);
  for (std::size_t i = from; i <= to; ++i, ++out) {
    const SegmentRecord& r = source.records_[i - 1];
    if (r.run != from_run) {
      from_run = r.run;
      to_run = AddRun(source.runs_[r.run]);
    }
    *out = r;
    out->run = to_run;
  }
  CopyTables(source, first, last, before + 1);
}

void SegmentList::CopyTables(const SegmentList& source, std::size_t first, std::size_t last,
                             std::size_t at) {
  auto to = [&](std::size_t i) { return at + (i - first); };
  source.notes_.ForRange(first, last, [&](std::size_t i, const Notes& n) { notes_.At(to(i)) = n; });
  source.moved_ids_.ForRange(first, last,
                             [&](std::size_t i, std::uint64_t v) { moved_ids_.At(to(i)) = v; });
  source.long_lengths_.ForRange(
      first, last, [&](std::size_t i, std::uint64_t v) { long_lengths_.At(to(i)) = v; });
  source.large_levels_.ForRange(
      first, last, [&](std::size_t i, std::uint32_t v) { large_levels_.At(to(i)) = v; });
}

void SegmentList::SetIdFileOffset(std::size_t i, std::uint64_t offset) {
  moved_ids_.At(i) = offset;
}

}  // namespace ardentix::x12
