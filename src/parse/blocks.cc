#include "parse/blocks.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/byte_words.h"
#include "common/text.h"
#include "x12/access.h"
#include "x12/loader.h"

namespace ardentix::parse {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kChunk = std::uint64_t{1} << 20;

bool IsAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Reads the file chunk by chunk and hands out one segment (with its
// terminator and the line breaks in front of it) at a time. The terminators
// of each chunk are found together, 64 bytes at a step, so that a
// segment costs a few steps rather than a search of its own.
class SegmentReader {
 public:
  SegmentReader(fs::path file, std::uint64_t size, const x12::X12Delimiters& delimiters)
      : file_(std::move(file)), size_(size), delimiters_(delimiters) {}

  // The next segment; it stays valid until the next call.
  bool Next(std::string_view& segment, std::uint64_t& offset) {
    for (;;) {
      if (next_term_ < terms_count_) {
        const std::size_t t = terms_[next_term_++];
        segment = std::string_view(buffer_).substr(cursor_, t + 1 - cursor_);
        offset = buffer_offset_ + cursor_;
        cursor_ = t + 1;
        return true;
      }
      if (read_ >= size_) {
        if (cursor_ >= buffer_.size()) return false;
        segment = std::string_view(buffer_).substr(cursor_);  // no terminator at the end
        offset = buffer_offset_ + cursor_;
        cursor_ = buffer_.size();
        return true;
      }
      if (!Fill()) return false;
    }
  }
  bool failed() const { return failed_; }

 private:
  bool Fill() {
    buffer_.erase(0, cursor_);
    buffer_offset_ += cursor_;
    cursor_ = 0;
    const std::size_t scanned = buffer_.size();  // the kept bytes hold no terminator
    const std::string chunk = x12::BlockRead(file_, delimiters_, read_, kChunk, 2);
    if (chunk.empty()) {
      failed_ = true;
      return false;
    }
    buffer_.append(chunk);
    read_ += chunk.size();
    FindTerminators(scanned);
    return true;
  }

  // The positions of the terminators in buffer_ from `from` on, found 64
  // bytes at a step.
  void FindTerminators(std::size_t from) {
    next_term_ = 0;
    const char* const data = buffer_.data();
    const std::size_t size = buffer_.size();
    const char term = delimiters_.terminator;
    // Room for a terminator in every byte would be wasteful: the list grows
    // by a block's worth when it is short of one.
    std::size_t count = 0;
    auto room = [&] {
      if (terms_.size() < count + 64) terms_.resize(std::max(2 * terms_.size(), count + 64));
    };
    std::size_t at = from;
    for (; at + 64 <= size; at += 64) {
      std::uint64_t found = byte_words::EqualBits64(data + at, term);
      if (found == 0) continue;
      room();
      std::size_t* out = terms_.data() + count;
      for (; found != 0; found &= found - 1) {
        *out++ = at + static_cast<std::size_t>(std::countr_zero(found));
      }
      count = static_cast<std::size_t>(out - terms_.data());
    }
    for (; at < size; ++at) {
      if (data[at] != term) continue;
      room();
      terms_[count++] = at;
    }
    terms_count_ = count;
  }

  fs::path file_;
  std::uint64_t size_;
  x12::X12Delimiters delimiters_;
  std::string buffer_;
  std::size_t cursor_ = 0;
  // Terminator positions in buffer_ from cursor_ on: the first terms_count_
  // entries of terms_.
  std::vector<std::size_t> terms_;
  std::size_t terms_count_ = 0;
  std::size_t next_term_ = 0;
  std::uint64_t buffer_offset_ = 0;
  std::uint64_t read_ = 0;
  bool failed_ = false;
};

// Element `n` of a segment (0: the id), without the leading noise in front
// of the id and without white space around it.
std::string_view Element(std::string_view segment, char separator, char terminator, int n) {
  std::size_t at = 0;
  while (at < segment.size() && !IsAlnum(segment[at])) ++at;
  segment.remove_prefix(at);
  if (!segment.empty() && segment.back() == terminator) segment.remove_suffix(1);
  for (int i = 0; i < n; ++i) {
    const std::size_t sep = segment.find(separator);
    if (sep == std::string_view::npos) return {};
    segment.remove_prefix(sep + 1);
  }
  return TrimWhitespace(segment.substr(0, segment.find(separator)));
}

// The segments the block cutter tells apart, by id (in any letter case).
enum class Kind : std::uint8_t { kOther, kIsa, kGs, kSt, kHl, kSe, kGe, kIea };

Kind KindOf(std::string_view id) {
  char up[3] = {};
  if (id.size() < 2 || id.size() > 3) return Kind::kOther;
  for (std::size_t i = 0; i < id.size(); ++i) {
    const char c = id[i];
    up[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  const std::string_view u(up, id.size());
  if (u == "HL") return Kind::kHl;
  if (u == "ST") return Kind::kSt;
  if (u == "SE") return Kind::kSe;
  if (u == "GS") return Kind::kGs;
  if (u == "GE") return Kind::kGe;
  if (u == "ISA") return Kind::kIsa;
  if (u == "IEA") return Kind::kIea;
  return Kind::kOther;
}

// The kind of a segment, told once without copying its id. Every kind
// begins with G, H, I or S: a segment whose first letter is another one is
// told by that letter alone.
Kind KindOfSegment(std::string_view segment, char separator, char terminator) {
  std::size_t at = 0;
  while (at < segment.size() && !IsAlnum(segment[at])) ++at;
  if (at == segment.size()) return Kind::kOther;
  switch (segment[at] | 0x20) {  // lower case
    case 'g':
    case 'h':
    case 'i':
    case 's':
      return KindOf(Element(segment, separator, terminator, 0));
    default:
      return Kind::kOther;
  }
}

// The HL level code that opens a claim unit of an 837 set, as the loader
// chooses it (a list without billing-provider levels is cut at its
// subscriber levels).
std::string_view UnitLevel(std::uint64_t billing, std::uint64_t subscribers) {
  const std::string_view level = x12::ClaimUnitLevel(billing, subscribers);
  return level.empty() ? "22" : level;
}

// What the loader of the whole file would count before numbering its claim
// units, and the sets of each interchange (a set alone in its interchange is
// numbered over the whole list; the sets of an interchange with several are
// exported as parts renumbered at their subscriber levels). The file is read
// for it ahead of the cutter, only as far as a question needs: a second set
// in an interchange settles its level at once, while a set alone in its
// interchange needs the counts of the whole file.
class WholeFileUnits {
 public:
  WholeFileUnits(const fs::path& file, std::uint64_t size, const x12::X12Delimiters& delimiters)
      : reader_(file, size, delimiters), sep_(delimiters.element), term_(delimiters.terminator) {}

  // The level that opens the units of a set of interchange `n` (from 0) in
  // the whole file.
  std::string_view OpeningLevel(std::size_t n) {
    while (!done_ && !(n < sets_.size() && sets_[n] > 1) && n + 1 >= sets_.size()) Step();
    if (n < sets_.size() && sets_[n] > 1) return "22";
    while (!done_) Step();
    return UnitLevel(billing_, subscribers_);
  }
  bool failed() const { return reader_.failed(); }

 private:
  // Reads one more segment.
  void Step() {
    std::string_view segment;
    std::uint64_t offset = 0;
    if (!reader_.Next(segment, offset)) {
      done_ = true;
      return;
    }
    const Kind id = KindOfSegment(segment, sep_, term_);
    if (id == Kind::kIsa) {
      sets_.push_back(0);
    } else if (id == Kind::kSt) {
      if (sets_.empty()) sets_.push_back(0);
      ++sets_.back();
    } else if (id == Kind::kHl) {
      const std::string_view level = Element(segment, sep_, term_, 3);
      if (LooseEquals(level, "20")) ++billing_;
      if (LooseEquals(level, "22")) ++subscribers_;
    }
  }

  SegmentReader reader_;
  char sep_, term_;
  bool done_ = false;
  std::uint64_t billing_ = 0, subscribers_ = 0;
  std::vector<std::uint64_t> sets_;  // per interchange, in file order
};

}  // namespace

bool ForEachBlock(const fs::path& file, const BlockSettings& settings,
                  const std::function<bool(std::string_view text, int n, bool continues_set)>& take,
                  ui::Ui* ui) {
  std::error_code ec;
  const std::uint64_t size = fs::file_size(file, ec);
  if (ec) {
    (void)x12::BlockRead(file, {}, 0, 1, 2, ui);  // shows the reader's message
    return false;
  }
  const std::string head = x12::BlockRead(file, {}, 0, 1 << 16, 2, ui);
  const std::optional<std::size_t> isa = x12::FindInterchange(head);
  if (!isa) return false;
  const x12::DetectedDelimiters detected = x12::DetectDelimiters(head, *isa);
  if (!detected.complete) return false;
  const char sep = detected.delimiters.element;
  const char term = detected.delimiters.terminator;

  // What decides where the claim units of the whole file begin, read ahead
  // of the cut as far as needed, so that blocks are cut only where a unit
  // begins.
  WholeFileUnits whole(file, size, detected.delimiters);

  // The headers the next block may need, with their segment counts and the
  // control numbers of the envelopes they open.
  std::string isa_text, gs_text, set_header, billing;
  int set_header_segments = 0, billing_segments = 0;
  std::string isa_control, gs_control, st_control;
  bool in_set_header = false, in_billing = false, set_is_837 = false;
  // The interchange being read (from 0) and the level that opens the claim
  // units of the set being read, as the whole file numbers them.
  std::size_t interchange = 0;
  bool seen_isa = false;
  std::string_view unit_level = "22";

  // The envelopes open at the end of the block text so far, so that a block
  // cut inside them is closed with SE, GE and IEA: the last segment of a
  // block is then a data segment like any other.
  struct Open {
    bool interchange = false, group = false, set = false;
    int groups = 0, sets = 0, set_segments = 0;
  } open;
  // The block being filled begins inside a set that an earlier block began.
  bool continues_set = false;

  // What the loader of the block will count: its interchanges, sets and
  // billing-provider and subscriber levels; and whether its last set is an
  // 837 set, with the level that opens its units in the whole file. A block
  // of one 837 set numbers its units by its own levels, so it is closed only
  // where it numbers them as the whole file does.
  struct Counts {
    int interchanges = 0, sets = 0;
    std::uint64_t billing = 0, subscribers = 0;
    bool set_837 = false;
    std::string_view set_level = "22";
    bool NumbersLikeTheFile() const {
      return interchanges != 1 || sets != 1 || !set_837 ||
             UnitLevel(billing, subscribers) == set_level;
    }
  } counts;
  auto count_level = [&counts](std::string_view level) {
    if (LooseEquals(level, "20")) ++counts.billing;
    if (LooseEquals(level, "22")) ++counts.subscribers;
  };

  std::string prefix, body;
  // A block is closed only once it holds a unit: a subscriber level of an
  // 837 set, or the end of a set of any other kind; inside an 837 set, once
  // the set holds a subscriber level in the block.
  bool has_unit = false, set_has_unit = false;
  bool started = settings.start == 0;
  bool go_on = true;
  int n = 0;
  auto segment_text = [&](std::initializer_list<std::string_view> elements) {
    std::string text;
    for (std::string_view e : elements) {
      if (!text.empty()) text.push_back(sep);
      text.append(e);
    }
    text.push_back(term);
    return text;
  };
  // A block is handed on only once the next one is cut or the file ends:
  // the last block of a file cannot choose where it ends, and when it would
  // number its units otherwise than the file does, it is joined to the block
  // before it (whose closing trailers give way to it).
  struct Pending {
    std::string text;          // keeps its room from block to block
    std::size_t trailers = 0;  // the bytes of its closing SE, GE and IEA
    bool continues_set = false;
    bool held = false;
  } pending;
  auto hand_on = [&] {
    pending.held = false;
    ++n;
    if (!take(pending.text, n, pending.continues_set)) return false;
    return settings.count == 0 || static_cast<std::uint64_t>(n) < settings.count;
  };
  // Closes the block being filled: cut in front of the segment being read,
  // or at the end of the file (`last`).
  auto emit = [&](bool last) {
    if (body.empty()) return true;
    if (last && pending.held && !counts.NumbersLikeTheFile()) {
      pending.text.resize(pending.text.size() - pending.trailers);
      pending.text += body;
      body.clear();
      return hand_on();
    }
    if (pending.held && !hand_on()) return false;
    pending.text.assign(prefix);
    pending.text += body;
    pending.continues_set = continues_set;
    body.clear();
    has_unit = set_has_unit = false;
    if (last) return hand_on();
    const std::size_t data = pending.text.size();
    if (open.set) {
      pending.text += segment_text({"SE", std::to_string(open.set_segments + 1), st_control});
    }
    if (open.group) pending.text += segment_text({"GE", std::to_string(open.sets), gs_control});
    if (open.interchange) {
      pending.text += segment_text({"IEA", std::to_string(open.groups), isa_control});
    }
    pending.trailers = pending.text.size() - data;
    pending.held = true;
    return true;
  };
  // The headers in front of a block that begins with this segment.
  auto begin_block = [&](Kind id, std::string_view level, bool after_block) {
    open = Open{};
    counts = Counts{};
    prefix.clear();
    continues_set = after_block && id == Kind::kHl;
    if (id == Kind::kIsa) return;
    prefix = isa_text;
    open.interchange = true;
    counts.interchanges = 1;
    if (id == Kind::kGs) return;
    prefix += gs_text;
    open.group = true;
    open.groups = 1;
    if (id == Kind::kSt) return;
    prefix += set_header;
    open.set = true;
    open.sets = 1;
    open.set_segments = set_header_segments;
    counts.sets = 1;
    counts.set_837 = set_is_837;
    counts.set_level = unit_level;
    if (LooseEquals(level, "20") || billing.empty()) return;
    prefix += billing;
    open.set_segments += billing_segments;
    count_level("20");
  };

  SegmentReader reader(file, size, detected.delimiters);
  std::string_view segment;
  std::uint64_t offset = 0;
  while (go_on && reader.Next(segment, offset)) {
    // The id is told apart once, without copying it.
    const Kind id = KindOfSegment(segment, sep, term);
    const bool is_hl = id == Kind::kHl;
    const std::string_view level = is_hl ? Element(segment, sep, term, 3) : std::string_view();
    // Inside an 837 set a block is cut only in front of the level that
    // opens a claim unit: a unit runs up to the segment before the next
    // unit, so a billing-provider level between two subscriber units
    // belongs to the unit before it.
    const bool unit_begins = id == Kind::kHl && set_is_837 && LooseEquals(level, unit_level);
    const bool cut = id == Kind::kIsa || id == Kind::kGs || id == Kind::kSt || unit_begins;
    if (cut) {
      std::size_t lead = 0;
      while (lead < segment.size() && !IsAlnum(segment[lead])) ++lead;
      if (!started && offset + lead >= settings.start) {
        started = true;
        begin_block(id, level, false);
      } else if (started && has_unit && (!unit_begins || set_has_unit) &&
                 body.size() >= settings.block_size && counts.NumbersLikeTheFile()) {
        if (!emit(false)) {
          go_on = false;
          break;
        }
        begin_block(id, level, true);
      }
    }
    if (id == Kind::kIsa) {
      if (seen_isa) ++interchange;
      seen_isa = true;
      isa_text.assign(segment);
      isa_control = Element(segment, sep, term, 13);
      gs_text.clear();
      set_header.clear();
      billing.clear();
      in_set_header = in_billing = set_is_837 = false;
    } else if (id == Kind::kGs) {
      gs_text.assign(segment);
      gs_control = Element(segment, sep, term, 6);
      set_header.clear();
      billing.clear();
      in_set_header = in_billing = set_is_837 = false;
    } else if (id == Kind::kSt) {
      set_header.assign(segment);
      set_header_segments = 1;
      st_control = Element(segment, sep, term, 2);
      billing.clear();
      in_set_header = true;
      in_billing = false;
      set_is_837 = Element(segment, sep, term, 1).starts_with("837");
      unit_level = set_is_837 ? whole.OpeningLevel(interchange) : std::string_view("22");
    } else if (id == Kind::kHl) {
      in_set_header = false;
      in_billing = level == "20";
      if (in_billing) {
        billing.assign(segment);
        billing_segments = 1;
      }
    } else if (id == Kind::kSe || id == Kind::kGe || id == Kind::kIea) {
      in_set_header = in_billing = false;
    } else {
      if (in_set_header) {
        set_header.append(segment);
        ++set_header_segments;
      }
      if (in_billing) {
        billing.append(segment);
        ++billing_segments;
      }
    }
    if (!started) continue;
    body.append(segment);
    if (id == Kind::kHl && set_is_837 && level == "22") has_unit = set_has_unit = true;
    if (id == Kind::kSe) has_unit = true;
    if (is_hl) count_level(level);
    if (id == Kind::kIsa) {
      open.interchange = true;
      open.groups = 0;
      ++counts.interchanges;
    } else if (id == Kind::kGs) {
      open.group = true;
      open.sets = 0;
      ++open.groups;
    } else if (id == Kind::kSt) {
      open.set = true;
      open.set_segments = 1;
      ++open.sets;
      ++counts.sets;
      counts.set_837 = set_is_837;
      counts.set_level = unit_level;
      set_has_unit = false;
    } else if (id == Kind::kSe) {
      open.set = false;
    } else if (id == Kind::kGe) {
      open.group = false;
    } else if (id == Kind::kIea) {
      open.interchange = false;
    } else if (open.set) {
      ++open.set_segments;
    }
  }
  if (go_on && started) {
    if (body.empty()) {
      if (pending.held) hand_on();
    } else {
      emit(true);
    }
  }
  return !reader.failed() && !whole.failed();
}

}  // namespace ardentix::parse
