/*
 * Keeps a stack of open progress meters for one ui backend, each entry owning the view the
 * backend's ShowMeter returned. Open pushes a meter and Close removes it by handle. Percent and
 * status always go to the topmost entry. ScopedMeter ties one meter to a scope and drops repeated
 * percentages before they reach Meters.
 */
#include "ui/meter.h"

#include <algorithm>

#include "ui/ui.h"

namespace ardentix::ui {

Meters::Meters(Ui& ui) : ui_(ui) {}
Meters::~Meters() = default;

MeterHandle Meters::Open(const std::string& caption, const std::string& title) {
  // When meters are off, the handle is 0, which Close ignores, so callers need no check of their
  // own.
  if (off_) return 0;
  const MeterHandle handle = next_++;
  stack_.push_back(OpenMeter{handle, ui_.ShowMeter(caption, title)});
  return handle;
}

void Meters::Close(MeterHandle handle) {
  if (handle == 0) return;
  auto it = std::find_if(stack_.begin(), stack_.end(),
                         [handle](const OpenMeter& m) { return m.handle == handle; });
  // The handle is looked up anywhere in the stack, not only at the top. An unknown or already
  // closed handle finds nothing and is ignored.
  if (it != stack_.end()) stack_.erase(it);  // the view's destructor hides it
}

void Meters::SetPercent(int percent) {
  // A null view from the backend is tolerated here and in SetStatus.
  if (off_ || stack_.empty() || !stack_.back().view) return;
  stack_.back().view->SetPercent(std::clamp(percent, 0, 100));
}

void Meters::SetStatus(const std::string& text) {
  if (off_ || stack_.empty() || !stack_.back().view) return;
  stack_.back().view->SetStatus(text);
}

ScopedMeter::ScopedMeter(Ui& ui, const std::string& caption, const std::string& title)
    : meters_(ui.meters()), handle_(meters_.Open(caption, title)) {}

ScopedMeter::~ScopedMeter() { meters_.Close(handle_); }

void ScopedMeter::Update(unsigned long long done, unsigned long long total) {
  // Example: 250 of 1000 gives 25. A done count past the total is capped at 100, and a total of 0
  // counts as finished.
  const int percent = total == 0 ? 100 : static_cast<int>(std::min(done, total) * 100 / total);
  Percent(percent);
}

void ScopedMeter::Percent(int percent) {
  // last_ starts at -1, so the first value always goes through.
  if (percent == last_) return;
  last_ = percent;
  meters_.SetPercent(percent);
}

}  // namespace ardentix::ui
