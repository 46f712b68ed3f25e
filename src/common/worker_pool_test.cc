#include "common/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace ardentix {
namespace {

TEST(WorkerPool, RunsEveryTaskAndFinishesThemBeforeItEnds) {
  std::atomic<int> done{0};
  std::vector<std::future<void>> futures;
  {
    WorkerPool pool(2);
    for (int i = 0; i < 50; ++i) futures.push_back(pool.Submit([&done] { ++done; }));
    futures.front().wait();
    // What a task throws reaches whoever waits for it.
    futures.push_back(pool.Submit([] { throw std::runtime_error("task"); }));
  }
  EXPECT_EQ(done.load(), 50);
  for (std::size_t i = 0; i + 1 < futures.size(); ++i) EXPECT_NO_THROW(futures[i].get());
  EXPECT_THROW(futures.back().get(), std::runtime_error);
}

}  // namespace
}  // namespace ardentix
