// The "X12 File Information" tool: the envelope structure of an X12 file as
// a tree (interchanges, transaction sets, subscribers and their claims) and
// four figures: transaction sets ("Batches"), claims, the sum of the claim
// amounts (CLM02) and the sum of the service-line charges (SV102, SV203,
// SV302).
//
// One pass over the file, one segment at a time (segment_stream.h, lenient:
// the delimiters are read again at every interchange header; a segment
// longer than 1 MiB is reported and skipped). The rules run once per
// terminator, on the segment identifier as written (no change of letter
// case):
//   - HL: a new subscriber level may follow;
//   - CLM: one claim; CLM02 is added to the claim total; under the current
//     subscriber node go one node "CLM " + element for the identifier and
//     each element, then one node with CLM02 alone;
//   - SV1, SV2, SV3: SV102, SV203, SV302 are added to the line total;
//   - ISA (when no interchange is open): the nodes "INTERCHANGE CONTROL
//     HEADER " + number right-aligned in 10 and "ISA" under the root;
//   - IEA (once per interchange): the node "IEA" under the root;
//   - ST (when no set is open): "Batch" and "ST_" + the batch number
//     right-aligned in 10 under the "ISA" node;
//   - SE (when a set is open): "SE" under the "ISA" node;
//   - SBR (once after each HL): "Subscriber" and "SBR" under the set node;
//     claims go under that "SBR" node, also those of a patient level below.
// A node ends with the segment that closes it: after IEA nothing more goes
// under that interchange's nodes, after SE nothing under that set's, and
// a node whose parent has ended goes under the nearest open one (the root
// at last). So the tree always lists in the order of the file, which lets
// the text form stream and the window fill itself on demand.
//
// What this header offers:
//   - ScanFileInfo: the pass, calling a visitor per node in depth-first
//     order and returning the figures.
//   - FileInfoTree: what the window keeps of a scan: the envelope nodes and,
//     per claim, where its CLM segment lies; a claim's nodes are read again
//     from the file when its parent is opened. It is the tree's source.
//   - WriteFileInfo: the text form: the tree indented by two blanks a
//     level, then "Batches: ", "Claims: ", "CLM Total: ", "SL Total: ".
//   - BuildFileInfoDialog / RunFileInformation: the window.
// The type word INFO prints WriteFileInfo's text (deid_register.h).
#ifndef ARDENTIX_UTILITIES_FILE_INFO_H_
#define ARDENTIX_UTILITIES_FILE_INFO_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/decimal.h"
#include "ui/dialog.h"
#include "ui/ui.h"

namespace ardentix::utilities {

namespace fs = std::filesystem;

inline constexpr std::string_view kFileInfoTitle = "X12 File Information";

enum class InfoNodeKind : std::uint8_t {
  kRoot,         // the file name
  kInterchange,  // "INTERCHANGE CONTROL HEADER " + number
  kIsa,
  kIea,
  kBatch,
  kSet,  // "ST_" + number
  kSe,
  kSubscriber,
  kSbr,
};

// The text of a node; `root_text` for the root.
std::string InfoNodeText(InfoNodeKind kind, std::uint64_t number, std::string_view root_text = {});
// The nodes of a claim: "CLM " + the identifier, "CLM " + each element,
// then CLM02 alone.
std::vector<std::string> ClaimNodeTexts(std::string_view text, char separator);

struct InfoFigures {
  std::uint64_t batches = 0;
  std::uint64_t claims = 0;
  Decimal claim_total;
  Decimal line_total;
};
// "Batches: 1" and the like, in the window's order.
std::vector<std::string> FigureLines(const InfoFigures& figures);

class InfoVisitor {
 public:
  virtual ~InfoVisitor() = default;
  // A node at `depth` (the root is 0); `number` for interchanges and sets.
  virtual void Node(int depth, InfoNodeKind kind, std::uint64_t number) = 0;
  // A claim whose nodes go at `depth`: its CLM segment text (without
  // terminator), where that text lies in the file, and the separator.
  virtual void Claim(int depth, std::string_view text, std::uint64_t offset, char separator) = 0;
};

struct InfoScan {
  InfoFigures figures;
  bool opened = false;
  // What went wrong or was skipped ("Cfile <ERROR> FC-Open # 2", a segment
  // without terminator), in the order met.
  std::vector<std::string> messages;
};

// `percent` (may be empty) hears the share read whenever the whole number
// changes. The root node is visited first.
InfoScan ScanFileInfo(const fs::path& file, InfoVisitor& visitor,
                      const std::function<void(int)>& percent = {});

class FileInfoTree final : public InfoVisitor {
 public:
  // `root_text` is the root node's text (the file name as chosen).
  FileInfoTree(fs::path file, std::string root_text);
  void Node(int depth, InfoNodeKind kind, std::uint64_t number) override;
  void Claim(int depth, std::string_view text, std::uint64_t offset, char separator) override;

  // The tree's source: id 0 lists the root node; a claim's nodes are read
  // from the file when their parent is opened. The root and every "ISA"
  // node are shown opened.
  std::vector<ui::TreeItem> Children(std::uint64_t id) const;
  std::size_t size() const { return items_.size(); }

 private:
  enum class Kind : std::uint8_t { kNode, kClaim };
  struct Item {
    std::uint64_t offset = 0;  // claims: the CLM segment's place
    std::uint32_t value = 0;   // nodes: the number; claims: the text's length
    std::uint8_t depth = 0;
    InfoNodeKind kind = InfoNodeKind::kRoot;
    Kind what = Kind::kNode;
    char separator = 0;
  };
  fs::path file_;
  std::string root_text_;
  std::vector<Item> items_;  // depth-first order
};

// The text form of one file, "\n" after every line.
InfoScan WriteFileInfo(const fs::path& file, std::ostream& out);

// The window: on the left the tree "tree"; on the right the buttons
// "select" ("Select a File") and "exit" ("Exit") and the labels "batches",
// "claims", "clm_total" and "sl_total" with their captions. Selecting a
// node calls `on_select` with its text (the main window takes it as its
// title).
std::unique_ptr<ui::Dialog> BuildFileInfoDialog(
    ui::Ui& ui, fs::path start_folder, std::function<void(const std::string&)> on_select = {});
// Builds the window and shows it until it is closed.
int RunFileInformation(ui::Ui& ui, const fs::path& start_folder,
                       std::function<void(const std::string&)> on_select = {});

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_FILE_INFO_H_
