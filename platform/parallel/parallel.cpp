#include "platform/parallel/parallel.h"

#include <algorithm>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace parallel {

int AvailableCores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

ThreadPool::ThreadPool(int threads) { SetThreadCount(threads); }

void ThreadPool::Start(detail::TaskBase& task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(&task);
  }
  wake_.notify_all();
}

void ThreadPool::SetThreadCount(int count) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    count_ = std::max(1, count);
    for (; started_ < count_; ++started_) std::thread(&ThreadPool::Serve, this, started_).detach();
  }
  wake_.notify_all();
}

int ThreadPool::ThreadCount() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

void ThreadPool::Serve(int index) {
  for (;;) {
    detail::TaskBase* task;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this, index] { return index < count_ && !queue_.empty(); });
      task = queue_.front();
      queue_.pop_front();
    }
    task->RunAndSignal();
  }
}

ThreadPool& Pool() {
  static ThreadPool& pool = *new ThreadPool(AvailableCores());
  return pool;
}

ThreadPool& JobPool() {
  static ThreadPool& pool = *new ThreadPool(2);
  return pool;
}

void SetThreadCount(int count) { Pool().SetThreadCount(count); }

int ThreadCount() { return Pool().ThreadCount(); }

namespace detail {
int PiecesInFlight() { return 2 * ThreadCount() + 2; }
}  // namespace detail

}  // namespace parallel
