/*
 * Scans a file segment by segment to build an information tree of interchanges, transaction sets,
 * subscribers and claims. It also totals batches, claims, claim amounts and service-line amounts.
 * ScanFileInfo drives a SegmentStream and hands each terminated segment to Scanner, which keeps
 * the nesting state and calls an InfoVisitor with a depth for each node. TextWriter prints
 * indented lines for WriteFileInfo. FileInfoTree stores compact items whose children the dialog's
 * tree requests on demand, rereading claim segments from the file by offset. BuildFileInfoDialog
 * ties file choice, scan, figures and tree together.
 */
#include "utilities/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "ui/meter.h"
#include "utilities/deid_mask.h"
#include "utilities/percent_steps.h"
#include "utilities/segment_stream.h"
#include "x12/loader.h"

namespace ardentix::utilities {

namespace {

// TextWriter flushes once its buffer reaches this size, so output goes to the stream in pieces of
// about 64 KiB.
constexpr std::size_t kOutputChunk = 64 * 1024;

// Appends the error number, formatted by FormatIntegerWidth at width 2, to a fixed label, giving
// the "FC-Open #" and "FC-Fread #" messages.
std::string Code(std::string_view what, int error) {
  return std::string(what) + FormatIntegerWidth(error, 2);
}

// Opens a file for reading.
int OpenRead(const fs::path& file) { return ::open(file.c_str(), O_RDONLY | O_CLOEXEC); }

// Calls `node(prefix, value)` for every node of a claim: prefix "CLM " with
// the identifier and each element, then an empty prefix with CLM02.
template <typename Fn>
void ForEachClaimNode(std::string_view text, char separator, Fn&& node) {
  node("CLM ", SegmentIdentifier(text, separator));
  std::string_view amount;
  // Walks the elements after each separator. For "CLM*A1*125.5" this yields "CLM CLM", "CLM A1",
  // "CLM 125.5" and finally "125.5". With fewer than two elements the amount stays empty, so the
  // last node is an empty line.
  std::size_t begin = text.find(separator);
  for (int element = 1; begin != std::string_view::npos; ++element) {
    const std::size_t end = text.find(separator, begin + 1);
    const std::string_view value = text.substr(
        begin + 1, end == std::string_view::npos ? std::string_view::npos : end - begin - 1);
    node("CLM ", value);
    if (element == 2) amount = value;
    begin = end;
  }
  node("", amount);
}

// Delimiters for a file that does not begin with an interchange header:
// those of the first header in its first MiB, else "~" and "*".
x12::X12Delimiters StartingDelimiters(int fd) {
  x12::X12Delimiters d;
  // Reads up to kMaxSegment bytes from offset 0; a failed or empty read keeps the defaults.
  // Detected delimiters are used only when complete and when the terminator differs from the
  // element separator.
  std::string prefix(SegmentStream::kMaxSegment, '\0');
  const long long n = ReadAllAt(fd, 0, prefix.data(), prefix.size());
  if (n <= 0) return d;
  prefix.resize(static_cast<std::size_t>(n));
  if (const auto isa = x12::FindInterchange(prefix)) {
    const x12::DetectedDelimiters found = x12::DetectDelimiters(prefix, *isa);
    if (found.complete && found.delimiters.terminator != found.delimiters.element) {
      d = found.delimiters;
    }
  }
  return d;
}

// The rules, run once per terminator.
class Scanner {
 public:
  Scanner(InfoVisitor& visitor, InfoFigures& figures) : visitor_(visitor), figures_(figures) {}

  // Identifiers outside 2 to 3 characters are ignored. ISA, ST and SBR each emit a pair of nodes
  // at one depth, and the following deeper items become children of the second node. Repeats are
  // dropped: ISA while an interchange is open, ST while a set is open, SE with none open, IEA
  // already shown, and SBR before the next HL. Typical depths are ISA 1, ST 2, SBR 3 and CLM 4.
  void Segment(std::string_view text, std::uint64_t offset, char sep) {
    const std::string_view id = SegmentIdentifier(text, sep);
    if (id.size() < 2 || id.size() > 3) return;
    if (id == "HL") {
      subscriber_shown_ = false;
    } else if (id == "CLM") {
      ++figures_.claims;
      figures_.claim_total += Decimal::ParseLeading(Piece(text, sep, 3));
      visitor_.Claim(ClaimDepth(), text, offset, sep);
    } else if (id == "SV1" || id == "SV3") {
      figures_.line_total += Decimal::ParseLeading(Piece(text, sep, 3));
    } else if (id == "SV2") {
      figures_.line_total += Decimal::ParseLeading(Piece(text, sep, 4));
    } else if (id == "IEA") {
      // IEA clears all three depths, so a set or claim that follows before the next ISA lands at
      // depth 1 or 2 under the root.
      if (end_shown_) return;
      end_shown_ = true;
      interchange_open_ = false;
      visitor_.Node(1, InfoNodeKind::kIea, 0);
      interchange_ = set_ = subscriber_ = kNone;
    } else if (id == "ISA") {
      if (interchange_open_) return;
      interchange_open_ = true;
      end_shown_ = false;
      ++interchanges_;
      visitor_.Node(1, InfoNodeKind::kInterchange, interchanges_);
      visitor_.Node(1, InfoNodeKind::kIsa, 0);
      interchange_ = 1;
      set_ = subscriber_ = kNone;
    } else if (id == "SE") {
      if (!set_open_) return;
      set_open_ = false;
      visitor_.Node(Under(interchange_), InfoNodeKind::kSe, 0);
      set_ = subscriber_ = kNone;
    } else if (id == "ST") {
      if (set_open_) return;
      set_open_ = true;
      ++figures_.batches;
      const int depth = Under(interchange_);
      visitor_.Node(depth, InfoNodeKind::kBatch, 0);
      visitor_.Node(depth, InfoNodeKind::kSet, figures_.batches);
      set_ = depth;
      subscriber_ = kNone;
    } else if (id == "SBR") {
      if (subscriber_shown_) return;
      subscriber_shown_ = true;
      const int depth = Under(set_ != kNone ? set_ : interchange_);
      visitor_.Node(depth, InfoNodeKind::kSubscriber, 0);
      visitor_.Node(depth, InfoNodeKind::kSbr, 0);
      subscriber_ = depth;
    }
  }

 private:
  static constexpr int kNone = -1;
  // The depth of the children of a node at `depth` (the root's when none).
  static int Under(int depth) { return depth == kNone ? 1 : depth + 1; }
  // The claim goes one level below the innermost open node: subscriber, then set, then
  // interchange. With none open it goes at depth 1.
  int ClaimDepth() const {
    if (subscriber_ != kNone) return subscriber_ + 1;
    if (set_ != kNone) return set_ + 1;
    return Under(interchange_);
  }

  InfoVisitor& visitor_;
  InfoFigures& figures_;
  std::uint64_t interchanges_ = 0;
  bool interchange_open_ = false;
  bool end_shown_ = false;
  bool set_open_ = false;
  bool subscriber_shown_ = false;
  // Depths of the current interchange, set and subscriber nodes.
  int interchange_ = kNone;
  int set_ = kNone;
  int subscriber_ = kNone;
};

// The text form, written in chunks.
class TextWriter final : public InfoVisitor {
 public:
  // Reserves twice the chunk so a buffer just under the flush limit can take another line without
  // reallocating.
  TextWriter(std::ostream& out, std::string root) : out_(out), root_(std::move(root)) {
    buffer_.reserve(2 * kOutputChunk);
  }
  // The destructor flushes what remains, which is why WriteFileInfo scopes the writer before
  // printing the figures.
  ~TextWriter() override { Flush(); }
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void Node(int depth, InfoNodeKind kind, std::uint64_t number) override {
    Line(depth, "", InfoNodeText(kind, number, root_));
  }
  void Claim(int depth, std::string_view text, std::uint64_t, char separator) override {
    ForEachClaimNode(text, separator, [&](std::string_view prefix, std::string_view value) {
      Line(depth, prefix, value);
    });
  }
  // Indents two spaces per depth, so Node(2, kSe, 0) writes "    SE" and a newline.
  void Line(int depth, std::string_view prefix, std::string_view value) {
    buffer_.append(static_cast<std::size_t>(2 * depth), ' ');
    buffer_.append(prefix);
    buffer_.append(value);
    buffer_.push_back('\n');
    if (buffer_.size() >= kOutputChunk) Flush();
  }
  void Flush() {
    out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
    buffer_.clear();
  }

 private:
  std::ostream& out_;
  std::string root_;
  std::string buffer_;
};

}  // namespace

// Interchanges and sets show their number formatted at width 10. A kind outside the switch yields
// an empty text.
std::string InfoNodeText(InfoNodeKind kind, std::uint64_t number, std::string_view root_text) {
  switch (kind) {
    case InfoNodeKind::kRoot:
      return std::string(root_text);
    case InfoNodeKind::kInterchange:
      return "INTERCHANGE CONTROL HEADER " +
             FormatIntegerWidth(static_cast<std::int64_t>(number), 10);
    case InfoNodeKind::kIsa:
      return "ISA";
    case InfoNodeKind::kIea:
      return "IEA";
    case InfoNodeKind::kBatch:
      return "Batch";
    case InfoNodeKind::kSet:
      return "ST_" + FormatIntegerWidth(static_cast<std::int64_t>(number), 10);
    case InfoNodeKind::kSe:
      return "SE";
    case InfoNodeKind::kSubscriber:
      return "Subscriber";
    case InfoNodeKind::kSbr:
      return "SBR";
  }
  return {};
}

// Returns the claim's nodes as single strings, prefix joined to value, in the same order
// TextWriter prints them.
std::vector<std::string> ClaimNodeTexts(std::string_view text, char separator) {
  std::vector<std::string> out;
  ForEachClaimNode(text, separator, [&](std::string_view prefix, std::string_view value) {
    out.push_back(std::string(prefix) + std::string(value));
  });
  return out;
}

// Counts are formatted as integers and both totals with two decimals, in the order the dialog
// labels use.
std::vector<std::string> FigureLines(const InfoFigures& figures) {
  return {"Batches: " + FormatInteger(static_cast<std::int64_t>(figures.batches)),
          "Claims: " + FormatInteger(static_cast<std::int64_t>(figures.claims)),
          "CLM Total: " + figures.claim_total.ToString(2),
          "SL Total: " + figures.line_total.ToString(2)};
}

// The root node is always emitted first. A missing file gives the root alone, with no message and
// opened left false. Other open errors, a failed fstat or a directory add a coded message, with a
// directory reported as EISDIR. A negative size is clamped to zero for the progress steps.
InfoScan ScanFileInfo(const fs::path& file, InfoVisitor& visitor,
                      const std::function<void(int)>& percent) {
  InfoScan scan;
  visitor.Node(0, InfoNodeKind::kRoot, 0);
  FileDescriptor fd(OpenRead(file));
  if (fd.get() < 0) {
    // A missing file shows the root alone, without a message.
    if (errno != ENOENT) scan.messages.push_back(Code("Cfile <ERROR> FC-Open #", errno));
    return scan;
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
    scan.messages.push_back(Code("Cfile <ERROR> FC-Open #", S_ISDIR(st.st_mode) ? EISDIR : errno));
    return scan;
  }
  scan.opened = true;
  const auto size = static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0);
  SegmentStream stream(fd.get(), /*strict=*/false, StartingDelimiters(fd.get()));
  Scanner scanner(visitor, scan.figures);
  PercentSteps steps(percent, size);
  StreamSegment segment;
  // A segment longer than the limit is reported at the stream offset and skipped up to the next
  // terminator. A segment found by that skip restarts the loop, passing over the switch and the
  // progress step. Unterminated text is not scanned. A read error records its code and stops, as
  // does any other event.
  for (bool done = false; !done;) {
    StreamEvent event = stream.Next(segment);
    if (event == StreamEvent::kTooLong) {
      scan.messages.push_back("No segment terminator within 1 MiB after byte " +
                              FormatInteger(static_cast<std::int64_t>(stream.offset())) +
                              "; the bytes up to the next terminator are skipped");
      event = stream.SkipPastTerminator();
      if (event == StreamEvent::kSegment) continue;
    }
    switch (event) {
      case StreamEvent::kSegment:
        if (segment.terminated) {
          scanner.Segment(segment.text, segment.offset, stream.delimiters().element);
        }
        break;
      case StreamEvent::kReadError:
        scan.messages.push_back(Code("Cfile <ERROR> FC-Fread #", stream.error()));
        done = true;
        break;
      default:
        done = true;
        break;
    }
    steps.Done(stream.offset());
  }
  steps.Finish();
  return scan;
}

FileInfoTree::FileInfoTree(fs::path file, std::string root_text)
    : file_(std::move(file)), root_text_(std::move(root_text)) {}

// Stores only the kind, number and depth; the node text is rebuilt by InfoNodeText when the tree
// asks for children.
void FileInfoTree::Node(int depth, InfoNodeKind kind, std::uint64_t number) {
  Item item;
  item.value = static_cast<std::uint32_t>(number);
  item.depth = static_cast<std::uint8_t>(depth);
  item.kind = kind;
  items_.push_back(item);
}

// Keeps the claim's offset and length instead of its text, so Children can reread the CLM segment
// from the file when it is expanded.
void FileInfoTree::Claim(int depth, std::string_view text, std::uint64_t offset, char separator) {
  Item item;
  item.offset = offset;
  item.value = static_cast<std::uint32_t>(text.size());
  item.depth = static_cast<std::uint8_t>(depth);
  item.what = Kind::kClaim;
  item.separator = separator;
  items_.push_back(item);
}

// Ids are item index plus one, and id 0 asks for the root, whose id is 1. The scan runs forward
// from the item while entries are deeper and keeps only those exactly one level down. For items
// root, Interchange, ISA, Batch and ST, Children(1) gives ids 2 and 3, and Children(3) gives ids 4
// and 5. A node has children when the next item is deeper.
std::vector<ui::TreeItem> FileInfoTree::Children(std::uint64_t id) const {
  std::vector<ui::TreeItem> out;
  if (id == 0) {
    if (!items_.empty()) out.push_back(ui::TreeItem{1, root_text_, items_.size() > 1, true});
    return out;
  }
  const std::size_t k = id - 1;
  if (k >= items_.size()) return out;
  const std::uint8_t depth = items_[k].depth;
  std::unique_ptr<FileDescriptor> fd;
  std::string text;
  for (std::size_t j = k + 1; j < items_.size() && items_[j].depth > depth; ++j) {
    const Item& item = items_[j];
    if (item.depth != depth + 1) continue;
    if (item.what == Kind::kNode) {
      const bool parent = j + 1 < items_.size() && items_[j + 1].depth > item.depth;
      out.push_back(ui::TreeItem{j + 1, InfoNodeText(item.kind, item.value, root_text_), parent,
                                 item.kind == InfoNodeKind::kIsa});
      continue;
    }
    // A claim: its CLM segment is read again from the file.
    if (!fd) fd = std::make_unique<FileDescriptor>(OpenRead(file_));
    text.assign(item.value, '\0');
    const long long n =
        fd->get() < 0 ? -1 : ReadAllAt(fd->get(), item.offset, text.data(), text.size());
    if (n != static_cast<long long>(text.size())) {
      out.push_back(ui::TreeItem{0, Code("Cfile <ERROR> FC-Fread #", n < 0 ? errno : EIO)});
      continue;
    }
    ForEachClaimNode(text, item.separator, [&](std::string_view prefix, std::string_view value) {
      out.push_back(ui::TreeItem{0, std::string(prefix) + std::string(value)});
    });
  }
  return out;
}

InfoScan WriteFileInfo(const fs::path& file, std::ostream& out) {
  InfoScan scan;
  {
    // The writer lives in its own block so its destructor flushes the tree before the figure lines
    // follow.
    TextWriter writer(out, file.string());
    scan = ScanFileInfo(file, writer);
  }
  for (const std::string& line : FigureLines(scan.figures)) out << line << '\n';
  return scan;
}

std::unique_ptr<ui::Dialog> BuildFileInfoDialog(ui::Ui& ui, fs::path start_folder,
                                                std::function<void(const std::string&)> on_select) {
  // Rows 3 to 32 and columns 6 to 110 of the character grid.
  auto dialog = std::make_unique<ui::Dialog>(std::string(kFileInfoTitle), 104 * ui::Units::kCol,
                                             29 * ui::Units::kRow);
  // The tree is 450 pixels wide and as high as the window allows.
  dialog->Add(ui::ControlKind::kTree, "tree", ui::Rect{9, 8, 450, 29 * ui::Units::kRow - 24});
  dialog->AddButton("select", "Select a File", ui::Cells(0.5, 53, 1.75, 16));
  dialog->AddButton("exit", "Exit", ui::Cells(0.5, 71, 1.75, 10)).is_cancel = true;
  const char* const ids[] = {"batches", "claims", "clm_total", "sl_total"};
  const char* const captions[] = {"Batches: ", "Claims: ", "CLM Total: ", "SL Total: "};
  for (int i = 0; i < 4; ++i) {
    dialog->AddLabel(std::string(ids[i]) + "_caption", captions[i],
                     ui::Cells(3 + 1.5 * i, 53, 1, 12));
    dialog->AddLabel(ids[i], "", ui::Cells(3 + 1.5 * i, 65, 1, 30));
  }
  // The tree is cleared before the chooser opens. A cancelled choice gives an empty name, which
  // shows a root alone with zero figures. Otherwise the scan runs under a meter, and each scan
  // message appears in a stop box. The handler keeps ui by reference, so ui must outlive the
  // dialog.
  dialog->OnClick("select", [&ui, start_folder](ui::Dialog& d, const ui::Event&) {
    d.SetTreeSource("tree", {});
    ui::FileChooserSpec spec;
    spec.title = "Select X12 File";
    spec.folder = start_folder.string();
    spec.masks = {"*.*"};
    const std::string name = ui.ChooseFile(spec).value_or("");
    auto tree = std::make_shared<FileInfoTree>(name, name);
    InfoScan scan;
    if (name.empty()) {
      tree->Node(0, InfoNodeKind::kRoot, 0);
    } else {
      ui::ScopedMeter meter(ui, "Parsing File " + name, "Please Wait..");
      scan = ScanFileInfo(name, *tree, [&meter](int p) { meter.Percent(p); });
    }
    for (const std::string& message : scan.messages) {
      ui.Message(message, kFileInfoTitle, ui::MessageIcon::kStop);
    }
    const InfoFigures& f = scan.figures;
    d.SetText("batches", FormatInteger(static_cast<std::int64_t>(f.batches)));
    d.SetText("claims", FormatInteger(static_cast<std::int64_t>(f.claims)));
    d.SetText("clm_total", f.claim_total.ToString(2));
    d.SetText("sl_total", f.line_total.ToString(2));
    // The lambda holds the shared tree, which keeps it alive for as long as the control uses this
    // source.
    d.SetTreeSource("tree", [tree](std::uint64_t id) { return tree->Children(id); });
  });
  dialog->OnClick("exit", [](ui::Dialog& d, const ui::Event&) { d.Close(0); });
  // on_select is moved into the handler and called, when set, with the selected row's text.
  dialog->On("tree", ui::EventKind::kSelect,
             [on_select = std::move(on_select)](ui::Dialog&, const ui::Event& event) {
               if (on_select) on_select(event.text);
             });
  return dialog;
}

// Builds the dialog and returns RunModal's result; Exit closes it with 0.
int RunFileInformation(ui::Ui& ui, const fs::path& start_folder,
                       std::function<void(const std::string&)> on_select) {
  auto dialog = BuildFileInfoDialog(ui, start_folder, std::move(on_select));
  return ui.RunModal(*dialog);
}

}  // namespace ardentix::utilities
