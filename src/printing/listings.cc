/*
 * Lays out printed reports as pages of text placed on a row and column grid, and sends them to the
 * printer, a PDF file, a text file or the clipboard. Each Print function takes the moment from the
 * PrintPlace, builds a ui::PrintJob with one of the Pages functions, and passes it to
 * PrintDocument. PrintDocument announces the job, asks the ui to print it, and when that does not
 * report success writes the same pages as a PDF with WriteJobPdf. Listings and claim sheets share
 * LayOut and ListingHeader, which stamp each page with its number counted over the whole job; the
 * 997 sheet and 864 report place their own rows.
 */
#include "printing/listings.h"

#include <algorithm>
#include <cctype>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "print/pdf_writer.h"
#include "viewer/report_text.h"
#include "viewer/segment_dump.h"

namespace ardentix::printing {

namespace {

// The grid of a listing and where its body ends.
struct Grid {
  // Page height and width in grid rows and columns; WriteJobPdf divides the page's points by these
  // to size a cell.
  double rows;
  double columns;
  double font_rows;  // the body font's height in rows
  // Lines are placed up to this row; "Continued." and the end notice go three rows below it.
  int limit;         // the last body row
  int page_column;   // "      Page :"
  int stamp_column;  // "Print Time : ", "Print Date : "
  std::size_t rule;  // the "=" rule under the header
};

// Portrait: 66 by 80 cells, body to row 56, notices on row 59, stamp at column 52, an 80-character
// rule.
constexpr Grid kPortrait{66, 80, 66.0 / 60, 56, 52, 52, 80};
// Landscape: 92 by 120 cells, body to row 46, so notices land on row 49.
constexpr Grid kLandscape{92, 120, 92.0 / 90, 46, 138, 132, 148};
// The body start row moves down a row a page and stops here.
constexpr int kLastBodyStart = 15;

const Grid& GridOf(Orientation o) { return o == Orientation::kPortrait ? kPortrait : kLandscape; }

ui::PrintJob JobOf(std::string title, const Grid& grid, bool landscape) {
  ui::PrintJob job;
  job.title = std::move(title);
  job.landscape = landscape;
  job.rows = grid.rows;
  job.columns = grid.columns;
  job.fonts = {ui::PrintFont{"Courier New", 0, grid.font_rows, false}};
  return job;
}

void Put(ui::PrintedPage& page, double row, double column, std::string text) {
  page.texts.push_back(ui::PageText{row, column, std::move(text), 0});
}

std::string PageNumber(std::size_t page) {
  // The number is padded to three characters after the label, so page 7 reads "      Page :  7".
  return "      Page :" + PadLeft(FormatInteger(static_cast<std::int64_t>(page)), 3);
}

// The page stamp at `column` of rows 1 to 3.
void Stamp(ui::PrintedPage& page, int column, std::size_t number, const PrintMoment& moment) {
  Put(page, 1, column, PageNumber(number));
  Put(page, 2, column, "Print Time : " + moment.time);
  Put(page, 3, column, "Print Date : " + moment.date);
}

// The listing header; returns the body's first row.
int ListingHeader(ui::PrintedPage& page, const Grid& grid, std::size_t number,
                  const std::string& title, const PrintMoment& moment) {
  Put(page, 2, 2, title);
  Put(page, 1, grid.page_column, PageNumber(number));
  Put(page, 2, grid.stamp_column, "Print Time : " + moment.time);
  Put(page, 3, grid.stamp_column, "Print Date : " + moment.date);
  Put(page, 4, 0, std::string(grid.rule, '='));
  // The body starts at row 2 plus the page number plus 3, capped: page 1 starts at row 6, page 2
  // at row 7, and every page from 10 on at row 15.
  return std::min(2 + static_cast<int>(number) + 3, kLastBodyStart);
}

bool OnlyBlank(const std::vector<std::string>& lines) {
  return lines.empty() || (lines.size() == 1 && TrimBlanks(lines[0]).empty());
}

// Lays lines out under listing headers from a fresh page; `limit` overrides
// the grid's last row (the remittance data sheet runs to row 64).
void LayOut(ui::PrintJob& job, const std::vector<std::string>& lines, const Grid& grid, int limit,
            const std::string& title, bool end_notice, const PrintMoment& moment) {
  job.pages.emplace_back();
  // Page numbers come from the job's page count, so pages laid out by earlier calls on the same
  // job keep the numbering going.
  int row = ListingHeader(job.pages.back(), grid, job.pages.size(), title, moment);
  for (const std::string& line : lines) {
    Put(job.pages.back(), row, 2, line);
    ++row;
    // The check follows the placement, so a line always lands on the current page before a new one
    // is begun.
    if (row > limit) {
      Put(job.pages.back(), limit + 3, 60, "Continued.");
      job.pages.emplace_back();
      row = ListingHeader(job.pages.back(), grid, job.pages.size(), title, moment);
    }
  }
  // The end notice goes on the last page only, three rows below the limit.
  if (end_notice) Put(job.pages.back(), limit + 3, 36, "End of " + title + ".");
}

std::time_t NowOf(const PrintPlace& place) {
  // A nonzero place.now fixes the moment used in the stamps; 0 means the current time.
  return place.now != 0 ? place.now : std::time(nullptr);
}

std::string FileNameFor(std::string_view title) {
  std::string name;
  for (char c : title) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Letters and digits are kept and each run of other characters becomes one underscore, with
    // none at the start or end: "X12 997 Data Sheet." gives "X12_997_Data_Sheet.pdf", and a title
    // with no letters or digits gives "print.pdf".
    if (std::isalnum(u)) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return (name.empty() ? "print" : name) + ".pdf";
}

}  // namespace

PrintMoment MomentOf(std::time_t when) {
  const std::tm moment = viewer::LocalMoment(when);
  return {viewer::ReportDateText(moment, viewer::DateStyle::kMonthDayYear),
          viewer::ReportTimeText(moment)};
}

ui::PrintJob ListingPages(const std::vector<std::string>& lines, const ListingSpec& spec,
                          const PrintMoment& moment) {
  const Grid& grid = GridOf(spec.orientation);
  ui::PrintJob job =
      JobOf("Preview " + spec.title + ".", grid, spec.orientation == Orientation::kLandscape);
  // Lines that are all blank give a job with no pages, which PrintDocument drops without any
  // notice.
  if (OnlyBlank(lines)) return job;
  LayOut(job, lines, grid, grid.limit, spec.title, spec.end_notice, moment);
  return job;
}

ui::PrintJob AckSheetPages(const AckSheet& sheet, const PrintMoment& moment) {
  static constexpr const char* kLabels[] = {"Interchange Acknowledgment Control Number :  ",
                                            "Interchange Acknowledgement Date-Time :  ",
                                            "Interchange Acknowledgement Code : ",
                                            "Interchange Acknowledgement Note :  ",
                                            "Group Control Number :  ",
                                            "Transaction Set Control Number :  ",
                                            "Transaction Set Acknowledgement Code :  ",
                                            "Transaction Set Error Code :  "};
  ui::PrintJob job = JobOf("Preview X12 997 Data Sheet.", kPortrait, false);
  const auto header = [&] {
    job.pages.emplace_back();
    ui::PrintedPage& page = job.pages.back();
    Put(page, 1, 2, "ANSI X12 997 Acknowledgement Data Sheet");
    Put(page, 3, 2,
        "Total Error Count = " + FormatInteger(static_cast<std::int64_t>(sheet.error_count)));
    // The eight labels always appear; a missing header value leaves its label with nothing after
    // it.
    for (std::size_t k = 0; k < 8; ++k) {
      const std::string value = k < sheet.header_values.size() ? sheet.header_values[k] : "";
      Put(page, 5 + static_cast<double>(k), 2, kLabels[k] + value);
    }
    Stamp(page, 52, job.pages.size(), moment);
  };
  const std::vector<std::string> body =
      sheet.body.empty() ? std::vector<std::string>{""} : sheet.body;
  header();
  int counter = 12;
  int row = 17;
  for (const std::string& line : body) {
    Put(job.pages.back(), row++, 2, line);
    // The counter runs from 12 and a page breaks once it passes 40, so each page takes 29 body
    // lines, rows 17 to 45.
    if (++counter > 40) {
      Put(job.pages.back(), 59, 60, "Continued.");
      header();
      counter = 12;
      row = 17;
    }
  }
  // The end notice shares row 59 with "Continued.", the two never falling on the same page.
  Put(job.pages.back(), 59, 36, "End of 997 Acknowledgement Data Sheet.");
  return job;
}

ui::PrintJob MessageReportPages(const std::vector<std::string>& messages,
                                std::string_view file_name, const PrintMoment& moment) {
  // Landscape rows of 92 over the page; the messages fill rows 1 to 45 and
  // the footer stands on row 47 of every page.
  ui::PrintJob job = JobOf("Preview X12 864 Report", kLandscape, true);
  constexpr int kLastMessageRow = 45;
  const std::string footer = "End of 864 Report.     File:" + std::string(file_name) +
                             "     Printed:" + moment.date + " " + moment.time;
  job.pages.emplace_back();
  int row = 1;
  for (const std::string& line : messages) {
    // The check comes before placing, so a page is begun only when a line needs it: 45 lines fill
    // one page and the 46th starts page 2 on row 1.
    if (row > kLastMessageRow) {
      Put(job.pages.back(), 47, 60, "Continued.");
      job.pages.emplace_back();
      row = 1;
    }
    Put(job.pages.back(), row++, 2, line);
  }
  // Earlier pages end with "Continued." on row 47; the footer goes on the last page only, and with
  // no messages the job is that one page.
  Put(job.pages.back(), 47, 2, footer);
  return job;
}

ui::PrintJob ClaimSheetPages(const std::vector<std::vector<std::string>>& claims,
                             const std::string& title, Orientation orientation,
                             const PrintMoment& moment) {
  const Grid& grid = GridOf(orientation);
  ui::PrintJob job = JobOf("Preview " + title + ".", grid, orientation == Orientation::kLandscape);
  // The data sheet runs to row 56 like the listings, so "Continued." at the
  // limit + 3 and the end notice at row 59 stay on the page.
  for (const std::vector<std::string>& lines : claims) {
    // Each claim starts on a fresh page, while page numbers and the header's body start row carry
    // on from the earlier claims.
    LayOut(job, lines, grid, grid.limit, title, false, moment);
    // Row 59 is used in both orientations, below the landscape limit's row 49.
    Put(job.pages.back(), 59, 36, "End of " + title + ".");
  }
  return job;
}

std::string WriteJobPdf(const ui::PrintJob& job, const std::filesystem::path& file) {
  PdfWriter pdf;
  PdfStatus status = pdf.Open(file);
  if (!status.ok()) return status.reason;
  // Letter paper in points, 792 by 612; PDF measures up from the bottom, so every grid row is
  // turned into page_h minus its distance from the top.
  const double page_h = job.landscape ? 612 : 792;
  // Points per grid cell: an 11-inch page of 66 rows gives 792 / 66 = 12 points a row, and an
  // 8.5-inch width of 80 columns gives 612 / 80 = 7.65 points a column.
  const double row = job.page_height_inches * 72 / job.rows;
  const double column = job.page_width_inches * 72 / job.columns;
  for (const ui::PrintedPage& page : job.pages) {
    PdfPageSetup setup;
    setup.size_name = "LETTER";
    setup.orientation = job.landscape ? 'L' : 'P';
    pdf.NewPage(setup);
    for (const ui::PageLine& line : page.lines) {
      pdf.DrawLine(line.column1 * column, page_h - line.row1 * row, line.column2 * column,
                   page_h - line.row2 * row, line.points_wide);
    }
    // Starting at -1 makes the first text set a font, after which the font is set again only when
    // the index changes.
    int font = -1;
    for (const ui::PageText& text : page.texts) {
      if (text.font != font) {
        font = text.font;
        // An index outside the job's fonts falls back to a default-built PrintFont.
        const ui::PrintFont spec = font >= 0 && static_cast<std::size_t>(font) < job.fonts.size()
                                       ? job.fonts[static_cast<std::size_t>(font)]
                                       : ui::PrintFont{};
        // Courier is 0.6 of its size wide: the size that fills a column.
        const double size = spec.points > 0 ? spec.points : column / 0.6;
        pdf.SetFont("COURIER", spec.bold ? PdfFontStyle::kBold : PdfFontStyle::kNormal, size);
      }
      // The grid puts the top of the characters at the row; the PDF wants
      // the baseline, about four fifths of a row lower.
      pdf.PlaceText(text.text, page_h - (text.row + 0.8) * row, text.column * column);
    }
  }
  status = pdf.Close();
  // An empty string means the file was written; otherwise the writer's reason is returned.
  return status.ok() ? std::string() : status.reason;
}

void PrintDocument(const PrintPlace& place, const ui::PrintJob& job, std::string_view notice,
                   std::string_view notice_title) {
  if (job.pages.empty()) return;
  place.ui.Notice(notice, notice_title);
  // Any status other than printed, not only a missing printer, leads to the PDF below.
  if (place.ui.Print(job) == ui::PrintStatus::kPrinted) return;
  // No printer: the same pages as a PDF beside the run's other files.
  std::string title = job.title;
  // "Preview X12 864 Report" becomes "X12 864 Report", named "X12_864_Report.pdf".
  if (title.starts_with("Preview ")) title.erase(0, 8);
  const std::filesystem::path file =
      (place.working_folder.empty() ? std::filesystem::path(".") : place.working_folder) /
      FileNameFor(title);
  const std::string error = WriteJobPdf(job, file);
  if (error.empty()) {
    place.ui.Message(file.string() + "  Created", "Print");
  } else {
    place.ui.Message("Cfile <ERROR> " + error + " " + file.string(), "Print",
                     ui::MessageIcon::kStop);
  }
}

void PrintListing(const PrintPlace& place, const std::vector<std::string>& lines,
                  const ListingSpec& spec) {
  // Cancel returns before anything else is asked.
  const viewer::SendTo where = viewer::AskSendTo(place.ui);
  if (where == viewer::SendTo::kCancel) return;
  std::string target;
  if (where == viewer::SendTo::kFile) {
    ui::FileChooserSpec chooser;
    chooser.title = "Destination File";
    chooser.folder = place.dialog_folder;
    chooser.default_name = "x12data.txt";
    chooser.save = true;
    chooser.masks = {"*.txt", "*.*"};
    const auto chosen = place.ui.ChooseFile(chooser);
    // A cancelled chooser or a blank name ends the listing with nothing written.
    if (!chosen || TrimBlanks(*chosen).empty()) return;
    target = *chosen;
  }
  // All-blank lines are checked only after the destination is chosen, so the user is asked and
  // then nothing is sent.
  if (OnlyBlank(lines)) return;
  std::string text;
  if (where != viewer::SendTo::kPrinter) {
    // Each line, the last included, ends with a carriage return and line feed; the printer path
    // uses the lines directly.
    for (const std::string& line : lines) {
      text += line;
      text += "\r\n";
    }
  }
  switch (where) {
    case viewer::SendTo::kPrinter:
      PrintDocument(place, ListingPages(lines, spec, MomentOf(NowOf(place))),
                    "Printing " + spec.title + " ....", "Printing " + spec.title + " ....");
      break;
    case viewer::SendTo::kFile: {
      std::string error;
      // The file is replaced whole; failure is shown with the writer's reason and the target name.
      if (!WriteFileReplacing(target, text, &error)) {
        place.ui.Message("Cfile <ERROR> FC-Open # " + error + " " + target, "Destination File",
                         ui::MessageIcon::kStop);
      }
      break;
    }
    case viewer::SendTo::kClipboard:
      place.ui.SetClipboard(text);
      break;
    case viewer::SendTo::kCancel:
      break;
  }
}

void PrintAckSheet(const PrintPlace& place, std::string_view file_name, const AckSheet& sheet) {
  // The sheet is printed only when the named file exists.
  if (file_name.empty() || !FileExists(std::filesystem::path(file_name))) return;
  PrintDocument(place, AckSheetPages(sheet, MomentOf(NowOf(place))),
                "Printing X12 997 Data Sheet ....", "Print X12 997 Data Sheet ....");
}

void PrintMessageReport(const PrintPlace& place, std::string_view file_name,
                        const std::vector<std::string>& messages) {
  PrintDocument(place, MessageReportPages(messages, file_name, MomentOf(NowOf(place))),
                "Printing X12 864 Report ....", "Print X12 864 Report....");
}

void PrintClaimSheets(const PrintPlace& place, const std::vector<std::vector<std::string>>& claims,
                      bool data_sheet) {
  // With no claims nothing is printed and no notice is shown.
  if (claims.empty()) return;
  // A data sheet prints portrait; an EOB prints landscape.
  const std::string title = data_sheet ? "Remittance Data Sheet" : "EOB";
  PrintDocument(
      place,
      ClaimSheetPages(claims, title, data_sheet ? Orientation::kPortrait : Orientation::kLandscape,
                      MomentOf(NowOf(place))),
      "Printing " + title + " ....", "Printing " + title + " ....");
}

}  // namespace ardentix::printing
