// Converting several source files of a folder at once, with a parse log and
// outputs byte for byte those of converting them one at a time.
//
// The driver converts a file on a worker thread with a run context of its
// own whose reporter and ui are a RecordedFile: log steps, warnings and the
// ui's messages are kept in the order they came, and the working files
// (temp.log, qvmap.log, qvdebug.log) are captured (logs::WorkingFileChanges).
// When the run reaches that file in folder order, Replay hands everything to
// the run's own reporter and ui, and the driver completes the file's outputs
// as a one-at-a-time run would. A worker never asks: a question, a chooser,
// a dialog or a program launch marks the file `needs_serial` (the question
// takes its default answer meanwhile), and the driver then drops what the
// worker did and converts the file again on the run's own thread, where the
// question is asked as usual.
//
// WorkerCount: the environment variable ARDENTIX_WORKERS, else the qv.ini
// key WORKERS= of [X12PARSER], else the processors the program may use; 1
// converts one file at a time with no worker thread.
#ifndef ARDENTIX_PARSE_PARALLEL_H_
#define ARDENTIX_PARSE_PARALLEL_H_

#include <string>
#include <string_view>
#include <vector>

#include "logs/logs.h"
#include "ui/ui.h"
#include "x12/run_context.h"

namespace ardentix::parse {

// The worker threads of a run, at least 1. `env` is ARDENTIX_WORKERS as
// read (nullptr: unset); a value that is not a positive number is ignored.
int WorkerCount(const char* env, std::string_view ini_text);

// What converting one file on a worker told its reporter and its ui.
class RecordedFile : public Reporter, public ui::Ui {
 public:
  // `like`: the run's own ui, whose kind this one answers.
  explicit RecordedFile(const ui::Ui& like);

  // Reporter.
  void Step(std::string_view message) override;
  void Warn(std::string_view message) override;
  void Failure(std::string_view message) override;

  // Ui: messages and notices are kept; everything that waits for a person
  // marks the file needs_serial and answers as nobody would.
  ui::BackendKind kind() const override { return kind_; }
  void Message(std::string_view text, std::string_view title, ui::MessageIcon icon) override;
  bool AskYesNo(std::string_view question, std::string_view title, bool default_yes) override;
  void Notice(std::string_view text, std::string_view title) override;
  std::optional<std::string> ChooseFile(const ui::FileChooserSpec& spec) override;
  std::optional<std::string> ChooseFolder(std::string_view title, std::string_view start) override;
  int RunModal(ui::Dialog& dialog) override;
  std::unique_ptr<ui::MeterView> ShowMeter(const std::string& caption,
                                           const std::string& title) override;
  bool Launch(ui::LaunchKind kind, const std::string& target) override;
  void SetClipboard(std::string_view) override {}
  std::string Clipboard() override { return {}; }

  // The file must be converted again on the run's own thread.
  bool needs_serial() const { return needs_serial_; }
  // The working-file writes of the file (captured while converting it).
  logs::WorkingFileChanges& working_files() { return working_files_; }
  // Hands what was kept to the run's reporter and ui, in the order it came,
  // and does the working-file writes (their failures go to `reporter`).
  void Replay(Reporter& reporter, ui::Ui& ui);

 private:
  enum class Kind { kStep, kWarn, kFailure, kMessage, kNotice };
  struct Event {
    Kind kind;
    std::string text;
    std::string title;
    ui::MessageIcon icon = ui::MessageIcon::kInfo;
  };
  ui::BackendKind kind_;
  std::vector<Event> events_;
  logs::WorkingFileChanges working_files_;
  bool needs_serial_ = false;
};

}  // namespace ardentix::parse

#endif  // ARDENTIX_PARSE_PARALLEL_H_
