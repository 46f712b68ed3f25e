// Screenshots of printing on the desktop: the print preview of a CMS-1500
// form (artwork and the claim's values), the print preview of a listing
// ("Continued." pages), and the "Form Alignment Offset" window with its
// texts checked. The form image (mode 108) of a claim of two pages is
// drawn off screen and its BMP and TIFF files read back: size, ink, and a
// box rule where the artwork puts it. Writes PNG files into the folder named by its argument;
// exit status 0 when every check passed, 1 when one failed, 77 without a
// display.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "printing/form_control.h"
#include "printing/listings.h"
#include "printing/register.h"
#include "screen_checks.h"
#include "ui/ui.h"
#include "ui/wx/desktop.h"
#include "x12/loader.h"
#include "x12/parts.h"

int main(int argc, char** argv) {
  using namespace ardentix;
  using gui::Check;
  using gui::ExpectTexts;
  using gui::Save;
  namespace fs = std::filesystem;
  fs::path out;
  int status = 0;
  std::unique_ptr<ui::Ui> desktop = gui::StartScreens(argc, argv, &out, &status);
  if (!desktop) return status;
  ui::SetCurrentUi(std::move(desktop));
  ui::Ui& ui = ui::CurrentUi();

  const fs::path folder = out / "printing-folder";
  fs::create_directories(folder);
  gui::Windows windows;
  windows.on_shown[" CMS-1500 Printing/Preview "] = [&](gui::ShownWindow& w) {
    ui::desktop::Later(1500, [&, window = &w] {
      Save(*window, out, "cms1500_preview");
      window->Press("");
    });
  };
  windows.on_shown["Preview X12 837 Claim Data."] = [&](gui::ShownWindow& w) {
    ui::desktop::Later(1500, [&, window = &w] {
      Save(*window, out, "listing_preview");
      window->Press("");
    });
  };
  windows.on_shown["Form Alignment Offset"] = [&](gui::ShownWindow& w) {
    ExpectTexts(w, {"title: Form Alignment Offset", "label: Height offset in pixels:",
                    "label:  Width offset in pixels:", "button: Continue",
                    "label: Currently set to print with form", "button: Use Preprinted Forms",
                    "label: Currently Form Revision 0805", "button: Use Form Revision 1290",
                    "button: Use Form Revision 0212"});
    Save(w, out, "form_alignment");
    w.Press("continue");
  };
  // Notices close themselves.
  windows.Observe();

  // The form: the professional fixture's first claim, through the claim
  // window's button.
  const fs::path fixture = fs::path(ARDENTIX_SOURCE_DIR) / "tests/data/printing/837p_form.x12";
  x12::X12File file = x12::LoadX12File(fixture);
  Check(file.status.ok, "fixture loaded");
  x12::SegmentList set = x12::ExtractSet(file.list, 1);
  const x12::ClaimIndex index = x12::BuildClaimIndex(set, 3);
  SilentReporter reporter;
  RunContext run(ui, reporter);
  run.base_folder = folder.string();
  run.working_folder = folder;
  std::array<std::vector<std::string>, 12> lists;
  ini::CheckPairs checks;
  std::vector<std::string> loops;
  x12::ParseSpec spec;
  x12::DispatchContext part{run,
                            fixture.string(),
                            folder.string(),
                            folder.string(),
                            set,
                            set.delimiters(),
                            loops,
                            checks,
                            "837",
                            lists,
                            x12::DispatchMode::kView,
                            index,
                            spec,
                            "5010"};
  printing::PrintClaimForms(part, 2);
  Check(windows.WasShown(" CMS-1500 Printing/Preview "), "the form preview was shown");

  // The form image of the claim with eight service lines: two pages, each
  // a BMP and a TIFF of a letter page at 150 dots per inch.
  windows.on_shown["Select Format"] = [](gui::ShownWindow& w) { w.Press("tif"); };
  part.mode = x12::DispatchMode::kFormImage;
  const x12::PartOutcome drawn = printing::ClaimFormOutput(part, 1);
  part.mode = x12::DispatchMode::kView;
  Check(windows.WasShown("Select Format"), "the picture format was asked");
  Check(drawn.status == x12::PartStatus::kDone && drawn.outputs.size() == 4,
        "the form image wrote four files: " + drawn.reason);
  for (const char* name : {"test.bmp", "test.tif", "test2.bmp", "test2.tif"}) {
    const ui::desktop::GrayPicture picture = ui::desktop::ReadGrayPicture((folder / name).string());
    Check(picture.width == 1275 && picture.height == 1650,
          std::string(name) + " is 8.5 x 11 inches at 150 dots per inch");
    if (picture.width != 1275 || picture.height != 1650) continue;
    std::size_t ink = 0;
    for (unsigned char g : picture.gray) ink += g < 128 ? 1 : 0;
    Check(ink > picture.gray.size() / 200, std::string(name) + " is not blank");
    Check(picture.At(1270, 1645) > 200, std::string(name) + " has a white margin");
    // The heavy rule at the top of form line 6 (row 5.3 of 25 dots) runs
    // across the page: dark at column 40 (600 dots).
    int darkest = 255;
    for (int y = 128; y <= 137; ++y) darkest = std::min(darkest, picture.At(600, y));
    Check(darkest < 100, std::string(name) + " has the rule above box 1");
  }
  Check(ui::desktop::CopyPictureAsPng((folder / "test2.tif").string(),
                                      (out / "cms1500_image.png").string()),
        "a PNG copy of the second form picture");

  // A listing of 120 lines.
  std::vector<std::string> lines;
  for (int n = 1; n <= 120; ++n) lines.push_back("Claim line " + std::to_string(n));
  printing::PrintDocument(
      printing::PrintPlace{ui, folder, folder.string(), 0},
      printing::ListingPages(lines, {"X12 837 Claim Data"}, printing::MomentOf(0)), "Printing",
      "Printing");
  Check(windows.WasShown("Preview X12 837 Claim Data."), "the listing preview was shown");

  printing::RunFormAlignment(ui, folder);
  Check(fs::exists(folder / "form.cfg"), "form.cfg written");
  return gui::Summary();
}
