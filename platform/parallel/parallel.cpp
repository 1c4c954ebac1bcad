#include "platform/parallel/parallel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#ifdef __linux__
#include <sched.h>
#endif

namespace parallel {
namespace {

// Something a pool thread runs once: what it needs is written before it
// starts, what it produced is read once it has said it ended. The thread
// touches nothing of it after saying so.
class Task {
 public:
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  void RunAndSignal() {
    Run();
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    // Notified under the lock: once a waiter has seen the end it may
    // destroy the task, which must not find the condition still in use.
    cv_.notify_all();
  }

  bool Ended() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ended_;
  }
  bool EndsWithin(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return ended_; });
  }
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return ended_; });
  }

 protected:
  ~Task() = default;
  // Called again only after Reset.
  void Reset() { ended_ = false; }

 private:
  virtual void Run() = 0;

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  bool ended_ = false;
};

// Threads that run tasks in the order they were started. Built on the
// standard library's threads and locks, which the sanitizers see into (they
// cannot see into the toolkit's, which lock with bare futexes). Never
// destroyed: a thread still ending at exit must not find its pool gone.
class ThreadPool {
 public:
  explicit ThreadPool(int threads) { SetThreadCount(threads); }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void Start(Task& task) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(&task);
    }
    wake_.notify_all();
  }

  // Threads beyond the count finish their task and then take no more.
  void SetThreadCount(int count) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      count_ = std::max(1, count);
      for (; started_ < count_; ++started_)
        std::thread(&ThreadPool::Serve, this, started_).detach();
    }
    wake_.notify_all();
  }

  int ThreadCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }

 private:
  void Serve(int index) {
    for (;;) {
      Task* task;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [this, index] { return index < count_ && !queue_.empty(); });
        task = queue_.front();
        queue_.pop_front();
      }
      task->RunAndSignal();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Task*> queue_;
  int count_ = 0;
  int started_ = 0;
};

// The threads that run the pieces.
ThreadPool& Pool() {
  static ThreadPool& pool = *new ThreadPool(AvailableCores());
  return pool;
}

// The threads of StartJob, apart from the pool so that a job waiting for
// its pieces never holds a thread they need.
ThreadPool& JobPool() {
  static ThreadPool& pool = *new ThreadPool(2);
  return pool;
}

// One piece of an InOrder, in the slot it computes into.
class PieceTask final : public Task {
 public:
  void Prepare(detail::PieceWork& work, int slot, std::int64_t begin, std::int64_t end) {
    Reset();
    work_ = &work;
    slot_ = slot;
    begin_ = begin;
    end_ = end;
  }
  std::int64_t Begin() const { return begin_; }
  std::int64_t End() const { return end_; }

 private:
  void Run() override {
    const fpu::ThreadSettings settings;
    work_->Compute(slot_, begin_, end_);
  }

  detail::PieceWork* work_ = nullptr;
  int slot_ = 0;
  std::int64_t begin_ = 0;
  std::int64_t end_ = 0;
};

class Job final : public Task, public RunningJob {
 public:
  explicit Job(std::function<void()> job) : job_(std::move(job)) {}
  ~Job() override { Wait(); }

  bool Ended() const override { return Task::Ended(); }
  bool EndsWithin(int ms) override { return Task::EndsWithin(ms); }
  void Finish() override {
    Wait();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  void Run() override {
    const fpu::ThreadSettings settings;
    try {
      job_();
    } catch (...) {
      error_ = std::current_exception();
    }
  }

  std::function<void()> job_;
  std::exception_ptr error_;
};

// Handing a piece to a thread and taking its results back costs tens of
// microseconds; a piece of work much shorter than this is not worth it.
constexpr double ShortestPieceMicroseconds = 150;
// Pieces whose results are still held: a bound on their memory (a piece of
// the Compute holds 32 bytes an item).
constexpr double LongestPieceMicroseconds = 4000;
// So many pieces for each thread that the last ones end together.
constexpr std::int64_t PiecesPerThread = 32;

}  // namespace

int AvailableCores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void SetThreadCount(int count) { Pool().SetThreadCount(count); }

int ThreadCount() { return Pool().ThreadCount(); }

void StartThreads() {
  Pool();
  JobPool();
}

std::int64_t PieceSize(std::int64_t count, double itemMicroseconds) {
  if (count <= 0) return 1;
  const double cost = std::max(itemMicroseconds, 1e-3);
  const auto items = [cost](double microseconds) {
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(microseconds / cost)));
  };
  const std::int64_t pieces = PiecesPerThread * ThreadCount();
  const std::int64_t even = (count + pieces - 1) / pieces;
  return std::clamp(even, items(ShortestPieceMicroseconds),
                    std::max(items(ShortestPieceMicroseconds), items(LongestPieceMicroseconds)));
}

std::unique_ptr<RunningJob> StartJob(std::function<void()> job) {
  auto started = std::make_unique<Job>(std::move(job));
  JobPool().Start(*started);
  return started;
}

namespace detail {

int SlotsInFlight() { return 2 * ThreadCount() + 2; }

bool RunPieces(std::int64_t first, std::int64_t last, std::int64_t pieceSize, int slotCount,
               PieceWork& work, const JobState* state) {
  pieceSize = std::max<std::int64_t>(pieceSize, 1);
  std::vector<PieceTask> tasks(static_cast<std::size_t>(slotCount));
  // The slots of the pieces started and not yet combined, oldest first.
  std::deque<int> started;
  // Waits for every piece still running, however this function is left.
  struct Drain {
    std::vector<PieceTask>& tasks;
    std::deque<int>& started;
    ~Drain() {
      for (const int slot : started) tasks[static_cast<std::size_t>(slot)].Wait();
    }
  } drain{tasks, started};

  const auto cancelled = [state] { return state && state->Cancelled(); };
  int nextSlot = 0;
  std::int64_t next = first;
  while (next < last || !started.empty()) {
    while (next < last && static_cast<int>(started.size()) < slotCount && !cancelled()) {
      const std::int64_t end = last - next > pieceSize ? next + pieceSize : last;
      PieceTask& task = tasks[static_cast<std::size_t>(nextSlot)];
      task.Prepare(work, nextSlot, next, end);
      started.push_back(nextSlot);
      Pool().Start(task);
      nextSlot = (nextSlot + 1) % slotCount;
      next = end;
    }
    if (cancelled()) return false;
    const int slot = started.front();
    PieceTask& task = tasks[static_cast<std::size_t>(slot)];
    task.Wait();
    started.pop_front();
    // A piece may stop short once it sees the cancel: never combine it.
    if (cancelled() || !work.Combine(slot, task.Begin(), task.End())) return false;
  }
  return true;
}

}  // namespace detail
}  // namespace parallel
