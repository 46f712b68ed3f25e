/*
 * Turns PARSEOPTIONS text into a RunOptions by splitting it at commas. MAP=, SELECTMAP=, FILTER=
 * and DEBUG= pieces are taken out whole first. ScanPiece then reads every other piece letter by
 * letter against the two-letter word table, and Count records each word found. CommandLineOptions
 * rebuilds the text, keeping the commas and upper-casing everything except what follows MAP= and
 * SELECTMAP=.
 */
#include "x12/run_options.h"

#include "common/text.h"

namespace ardentix {

namespace {

struct Word {
  std::string_view text;
  OptionWord word;
  std::string_view log_line;  // empty: the driver logs nothing for it
};

// Every text is two letters, so a match needs the whole collected text to equal it; the ST check
// in ScanPiece runs before this table.
constexpr Word kWords[] = {
    {"IC", OptionWord::kIC, " - Individual Claims Set to Yes."},
    {"OW", OptionWord::kOW, " - Overwrite Files Set to Yes."},
    {"MN", OptionWord::kMN, " - Maintain File Name Set to Yes."},
    {"MO", OptionWord::kMO, " - Progress Meters set to Off."},
    {"HO", OptionWord::kHO, " - Header On File Set to Yes."},
    {"FL", OptionWord::kFL, " - Format is X12 Loop ."},
    {"MF", OptionWord::kMF, " - Merge Files Set to Yes."},
    {"ML", OptionWord::kML, " - Multiple Parse Logs."},
    {"PO", OptionWord::kPO, ""},
    {"SO", OptionWord::kSO, ""},
    {"SL", OptionWord::kSL, ""},
};

// Only lower-case letters fail, so digits and punctuation keep a word exact: "ST1" counts for
// HasExact.
bool IsUpperText(std::string_view text) {
  for (char c : text) {
    if (c >= 'a' && c <= 'z') return false;
  }
  return true;
}

// any_ is set on every find, while exact_ and the log line need upper-case text, so "ic" makes
// Has(kIC) true but HasExact(kIC) false and logs nothing.
void Count(RunOptions& o, OptionWord w, bool exact, std::string_view log_line) {
  o.any_.set(static_cast<int>(w));
  if (!exact) return;
  o.exact_.set(static_cast<int>(w));
  if (!log_line.empty()) o.log_lines.emplace_back(log_line);
}

// One piece read character by character.
void ScanPiece(RunOptions& o, std::string_view piece) {
  std::size_t from = 0;  // where the collected text begins
  for (std::size_t i = 0; i < piece.size(); ++i) {
    // The collected text only grows until a word matches, so leading text that is no word blocks
    // later ones: "XIC" never matches IC and ends as the unknown word "XIC".
    const std::string_view collected = piece.substr(from, i + 1 - from);
    const std::string upper = ToUpper(collected);
    const bool exact = IsUpperText(collected);
    if (upper == "ST") {
      Count(o, OptionWord::kST, exact, "");
      return;  // the rest of the piece belongs to the word
    }
    for (const Word& w : kWords) {
      if (upper == w.text) {
        Count(o, w.word, exact, w.log_line);
        from = i + 1;
        break;
      }
    }
  }
  // Only the tail after the last word is kept: "ICX" counts IC and records "X".
  if (from < piece.size()) o.unknown.emplace_back(piece.substr(from));
}

}  // namespace

RunOptions ScanRunOptions(std::string_view options) {
  RunOptions o;
  const std::vector<std::string_view> pieces = SplitPieces(options, ',');
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const std::string_view piece = TrimWhitespace(pieces[i]);
    if (piece.empty()) continue;
    if (StartsWithNoCase(piece, "FILTER=")) {
      const std::string_view rest = piece.substr(7);
      o.filter_field = ToUpper(TrimBlanks(rest));
      // The value piece is consumed with ++i, so it is never scanned for words; a trailing FILTER=
      // gets an empty value.
      o.filter_value = i + 1 < pieces.size() ? ToUpper(TrimWhitespace(pieces[++i])) : "";
      continue;
    }
    if (StartsWithNoCase(piece, "DEBUG=")) {
      o.debug = ToUpper(TrimBlanks(piece.substr(6))) == "ON";
      continue;
    }
    if (StartsWithNoCase(piece, "SELECTMAP=")) {
      o.select_map = std::string(piece.substr(10));
      o.select_map_last = true;
      o.select_map_exact = piece.starts_with("SELECTMAP=");
      if (o.select_map_exact) o.log_lines.emplace_back(" - Map is being set using SELECTMAP=");
      continue;
    }
    if (StartsWithNoCase(piece, "MAP=")) {
      o.map = std::string(TrimBlanks(piece.substr(4)));
      o.select_map_last = false;
      o.map_exact = piece.starts_with("MAP=");
      if (o.map_exact) o.log_lines.emplace_back(" - Map is being set using MAP=");
      continue;
    }
    ScanPiece(o, piece);
  }
  return o;
}

std::string CommandLineOptions(std::string_view options) {
  std::string out;
  bool first = true;
  for (std::string_view piece : SplitPieces(options, ',')) {
    if (!first) out.push_back(',');
    first = false;
    const std::string_view trimmed = TrimWhitespace(piece);
    std::size_t keep = std::string_view::npos;  // where the kept letter case begins
    if (StartsWithNoCase(trimmed, "SELECTMAP=")) {
      keep = 10;
    } else if (StartsWithNoCase(trimmed, "MAP=")) {
      keep = 4;
    }
    if (keep == std::string_view::npos) {
      out.append(ToUpper(piece));
    } else {
      // Trimmed begins at the piece's first non-whitespace character, so lead is the leading
      // whitespace length: "  map=a.x" gives "  MAP=a.x".
      const std::size_t lead = piece.find(trimmed.front());
      out.append(piece.substr(0, lead));
      out.append(ToUpper(trimmed.substr(0, keep)));
      out.append(piece.substr(lead + keep));
    }
  }
  return out;
}

}  // namespace ardentix
