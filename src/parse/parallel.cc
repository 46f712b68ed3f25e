/*
 * Picks the worker-thread count and records what one file's conversion on a worker reports.
 * WorkerCount takes the first positive value among the environment text, the setting in ini_text
 * (both capped at 256) and the processors this process may run on. RecordedFile serves as both
 * reporter and ui. Reporter lines, messages and notices go into one ordered list, and calls that
 * would wait for a person set needs_serial_. Replay, run once the worker is done, forwards the
 * list, empties it and then applies the captured working-file writes.
 */
#include "parse/parallel.h"

#include <sched.h>

#include <algorithm>
#include <thread>

#include "common/number.h"
#include "common/text.h"
#include "ui/meter.h"
#include "x12/settings.h"

namespace ardentix::parse {

namespace {

// A meter nobody sees: a worker's meters stay off.
class NoMeter : public ui::MeterView {
 public:
  void SetPercent(int) override {}
  void SetCaption(const std::string&) override {}
  void SetStatus(const std::string&) override {}
};

}  // namespace

// The environment text counts only if, once trimmed, it is all digits: " 2 " gives 2, while "-4",
// "two" and "" fall through. "0" passes the digit test but fails n > 0, and "99999" is capped to
// 256.
int WorkerCount(const char* env, std::string_view ini_text) {
  if (env != nullptr) {
    const std::string_view text = TrimBlanks(env);
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos) {
      const std::int64_t n = LeadingInteger(text);
      if (n > 0) return static_cast<int>(std::min<std::int64_t>(n, 256));
    }
  }
  // A missing or non-positive setting, such as WORKERS=0, falls through to the processor count.
  const std::int64_t configured = LeadingInteger(x12::ViewerSettingFromText(119, ini_text));
  if (configured > 0) return static_cast<int>(std::min<std::int64_t>(configured, 256));
  // The processors this process may run on (a container or taskset may
  // allow fewer than the machine has).
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    return std::max(1, CPU_COUNT(&allowed));
  }
  // hardware_concurrency may report 0, so the result is never below 1.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

RecordedFile::RecordedFile(const ui::Ui& like) : kind_(like.kind()) { meters().SetOff(true); }

void RecordedFile::Step(std::string_view message) {
  events_.push_back({Kind::kStep, std::string(message), {}, {}});
}

void RecordedFile::Warn(std::string_view message) {
  events_.push_back({Kind::kWarn, std::string(message), {}, {}});
}

void RecordedFile::Failure(std::string_view message) {
  events_.push_back({Kind::kFailure, std::string(message), {}, {}});
}

void RecordedFile::Message(std::string_view text, std::string_view title, ui::MessageIcon icon) {
  events_.push_back({Kind::kMessage, std::string(text), std::string(title), icon});
}

void RecordedFile::Notice(std::string_view text, std::string_view title) {
  events_.push_back({Kind::kNotice, std::string(text), std::string(title), {}});
}

bool RecordedFile::AskYesNo(std::string_view, std::string_view, bool default_yes) {
  needs_serial_ = true;
  return default_yes;
}

std::optional<std::string> RecordedFile::ChooseFile(const ui::FileChooserSpec&) {
  needs_serial_ = true;
  return std::nullopt;
}

std::optional<std::string> RecordedFile::ChooseFolder(std::string_view, std::string_view) {
  needs_serial_ = true;
  return std::nullopt;
}

int RecordedFile::RunModal(ui::Dialog&) {
  needs_serial_ = true;
  return 0;
}

// A progress meter waits for no one, so it is discarded without marking the file.
std::unique_ptr<ui::MeterView> RecordedFile::ShowMeter(const std::string&, const std::string&) {
  return std::make_unique<NoMeter>();
}

bool RecordedFile::Launch(ui::LaunchKind, const std::string&) {
  needs_serial_ = true;
  return false;
}

// Reporter events go to reporter, and messages and notices go to ui, interleaved as they came. The
// working-file writes are applied only after all of them, and each write failure becomes a Failure
// line.
void RecordedFile::Replay(Reporter& reporter, ui::Ui& ui) {
  for (const Event& e : events_) {
    switch (e.kind) {
      case Kind::kStep:
        reporter.Step(e.text);
        break;
      case Kind::kWarn:
        reporter.Warn(e.text);
        break;
      case Kind::kFailure:
        reporter.Failure(e.text);
        break;
      case Kind::kMessage:
        ui.Message(e.text, e.title, e.icon);
        break;
      case Kind::kNotice:
        ui.Notice(e.text, e.title);
        break;
    }
  }
  // Emptying the list keeps a second Replay from repeating the events.
  events_.clear();
  for (const std::string& failure : working_files_.Apply()) reporter.Failure(failure);
}

}  // namespace ardentix::parse
