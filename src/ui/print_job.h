// A print job as feature code builds it and a backend prints it: pages of
// text placed on a character grid laid over the page, and the thin lines
// and boxes of a form's artwork on the same grid.
//
// The grid: the page (letter, portrait or turned to landscape) is cut into
// `rows` equal rows from the top and `columns` equal columns from the left;
// a position is a row and a column, fractions allowed (row 0.3 is three
// tenths of a row below the top). A text is drawn one character per column
// from its position (the k-th character at column + k), so a line keeps its
// columns whatever the font; its row is the top of the characters. The
// printer's own resolution turns grid positions into its dots (a row is
// LOGPIXELSY x 11 / rows dots); `shift_down_dots` and `shift_right_dots`
// are added after that, in the printer's dots (form alignment).
//
// Fonts: a job names its fonts once; a font is a face ("Courier New",
// "Arial", "Times New Roman"; the desktop maps them to the faces it has)
// with either a size in points or, when `points` is 0, a height in grid
// rows (the character cell of the listings).
//
// Backends: the desktop shows the job in its print preview, from which the
// person prints; the scripted backend records every job; unattended
// backends have no printer, and callers write a PDF instead.
//
// Pictures: the pages of a job can be drawn as picture files instead
// (PageImages): each page as on the printer, on white, at a fixed number of
// dots per inch, which then are the dots of the job's shifts. Only the
// desktop draws them; the other backends answer kNoDesktop.
#ifndef ARDENTIX_UI_PRINT_JOB_H_
#define ARDENTIX_UI_PRINT_JOB_H_

#include <string>
#include <vector>

namespace ardentix::ui {

struct PrintFont {
  std::string face = "Courier New";
  double points = 0;       // size in points; 0: `rows_high` sets the size
  double rows_high = 1.0;  // character height in grid rows
  bool bold = false;
};

struct PageText {
  double row = 0;
  double column = 0;
  std::string text;  // Latin-1 bytes
  int font = 0;      // index into PrintJob::fonts
  // Drawn as one string in its font's own spacing (the small captions of a
  // form) instead of one character per column.
  bool as_string = false;
};

// A straight line from (row1, column1) to (row2, column2); a box is four.
struct PageLine {
  double row1 = 0;
  double column1 = 0;
  double row2 = 0;
  double column2 = 0;
  double points_wide = 0.5;  // stroke width in points
};

struct PrintedPage {
  std::vector<PageLine> lines;  // drawn first (artwork under the text)
  std::vector<PageText> texts;
};

struct PrintJob {
  std::string title;  // the print job's (and the preview's) title
  bool landscape = false;
  double rows = 66;
  double columns = 80;
  // The page in inches as the grid is laid over it, measured upright even
  // when `landscape` turns the paper: the listings lay theirs over 8 x 11,
  // the form over 8.5 x 11.
  double page_width_inches = 8.0;
  double page_height_inches = 11.0;
  int shift_down_dots = 0;
  int shift_right_dots = 0;
  std::vector<PrintFont> fonts{PrintFont{}};
  std::vector<PrintedPage> pages;
};

enum class PrintStatus {
  kPrinted,    // shown in the preview (and printed from there, or closed)
  kNoPrinter,  // no printer or no resolution: nothing was printed
};

// The picture files of a job's pages: page k (from 0) is written to every
// name of files[k]; a name ending in ".bmp" becomes a Windows bitmap, one
// ending in ".tif" or ".tiff" a TIFF (letter case ignored). Pages without
// names are not drawn.
struct PageImages {
  int dots_per_inch = 150;
  std::vector<std::vector<std::string>> files;
};

enum class ImageStatus {
  kWritten,    // every file was written
  kNoDesktop,  // this backend draws no pictures: nothing was written
  kFailed,     // a file could not be written (`reason` names it)
};

struct ImageOutcome {
  ImageStatus status = ImageStatus::kWritten;
  std::string reason;
  std::vector<std::string> written;  // the files written, in order
};

}  // namespace ardentix::ui

#endif  // ARDENTIX_UI_PRINT_JOB_H_
