/*
 * Provides the ui for unattended runs, where no user can answer. Questions get their default
 * answer, dialogs are closed unshown with result 0, file and folder choices return no value,
 * launches are refused and meters discard their updates. Each of these except the meter reports
 * what it did through Say, which writes a line to the error stream when one is set and always to
 * the log.
 */
#include "ui/headless.h"

namespace ardentix::ui {

namespace {

class SilentMeter : public MeterView {
 public:
  void SetPercent(int) override {}
  void SetCaption(const std::string&) override {}
  void SetStatus(const std::string&) override {}
};

// Adds the title and a colon only when there is a title, e.g. title Open and text x give Open: x.
std::string Titled(std::string_view title, std::string_view text) {
  std::string line;
  if (!title.empty()) line.append(title).append(": ");
  line.append(text);
  return line;
}

}  // namespace

void HeadlessUi::Say(const std::string& line) {
  // Each line is flushed so that it appears at once, even if the run stops soon after.
  if (err_ != nullptr) {
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fputc('\n', err_);
    std::fflush(err_);
  }
  Log(line);
}

void HeadlessUi::Message(std::string_view text, std::string_view title, MessageIcon) {
  Say(Titled(title, text));
}

bool HeadlessUi::AskYesNo(std::string_view question, std::string_view title, bool default_yes) {
  Say(Titled(title, question) + " -> " + (default_yes ? "Yes" : "No") +
      " (default answer, no user)");
  return default_yes;
}

void HeadlessUi::Notice(std::string_view text, std::string_view title) { Say(Titled(title, text)); }

std::optional<std::string> HeadlessUi::ChooseFile(const FileChooserSpec& spec) {
  Say(Titled(spec.title, "no file chosen in an unattended run"));
  return std::nullopt;
}

std::optional<std::string> HeadlessUi::ChooseFolder(std::string_view title, std::string_view) {
  Say(Titled(title, "no folder chosen in an unattended run"));
  return std::nullopt;
}

int HeadlessUi::RunModal(Dialog& dialog) {
  Say(Titled(dialog.title(), "dialog not shown in an unattended run"));
  // Closing makes the dialog's closed state and result agree with the returned 0 for callers that
  // read them.
  dialog.Close(0);
  return 0;
}

std::unique_ptr<MeterView> HeadlessUi::ShowMeter(const std::string&, const std::string&) {
  return std::make_unique<SilentMeter>();
}

bool HeadlessUi::Launch(LaunchKind, const std::string& target) {
  Say("Not started in an unattended run: " + target);
  return false;
}

ImageOutcome HeadlessUi::DrawPageImages(const PrintJob& job, const PageImages& images) {
  // Drawing is left to the base Ui; only its reason is reported, under the job's title.
  ImageOutcome outcome = Ui::DrawPageImages(job, images);
  Say(Titled(job.title, outcome.reason));
  return outcome;
}

}  // namespace ardentix::ui
