// The progress meter: open, close, set percentage and set status text. Each
// ui backend keeps its own meters (`Ui::meters()`); the "MO" option switches
// them off for the rest of the run.
//
// Only one bar shows at a time. Opening a meter while another is open
// stacks the new one on top; closing it shows the one below again, so an
// inner operation never breaks the meter of the outer one.
#ifndef ARDENTIX_UI_METER_H_
#define ARDENTIX_UI_METER_H_

#include <memory>
#include <string>
#include <vector>

namespace ardentix::ui {

class Ui;
class MeterView;

// The handle "open" returns and "close" takes. 0 means no meter.
using MeterHandle = int;

// The meters of one ui backend.
class Meters {
 public:
  explicit Meters(Ui& ui);
  ~Meters();
  Meters(const Meters&) = delete;
  Meters& operator=(const Meters&) = delete;

  void SetOff(bool off) { off_ = off; }
  bool off() const { return off_; }

  MeterHandle Open(const std::string& caption, const std::string& title);
  void Close(MeterHandle handle);
  // 0..100; the value is clamped. Moves the bar of the topmost meter.
  void SetPercent(int percent);
  void SetStatus(const std::string& text);
  // Number of meters open (for tests).
  int open() const { return static_cast<int>(stack_.size()); }

 private:
  struct OpenMeter {
    MeterHandle handle;
    std::unique_ptr<MeterView> view;
  };
  Ui& ui_;
  bool off_ = false;
  MeterHandle next_ = 1;
  std::vector<OpenMeter> stack_;
};

// Opens a meter and closes it when the object goes out of scope, so a caller
// that returns early still closes what it opened. Sends the percentage only
// when its whole-number value changes.
class ScopedMeter {
 public:
  ScopedMeter(Ui& ui, const std::string& caption, const std::string& title);
  ~ScopedMeter();
  ScopedMeter(const ScopedMeter&) = delete;
  ScopedMeter& operator=(const ScopedMeter&) = delete;
  // Sends the percentage of done/total when its integer part changed.
  void Update(unsigned long long done, unsigned long long total);
  void Percent(int percent);

 private:
  Meters& meters_;
  MeterHandle handle_;
  int last_ = -1;
};

}  // namespace ardentix::ui

#endif  // ARDENTIX_UI_METER_H_
