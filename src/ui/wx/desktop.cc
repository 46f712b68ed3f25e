// The desktop backend's services: toolkit start, message boxes, questions,
// notices, choosers, the meter window, launch and the clipboard.
#include "ui/wx/desktop.h"

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#if ARDENTIX_WX_WEBVIEW
#include <wx/webview.h>
#endif

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/wx/internal.h"

namespace ardentix::ui::desktop {

namespace {

// OnInit does nothing and returns true, so CallOnInit in OpenDesktop succeeds without opening any
// window.
class App : public wxApp {
 public:
  bool OnInit() override { return true; }
};

// A failed toolkit assertion is reported on stderr; it never opens a window
// of its own that would stop the program.
void ReportAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg) {
  std::fprintf(stderr, "ardentix: toolkit assertion %s:%d %s: %s %s\n",
               static_cast<const char*>(file.utf8_str()), line,
               static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
               static_cast<const char*>(msg.utf8_str()));
}

// The final return is reached only for a value outside the enum.
long IconStyle(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::kInfo:
      return wxICON_INFORMATION;
    case MessageIcon::kWarning:
      return wxICON_WARNING;
    case MessageIcon::kStop:
      return wxICON_ERROR;
    case MessageIcon::kQuestion:
      return wxICON_QUESTION;
  }
  return wxICON_INFORMATION;
}

// The meter: a small window over the others with the caption, the bar and
// the status line. It repaints as it changes, since the work that drives it
// does not return to the event loop.
class MeterWindow : public MeterView {
 public:
  MeterWindow(const std::string& caption, const std::string& title) {
    // The frame is a child of the top window and floats above it, with only a caption and no other
    // decorations.
    frame_ = new wxFrame(TopWindow(), wxID_ANY, FromLatin1(title), wxDefaultPosition, wxDefaultSize,
                         wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxSTAY_ON_TOP);
    auto* panel = new wxPanel(frame_);
    // Sizes are in grid units: the window is 42 columns wide, and the caption, bar and status sit
    // at 8, 8 + 2 rows and 12 + 4 rows. The client area adds one column of margin on each side and
    // is 16 pixels plus five rows high.
    const int width = 42 * Units::kCol;
    caption_ = new wxStaticText(panel, wxID_ANY, FromLatin1(caption), wxPoint(Units::kCol, 8),
                                wxSize(width, Units::kRow), wxST_NO_AUTORESIZE);
    gauge_ = new wxGauge(panel, wxID_ANY, 100, wxPoint(Units::kCol, 8 + 2 * Units::kRow),
                         wxSize(width, Units::kRow + 4), wxGA_HORIZONTAL | wxGA_SMOOTH);
    status_ =
        new wxStaticText(panel, wxID_ANY, wxString(), wxPoint(Units::kCol, 12 + 4 * Units::kRow),
                         wxSize(width, Units::kRow), wxST_NO_AUTORESIZE);
    // Only the two texts take the F1 font; the gauge keeps its own look.
    for (wxWindow* w : std::vector<wxWindow*>{caption_, status_}) w->SetFont(FontOf(Font::kF1));
    frame_->SetClientSize(width + 2 * Units::kCol, 16 + 5 * Units::kRow);
    frame_->CentreOnParent();
    frame_->Show();
    // The window is pumped once here, so it appears before the caller's work begins.
    Pump();
  }
  // The frame is destroyed when Meters erases this view's entry.
  ~MeterWindow() override { frame_->Destroy(); }
  MeterWindow(const MeterWindow&) = delete;
  MeterWindow& operator=(const MeterWindow&) = delete;

  void SetPercent(int percent) override {
    // The value is clamped here too, because the view can be called without going through Meters.
    gauge_->SetValue(std::clamp(percent, 0, 100));
    Pump();
  }
  void SetCaption(const std::string& caption) override {
    caption_->SetLabel(FromLatin1(caption));
    Pump();
  }
  void SetStatus(const std::string& status) override {
    status_->SetLabel(FromLatin1(status));
    Pump();
  }

 private:
  void Pump() {
    // With a running loop, only UI-category events are handled, so the window repaints without
    // handling user input. Without a loop, Update repaints the frame directly.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
      loop->YieldFor(wxEVT_CATEGORY_UI);
    } else {
      frame_->Update();
    }
  }

  wxFrame* frame_;
  wxStaticText* caption_;
  wxGauge* gauge_;
  wxStaticText* status_;
};

class DesktopUi : public Ui {
 public:
  BackendKind kind() const override { return BackendKind::kDesktop; }

  void Message(std::string_view text, std::string_view title, MessageIcon icon) override {
    wxMessageDialog box(TopWindow(), FromLatin1(text), FromLatin1(title), wxOK | IconStyle(icon));
    box.ShowModal();
  }

  bool AskYesNo(std::string_view question, std::string_view title, bool default_yes) override {
    // default_yes picks the button that Enter chooses. Only Yes returns true, so closing the box
    // counts as No.
    wxMessageDialog box(TopWindow(), FromLatin1(question), FromLatin1(title),
                        wxYES_NO | wxICON_QUESTION | (default_yes ? wxYES_DEFAULT : wxNO_DEFAULT));
    return box.ShowModal() == wxID_YES;
  }

  // A small dialog of our own, so that its timer can close it.
  void Notice(std::string_view text, std::string_view title) override {
    std::size_t longest = title.size();
    std::size_t lines = 1;
    std::size_t current = 0;
    for (char c : text) {
      if (c == '\n') {
        ++lines;
        current = 0;
      } else {
        longest = std::max(longest, ++current);
      }
    }
    const double cols = std::clamp<double>(static_cast<double>(longest) + 4, 30, 80);
    const double rows = static_cast<double>(lines) + 4;
    Dialog notice(std::string(title), static_cast<int>(cols * Units::kCol),
                  static_cast<int>(rows * Units::kRow));
    notice.AddLabel("text", std::string(text), Cells(1, 2, static_cast<double>(lines), cols - 4));
    // The button is centred: it starts 4 columns left of the middle, is 8 wide, and sits 2.5 rows
    // above the bottom.
    Control& ok = notice.AddButton("ok", "OK", Cells(rows - 2.5, cols / 2 - 4, 1.5, 8));
    // Being both default and cancel, the button lets Enter and Escape both close the notice.
    ok.is_default = true;
    ok.is_cancel = true;
    notice.OnClick("ok", [](Dialog& d, const Event&) { d.Close(0); });
    // After 2000 ms the timer closes the notice with 0, the same result as the button.
    notice.AddTimer(TimerSpec{"close", 2000, false}, [](Dialog& d, const Event&) { d.Close(0); });
    RunDialogWindow(notice);
  }

  std::optional<std::string> ChooseFile(const FileChooserSpec& spec) override {
    wxString wildcard;
    for (const auto& mask : spec.masks) {
      if (!wildcard.empty()) wildcard += "|";
      // Each mask becomes a description and pattern pair: the mask as typed, then AnyCaseMask of
      // it.
      wildcard += FromLatin1(mask) + "|" + AnyCaseMask(mask);
    }
    // With no masks, a single entry matches every file.
    if (wildcard.empty()) wildcard = "*|*";
    // An open chooser accepts only existing files; a save chooser accepts new names.
    const long style = spec.save ? wxFD_SAVE : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    wxFileDialog chooser(TopWindow(), FromLatin1(spec.title), FromPath(spec.folder),
                         FromPath(spec.default_name), wildcard, style);
    // Cancelling returns nullopt, just as an empty scripted result does.
    if (chooser.ShowModal() != wxID_OK) return std::nullopt;
    return ToPath(chooser.GetPath());
  }

  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view start) override {
    wxDirDialog chooser(TopWindow(), FromLatin1(title), FromPath(std::string(start)));
    if (chooser.ShowModal() != wxID_OK) return std::nullopt;
    return ToPath(chooser.GetPath());
  }

  int RunModal(Dialog& dialog) override {
    // Without an embedded browser a web page opens in the system browser; a
    // window that would hold nothing else is not shown at all.
    if (!WebViewAvailable()) {
      // Every web control opens its text in the browser, even when other controls keep the window
      // shown. A dialog with no controls has no web control and is shown normally.
      bool has_web = false;
      bool only_web = true;
      for (const auto& control : dialog.controls()) {
        if (control->kind == ControlKind::kWebView) {
          has_web = true;
          Launch(LaunchKind::kBrowser, control->text);
        } else {
          only_web = false;
        }
      }
      // A window of web pages only is reopened and closed with 0 at once, so its caller sees a
      // finished dialog without any window.
      if (has_web && only_web) {
        dialog.Reopen();
        dialog.Close(0);
        return 0;
      }
    }
    return RunDialogWindow(dialog);
  }

  // The main window runs as a frame of its own instead of as a modal dialog.
  int RunTopLevel(Dialog& window) override { return RunFrameWindow(window); }

  std::unique_ptr<MeterView> ShowMeter(const std::string& caption,
                                       const std::string& title) override {
    return std::make_unique<MeterWindow>(caption, title);
  }

  bool Launch(LaunchKind kind, const std::string& target) override {
    // A failed start is only logged, never shown in a box, and the caller gets false.
    const bool started = SpawnDetached(LaunchCommand(kind, target));
    if (!started) Log("could not start a program for " + target);
    return started;
  }

  PrintStatus Print(const PrintJob& job) override { return ShowPrintPreview(job); }
  ImageOutcome DrawPageImages(const PrintJob& job, const PageImages& images) override {
    return desktop::DrawPageImages(job, images);
  }

  void SetClipboard(std::string_view text) override {
    // If the clipboard cannot be opened, the text is silently not set.
    if (!wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(FromLatin1(text)));
    wxTheClipboard->Close();
    // The text stays on the clipboard after the program ends.
    wxTheClipboard->Flush();
  }

  std::string Clipboard() override {
    std::string text;
    if (!wxTheClipboard->Open()) return text;
    // Text offered in either format is read and converted to Latin-1. An unopened clipboard or one
    // without text gives an empty string.
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = ToLatin1(data.GetText());
    }
    wxTheClipboard->Close();
    return text;
  }
};

}  // namespace

std::unique_ptr<Ui> OpenDesktop(int argc, char** argv) {
  // tried and started are static, so the toolkit starts at most once per process. Later calls
  // reuse that outcome and return a new DesktopUi each time it started. The display check runs on
  // every call.
  static bool tried = false;
  static bool started = false;
  if (!DisplayNamed()) return nullptr;
  if (!tried) {
    tried = true;
    // The toolkit may take its own options out of the arguments it gets.
    static std::vector<std::string> kept(argv, argv + argc);
    static std::vector<char*> args;
    for (auto& a : kept) args.push_back(a.data());
    args.push_back(nullptr);
    static int count = argc;
    // The handler is set before the toolkit starts, so assertions during startup also go to
    // stderr.
    wxSetAssertHandler(ReportAssert);
    wxApp::SetInstance(new App);
    {
      // Log output is suppressed only while the toolkit starts; a failed start returns nullptr
      // without a message.
      wxLogNull quiet;
      started = wxEntryStart(count, args.data()) && wxTheApp->CallOnInit();
    }
    if (started) {
      // Deleting the last frame, such as a meter window, does not end the application.
      wxTheApp->SetExitOnFrameDelete(false);
      // The image handlers let the toolkit load and save every image format it knows.
      wxInitAllImageHandlers();
      // Numbers in files and reports never follow the desktop's locale.
      std::setlocale(LC_NUMERIC, "C");
    }
  }
  if (!started) return nullptr;
  return std::make_unique<DesktopUi>();
}

bool WebViewAvailable() {
#if ARDENTIX_WX_WEBVIEW
  // This is a run-time check of the default web view backend. A build without web view support
  // always answers false.
  return wxWebView::IsBackendAvailable(wxWebViewBackendDefault);
#else
  return false;
#endif
}

}  // namespace ardentix::ui::desktop
