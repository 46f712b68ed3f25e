#include "claims/ack_matching.h"

#include <algorithm>
#include <vector>

#include "common/text.h"

namespace ardentix::claims {

namespace {

struct CodeText {
  std::string_view code;
  std::string_view text;
};

// Sorted by code (as texts) for the binary search.
constexpr CodeText kSegmentErrors[] = {
    {"1", "Unrecognized segment ID"},        {"2", "Unexpected segment"},
    {"3", "Mandatory segment missing"},      {"4", "Loop occurs over maximum times"},
    {"5", "Segment exceeds maximum use"},    {"6", "Segment not in defined transaction set"},
    {"7", "Segment not in proper sequence"}, {"8", "Segment has data element errors"},
};
constexpr CodeText kElementErrors[] = {
    {"1", "Mandatory data element missing"},
    {"10", "Exclusion condition violated"},
    {"2", "Conditional required data element missing"},
    {"3", "Too many data elements"},
    {"4", "Data element too short"},
    {"5", "Data element too long"},
    {"6", "Invalid character in data element"},
    {"7", "Invalid code value"},
    {"8", "Invalid date"},
    {"9", "Invalid time"},
};
constexpr CodeText kSetErrors[] = {
    {"1", "Transaction set not supported"},
    {"10", "Reqested service unavailable"},
    {"11", "Unknown recipiant"},
    {"12", "Incorrect message length"},
    {"13", "aithentification failed"},
    {"15", "Unknown originator"},
    {"16", "Syntax error"},
    {"17", "Not supported"},
    {"2", "Transaction set trailer missing"},
    {"23", "Set control function unique error "},
    {"24", "S3E segment missing"},
    {"25", "S3S segment missing"},
    {"26", "S4E segment missing"},
    {"27", "S4S segment missing"},
    {"3", "Header and trailer control numbers do not match"},
    {"4", "Segment count is off"},
    {"5", "One or more segments in error"},
    {"6", "Set identifier in error"},
    {"7", "Set control number error"},
    {"8", "Authentification key unknown"},
    {"9", "Encryption key unknown"},
};

template <std::size_t N>
constexpr bool Sorted(const CodeText (&table)[N]) {
  for (std::size_t i = 1; i < N; ++i) {
    if (!(table[i - 1].code < table[i].code)) return false;
  }
  return true;
}
static_assert(Sorted(kSegmentErrors) && Sorted(kElementErrors) && Sorted(kSetErrors));

template <std::size_t N>
std::string_view Describe(const CodeText (&table)[N], std::string_view code) {
  code = TrimBlanks(code);
  const auto it =
      std::lower_bound(std::begin(table), std::end(table), code,
                       [](const CodeText& e, std::string_view c) { return e.code < c; });
  return it != std::end(table) && it->code == code ? it->text : std::string_view();
}

// The description of a code, or the code itself when it has none.
std::string NoteFor(std::string_view description, std::string_view code) {
  return std::string(description.empty() ? TrimBlanks(code) : description);
}

// A set position: digits only, 0 when it is not a number.
std::size_t Position(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text.size() > 9) return 0;
  std::size_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n;
}

// One transaction set of the part: its group's control number, the record
// of its ST and of its SE (the end of the list when it has none).
struct PartSet {
  std::string group;
  std::string control;
  std::size_t st = 0;
  std::size_t end = 0;
};

std::vector<PartSet> SetsOf(const x12::SegmentList& part, std::string& last_group) {
  std::vector<PartSet> sets;
  std::string group;
  bool open = false;
  for (std::size_t i = 1; i <= part.size(); ++i) {
    const std::string_view id = part.Id(i);
    if (id == "GS") {
      group = std::string(TrimBlanks(part.Element(i, 6)));
      last_group = group;
      open = false;
    } else if (id == "ST") {
      sets.push_back({group, std::string(TrimBlanks(part.Element(i, 2))), i, part.size()});
      open = true;
    } else if (id == "SE" && open) {
      sets.back().end = i;
      open = false;
    }
  }
  return sets;
}

}  // namespace

std::string_view SegmentErrorText(std::string_view code) { return Describe(kSegmentErrors, code); }
std::string_view ElementErrorText(std::string_view code) { return Describe(kElementErrors, code); }
std::string_view SetErrorText(std::string_view code) { return Describe(kSetErrors, code); }

AckMatch MatchAcknowledgment(x12::SegmentList& part, const x12::SegmentList& ack) {
  AckMatch match;
  const std::vector<PartSet> sets = SetsOf(part, match.control_number);
  const char component = ack.delimiters().component;
  std::string group;             // control number of the group being answered; empty: none
  const PartSet* set = nullptr;  // the part's set being answered
  std::size_t noted = 0;         // record of the last segment error placed
  for (std::size_t i = 1; i <= ack.size(); ++i) {
    const std::string_view id = ack.Id(i);
    if (id == "AK1") {
      group = std::string(TrimBlanks(ack.Element(i, 2)));
      const bool ours =
          !group.empty() &&
          std::any_of(sets.begin(), sets.end(), [&](const PartSet& s) { return s.group == group; });
      if (ours) {
        match.found = true;
      } else {
        group.clear();
      }
      set = nullptr;
      noted = 0;
    } else if (id == "AK2") {
      set = nullptr;
      noted = 0;
      if (group.empty()) continue;
      const std::string_view control = TrimBlanks(ack.Element(i, 2));
      for (const PartSet& s : sets) {
        if (s.group == group && s.control == control) {
          set = &s;
          break;
        }
      }
    } else if (id == "AK9") {
      group.clear();
      set = nullptr;
      noted = 0;
    } else if (set == nullptr) {
      continue;
    } else if (id == "AK3" || id == "IK3") {
      const std::size_t position = Position(ack.Element(i, 2));
      const std::size_t record = set->st + position - 1;
      noted = position >= 1 && record <= set->end ? record : 0;
      if (noted != 0) {
        const std::string_view code = ack.Element(i, 4);
        part.SetSegmentNote(noted, NoteFor(SegmentErrorText(code), code));
        ++match.segment_notes;
      }
    } else if (id == "AK4" || id == "IK4") {
      if (noted == 0) continue;
      const std::string_view code = ack.Element(i, 3);
      part.SetElementNote(noted, NoteFor(ElementErrorText(code), code));
      ++match.element_notes;
    } else if (id == "CTX") {
      if (noted == 0) continue;
      const std::string_view context = ack.Element(i, 1);
      std::string note(part.SegmentNote(noted));
      note.push_back(' ');
      note.append(Piece(context, component, 1));
      note.push_back(' ');
      note.append(Piece(context, component, 2));
      part.SetSegmentNote(noted, note);
    } else if (id == "AK5" || id == "IK5") {
      match.verdict = std::string(SetErrorText(ack.Element(i, 2)));
      set = nullptr;
      noted = 0;
    }
  }
  if (!match.found) {
    match.message =
        "The 997/999 for batch " + match.control_number + " was not found in this file.";
  }
  return match;
}

}  // namespace ardentix::claims
