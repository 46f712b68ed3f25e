/*
 * Provides the CMS-1500 claim-form outputs and the run's entry points to the printed listings.
 * FormTool serves both source-tool words. It tells PDF from text by the kind's word and writes the
 * forms of every 837 set into a scratch file, which is renamed over NAME.1500.pdf or NAME.1500.txt
 * only after every step succeeds. The four form dispatch modes reach ClaimFormOutput through
 * FormHandler. Each mode reads form.cfg through ControlFor and the ini's form options, then lets
 * FormRun hand it pages. The PrintRun wrappers build a PrintPlace from the run, and
 * RegisterPrinting wires the kinds, tools, handler and listing printer into the registry.
 */
#include "printing/register.h"

#include <cstdio>
#include <optional>

#include "common/files.h"
#include "common/number.h"
#include "common/text.h"
#include "export/format_choice.h"
#include "printing/cms1500_form.h"
#include "printing/cms1500_outputs.h"
#include "printing/form_control.h"
#include "x12/loader.h"
#include "x12/parts.h"

namespace ardentix::printing {

namespace fs = std::filesystem;

namespace {

using Status = SourceToolOutcome::Status;
// FormTool picks PDF only when the request's word equals kPdfWord. Any other word registered to it
// writes text.
constexpr std::string_view kPdfWord = "CMS1500";
constexpr std::string_view kTextWord = "CMS1500TXT";

// The status and reason are set; every other field keeps its default.
SourceToolOutcome ToolOutcome(Status status, std::string reason) {
  SourceToolOutcome outcome;
  outcome.status = status;
  outcome.reason = std::move(reason);
  return outcome;
}

// form.cfg as a run reads it; a damaged revision is logged.
FormControl ControlFor(RunContext& run) {
  // form.cfg is read from FormFolder: base_folder when set, otherwise the run folder. The warning
  // fires only for an existing file with a damaged revision. The reading's control is returned in
  // every case.
  const FormControlReading reading = ReadFormControl(FormFolder(run));
  if (reading.revision_damaged && reading.existed) {
    run.reporter.Warn("form.cfg: the form revision \"" + reading.damaged_revision +
                      "\" is not known; revision 0805 is used");
  }
  return reading.control;
}

// The text output's revision: option 39 "B" is 12/90; otherwise form.cfg's
// 02/12 when it names it, else 08/05.
FormRevision TextRevision(const FormOptions& options, const FormControl& control) {
  // Option 39 "B" wins over form.cfg: a form.cfg naming 02/12 still gives 12/90. Any revision
  // other than 02/12 falls back to 08/05.
  if (options.Is(39, 'B')) return FormRevision::k1290;
  return control.revision == FormRevision::k0212 ? FormRevision::k0212 : FormRevision::k0805;
}

// The search starts at index 1 and returns element 1 of the first ST segment. It returns an empty
// view when there is none, which fails the "837" prefix test below.
std::string_view SetType(const x12::SegmentList& list) {
  for (std::size_t i = 1; i < list.size(); ++i) {
    if (list.IdIs(i, "ST")) return list.Element(i, 1);
  }
  return {};
}

// One output file written through a scratch file beside it and renamed over
// the target at the end, so a failed run leaves an older output whole.
class ScratchOutput {
 public:
  explicit ScratchOutput(fs::path target) : target_(std::move(target)) {
    // The scratch file sits in the target's own folder, or "." when the target has none, so Keep
    // only renames within one folder. If MakeScratchFile fails, scratch_ stays empty and ok() is
    // false.
    const fs::path folder = target_.parent_path().empty() ? fs::path(".") : target_.parent_path();
    if (auto made = MakeScratchFile(folder, "." + target_.filename().string() + ".")) {
      scratch_ = *made;
    }
  }
  // The scratch file is removed unless Keep moved it. Removal errors are ignored.
  ~ScratchOutput() {
    if (!scratch_.empty() && !kept_) {
      std::error_code ignored;
      fs::remove(scratch_, ignored);
    }
  }
  bool ok() const { return !scratch_.empty(); }
  const fs::path& scratch() const { return scratch_; }
  // kept_ turns true only when the rename succeeds. After a failed rename, the destructor still
  // removes the scratch file.
  bool Keep() {
    std::error_code error;
    fs::rename(scratch_, target_, error);
    kept_ = !error;
    return kept_;
  }

 private:
  fs::path target_;
  fs::path scratch_;
  bool kept_ = false;
};

// Counts are summed over all 837 sets. `failed` and `reason` are set only by a failed PDF close or
// text write.
struct ToolTotals {
  FormRunCounts counts;
  bool failed = false;
  std::string reason;
};

// Every 837 set of the file, one after the other.
template <class PerSet>
bool ForEachClaimSet(const x12::X12File& file, const PerSet& per_set) {
  // Sets are numbered from 1 and non-837 sets are skipped. When per_set returns false, the loop
  // stops before the remaining sets. The result is true once any 837 set was met.
  const x12::PartCuts cuts(file.list);
  bool any = false;
  for (std::size_t k = 1; k <= cuts.sets(); ++k) {
    const x12::SegmentList set = cuts.Set(k);
    if (!SetType(set).starts_with("837")) continue;
    any = true;
    const x12::ClaimIndex index = x12::BuildClaimIndex(set, 3);
    if (!per_set(set, index)) return any;
  }
  return any;
}

SourceToolOutcome FormTool(SourceToolRequest& request) {
  RunContext& run = request.run;
  const bool pdf = request.kind.word == kPdfWord;
  const std::string destination(TrimBlanks(request.spec.destination_folder));
  // The destination folder counts only when it names an existing folder. Otherwise the bare file
  // name is used.
  const bool to_folder = !destination.empty() && FolderExists(destination);
  std::string base = request.spec.destination_file;
  // For a folder run, or when no file name is given, the base is the source name up to its first
  // dot: "claims.x12.txt" gives "claims", then "claims.1500.pdf".
  if (request.folder_run || base.empty()) {
    const std::string name = fs::path(request.source).filename().string();
    base = name.substr(0, name.find('.'));
  }
  const std::string file_name = base + (pdf ? ".1500.pdf" : ".1500.txt");
  const fs::path target = to_folder ? fs::path(destination) / file_name : fs::path(file_name);
  // An existing output is left alone unless the exact OW option is set.
  if (FileExists(target) && !run.options.HasExact(OptionWord::kOW)) {
    return ToolOutcome(Status::kDeclined, target.string() + " exists (OW replaces it)");
  }

  const x12::X12File file = x12::LoadX12File(request.source, &run.ui);
  // The ISA test comes before the read status, so a non-X12 source reports kNotX12 even when the
  // read also failed.
  if (!file.starts_with_isa) return ToolOutcome(Status::kNotX12, "the source is not an X12 file");
  if (!file.status.ok) {
    return ToolOutcome(Status::kFailed, file.status.message.empty() ? "the source could not be read"
                                                                    : file.status.message);
  }
  const FormControl control = ControlFor(run);
  // All writing goes to the scratch file. The target changes only at Keep.
  ScratchOutput output(target);
  if (!output.ok()) {
    return ToolOutcome(Status::kFailed, "Cfile <ERROR> FC-Open # " + target.string());
  }

  ToolTotals totals;
  if (pdf) {
    FormOptions options = PrinterFormOptions(run.ini);
    options.letters.clear();  // the PDF form reads no option letters
    options.revision = control.revision;
    options.today = run.Now();
    PdfWriter writer;
    FormPdf forms(writer);
    if (const PdfStatus opened = writer.Open(output.scratch()); !opened.ok()) {
      return ToolOutcome(
          Status::kFailed,
          "Cfile <ERROR> FC-Open # " + FormatInteger(opened.error_number) + " " + target.string());
    }
    // Returning the writer's status stops further sets after the first writer error.
    ForEachClaimSet(file, [&](const x12::SegmentList& set, const x12::ClaimIndex& index) {
      Cms1500Claims claims(set, index, run.ini);
      const FormRunCounts counts = FormRun(claims, 0, options, [&](const FormPage& page) {
        forms.AddPage(page, control.artwork(), options.revision);
      });
      totals.counts.claims += counts.claims;
      totals.counts.pages += counts.pages;
      totals.counts.not_professional += counts.not_professional;
      return writer.status().ok();
    });
    // Close decides the PDF's failure. A returned failure skips Keep, so the destructor drops the
    // scratch file and any older output stays whole.
    const PdfStatus closed = writer.Close();
    if (!closed.ok()) {
      totals.failed = true;
      totals.reason = "Cfile <ERROR> " + closed.reason + " " + target.string();
    }
  } else {
    FormOptions options = TextFormOptions(run.ini);
    options.revision = TextRevision(options, control);
    options.today = run.Now();
    // Option 40 "B" sets the flag AppendFormText receives for each page.
    const bool form_feed = options.Is(40, 'B');
    std::FILE* out = std::fopen(output.scratch().c_str(), "wb");
    if (out == nullptr) {
      return ToolOutcome(Status::kFailed, "Cfile <ERROR> FC-Open # " + target.string());
    }
    std::string text;
    bool written = true;
    ForEachClaimSet(file, [&](const x12::SegmentList& set, const x12::ClaimIndex& index) {
      Cms1500Claims claims(set, index, run.ini);
      const FormRunCounts counts = FormRun(claims, 0, options, [&](const FormPage& page) {
        // The buffer holds one page at a time. Once a short write turns `written` false, it stays
        // false and stops the remaining sets.
        text.clear();
        AppendFormText(page, form_feed, text);
        written = written && std::fwrite(text.data(), 1, text.size(), out) == text.size();
      });
      totals.counts.claims += counts.claims;
      totals.counts.pages += counts.pages;
      totals.counts.not_professional += counts.not_professional;
      return written;
    });
    // fclose is evaluated before `written`, so the file is always closed, and a failed close also
    // counts as a write failure.
    written = std::fclose(out) == 0 && written;
    if (!written) {
      totals.failed = true;
      totals.reason = "Cfile <ERROR> the text forms could not be written " + target.string();
    }
  }
  if (totals.failed) return ToolOutcome(Status::kFailed, totals.reason);
  // Skipped non-professional claims are reported even when some claims were written.
  if (totals.counts.not_professional > 0) {
    run.reporter.Step(" - " +
                      FormatInteger(static_cast<std::int64_t>(totals.counts.not_professional)) +
                      " claims that are not professional claims were skipped : " + request.source);
  }
  // With no professional claim, the run fails and the scratch file is discarded, so no empty
  // output replaces the target.
  if (totals.counts.claims == 0) {
    run.reporter.Step(" - No professional claims in : " + request.source);
    return ToolOutcome(Status::kFailed, "the source holds no professional claim; " +
                                            target.string() + " was not written");
  }
  if (!output.Keep()) {
    return ToolOutcome(Status::kFailed,
                       "Cfile <ERROR> the output could not be renamed to " + target.string());
  }
  run.reporter.Step(
      " - CMS-1500 forms : " + FormatInteger(static_cast<std::int64_t>(totals.counts.claims)) +
      " claims, " + FormatInteger(static_cast<std::int64_t>(totals.counts.pages)) + " pages");
  SourceToolOutcome done;
  done.outputs.push_back(target.string());
  return done;
}

// The place carries run.Now(), so listings use the run's clock rather than the system clock.
PrintPlace PlaceOf(RunContext& run, const std::string& dialog_folder) {
  return PrintPlace{run.ui, run.Folder(), dialog_folder, run.Now()};
}

// Mode 105: the forms on the printer, through the preview.
x12::PartOutcome PrinterForms(x12::DispatchContext& part, std::size_t unit) {
  RunContext& run = part.run;
  const FormControl control = ControlFor(run);
  FormOptions options = PrinterFormOptions(run.ini);
  options.revision = control.revision;
  options.today = run.Now();
  ui::PrintJob job = FormPrintJob(control, options);
  Cms1500Claims claims(part.list, part.index, run.ini);
  const FormRunCounts counts = FormRun(claims, unit, options, [&](const FormPage& page) {
    AddFormPrintPage(job, page, control.artwork(), options.revision);
  });
  if (counts.pages == 0) return x12::PartOutcome::Nothing("no professional claim to print");
  run.ui.Notice("CMS-1500 Printing/Preview", " Printing/Preview...");
  if (run.ui.Print(job) != ui::PrintStatus::kPrinted) {
    run.ui.Message("Windows Printer Device OS Error", "Print", ui::MessageIcon::kStop);
    return x12::PartOutcome::Failed("ERROR PLEN=0");
  }
  return x12::PartOutcome::Done();
}

// Mode 106: the text forms as the part's text.
x12::PartOutcome TextForms(x12::DispatchContext& part, std::size_t unit) {
  RunContext& run = part.run;
  FormOptions options = TextFormOptions(run.ini);
  options.revision = TextRevision(options, ControlFor(run));
  options.today = run.Now();
  const bool form_feed = options.Is(40, 'B');
  std::string text;
  Cms1500Claims claims(part.list, part.index, run.ini);
  FormRun(claims, unit, options,
          [&](const FormPage& page) { AppendFormText(page, form_feed, text); });
  return x12::PartOutcome::Done(std::move(text));
}

// Mode 107: the forms as "test.pdf" in the working folder.
x12::PartOutcome PdfForms(x12::DispatchContext& part, std::size_t unit) {
  RunContext& run = part.run;
  const FormControl control = ControlFor(run);
  FormOptions options = PrinterFormOptions(run.ini);
  options.letters.clear();
  options.revision = control.revision;
  options.today = run.Now();
  const fs::path file = run.Folder() / "test.pdf";
  PdfWriter writer;
  if (const PdfStatus opened = writer.Open(file); !opened.ok()) {
    run.ui.Message("Cfile <ERROR> FC-Open #" + FormatIntegerWidth(opened.error_number, 2) + " " +
                       file.string(),
                   "Error", ui::MessageIcon::kStop);
    return x12::PartOutcome::Failed(opened.reason);
  }
  FormPdf forms(writer);
  Cms1500Claims claims(part.list, part.index, run.ini);
  FormRun(claims, unit, options,
          [&](const FormPage& page) { forms.AddPage(page, control.artwork(), options.revision); });
  const PdfStatus closed = writer.Close();
  if (!closed.ok()) return x12::PartOutcome::Failed(closed.reason);
  if (!run.ui.unattended() && !run.ui.Launch(ui::LaunchKind::kViewer, file.string())) {
    run.ui.Message("test.pdf  Created", "CMS-1500");
  }
  x12::PartOutcome done = x12::PartOutcome::Done();
  done.outputs.push_back(file.string());
  return done;
}

// Mode 108: the forms as pictures, one BMP and one TIFF per form page in
// the working folder. A person is asked the picture format first ("Cancel"
// stops); whatever the answer, both kinds are written, and no JPEG.
x12::PartOutcome ImageForms(x12::DispatchContext& part, std::size_t unit) {
  // SelectFormat(…, 4) answering empty is taken as Cancel. Unattended runs are not asked.
  RunContext& run = part.run;
  if (!run.ui.unattended() && SelectFormat(run.ui, 4).empty()) {
    return x12::PartOutcome::Nothing("the form image was cancelled");
  }
  const FormControl control = ControlFor(run);
  FormOptions options = PrinterFormOptions(run.ini);
  options.letters.clear();  // the image reads no option letters
  options.revision = control.revision;
  options.today = run.Now();
  ui::PrintJob job = FormImageJob(control);
  Cms1500Claims claims(part.list, part.index, run.ini);
  const FormRunCounts counts = FormRun(claims, unit, options, [&](const FormPage& page) {
    AddFormPrintPage(job, page, control.artwork(), options.revision);
  });
  if (counts.pages == 0) return x12::PartOutcome::Nothing("no professional claim to draw");
  ui::PageImages images;
  images.dots_per_inch = kFormImageDotsPerInch;
  // Image files are numbered by page from 1, one entry per job page.
  for (std::size_t page = 1; page <= job.pages.size(); ++page) {
    images.files.push_back(FormImageFiles(run.Folder(), page));
  }
  ui::ImageOutcome drawn = run.ui.DrawPageImages(job, images);
  // Only kFailed shows a message; other statuses that are not kWritten fail silently. Files
  // already written are returned in both cases.
  if (drawn.status != ui::ImageStatus::kWritten) {
    if (drawn.status == ui::ImageStatus::kFailed) {
      run.ui.Message(drawn.reason, "Error", ui::MessageIcon::kStop);
    }
    x12::PartOutcome failed = x12::PartOutcome::Failed(drawn.reason);
    failed.outputs = std::move(drawn.written);
    return failed;
  }
  x12::PartOutcome done = x12::PartOutcome::Done();
  done.outputs = std::move(drawn.written);
  return done;
}

}  // namespace

// Any mode other than the four form modes fails.
x12::PartOutcome ClaimFormOutput(x12::DispatchContext& part, std::size_t unit) {
  switch (part.mode) {
    case x12::DispatchMode::kFormPrint:
      return PrinterForms(part, unit);
    case x12::DispatchMode::kFormText:
      return TextForms(part, unit);
    case x12::DispatchMode::kFormPdf:
      return PdfForms(part, unit);
    case x12::DispatchMode::kFormImage:
      return ImageForms(part, unit);
    default:
      break;
  }
  return x12::PartOutcome::Failed("not a claim-form mode");
}

fs::path FormFolder(const RunContext& run) {
  return run.base_folder.empty() ? run.Folder() : fs::path(run.base_folder);
}

void PrintRunListing(RunContext& run, const std::vector<std::string>& lines,
                     const std::string& title, Orientation orientation, bool end_notice,
                     const std::string& dialog_folder) {
  PrintListing(PlaceOf(run, dialog_folder), lines, ListingSpec{title, orientation, end_notice});
}

void PrintRunAckSheet(RunContext& run, std::string_view file_name, const AckSheet& sheet) {
  PrintAckSheet(PlaceOf(run, {}), file_name, sheet);
}

void PrintRunMessages(RunContext& run, std::string_view file_name,
                      const std::vector<std::string>& messages) {
  PrintMessageReport(PlaceOf(run, {}), file_name, messages);
}

void PrintRunClaimSheets(RunContext& run, const std::vector<std::vector<std::string>>& claims,
                         bool data_sheet) {
  PrintClaimSheets(PlaceOf(run, {}), claims, data_sheet);
}

void PrintClaimForms(x12::DispatchContext& part, std::size_t unit) {
  RunContext& run = part.run;
  // For unit 0, a person first chooses through SelectFormat(…, 3) starting in the form folder,
  // with form alignment offered as a callback. Only "A" goes on to print.
  if (unit == 0) {
    const std::string folder = FormFolder(run).string();
    const std::string code = SelectFormat(
        run.ui, 3, folder, [&run](const std::string& f) { RunFormAlignment(run.ui, f); });
    if (code != "A") return;
  }
  const x12::DispatchMode mode = part.mode;
  // The mode is set to kFormPrint for the call and restored afterwards, so the caller's part keeps
  // its own mode.
  part.mode = x12::DispatchMode::kFormPrint;
  PrinterForms(part, unit);
  part.mode = mode;
}

// The handler always starts at unit 0.
x12::PartOutcome FormHandler(x12::DispatchContext& part) { return ClaimFormOutput(part, 0); }

void RegisterPrinting(Registry& registry) {
  using M = x12::DispatchMode;
  registry.AddOutputKind({kPdfWord, " - Parse CMS1500.", M::kFormPdf, "CMS1500",
                          Writes::kSourceTool, "", "", std::nullopt,
                          "CMS-1500 forms of the professional claims as NAME.1500.pdf"});
  registry.AddOutputKind({kTextWord, " - Parse CMS1500TXT.", M::kFormText, "CMS1500TXT",
                          Writes::kSourceTool, "", "", std::nullopt,
                          "CMS-1500 forms of the professional claims as text, NAME.1500.txt"});
  // Both words route to the same FormTool, which tells PDF from text by the request's word.
  registry.AddSourceTool(std::string(kPdfWord), FormTool);
  registry.AddSourceTool(std::string(kTextWord), FormTool);
  // The handler is registered for "837" sets in the four form modes; ClaimFormOutput splits them.
  registry.AddHandler(
      {"837"}, x12::ModeSet{M::kFormPrint, M::kFormText, M::kFormPdf, M::kFormImage}, FormHandler);
  // The export's printed listings ("Listing", "Fields", "Totals") are as wide
  // as a landscape page.
  registry.SetListingPrinter([](RunContext& run, std::string_view title,
                                const std::vector<std::string>& lines,
                                const std::string& dialog_folder) {
    PrintRunListing(run, lines, std::string(title), Orientation::kLandscape, true, dialog_folder);
  });
}

}  // namespace ardentix::printing
