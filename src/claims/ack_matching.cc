#include "claims/ack_matching.h"

#include <algorithm>
#include <vector>

#include "common/text.h"
#include "transactions/status_codes.h"

namespace ardentix::claims {

namespace {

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

// The claim listing reads the codes of a 997; a 999 uses the same ones for
// what it shares with a 997.
using transactions::AckKind;

std::string_view SegmentErrorText(std::string_view code) {
  return transactions::SegmentErrorDescription(TrimBlanks(code), AckKind::k997);
}
std::string_view ElementErrorText(std::string_view code) {
  return transactions::ElementErrorText(TrimBlanks(code), AckKind::k997);
}
std::string_view SetErrorText(std::string_view code) {
  return transactions::SetErrorText(TrimBlanks(code), AckKind::k997);
}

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
