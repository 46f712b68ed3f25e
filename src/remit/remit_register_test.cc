#include "remit/remit_register.h"

#include <gtest/gtest.h>

#include "common/test_folder.h"
#include "printing/register.h"
#include "remit/remit_test_support.h"
#include "transactions/status_test_support.h"
#include "ui/scripted.h"
#include "viewer/register.h"

namespace ardentix::remit {
namespace {

// Opens the remittance fixture for viewing in `run`, dialogs in `folder`.
x12::OpenResult ViewFixture(RunContext& run, const TestFolder& folder) {
  x12::OpenRequest request;
  request.file = testing::RemitFixture().string();
  request.dialog_folder = folder.path().string();
  request.mode = x12::DispatchMode::kView;
  return x12::OpenX12File(request, run);
}

// The remittance listing opened for viewing with the program's
// registrations: its print buttons reach the printed listing, whose
// "Send to:" offers the clipboard.
TEST(RemitRegistration, PrintButtonsOfTheListingPrintThroughTheListingPrinter) {
  struct Case {
    const char* button;
    const char* text;  // what the printed lines hold
  };
  const Case cases[] = {{"print_all", "Billed Amount = 200"}, {"eob_all", "Serv. Date"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Registry registry;
    viewer::RegisterViewer(registry);
    RegisterRemit(registry);
    TestFolder dir;
    ui::ScriptedUi ui;
    transactions::testing::QuietRun quiet(ui);
    quiet.run.handlers = &registry.handlers();
    quiet.run.working_folder = dir.path();
    ui.PlayDialog([&c](ui::Dialog& d) {
      EXPECT_TRUE(d.At(c.button).enabled);
      d.Fire(ui::Event::Click(c.button));
      d.Close();
    });
    ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("clipboard")); });
    const x12::OpenResult result = ViewFixture(quiet.run, dir);
    EXPECT_FALSE(result.failed) << result.reason;
    EXPECT_NE(ui.Clipboard().find(c.text), std::string::npos) << ui.Clipboard();
  }
}

// The listing's "Listing" button prints the export's listing page through
// the listing printer the printing library registers: landscape, under the
// page's title.
TEST(RemitRegistration, TheExportListingPrintsInLandscapeThroughTheRegisteredPrinter) {
  Registry registry;
  viewer::RegisterViewer(registry);
  RegisterRemit(registry);
  printing::RegisterPrinting(registry);
  TestFolder dir;
  ui::ScriptedUi ui;
  transactions::testing::QuietRun quiet(ui);
  quiet.run.handlers = &registry.handlers();
  quiet.run.listing_printer = registry.listing_printer();
  quiet.run.working_folder = dir.path();
  ui.PlayDialog([](ui::Dialog& d) {
    d.Fire(ui::Event::Click("listing"));
    d.Close();
  });
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("print")); });    // field selection
  ui.PlayDialog([](ui::Dialog& d) { d.Fire(ui::Event::Click("printer")); });  // "Send to:"
  const x12::OpenResult result = ViewFixture(quiet.run, dir);
  EXPECT_FALSE(result.failed) << result.reason;
  ASSERT_EQ(ui.printed().size(), 1u);
  const ui::PrintJob& job = ui.printed()[0];
  EXPECT_EQ(job.title, "Preview Listing.");
  EXPECT_TRUE(job.landscape);
  EXPECT_EQ(job.columns, 120);
}

}  // namespace
}  // namespace ardentix::remit
