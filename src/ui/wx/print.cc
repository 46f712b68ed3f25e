// Print jobs on the desktop: a printout draws the job's pages in the
// printer's dots (its resolution comes from the printout), and the job
// opens in the print preview, from which the person prints. The preview is
// modal to the program and tells the window observer like the dialogs.
// Pictures of the pages are drawn by the same code on a bitmap in memory
// (no window, so the screen's size does not matter) and written through the
// toolkit's image handlers.
#include <wx/app.h>
#include <wx/dc.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/pen.h>
#include <wx/print.h>
#include <wx/printdlg.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

#include "ui/wx/internal.h"

namespace ardentix::ui::desktop {

namespace {

// The font of a job's text in the DC's units (`ppi_y` dots per inch, rows
// of `row` dots).
wxFont FontFor(const PrintJob& job, int index, int ppi_y, double row) {
  const PrintFont fallback;
  const PrintFont& spec = index >= 0 && static_cast<std::size_t>(index) < job.fonts.size()
                              ? job.fonts[static_cast<std::size_t>(index)]
                              : fallback;
  const double pixels = spec.points > 0 ? spec.points * ppi_y / 72 : spec.rows_high * row;
  wxFont font(wxFontInfo().FaceName(PlatformFace(spec.face)).Bold(spec.bold));
  font.SetPixelSize(wxSize(0, std::max(1, static_cast<int>(pixels))));
  return font;
}

// Draws one page of a job on a DC whose logical units are dots of
// `ppi_x` by `ppi_y` per inch from the paper's top left corner: the
// printer's page and the pictures share this.
void DrawPage(wxDC& dc, const PrintJob& job, const PrintedPage& sheet, int ppi_x, int ppi_y) {
  const double row = job.page_height_inches * ppi_y / job.rows;
  const double column = job.page_width_inches * ppi_x / job.columns;
  const auto x_of = [&](double c) { return static_cast<int>(c * column) + job.shift_right_dots; };
  const auto y_of = [&](double r) { return static_cast<int>(r * row) + job.shift_down_dots; };
  for (const PageLine& line : sheet.lines) {
    const int width = std::max(1, static_cast<int>(std::lround(line.points_wide * ppi_x / 72)));
    dc.SetPen(wxPen(*wxBLACK, width));
    dc.DrawLine(x_of(line.column1), y_of(line.row1), x_of(line.column2), y_of(line.row2));
  }
  dc.SetTextForeground(*wxBLACK);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  int font_in_use = -1;
  for (const PageText& text : sheet.texts) {
    if (text.font != font_in_use) {
      font_in_use = text.font;
      dc.SetFont(FontFor(job, text.font, ppi_y, row));
    }
    const int y = y_of(text.row);
    if (text.as_string) {
      dc.DrawText(FromLatin1(text.text), x_of(text.column), y);
      continue;
    }
    for (std::size_t k = 0; k < text.text.size(); ++k) {
      if (text.text[k] == ' ') continue;
      dc.DrawText(FromLatin1(std::string_view(text.text).substr(k, 1)),
                  x_of(text.column + static_cast<double>(k)), y);
    }
  }
}

class JobPrintout : public wxPrintout {
 public:
  explicit JobPrintout(const PrintJob& job) : wxPrintout(FromLatin1(job.title)), job_(job) {}

  bool HasPage(int page) override {
    return page >= 1 && page <= static_cast<int>(job_.pages.size());
  }
  void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override {
    *min_page = 1;
    *max_page = static_cast<int>(job_.pages.size());
    *from = 1;
    *to = *max_page;
  }

  bool OnPrintPage(int page) override {
    wxDC* dc = GetDC();
    if (dc == nullptr || !HasPage(page)) return false;
    int ppi_x = 0;
    int ppi_y = 0;
    GetPPIPrinter(&ppi_x, &ppi_y);
    if (ppi_x <= 0 || ppi_y <= 0) return false;
    // Logical units are the printer's dots over the whole paper.
    const double paper_w = (job_.landscape ? 11.0 : 8.5) * ppi_x;
    const double paper_h = (job_.landscape ? 8.5 : 11.0) * ppi_y;
    FitThisSizeToPaper(wxSize(static_cast<int>(paper_w), static_cast<int>(paper_h)));
    DrawPage(*dc, job_, job_.pages[static_cast<std::size_t>(page - 1)], ppi_x, ppi_y);
    return true;
  }

 private:
  const PrintJob& job_;
};

// The preview frame as the window observer sees it.
class PreviewWindow : public ShownWindow {
 public:
  PreviewWindow(wxPreviewFrame* frame, const std::string& title)
      : frame_(frame), model_(title, 0, 0) {}
  Dialog& model() override { return model_; }
  std::vector<std::string> Texts() override { return {"title: " + model_.title()}; }
  bool SavePng(const std::string& path) override { return SaveWindowPng(frame_, path); }
  bool Press(const std::string& id) override {
    if (!id.empty()) return false;
    wxTheApp->CallAfter([frame = frame_] { frame->Close(); });
    return true;
  }
  bool Highlight(const std::string&) override { return false; }
  bool OpenTreeNode(const std::string&, const std::string&) override { return false; }

 private:
  wxPreviewFrame* frame_;
  Dialog model_;
};

}  // namespace

PrintStatus ShowPrintPreview(const PrintJob& job) {
  if (job.pages.empty()) return PrintStatus::kPrinted;
  wxPrintData data;
  data.SetOrientation(job.landscape ? wxLANDSCAPE : wxPORTRAIT);
  data.SetPaperId(wxPAPER_LETTER);
  wxPrintDialogData dialog_data(data);
  auto* preview = new wxPrintPreview(new JobPrintout(job), new JobPrintout(job), &dialog_data);
  if (!preview->IsOk()) {
    delete preview;
    return PrintStatus::kNoPrinter;
  }
  auto* frame = new wxPreviewFrame(preview, TopWindow(), FromLatin1(job.title), wxDefaultPosition,
                                   wxSize(820, 900));
  frame->InitializeWithModality(wxPreviewFrame_AppModal);
  PreviewWindow shown(frame, job.title);
  wxGUIEventLoop loop;
  bool closed = false;
  frame->Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& event) {
    if (!closed) {
      closed = true;
      TellObserver(shown, WindowStage::kClosed);
      loop.Exit();
    }
    event.Skip();  // the frame enables the other windows and destroys itself
  });
  frame->Show();
  wxTheApp->CallAfter([&] {
    if (!closed) TellObserver(shown, WindowStage::kShown);
  });
  loop.Run();
  return PrintStatus::kPrinted;
}

ImageOutcome DrawPageImages(const PrintJob& job, const PageImages& images) {
  ImageOutcome outcome;
  const int dpi = std::max(1, images.dots_per_inch);
  const int width = static_cast<int>(std::lround((job.landscape ? 11.0 : 8.5) * dpi));
  const int height = static_cast<int>(std::lround((job.landscape ? 8.5 : 11.0) * dpi));
  for (std::size_t k = 0; k < job.pages.size() && k < images.files.size(); ++k) {
    if (images.files[k].empty()) continue;
    wxBitmap bitmap(width, height, 24);
    {
      wxMemoryDC dc(bitmap);
      dc.SetBackground(*wxWHITE_BRUSH);
      dc.Clear();
      DrawPage(dc, job, job.pages[k], dpi, dpi);
    }
    wxImage image = bitmap.ConvertToImage();
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONUNIT, wxIMAGE_RESOLUTION_INCHES);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONX, dpi);
    image.SetOption(wxIMAGE_OPTION_RESOLUTIONY, dpi);
    // Black on white: one gray byte a pixel, and the TIFF compressed (LZW).
    image.SetOption(wxIMAGE_OPTION_BMP_FORMAT, wxBMP_8BPP_GREY);
    image.SetOption(wxIMAGE_OPTION_TIFF_SAMPLESPERPIXEL, 1);
    image.SetOption(wxIMAGE_OPTION_TIFF_BITSPERSAMPLE, 8);
    image.SetOption(wxIMAGE_OPTION_TIFF_PHOTOMETRIC, 1);  // min-is-black: 0 is black
    image.SetOption(wxIMAGE_OPTION_TIFF_COMPRESSION, 5);  // LZW
    for (const std::string& file : images.files[k]) {
      std::string extension = std::filesystem::path(file).extension().string();
      for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      const wxBitmapType type = extension == ".bmp" ? wxBITMAP_TYPE_BMP
                                : extension == ".tif" || extension == ".tiff"
                                    ? wxBITMAP_TYPE_TIFF
                                    : wxBITMAP_TYPE_INVALID;
      bool saved = false;
      if (type != wxBITMAP_TYPE_INVALID) {
        wxLogNull quiet;  // a failure is answered below, not in a message box
        saved = image.SaveFile(FromPath(file), type);
      }
      if (!saved) {
        outcome.status = ImageStatus::kFailed;
        outcome.reason = "Cfile <ERROR> the picture could not be written " + file;
        return outcome;
      }
      outcome.written.push_back(file);
    }
  }
  return outcome;
}

GrayPicture ReadGrayPicture(const std::string& path) {
  GrayPicture picture;
  wxImage image;
  {
    wxLogNull quiet;
    if (!image.LoadFile(FromPath(path), wxBITMAP_TYPE_ANY) || !image.IsOk()) return picture;
  }
  picture.width = image.GetWidth();
  picture.height = image.GetHeight();
  const unsigned char* rgb = image.GetData();
  const std::size_t pixels =
      static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  picture.gray.resize(pixels);
  for (std::size_t i = 0; i < pixels; ++i) {
    picture.gray[i] =
        static_cast<unsigned char>((rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2]) / 3);
  }
  return picture;
}

bool CopyPictureAsPng(const std::string& from, const std::string& to) {
  wxLogNull quiet;
  wxImage image;
  return image.LoadFile(FromPath(from), wxBITMAP_TYPE_ANY) &&
         image.SaveFile(FromPath(to), wxBITMAP_TYPE_PNG);
}

}  // namespace ardentix::ui::desktop
