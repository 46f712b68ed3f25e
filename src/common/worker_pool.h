// A fixed set of threads taking tasks in the order they were given: the
// folder driver converts files on one, the export engine formats the rows
// of one large part on another. Submit hands back a future that is ready
// when the task has run (and carries what it threw); the destructor lets
// every task given run before it joins the threads.
#ifndef ARDENTIX_COMMON_WORKER_POOL_H_
#define ARDENTIX_COMMON_WORKER_POOL_H_

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace ardentix {

class WorkerPool {
 public:
  explicit WorkerPool(int threads);  // at least one thread
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  std::future<void> Submit(std::function<void()> task);

 private:
  void Work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<void()>> tasks_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace ardentix

#endif  // ARDENTIX_COMMON_WORKER_POOL_H_
