// The option words of a run (PARSEOPTIONS), scanned once when the run begins
// and read by the driver, the dispatcher and the export engine alike.
//
// The text is split at commas. The arguments are taken out first, so that no
// word is ever found inside one: "MAP=" and "SELECTMAP=" with the rest of
// their piece (letter case kept), "FILTER=" with its field piece and the
// value piece that follows it, and "DEBUG=" with its piece. The remaining
// pieces are read character by character: the collected text is compared
// with the two-letter words after each character, so a word counts as soon
// as its two letters are read and "HOOW" gives HO and OW; collecting starts
// again after each word. "ST" takes the rest of its piece ("ST1" is one word).
// What is left of a piece when it ends is an unknown word.
//
// Letter case: the export engine reads every word in any letter case; the
// driver counts (and logs) only words typed in upper case, as the command
// line gives them. Options typed into the parse dialog in lower case
// therefore reach the export only.
#ifndef ARDENTIX_X12_RUN_OPTIONS_H_
#define ARDENTIX_X12_RUN_OPTIONS_H_

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ardentix {

enum class OptionWord : int {
  kIC,  // individual claims
  kOW,  // overwrite
  kMN,  // maintain the file name
  kMO,  // meters off
  kHO,  // header line
  kFL,  // X12 loop layout
  kMF,  // merge files
  kML,  // one parse log per run
  kPO,
  kSO,
  kSL,  // service lines
  kST,  // a word beginning with "ST": ask no questions
};
inline constexpr int kOptionWords = 12;

struct RunOptions {
  // The word as the engine reads it (any letter case).
  bool Has(OptionWord w) const { return any_.test(static_cast<int>(w)); }
  // The word as the driver reads it (typed in upper case).
  bool HasExact(OptionWord w) const { return exact_.test(static_cast<int>(w)); }

  std::optional<std::string> map;         // MAP= argument, letter case kept
  std::optional<std::string> select_map;  // SELECTMAP= mask
  bool select_map_last = false;           // SELECTMAP= came after MAP=
  bool map_exact = false;                 // "MAP=" typed in upper case
  bool select_map_exact = false;
  std::string filter_field;  // FILTER= field, upper-cased; empty: no filter
  std::string filter_value;  // its value, upper-cased
  bool debug = false;        // DEBUG=ON
  // Pieces (or what was left of them) that hold no known word, as typed.
  std::vector<std::string> unknown;
  // The driver's log lines of the words it counts, in the order found.
  std::vector<std::string> log_lines;

  std::bitset<kOptionWords> any_;
  std::bitset<kOptionWords> exact_;
};

RunOptions ScanRunOptions(std::string_view options);

// The command line's PARSEOPTIONS: upper-cased, except the file names and
// masks after MAP= and SELECTMAP=.
std::string CommandLineOptions(std::string_view options);

}  // namespace ardentix

#endif  // ARDENTIX_X12_RUN_OPTIONS_H_
