/*
 * Produces the segment dump of an X12 file. DumpLines cuts the raw bytes into lines of at most 80
 * columns, ending a segment at each terminator. It matches each segment to a list record by file
 * offset and adds markers and error lines for the record's notes. RunSegmentDump first asks
 * through the "Send to:" dialog, then sends the lines to the printer as pages, to a file as CR LF
 * text, or to the clipboard.
 */
#include "viewer/segment_dump.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "viewer/segment_lines.h"

namespace ardentix::viewer {

namespace {

constexpr int kLineWidth = 80;
// Body lines run from row 7 to row 50, below the header on rows 0 to 4 and above the footer on
// rows 55 and 56.
constexpr int kBodyRow = 7;
constexpr int kLastBodyRow = 50;

// The list's records by file offset, for finding the record of a segment of
// the file.
class RecordsByOffset {
 public:
  // Indexes start at 1, and records with empty text are left out. The pairs are sorted by offset
  // so that In can binary-search them.
  explicit RecordsByOffset(const x12::SegmentList& list) {
    for (std::size_t i = 1; i <= list.size(); ++i) {
      if (!list.Text(i).empty()) records_.emplace_back(list.FileOffset(i), i);
    }
    std::sort(records_.begin(), records_.end());
  }
  // The record whose text begins in [from, to); 0 when none.
  std::size_t In(std::uint64_t from, std::uint64_t to) const {
    // lower_bound finds the first record starting at or after from. With records at 0 and 40, the
    // range [40, 80) gives the record at 40, while [10, 40) gives 0 because 40 is not below 40.
    const auto it = std::lower_bound(records_.begin(), records_.end(),
                                     std::pair<std::uint64_t, std::size_t>{from, 0});
    return it != records_.end() && it->first < to ? it->second : 0;
  }

 private:
  std::vector<std::pair<std::uint64_t, std::size_t>> records_;
};

}  // namespace

std::vector<DumpLine> DumpLines(std::string_view bytes, char terminator,
                                const x12::SegmentList& list) {
  // The output lines as they are cut, with the file range [first, last) of
  // the segment each belongs to.
  struct Piece {
    std::string text;
    bool terminated = false;      // a terminator ended it
    bool begins_segment = false;  // the first line of its segment
    bool ends_segment = false;    // the last line of its segment
    std::uint64_t first = 0;
    std::uint64_t last = 0;
  };
  std::vector<Piece> pieces;
  std::size_t segment_begin = 0;  // index of the first piece of the open segment
  std::uint64_t segment_start = 0;
  Piece current;
  current.begins_segment = true;
  int column = 0;
  // The next piece begins a segment only when a terminator made this cut. A width cut continues
  // the same segment.
  auto cut = [&](bool terminated) {
    current.terminated = terminated;
    pieces.push_back(std::move(current));
    current = Piece{};
    current.begins_segment = terminated;
    column = 0;
  };
  // Every piece since segment_begin gets the range [segment_start, end), and the last of them is
  // marked as ending the segment. With no pieces, only the start moves.
  auto end_segment = [&](std::uint64_t end) {
    for (std::size_t k = segment_begin; k < pieces.size(); ++k) {
      pieces[k].first = segment_start;
      pieces[k].last = end;
    }
    if (segment_begin < pieces.size()) pieces.back().ends_segment = true;
    segment_begin = pieces.size();
    segment_start = end;
  };
  for (std::size_t p = 0; p < bytes.size(); ++p) {
    const char c = bytes[p];
    // CR and LF are counted in column but not stored, so a line containing them shows fewer than
    // 80 characters.
    ++column;
    // The terminator is checked before the width, so a terminator in column 80 ends both the line
    // and the segment with a single cut.
    if (c == terminator) {
      // A line-break terminator ends the line without standing in it.
      if (c != '\r' && c != '\n') current.text += c;
      cut(true);
      end_segment(p + 1);
      continue;
    }
    if (c != '\r' && c != '\n') current.text += c;
    if (column >= kLineWidth) cut(false);
  }
  // A tail made only of CR and LF is dropped. Pieces of a last segment that has no terminator
  // still get their range from the next call.
  if (!current.text.empty()) cut(false);
  end_segment(bytes.size());  // a last segment without terminator ends with the file

  const RecordsByOffset records(list);
  std::vector<DumpLine> lines;
  lines.reserve(pieces.size());
  for (std::size_t k = 1; k <= pieces.size(); ++k) {
    const Piece& piece = pieces[k - 1];
    // A segment whose range contains no record start gets no markers and no error lines.
    const std::size_t record = records.In(piece.first, piece.last);
    const bool segment_note = record != 0 && NotePresent(list.SegmentNote(record));
    const bool element_note = record != 0 && NotePresent(list.ElementNote(record));
    DumpLine line;
    if (piece.begins_segment) {
      // One '*' is added for each note present, and only on the segment's first line.
      if (segment_note) line.text += '*';
      if (element_note) line.text += '*';
    }
    line.text += k > 3 ? FormatInteger(static_cast<std::int64_t>(k - 3)) + "> " : "    > ";
    line.text += piece.text;
    line.rule_after = piece.terminated;
    lines.push_back(std::move(line));
    // Note lines follow the last line of the segment: the segment note is indented 10 spaces and
    // the element note 15.
    if (!piece.ends_segment) continue;
    if (segment_note) {
      lines.push_back(
          {std::string(10, ' ') + "- Segment Error : " + std::string(list.SegmentNote(record))});
    }
    if (element_note) {
      lines.push_back(
          {std::string(15, ' ') + "- Element Error : " + std::string(list.ElementNote(record))});
    }
  }
  return lines;
}

std::string DumpText(const std::vector<DumpLine>& lines) {
  std::string out;
  for (const DumpLine& line : lines) out.append(line.text).append("\r\n");
  return out;
}

std::vector<PrintPage> DumpPages(const std::vector<DumpLine>& lines, std::string_view file_name,
                                 std::string_view print_date, std::string_view print_time) {
  std::vector<PrintPage> pages;
  int row = 0;
  auto start_page = [&] {
    pages.emplace_back();
    auto& t = pages.back().texts;
    t.push_back({0, 0, "ANSI X12 837 File Printing (80 column segment dump)"});
    // The page number is padded to width 3.
    t.push_back(
        {1, 52,
         "      Page :" + PadLeft(FormatInteger(static_cast<std::int64_t>(pages.size())), 3)});
    t.push_back({2, 0, "  File : " + std::string(file_name)});
    t.push_back({2, 52, "Print Time : " + std::string(print_time)});
    t.push_back({3, 0, " "});
    t.push_back({3, 52, "Print Date : " + std::string(print_date)});
    t.push_back({4, 0, std::string(kLineWidth, '=')});
    row = kBodyRow;
  };
  auto close_page = [&](std::string_view closing) {
    auto& t = pages.back().texts;
    t.push_back({55, 0, std::string(kLineWidth, '=')});
    t.push_back({56, 50, std::string(closing)});
  };
  start_page();
  for (const DumpLine& line : lines) {
    // The check runs before each dump line but not before its rule. A line on row 50 therefore
    // takes its rule on row 51, still above the closing rule on row 55.
    if (row > kLastBodyRow) {
      close_page("Continued on next page.");
      start_page();
    }
    pages.back().texts.push_back({row++, 0, line.text});
    if (line.rule_after) pages.back().texts.push_back({row++, 0, std::string(kLineWidth, '-')});
  }
  close_page("End of X12 File Printing.");
  return pages;
}

ui::PrintJob UiPrintJob(const PrintJob& job) {
  ui::PrintJob printed;
  printed.title = job.title;
  printed.rows = job.rows;
  printed.columns = job.columns;
  printed.fonts = {ui::PrintFont{"Courier New", 0, 66.0 / 60, false}};
  for (const PrintPage& page : job.pages) {
    ui::PrintedPage& sheet = printed.pages.emplace_back();
    for (const PrintText& text : page.texts) {
      sheet.texts.push_back(
          {static_cast<double>(text.row), static_cast<double>(text.column), text.text, 0, false});
    }
  }
  return printed;
}

std::unique_ptr<ui::Dialog> BuildSendToDialog(SendTo* choice) {
  auto dialog =
      std::make_unique<ui::Dialog>("Send to:", 20 * ui::Units::kCol, 10 * ui::Units::kRow);
  *choice = SendTo::kCancel;
  const struct {
    const char* id;
    const char* caption;
    SendTo value;
  } buttons[] = {{"printer", "Printer", SendTo::kPrinter},
                 {"file", "File", SendTo::kFile},
                 {"clipboard", "Clipboard", SendTo::kClipboard},
                 {"cancel", "Cancel", SendTo::kCancel}};
  double row = 0.75;
  for (const auto& b : buttons) {
    ui::Control& button = dialog->AddButton(b.id, b.caption, ui::Cells(row, 2, 1.5, 16));
    button.is_cancel = b.value == SendTo::kCancel;
    const SendTo value = b.value;
    dialog->OnClick(b.id, [choice, value](ui::Dialog& d, const ui::Event&) {
      *choice = value;
      d.Close(0);
    });
    // Buttons sit 2.125 rows apart, starting at row 0.75.
    row += 2.125;
  }
  return dialog;
}

SendTo AskSendTo(ui::Ui& ui) {
  // choice is declared before the dialog, so it outlives the click handlers that point to it.
  SendTo choice = SendTo::kCancel;
  auto dialog = BuildSendToDialog(&choice);
  ui.RunModal(*dialog);
  return choice;
}

void RunSegmentDump(ui::Ui& ui, const DumpRequest& request) {
  // A missing list returns before any dialog opens. Only the File choice opens the chooser, and a
  // blank or cancelled name returns without writing.
  if (request.list == nullptr) return;
  const SendTo where = AskSendTo(ui);
  if (where == SendTo::kCancel) return;
  std::string target;
  if (where == SendTo::kFile) {
    ui::FileChooserSpec chooser;
    chooser.title = "Destination File";
    chooser.folder = request.dialog_folder;
    chooser.default_name = "x12data.txt";
    chooser.save = true;
    chooser.masks = {"*.txt", "*.*"};
    const auto chosen = ui.ChooseFile(chooser);
    if (!chosen || TrimBlanks(*chosen).empty()) return;
    target = *chosen;
  }

  std::string bytes;
  ReadWholeFile(request.file_name, bytes);  // an unreadable file gives an empty body
  const std::vector<DumpLine> lines = DumpLines(bytes, request.terminator, *request.list);
  switch (where) {
    case SendTo::kPrinter: {
      // The print date uses the request's own style, and the time is taken from request.now.
      const std::tm moment = LocalMoment(request.now);
      PrintJob job;
      job.title = "Preview X12 File.";
      job.pages = DumpPages(lines, request.file_name, ReportDateText(moment, request.dates),
                            ReportTimeText(moment));
      ui.Notice("Printing X12 File ....", "Print X12 File....");
      // An injected printer receives the job as built. Otherwise the job is converted for the ui.
      if (request.printer) {
        request.printer(job);
      } else {
        ui.Print(UiPrintJob(job));
      }
      break;
    }
    case SendTo::kFile:
      if (!WriteFileReplacing(target, DumpText(lines))) {
        // errno is read immediately after the failed write, before any ui call, and is printed at
        // least two digits wide.
        const int error = errno;
        ui.Message("Cfile <ERROR> FC-Open #" + FormatIntegerWidth(error, 2) + " " + target,
                   "Destination File", ui::MessageIcon::kStop);
      }
      break;
    case SendTo::kClipboard:
      ui.SetClipboard(DumpText(lines));
      break;
    case SendTo::kCancel:
      break;
  }
}

}  // namespace ardentix::viewer
