// Large files in blocks: an X12 file cut into loadable blocks of about a
// given size, read piece by piece so that the whole file is never held.
//
// A block ends in front of a segment where the whole file begins a unit: an
// ISA, GS or ST, or, inside an 837 set, an HL of the level that opens its
// claim units when the whole file is loaded: the subscriber level (HL03
// "22"), or the billing-provider level ("20") in a set alone in its
// interchange of a file with several billing-provider levels and as many
// subscriber levels. A unit runs up to the next one, so a billing-provider
// level in front of a subscriber stays with the unit before it, as in the
// whole file; the file is read ahead of the cut for those levels (to the
// end only for a set alone in its interchange). A block is
// closed only once it holds a unit (a subscriber level of the set it ends
// in, or a whole set of another kind) and, when it holds one set, once its
// own levels make the loader number its units as the whole file's; the last
// block, which cannot choose, is joined to the one before it otherwise.
// A block that does not begin with
// an ISA is preceded by the headers its first unit needs: the current ISA,
// the current GS, the set header (ST up to the first HL) and, for a block
// that begins at a subscriber level, the segments of the billing-provider
// level it belongs to. A block cut inside a set is closed with SE, GE and IEA
// carrying the control numbers of its envelopes (and its own counts), so
// that every block is a whole interchange and its last data segment is read
// like any other. Every segment of the file lands in exactly one block
// (after the start offset), so no claim is lost or repeated.
#ifndef ARDENTIX_PARSE_BLOCKS_H_
#define ARDENTIX_PARSE_BLOCKS_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

#include "ui/ui.h"

namespace ardentix::parse {

struct BlockSettings {
  // A block is closed at the first cut point after it holds this many bytes
  // of the file (a unit larger than this makes a larger block).
  std::uint64_t block_size = 0;
  // The first block begins at the first cut point at or after this offset
  // (the headers in front of it are still carried).
  std::uint64_t start = 0;
  // At most this many blocks; 0: all.
  std::uint64_t count = 0;
};

// Calls `take` with the text of every block in order (n from 1) until it
// returns false; `continues_set` tells that the block begins inside the set
// that the block before it ended in (its set header is carried in front). Returns false when the
// file could not be read (the reader's message has been shown on `ui`, when given) or holds no
// interchange.
bool ForEachBlock(const std::filesystem::path& file, const BlockSettings& settings,
                  const std::function<bool(std::string_view text, int n, bool continues_set)>& take,
                  ui::Ui* ui = nullptr);

}  // namespace ardentix::parse

#endif  // ARDENTIX_PARSE_BLOCKS_H_
