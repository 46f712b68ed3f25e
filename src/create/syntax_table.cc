/*
 * Keeps the fixed syntax table of 837 segments and finds an entry by id text or by packed IdKey
 * number. The table must stay in id order for the search by string, and a compile-time check
 * enforces it. Packed keys of different lengths do not sort like their strings, so a second index
 * of (key, entry) pairs is sorted by number on first use.
 */
#include "create/syntax_table.h"

#include <algorithm>
#include <array>

namespace ardentix::create {

namespace {

using L = std::uint16_t;
// Element limits, element 1 first; 0 is a composite.
constexpr L kSt[] = {3, 9, 35};
// An array may be shorter than its segment's element count; elements past its end get no length
// check, and an entry with {} gets only its count checked.
constexpr L kBht[] = {4, 2, 50, 8, 8, 2};
constexpr L kRef[] = {3, 50, 80, 0};
constexpr L kNm1[] = {3, 1, 60, 35, 25, 10, 10, 2, 80, 2, 3, 60};
constexpr L kN2[] = {60, 60};
constexpr L kN3[] = {55, 55};
constexpr L kN4[] = {30, 2, 15, 3, 2, 30, 3};
constexpr L kPer[] = {2, 60, 2, 256, 2, 256, 2, 256, 20};
constexpr L kHl[] = {12, 12, 2, 1};
constexpr L kPrv[] = {3, 3, 50, 2, 30, 3};
constexpr L kSbr[] = {1, 2, 50, 60, 3, 6, 1, 2, 2};
constexpr L kPat[] = {2, 2, 2, 2, 3, 35, 2, 10, 1};
constexpr L kDtp[] = {3, 3, 35};
constexpr L kAmt[] = {3, 18, 1};
constexpr L kNte[] = {3, 80};
constexpr L kLx[] = {6};
constexpr L kSv2[] = {48, 0, 18, 2, 15, 10, 18, 1, 1, 2};
constexpr L kLq[] = {3, 30};
constexpr L kPs1[] = {50, 18, 2};
constexpr L kSvd[] = {80, 18, 0, 48, 15, 6};
constexpr L kCas[] = {2, 5, 18, 15, 5, 18, 15, 5, 18, 15, 5, 18, 15, 5, 18, 15, 5, 18, 15};
constexpr L kOi[] = {2, 2, 1, 1, 1, 1};
constexpr L kSe[] = {10, 9};
constexpr L kGs[] = {2, 15, 15, 8, 8, 9, 2, 12};
constexpr L kGe[] = {6, 9};
constexpr L kIea[] = {5, 9};
constexpr L kHi[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr L kCn1[] = {2, 18, 6, 50, 6, 30};
constexpr L kK3[] = {80, 2, 0};
constexpr L kClm[] = {38, 18, 2, 2, 0, 1, 1, 1, 1, 1, 0, 3, 1, 1, 1, 2, 2, 1, 2, 2};
constexpr L kSv1[] = {0, 18, 2, 15, 2, 2, 0, 18, 1, 1, 1, 1, 2, 2, 1, 1, 2, 30, 6, 2, 2};
constexpr L kSv3[] = {0, 18, 2, 0, 3, 15, 80, 1, 1, 2, 15};
constexpr L kToo[] = {3, 30, 0};
constexpr L kMoa[] = {10, 18, 50, 50, 50, 50, 50, 18, 18};
constexpr L kFrm[] = {20, 1, 50, 8, 6};
constexpr L kCl1[] = {2, 2, 2, 2};
constexpr L kIsa[] = {2, 10, 2, 10, 2, 15, 2, 15, 6, 4, 1, 5, 9, 1, 1, 1};

// Sorted by id.
constexpr std::array kTable = {
    SegmentSyntax{"AMT", 3, kAmt},  SegmentSyntax{"BHT", 6, kBht},  SegmentSyntax{"CAS", 19, kCas},
    SegmentSyntax{"CL1", 4, kCl1},  SegmentSyntax{"CLM", 20, kClm}, SegmentSyntax{"CN1", 6, kCn1},
    SegmentSyntax{"CR1", 10, {}},   SegmentSyntax{"CR2", 12, {}},   SegmentSyntax{"CR3", 5, {}},
    SegmentSyntax{"CR4", 29, {}},   SegmentSyntax{"CR5", 18, {}},   SegmentSyntax{"CR6", 21, {}},
    SegmentSyntax{"CR7", 3, {}},    SegmentSyntax{"CR8", 9, {}},    SegmentSyntax{"CRC", 7, {}},
    SegmentSyntax{"CTP", 11, {}},   SegmentSyntax{"CUR", 21, {}},   SegmentSyntax{"DMG", 11, {}},
    SegmentSyntax{"DN1", 4, {}},    SegmentSyntax{"DN2", 5, {}},    SegmentSyntax{"DSB", 8, {}},
    SegmentSyntax{"DTP", 3, kDtp},  SegmentSyntax{"FRM", 5, kFrm},  SegmentSyntax{"GE", 2, kGe},
    SegmentSyntax{"GS", 8, kGs},    SegmentSyntax{"HCP", 15, {}},   SegmentSyntax{"HI", 12, kHi},
    SegmentSyntax{"HL", 4, kHl},    SegmentSyntax{"HSD", 8, {}},    SegmentSyntax{"IEA", 2, kIea},
    SegmentSyntax{"ISA", 16, kIsa}, SegmentSyntax{"K3", 3, kK3},    SegmentSyntax{"LIN", 31, {}},
    SegmentSyntax{"LQ", 2, kLq},    SegmentSyntax{"LX", 1, kLx},    SegmentSyntax{"MEA", 12, {}},
    SegmentSyntax{"MIA", 24, {}},   SegmentSyntax{"MOA", 9, kMoa},  SegmentSyntax{"N2", 2, kN2},
    SegmentSyntax{"N3", 2, kN3},    SegmentSyntax{"N4", 7, kN4},    SegmentSyntax{"NM1", 12, kNm1},
    SegmentSyntax{"NTE", 2, kNte},  SegmentSyntax{"OI", 6, kOi},    SegmentSyntax{"PAT", 9, kPat},
    SegmentSyntax{"PER", 9, kPer},  SegmentSyntax{"PRV", 6, kPrv},  SegmentSyntax{"PS1", 3, kPs1},
    SegmentSyntax{"PWK", 9, {}},    SegmentSyntax{"QTY", 4, {}},    SegmentSyntax{"REF", 4, kRef},
    SegmentSyntax{"SBR", 9, kSbr},  SegmentSyntax{"SE", 2, kSe},    SegmentSyntax{"ST", 3, kSt},
    SegmentSyntax{"SV1", 21, kSv1}, SegmentSyntax{"SV2", 10, kSv2}, SegmentSyntax{"SV3", 11, kSv3},
    SegmentSyntax{"SV4", 18, {}},   SegmentSyntax{"SV5", 7, {}},    SegmentSyntax{"SV6", 7, {}},
    SegmentSyntax{"SV7", 3, {}},    SegmentSyntax{"SVD", 6, kSvd},  SegmentSyntax{"TOO", 3, kToo},
    SegmentSyntax{"UR", 4, {}},
};

// Requires strictly increasing ids, so a duplicate id also fails the build. The lower_bound by
// string depends on this order.
constexpr bool Sorted() {
  for (std::size_t i = 1; i < kTable.size(); ++i) {
    if (!(kTable[i - 1].id < kTable[i].id)) return false;
  }
  return true;
}
static_assert(Sorted(), "the table is searched by halves");

// The table's ids as numbers, in the table's order by number.
struct KeyIndex {
  // Keys compare by length before content: "GE" packs to two bytes and is smaller than any
  // three-byte id such as "AMT". That is why this index is sorted by number rather than reusing
  // the table's order.
  std::array<std::pair<std::uint32_t, const SegmentSyntax*>, kTable.size()> entries;
  KeyIndex() {
    for (std::size_t i = 0; i < kTable.size(); ++i) entries[i] = {IdKey(kTable[i].id), &kTable[i]};
    std::sort(entries.begin(), entries.end());
  }
};

}  // namespace

const SegmentSyntax* FindSegmentSyntax(std::uint32_t key) {
  // Built on the first call as a function-local static; later calls only search it.
  static const KeyIndex index;
  const auto it = std::lower_bound(index.entries.begin(), index.entries.end(), key,
                                   [](const auto& e, std::uint32_t k) { return e.first < k; });
  // IdKey gives 0 for an empty id or one longer than four characters, so key 0 never matches an
  // entry.
  return it != index.entries.end() && it->first == key && key != 0 ? it->second : nullptr;
}

const SegmentSyntax* FindSegmentSyntax(std::string_view id) {
  const auto it =
      std::lower_bound(kTable.begin(), kTable.end(), id,
                       [](const SegmentSyntax& s, std::string_view v) { return s.id < v; });
  // The whole id must match, so a prefix such as "SV" finds nothing even where lower_bound lands
  // on "SV1".
  return it != kTable.end() && it->id == id ? &*it : nullptr;
}

// A view of the static table, valid for the life of the program.
std::span<const SegmentSyntax> SegmentSyntaxTable() { return kTable; }

}  // namespace ardentix::create
