// Progress of a pass over a file as whole percentages: the callback hears a
// percentage only when it changes, and 100 when the pass is finished, so a
// meter is moved at most a hundred times however large the file.
#ifndef ARDENTIX_UTILITIES_PERCENT_STEPS_H_
#define ARDENTIX_UTILITIES_PERCENT_STEPS_H_

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

namespace ardentix::utilities {

class PercentSteps {
 public:
  PercentSteps(std::function<void(int)> percent, std::uint64_t total)
      : percent_(std::move(percent)), total_(total) {}

  // `done` bytes of `total` are done.
  void Done(std::uint64_t done) {
    if (!percent_ || done < next_) return;
    const int p =
        total_ == 0 ? 100 : static_cast<int>((done < total_ ? done : total_) * 100 / total_);
    Report(p);
    next_ = p >= 100 ? std::numeric_limits<std::uint64_t>::max()
                     : ((static_cast<std::uint64_t>(p) + 1) * total_ + 99) / 100;
  }
  void Finish() {
    if (percent_) Report(100);
  }

 private:
  void Report(int p) {
    if (p == shown_) return;
    shown_ = p;
    percent_(p);
  }

  std::function<void(int)> percent_;
  std::uint64_t total_;
  std::uint64_t next_ = 0;
  int shown_ = -1;
};

}  // namespace ardentix::utilities

#endif  // ARDENTIX_UTILITIES_PERCENT_STEPS_H_
