/*
 * Turns filled CMS-1500 form pages into the text, PDF and print-job outputs. FormRun walks the
 * claims and hands each page to a sink. FormPdf and AddFormPrintPage draw the same artwork rules
 * and captions through their own coordinate mappings: points for the PDF, rows and columns for the
 * print job.
 */
#include "printing/cms1500_outputs.h"

#include <algorithm>

#include "common/number.h"
#include "printing/cms1500_artwork.h"

namespace ardentix::printing {

namespace {

// PDF geometry: slot k's baseline at 760 - 12(k - 1); column c at 20 + 7.2c.
constexpr double kPdfTop = 760;
constexpr double kPdfStep = 12;
constexpr double kPdfLeft = 20;
constexpr double kPdfColumn = 7.2;
// The top of a form line's cell lies this far above its baseline.
constexpr double kPdfCellTop = 9.5;

// Column c lands at 20 + 7.2c points, so ten columns span 72 points, which is one inch.
double PdfX(double column) { return kPdfLeft + kPdfColumn * column; }
// The y of the top of form line `line` (fractions move down the line).
double PdfLineTop(double line) { return kPdfTop + kPdfCellTop - kPdfStep * (line + 2); }

// Printer rows: form line 1's top at 0.30 of a line.
constexpr double kFirstRow = 0.30;
double PrintRow(double line) { return kFirstRow + (line - 1); }

}  // namespace

FormRunCounts FormRun(Cms1500Claims& claims, std::size_t unit, const FormOptions& options,
                      const FormPageSink& sink) {
  FormRunCounts counts;
  std::vector<FormPage> pages;
  // Unit 0 widens the range to every unit. A part with no units runs the loop zero times.
  const std::size_t first = unit == 0 ? 1 : unit;
  const std::size_t last = unit == 0 ? claims.units() : unit;
  for (std::size_t u = first; u <= last; ++u) {
    const std::size_t clms = claims.ClaimsOf(u);
    for (std::size_t k = 1; k <= clms; ++k) {
      if (!claims.IsProfessional(u, k)) {
        ++counts.not_professional;
        continue;
      }
      // Fill replaces the previous claim's pages in the same vector, so a sink must copy any page
      // it keeps.
      claims.Fill(u, k, options, pages);
      ++counts.claims;
      for (const FormPage& page : pages) {
        sink(page);
        ++counts.pages;
      }
    }
  }
  return counts;
}

void AppendFormText(const FormPage& page, bool form_feed, std::string& out) {
  // With a form feed only slots 1 to 65 are written; slots 66 to 72 are dropped.
  const std::size_t slots = form_feed ? 65 : kFormSlots;
  for (std::size_t k = 0; k < slots; ++k) {
    const std::string& slot = page.slots[k];
    out.append(slot, 0, std::min<std::size_t>(slot.size(), 80));
    out += "\r\n";
  }
  if (form_feed) out += '\f';
}

PdfStatus FormPdf::AddPage(const FormPage& page, bool artwork, FormRevision revision) {
  PdfPageSetup setup;
  setup.size_name = "LETTER";
  setup.orientation = 'P';
  PdfStatus status = pdf_.NewPage(setup);
  if (!status.ok()) return status;
  if (artwork) {
    // This is a reference, so the form number defined below stays cached per revision for the rest
    // of the document; 0 means not yet defined.
    int& form = artwork_[static_cast<int>(revision)];
    if (form == 0) {
      const Artwork& art = FormArtwork(revision);
      std::string ops;
      for (const ArtRule& r : art.rules) {
        // Each rule becomes four operators: set the line width, move to the first point, draw a
        // line to the second, stroke.
        ops += FormatFixed(r.width, 2) + " w " + FormatFixed(PdfX(r.column1), 2) + ' ' +
               FormatFixed(PdfLineTop(r.line1), 2) + " m " + FormatFixed(PdfX(r.column2), 2) + ' ' +
               FormatFixed(PdfLineTop(r.line2), 2) + " l S\r\n";
      }
      for (const ArtCaption& c : art.captions) {
        const int font =
            pdf_.FontResource("HELVETICA", c.bold ? PdfFontStyle::kBold : PdfFontStyle::kNormal);
        // A caption goes one point right of its column and its own point size below the cell top,
        // so the text hangs inside its box.
        ops += "BT /Fo" + FormatInteger(font) + ' ' + FormatFixed(c.points, 2) + " Tf " +
               FormatFixed(PdfX(c.column) + 1, 2) + ' ' +
               FormatFixed(PdfLineTop(c.line) - c.points, 2) + " Td (" + EscapePdfText(c.text) +
               ") Tj ET\r\n";
      }
      form = pdf_.DefineForm(std::move(ops));
    }
    pdf_.PlaceForm(form);
  }
  pdf_.SetFont("COURIER", PdfFontStyle::kNormal, 12);
  for (std::size_t k = 0; k < kFormSlots; ++k) {
    const std::string& slot = page.slots[k];
    if (slot.empty()) continue;
    pdf_.PlaceText(slot, kPdfTop - kPdfStep * static_cast<double>(k), kPdfLeft);
  }
  return pdf_.status();
}

ui::PrintFont FormFont(char letter) {
  static constexpr const char* kFaces[] = {"Courier New", "Arial", "Times New Roman", "Sans Serif"};
  static constexpr double kSizes[] = {8, 10, 12};
  // Letters A to L cycle through the four faces and step up the size every four letters: 'F' (n =
  // 5) gives Arial 10 and 'L' (n = 11) gives Sans Serif 12.
  if (letter >= 'A' && letter <= 'L') {
    const int n = letter - 'A';
    return ui::PrintFont{kFaces[n % 4], kSizes[n / 4], 1.0, false};
  }
  return ui::PrintFont{"Times New Roman", 10, 1.0, false};
}

ui::PrintJob FormPrintJob(const FormControl& control, const FormOptions& options) {
  ui::PrintJob job;
  job.title = " CMS-1500 Printing/Preview ";
  job.rows = 66;
  job.columns = 85;
  job.page_width_inches = 8.5;
  job.page_height_inches = 11;
  job.shift_down_dots = control.VerticalDots();
  job.shift_right_dots = control.HorizontalDots();
  // Option 29 is letters[28]. With fewer than 29 letters set, 'G' applies, which gives Times New
  // Roman 10.
  const char letter = options.letters.size() >= 29 ? options.letters[28] : 'G';
  job.fonts = {FormFont(letter)};
  return job;
}

ui::PrintJob FormImageJob(const FormControl& control) {
  ui::PrintJob job = FormPrintJob(control, FormOptions{});
  job.title = "test";
  job.fonts = {FormFont('E')};  // Courier New 10
  return job;
}

std::vector<std::string> FormImageFiles(const std::filesystem::path& folder, std::size_t page) {
  const std::string stem =
      page <= 1 ? "test" : "test" + FormatInteger(static_cast<std::int64_t>(page));
  return {(folder / (stem + ".bmp")).string(), (folder / (stem + ".tif")).string()};
}

namespace {

// The caption font of that size, added to the job the first time.
int CaptionFont(ui::PrintJob& job, double points, bool bold) {
  // The search starts at 1 so font 0, the form text font, is never shared with a caption. Face,
  // size and boldness must all match for a font to be reused.
  for (std::size_t i = 1; i < job.fonts.size(); ++i) {
    const ui::PrintFont& f = job.fonts[i];
    if (f.face == "Arial" && f.points == points && f.bold == bold) return static_cast<int>(i);
  }
  job.fonts.push_back(ui::PrintFont{"Arial", points, 1.0, bold});
  return static_cast<int>(job.fonts.size() - 1);
}

}  // namespace

void AddFormPrintPage(ui::PrintJob& job, const FormPage& page, bool artwork,
                      FormRevision revision) {
  job.pages.emplace_back();
  ui::PrintedPage& sheet = job.pages.back();
  if (artwork) {
    const Artwork& art = FormArtwork(revision);
    for (const ArtRule& r : art.rules) {
      sheet.lines.push_back({PrintRow(r.line1), r.column1, PrintRow(r.line2), r.column2, r.width});
    }
    for (const ArtCaption& c : art.captions) {
      const int font = CaptionFont(job, c.points, c.bold);
      sheet.texts.push_back({PrintRow(c.line), c.column + 0.1, std::string(c.text), font, true});
    }
  }
  for (int line = 1; line <= 61; ++line) {
    const std::string& text = page.Line(line);
    if (text.empty()) continue;
    sheet.texts.push_back({PrintRow(line), 0.01, text, 0, false});
  }
}

}  // namespace ardentix::printing
