// The four outputs of the CMS-1500 form over the pages of cms1500_form.h:
//
//   text     each form page's slots cut to 80 characters; option 40 "A"
//            writes all 72 slots each followed by CR LF, "B" slots 1 to 65
//            and a form feed after them;
//   PDF      one letter page per form page, the form lines 12 points apart
//            (slot k at y 760 - 12(k - 1)) in Courier 12, so the text keeps
//            the form's ten characters per inch and sits in the boxes of
//            the artwork drawn under it as PDF path operators (unless
//            form.cfg says ARTSWITCH OFF);
//   printer  a print job over the form's grid (66 lines by 85 columns of a
//            letter page), first line at 0.30 of a line, shifted by the
//            form.cfg offsets in printer dots, the artwork drawn under the
//            text when ARTSWITCH is ON, in the font of option 29;
//   image    the printer's pages (artwork unless ARTSWITCH is OFF, the
//            form.cfg shifts) drawn by the ui layer as pictures of a letter
//            page at 150 dots per inch, in Courier New 10, whose ten
//            characters per inch fill the form's columns; each page of each
//            claim gives "test.bmp" and "test.tif" (the first page) or
//            "test" + n + ".bmp" and ".tif" (page n of the run).
//
// Every output prints every page of every claim (boxes 28 to 30 on each
// claim's last page). FormRun walks the claims of a part in order and hands
// each page to the output; non-professional claims are counted and left out.
#ifndef ARDENTIX_PRINTING_CMS1500_OUTPUTS_H_
#define ARDENTIX_PRINTING_CMS1500_OUTPUTS_H_

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "print/pdf_writer.h"
#include "printing/cms1500_form.h"
#include "printing/form_control.h"
#include "ui/print_job.h"

namespace ardentix::printing {

struct FormRunCounts {
  std::size_t claims = 0;  // claims put on the form
  std::size_t pages = 0;   // form pages
  std::size_t not_professional = 0;
};

// Calls `page` for every form page of the claims of `claims`: unit 0 means
// every unit, else that unit's claims. The same FormPage storage is reused.
using FormPageSink = std::function<void(const FormPage& page)>;
FormRunCounts FormRun(Cms1500Claims& claims, std::size_t unit, const FormOptions& options,
                      const FormPageSink& page);

// Appends one page as text: slots cut to 80, CR LF after each; with
// `form_feed` slots 1 to 65 and a form feed.
void AppendFormText(const FormPage& page, bool form_feed, std::string& out);

// Form pages on new pages of a PDF document; the artwork of a revision is
// written once per document (a PDF form) and placed on every page.
class FormPdf {
 public:
  explicit FormPdf(PdfWriter& pdf) : pdf_(pdf) {}
  PdfStatus AddPage(const FormPage& page, bool artwork, FormRevision revision);

 private:
  PdfWriter& pdf_;
  int artwork_[3] = {0, 0, 0};  // form numbers by revision (0: not yet defined)
};

// The print job of the printer output (pages added with AddFormPrintPage).
ui::PrintJob FormPrintJob(const FormControl& control, const FormOptions& options);
void AddFormPrintPage(ui::PrintJob& job, const FormPage& page, bool artwork, FormRevision revision);

// The job of the form image (pages added with AddFormPrintPage): the
// printer's job in Courier New 10, titled "test".
inline constexpr int kFormImageDotsPerInch = 150;
ui::PrintJob FormImageJob(const FormControl& control);
// The picture files of page `page` (from 1) of an image run in `folder`.
std::vector<std::string> FormImageFiles(const std::filesystem::path& folder, std::size_t page);

// The font of option letter 29 ("A" Courier New 8 ... "L" Sans Serif 12,
// anything else Times New Roman 10).
ui::PrintFont FormFont(char letter);

}  // namespace ardentix::printing

#endif  // ARDENTIX_PRINTING_CMS1500_OUTPUTS_H_
