/*
 * Reads elements and fields out of segment texts by scanning for separators, and answers counting,
 * header and search questions by walking a SegmentList's records from 1 to n - 1.
 * CountSegmentsOfKind uses the list's stored counts and the loader's loop labels so that it reads
 * little record text. SetHeaderValue, SegmentSearch and HeaderValue read ids and elements through
 * the list. BlockRead sits on a private pread-based reader; its cut mode scans a raw block
 * backwards for the last claim-level HL.
 */
#include "x12/access.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "ui/ui.h"
#include "x12/loader.h"

namespace ardentix::x12 {

// Pass k finds separator k with memchr, starting from start. Element n is the text between
// separator n - 1 and separator n, or to the end when there is no separator n. Example: "REF*EI*"
// with n = 2 gives the empty text after the second star. With n = 3 it gives empty text because
// the separators run out first.
std::string_view ElementAt(std::string_view text, std::size_t n, char separator) {
  std::size_t start = 0;
  for (std::size_t k = 0;; ++k) {
    const void* hit = text.size() > start
                          ? std::memchr(text.data() + start, separator, text.size() - start)
                          : nullptr;
    const std::size_t pos =
        hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data())
            : std::string_view::npos;
    if (k == n) {
      return pos == std::string_view::npos ? text.substr(start) : text.substr(start, pos - start);
    }
    if (pos == std::string_view::npos) return {};
    start = pos + 1;
  }
}

std::string LookupFieldAt(std::string_view text, std::size_t n, char separator) {
  const std::string_view field = FieldAt(text, n, separator);
  if (n != 1 || field.empty()) return std::string(field);
  std::string doubled(1, field.front());
  doubled.append(field);
  return doubled;
}

// The last character is left out, so a trailing separator adds no field: "REF*EI*" counts 2. Empty
// text is handled first, before end() - 1 is formed.
std::size_t FieldCount(std::string_view text, char separator) {
  if (text.empty()) return 1;
  return 1 + static_cast<std::size_t>(std::count(text.begin(), text.end() - 1, separator));
}

std::size_t CountSegmentsOfKind(std::string_view kind, const SegmentList& list, std::size_t n,
                                std::size_t at_most) {
  // Clamping n keeps the walk inside the list. The stored-count shortcuts below apply only when
  // the whole list is asked for.
  n = std::min(n, list.size());
  // The kind is settled once, not once per record.
  std::string_view id_wanted;
  std::size_t element = 0;  // 0: the id alone decides
  std::string_view element_wanted;
  if (kind == "ISA" || kind == "ST") {
    id_wanted = kind;
  } else if (kind == "HL") {
    // A set part counted its subscriber levels when it was cut.
    if (n == list.size() && list.Known().subscriber_levels >= 0) {
      return std::min(static_cast<std::size_t>(list.Known().subscriber_levels), at_most);
    }
    id_wanted = "HL", element = 3, element_wanted = "22";
  } else if (kind == "NM185") {
    // As with HL, a non-negative stored count answers a whole-list question at once, and a
    // negative one falls through to the walk.
    if (n == list.size() && list.Known().billing_names >= 0) {
      return std::min(static_cast<std::size_t>(list.Known().billing_names), at_most);
    }
    id_wanted = "NM1", element = 1, element_wanted = "85";
  } else {
    return 0;
  }
  std::size_t count = 0;
  const RecordVector& records = list.records();
  // Record positions and id offsets are measured from base, which only the in-place id comparison
  // reads.
  const char* const base = list.buffer() ? list.buffer()->data() : nullptr;
  const std::size_t size = id_wanted.size();
  // Every HL carries the loop label the loader gives HL segments (dashes,
  // or 2000A / 2000B when the segment after it names the level), so the
  // other records are told by their label without their text being read.
  const bool hl = element == 3;
  auto may_be_hl = [](const SegmentRecord& r) {
    const auto loop = static_cast<LoopLabelId>(r.loop);
    return loop == LoopLabelId::kHlDashes || loop == LoopLabelId::k2000A ||
           loop == LoopLabelId::k2000B;
  };
  // Record i sits in records[i - 1]. The loop ends once count reaches at_most, so with at_most 2
  // it stops at the second match.
  for (std::size_t i = 1; i < n && count < at_most; ++i) {
    // An id of another length is told by the record alone, without reading
    // its text; one of the same length by its few bytes in place.
    const SegmentRecord& r = records[i - 1];
    if (hl && !may_be_hl(r)) continue;
    // A record whose id_begin is 255 is not compared in place; its id is read through list.Id
    // instead.
    if (r.id_begin != 255) {
      if (r.id_length != size) continue;
      const char* const id = base + r.position() + r.id_begin;
      bool same = true;
      for (std::size_t k = 0; k < size; ++k) same &= id[k] == id_wanted[k];
      if (!same) continue;
    } else if (list.Id(i) != id_wanted) {
      continue;
    }
    count += element == 0 || list.Element(i, element) == element_wanted;
  }
  return count;
}

// seen counts the anchor records met so far. Only records met while seen equals k are examined,
// and the anchor itself is among them. The walk breaks at the anchor that would push seen past k.
// Example: anchor "ST" with k = 2 searches from the second ST up to the record before the third.
// With k = 0, only the records before the first anchor are searched.
std::string SetHeaderValue(const SegmentList& list, std::size_t n, std::size_t k, int request,
                           std::string_view anchor) {
  n = std::min(n, list.size());
  std::size_t seen = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const std::string_view id = list.Id(i);
    if (id == anchor && ++seen > k) break;
    if (seen != k) continue;
    switch (request) {
      case 1:
        if (id == "ST") return std::string(list.Element(i, 1));
        break;
      case 2:
        if (id == "ISA") return std::string(list.Element(i, 13));
        break;
      case 3:
        if (id == "ST") return std::string(list.Element(i, 3));
        break;
      case 4:
        if (id == "ISA") {
          const std::string_view v = list.Element(i, 12);
          if (v == "00401") return "4010";
          if (v == "00501") return "5010";
          return std::string(v);
        }
        break;
      case 10:
        if (id == "NM1" && list.Element(i, 1) == "IL") return std::string(list.Element(i, 3));
        break;
      case 11:
        if (id == "NM1" && list.Element(i, 1) == "41") return std::string(list.Element(i, 3));
        break;
      default:
        return {};
    }
  }
  return {};
}

// hl starts at 1, and each HL raises it. A limit of 1 therefore ends the walk at the first HL, and
// a limit of 2 at the second; the default limit of 0 also ends it at the first HL. Only the first
// record matching id and qualifier is tried: the function returns whatever that record's follow-up
// search gives.
std::string SegmentSearch(std::size_t start, const SegmentList& list, std::size_t n,
                          const SearchSpec& spec) {
  n = std::min(n, list.size());
  const char sep = list.delimiters().element;
  std::size_t hl = 1;
  for (std::size_t i = std::max<std::size_t>(start, 1); i < n; ++i) {
    const std::string_view id = list.Id(i);
    if (id == "HL" && ++hl > spec.hl_limit) return {};
    if (!id.starts_with(spec.id)) continue;
    if (!spec.qualifier.empty() && !list.Field(i, 2).starts_with(spec.qualifier)) continue;
    if (spec.id2.empty()) return LookupFieldAt(list.Text(i), spec.field, sep);
    for (std::size_t j = i + 1; j < n; ++j) {
      const std::string_view id2 = list.Id(j);
      // When a qualifier is set, meeting another record whose id begins with spec.id ends the
      // follow-up empty. HL records are not counted in this inner walk.
      if (!spec.qualifier.empty() && id2.starts_with(spec.id)) return {};
      if (!id2.starts_with(spec.id2)) continue;
      if (!spec.qualifier2.empty() && !list.Field(j, 2).starts_with(spec.qualifier2)) continue;
      return LookupFieldAt(list.Text(j), spec.field, sep);
    }
    return {};
  }
  return {};
}

// Each name maps to a segment id and a LookupFieldAt field that counts the id as field 1. Field 5
// of "BHT*0019*00*1*20230101" is the date. hl_limit 1 confines the search to records before the
// first HL.
std::string HeaderValue(const SegmentList& list, std::size_t n, std::string_view name) {
  struct Entry {
    std::string_view name;
    std::string_view id;
    std::size_t field;
  };
  static constexpr Entry kEntries[] = {
      {"TRANSACTIONSETDATE", "BHT", 5},  {"TRANSACTIONSETTIME", "BHT", 6},
      {"INTERCHANGESENDERID", "ISA", 7}, {"INTERCHANGERECEIVERID", "ISA", 9},
      {"APPLICATIONSENDERID", "GS", 3},  {"APPLICATIONRECEIVERID", "GS", 4},
  };
  for (const Entry& e : kEntries) {
    if (name != e.name) continue;
    SearchSpec spec;
    spec.id = e.id;
    spec.field = e.field;
    spec.hl_limit = 1;
    return SegmentSearch(1, list, n, spec);
  }
  return {};
}

// For "$", the dot decides: two digits after a dot are kept as they are, and one digit gets a "0"
// ("12.5" becomes "12.50"). Anything else, empty text included, gets ".00". For "D", only the
// length is checked before the characters are rearranged.
std::string FormatValue(std::string_view value, std::string_view kind) {
  std::string out(value);
  if (kind == "$") {
    const std::size_t n = value.size();
    if (n >= 3 && value[n - 3] == '.') return out;
    if (n >= 2 && value[n - 2] == '.') return out + "0";
    return out + ".00";
  }
  if (kind == "D") {
    if (value.size() != 8) return out;
    std::string date;
    date.reserve(10);
    date.append(value.substr(4, 2)).append("/").append(value.substr(6, 2)).append("/");
    date.append(value.substr(0, 4));
    return date;
  }
  return out;
}

std::string_view StripFirstLine(std::string_view text) {
  const std::size_t cr = text.find('\r');
  return cr == std::string_view::npos ? std::string_view() : text.substr(cr + 1);
}

bool HasDot(std::string_view text) { return text.find('.') != std::string_view::npos; }

std::string_view BeforeDot(std::string_view text) { return text.substr(0, text.find('.')); }

std::string_view DotPart(std::string_view text, int part) {
  if (part < 0 || part > 2) return {};
  return Piece(text, '.', static_cast<std::size_t>(part) + 1);
}

std::string_view CommaField(std::string_view text, int field) {
  if (field < 1 || field > 4) return {};
  return Piece(text, ',', static_cast<std::size_t>(field));
}

// A name without "*" or "?" is looked up directly. It gives 0 when it is not a regular file or a
// size query fails. A pattern lists the folder, or "." when none is given, and matches names
// through fnmatch without regard to letter case.
std::uintmax_t FileSizeOf(const std::filesystem::path& name_or_pattern) {
  namespace fs = std::filesystem;
  const std::string name = name_or_pattern.filename().string();
  if (name.empty()) return 0;
  std::error_code ec;
  if (name.find_first_of("*?") == std::string::npos) {
    const auto size = fs::is_regular_file(name_or_pattern, ec) ? fs::file_size(name_or_pattern, ec)
                                                               : std::uintmax_t{0};
    return ec ? 0 : size;
  }
  fs::path folder = name_or_pattern.parent_path();
  if (folder.empty()) folder = ".";
  std::vector<std::pair<std::string, std::uintmax_t>> matches;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (::fnmatch(name.c_str(), entry.c_str(), FNM_CASEFOLD) != 0) continue;
    std::error_code size_ec;
    if (!it->is_regular_file(size_ec)) continue;
    const std::uintmax_t size = it->file_size(size_ec);
    if (!size_ec && size > 0) matches.emplace_back(entry, size);
  }
  if (matches.empty()) return 0;
  // The matches are ordered with FolderNameLess, and the size of the one sorting last is returned.
  std::sort(matches.begin(), matches.end(),
            [](const auto& a, const auto& b) { return FolderNameLess(a.first, b.first); });
  return matches.back().second;
}

namespace {

void BlockError(ui::Ui* ui, const std::string& text) {
  if (ui != nullptr) ui->Message(text, "Error", ui::MessageIcon::kStop);
}

// `size` bytes of the file at `offset` (fewer at the end of the file), or
// nullopt after a failure that has been shown.
std::optional<std::string> ReadBlock(const std::filesystem::path& file, std::uint64_t offset,
                                     std::uint64_t size, ui::Ui* ui) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    BlockError(ui, file.string() + " File Not Found (1)");
    return std::nullopt;
  }
  const std::uintmax_t file_size = std::filesystem::file_size(file, ec);
  if (ec) return std::nullopt;
  // An offset at or past the end yields empty text, not an error. Otherwise size is trimmed to the
  // bytes left in the file.
  if (offset >= file_size) return std::string();
  size = std::min<std::uint64_t>(size, file_size - offset);
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    BlockError(ui, "Cfile <ERROR> FC-Open #" + FormatIntegerWidth(errno, 2));
    return std::nullopt;
  }
  std::string out(static_cast<std::size_t>(size), '\0');
  std::size_t done = 0;
  // pread may return fewer bytes than asked, so the loop repeats and retries on EINTR. A return of
  // 0 ends the read early, and out is shrunk to what arrived.
  while (done < out.size()) {
    const ssize_t n =
        ::pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      BlockError(ui, "Cfile <ERROR> FC-Fread #" + FormatIntegerWidth(errno, 2));
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  out.resize(done);
  return out;
}

}  // namespace

std::string BlockRead(const std::filesystem::path& file, const X12Delimiters& delimiters,
                      std::uint64_t position, std::uint64_t block_size, int mode, ui::Ui* ui) {
  if (mode == 2) {
    auto block = ReadBlock(file, position, block_size, ui);
    return block ? *block : std::string();
  }
  if (mode == 3) {
    // The header segments come first in a file; a bounded prefix holds them.
    auto prefix = ReadBlock(file, 0, std::uint64_t{1} << 20, ui);
    if (!prefix) return {};
    // The delimiters come from loading the prefix, so mode 3 ignores the delimiters argument. A GS
    // counts only after the ISA, and the first ST after the ISA ends the walk. Without an ST,
    // whatever ISA and GS were found is returned.
    const X12File loaded = LoadX12Bytes(*prefix);
    const SegmentList& list = loaded.list;
    const char term = list.delimiters().terminator;
    std::string out;
    bool have_isa = false, have_gs = false;
    for (std::size_t i = 1; i <= list.size(); ++i) {
      const std::string_view id = list.Id(i);
      if (!have_isa && id == "ISA") {
        out.append(list.Text(i)).push_back(term);
        have_isa = true;
      } else if (have_isa && !have_gs && id == "GS") {
        out.append(list.Text(i)).push_back(term);
        have_gs = true;
      } else if (have_isa && id == "ST") {
        out.append(list.Text(i)).push_back(term);
        break;
      }
    }
    return out;
  }
  if (mode != 1) return {};
  auto block = ReadBlock(file, position, block_size, ui);
  if (!block) return "0";
  const std::string_view b = *block;
  // Walk the segments backwards; a segment with a terminator in front of it
  // can be cut at that terminator.
  std::size_t end = b.size();
  // Each pass examines the text between the previous terminator and end. Text in front of the
  // block's first terminator is never examined.
  while (end > 0) {
    const std::size_t term = b.rfind(delimiters.terminator, end - 1);
    if (term == std::string_view::npos) break;
    const std::string_view segment = b.substr(term + 1, end - term - 1);
    const std::string_view id = TrimWhitespace(ElementAt(segment, 0, delimiters.element));
    if (id == "HL") {
      const std::string_view h3 = TrimWhitespace(ElementAt(segment, 3, delimiters.element));
      // term + 1 is the 1-based place of the terminator, so position plus it is the first byte
      // after it. Example: a terminator at index 99 gives "100", and the next block starts at
      // position + 100. Because the walk runs backwards, the first hit is the last qualifying HL,
      // and the ids are trimmed so that line breaks do not hide it.
      if (h3 == "20" || h3 == "22") return FormatInteger(static_cast<std::int64_t>(term) + 1);
    }
    end = term;
  }
  return "0";
}

}  // namespace ardentix::x12
