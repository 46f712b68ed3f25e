/*
 * A backend for tests that turns every Ui call into one transcript line. Answers, chooser results
 * and dialog players are taken front first from their queues; when a queue is empty, the default
 * answer or a cancel applies. RunModal copies the dialog before and after its player runs. Meters
 * write into the same transcript through RecordingMeter. TreeLines flattens a tree control, static
 * or filled on demand, into indented lines.
 */
#include "ui/scripted.h"

#include <algorithm>

namespace ardentix::ui {

namespace {

// Example: ("message", "Save", "Done") gives "message: Save: Done". With an empty title it gives
// "message: Done".
std::string Titled(std::string_view kind, std::string_view title, std::string_view text) {
  std::string line(kind);
  line.append(": ");
  if (!title.empty()) line.append(title).append(": ");
  line.append(text);
  return line;
}

class RecordingMeter : public MeterView {
 public:
  explicit RecordingMeter(ScriptedUi* ui) : ui_(ui) {}
  // This destructor produces the "meter close" line when Meters::Close erases the view.
  ~RecordingMeter() override { ui_->Record("meter close"); }
  void SetPercent(int percent) override {
    ui_->Record("meter percent: " + std::to_string(percent));
  }
  void SetCaption(const std::string& caption) override { ui_->Record("meter caption: " + caption); }
  void SetStatus(const std::string& status) override { ui_->Record("meter status: " + status); }

 private:
  ScriptedUi* ui_;
};

// Depth-first, parent before children. The limit is checked before each child, so recursion stops
// once out holds limit lines. A node at depth 2 gets four blanks. The root's own text is not
// listed.
void StaticTreeLines(const TreeNode& node, std::size_t depth, std::size_t limit,
                     std::vector<std::string>& out) {
  for (const TreeNode& child : node.children) {
    if (out.size() >= limit) return;
    out.push_back(std::string(2 * depth, ' ') + child.text);
    StaticTreeLines(child, depth + 1, limit, out);
  }
}

// The source is called with id 0 for the top level. Children are fetched only for items marked
// has_children, so leaves are never queried.
void SourceTreeLines(const TreeSource& source, std::uint64_t id, std::size_t depth,
                     std::size_t limit, std::vector<std::string>& out) {
  for (const TreeItem& item : source(id)) {
    if (out.size() >= limit) return;
    out.push_back(std::string(2 * depth, ' ') + item.text);
    if (item.has_children) SourceTreeLines(source, item.id, depth + 1, limit, out);
  }
}

}  // namespace

std::vector<std::string> TreeLines(const Control& tree, std::size_t limit) {
  std::vector<std::string> out;
  if (tree.tree_source) {
    SourceTreeLines(tree.tree_source, 0, 0, limit, out);
  } else {
    StaticTreeLines(tree.tree, 0, limit, out);
  }
  return out;
}

// Returns the first control with this id, or nullptr when none has it.
const Control* DialogSnapshot::Find(std::string_view id) const {
  for (const auto& c : controls) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

DialogSnapshot ScriptedUi::Snapshot(const Dialog& dialog) {
  DialogSnapshot snap;
  snap.title = dialog.title();
  snap.width = dialog.width();
  snap.height = dialog.height();
  // Controls are copied by value, so a snapshot does not change when the dialog changes
  // afterwards.
  for (const auto& c : dialog.controls()) snap.controls.push_back(*c);
  snap.menus = dialog.menus();
  snap.tool_buttons = dialog.tool_buttons();
  return snap;
}

bool ScriptedUi::HasLine(std::string_view line) const {
  return std::find(transcript_.begin(), transcript_.end(), line) != transcript_.end();
}

void ScriptedUi::Message(std::string_view text, std::string_view title, MessageIcon) {
  Record(Titled("message", title, text));
  // Only messages also go to the log sink; questions and notices are only recorded.
  Log(text);
}

bool ScriptedUi::AskYesNo(std::string_view question, std::string_view title, bool default_yes) {
  // A scripted answer wins over default_yes.
  bool answer = default_yes;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  Record(Titled("question", title, question) + (answer ? " -> Yes" : " -> No"));
  return answer;
}

void ScriptedUi::Notice(std::string_view text, std::string_view title) {
  Record(Titled("notice", title, text));
}

std::optional<std::string> ScriptedUi::ChooseFile(const FileChooserSpec& spec) {
  // The spec is kept even when the chooser is cancelled. An empty queue or a nullopt entry is
  // recorded as "(cancel)".
  file_specs_.push_back(spec);
  std::optional<std::string> result;
  if (!files_.empty()) {
    result = files_.front();
    files_.pop_front();
  }
  Record(Titled("file chooser", spec.title, result ? *result : "(cancel)"));
  return result;
}

std::optional<std::string> ScriptedUi::ChooseFolder(std::string_view title, std::string_view) {
  std::optional<std::string> result;
  if (!folders_.empty()) {
    result = folders_.front();
    folders_.pop_front();
  }
  Record(Titled("folder chooser", title, result ? *result : "(cancel)"));
  return result;
}

int ScriptedUi::RunModal(Dialog& dialog) {
  dialog.Reopen();
  Record("dialog: " + dialog.title());
  opened_.push_back(Snapshot(dialog));
  // Players are used in order. Without one, the dialog is closed right away with result 0.
  if (!players_.empty()) {
    Player player = std::move(players_.front());
    players_.pop_front();
    player(dialog);
  }
  // A player may close the dialog with its own result. Otherwise it is closed here with 0, so the
  // result below is always that of a closed dialog.
  if (!dialog.closed()) dialog.Close(0);
  closed_.push_back(Snapshot(dialog));
  Record("dialog closed: " + dialog.title() + " -> " + std::to_string(dialog.result()));
  return dialog.result();
}

std::unique_ptr<MeterView> ScriptedUi::ShowMeter(const std::string& caption,
                                                 const std::string& title) {
  Record("meter open: " + caption + " | " + title);
  return std::make_unique<RecordingMeter>(this);
}

bool ScriptedUi::Launch(LaunchKind kind, const std::string& target) {
  // Any kind other than editor or browser is recorded as viewer. A launch always reports success.
  const char* what = kind == LaunchKind::kEditor    ? "editor"
                     : kind == LaunchKind::kBrowser ? "browser"
                                                    : "viewer";
  Record(std::string("launch: ") + what + " " + target);
  return true;
}

PrintStatus ScriptedUi::Print(const PrintJob& job) {
  // With no printer, the job is recorded in the transcript but not kept in printed_.
  if (!printer_) {
    Record("print: " + job.title + " -> no printer");
    return PrintStatus::kNoPrinter;
  }
  printed_.push_back(job);
  Record("print: " + job.title + " (" + std::to_string(job.pages.size()) + " pages)");
  return PrintStatus::kPrinted;
}

ImageOutcome ScriptedUi::DrawPageImages(const PrintJob& job, const PageImages& images) {
  imaged_.push_back({job, images});
  Record("images: " + job.title + " (" + std::to_string(job.pages.size()) + " pages)");
  ImageOutcome outcome;
  // Only pages that have both a page and a name list count. Example: 3 pages with names for 2
  // lists the names of pages 0 and 1. Nothing is written to disk, and the status stays kWritten.
  for (std::size_t k = 0; k < job.pages.size() && k < images.files.size(); ++k) {
    outcome.written.insert(outcome.written.end(), images.files[k].begin(), images.files[k].end());
  }
  return outcome;
}

void ScriptedUi::SetClipboard(std::string_view text) {
  // Unlike SetClipboardText in the script, this records a transcript line.
  clipboard_ = text;
  Record("clipboard: " + std::string(text));
}

}  // namespace ardentix::ui
