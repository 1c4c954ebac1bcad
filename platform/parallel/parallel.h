#pragma once

// Pure work over a range of indices, run in pieces on a pool of threads and
// handed back in the sequential order: results never depend on the number
// of threads or on timing. The only place in the program that knows about
// threads.
//
// Each piece runs with the program's floating-point settings and its own
// flags (they belong to each thread). An exception thrown by a piece is
// carried back and rethrown on the combining thread when that piece's turn
// comes, after every earlier piece has been combined: the error reported is
// the first one in the sequential order.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/numerics/fpu.h"

namespace parallel {

namespace detail {
class TaskBase;
}  // namespace detail

// Threads that run tasks in the order they were started. Built on the
// standard library's threads and locks, which the sanitizers see into (they
// cannot see into the toolkit's, which lock with bare futexes). Never
// destroyed: a thread still ending at exit must not find its pool gone.
class ThreadPool {
 public:
  explicit ThreadPool(int threads);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void Start(detail::TaskBase& task);
  // Threads beyond the count finish their task and then take no more.
  void SetThreadCount(int count);
  int ThreadCount() const;

 private:
  void Serve(int index);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<detail::TaskBase*> queue_;
  int count_ = 0;
  int started_ = 0;
};

// The threads that run the pieces; as many as the machine has cores unless
// SetThreadCount says otherwise (the benchmark measures on a given number).
ThreadPool& Pool();
void SetThreadCount(int count);
int ThreadCount();
// The cores this process may run on (taskset narrows them), at least one:
// the pool's first thread count.
int AvailableCores();

// Shared between whoever watches a long job and the threads that run it.
class Control {
 public:
  explicit Control(std::int64_t total = 0) : total_(total) {}

  void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
  bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

  // Work done so far, in the units of `total`.
  void Advance(std::int64_t amount) { done_.fetch_add(amount, std::memory_order_relaxed); }
  std::int64_t Done() const { return done_.load(std::memory_order_relaxed); }
  std::int64_t Total() const { return total_; }

 private:
  std::atomic<bool> cancelled_{false};
  std::atomic<std::int64_t> done_{0};
  std::int64_t total_;
};

// Watches a long job: runs `job(control)` and returns once it has ended;
// false when it was cancelled; the job's exception, if any, is rethrown.
class JobRunner {
 public:
  virtual bool Run(const std::function<void(Control&)>& job, Control& control) = 0;

 protected:
  ~JobRunner() = default;
};

// Runs the job at once on the calling thread; nothing cancels it.
class RunHere final : public JobRunner {
 public:
  bool Run(const std::function<void(Control&)>& job, Control& control) override {
    job(control);
    return !control.Cancelled();
  }
};

// Runs `work` and returns its exception instead of letting it go, so that a
// piece can hand back what it did before the error along with the error.
template <class Work>
std::exception_ptr Capture(const Work& work) {
  try {
    work();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

namespace detail {

template <class Result>
struct Outcome {
  std::optional<Result> value;
  std::exception_ptr error;
};

template <class Result, class Work>
Outcome<Result> RunPiece(const Work& work, std::int64_t begin, std::int64_t end) {
  const fpu::ThreadSettings settings;
  Outcome<Result> outcome;
  try {
    outcome.value.emplace(work(begin, end));
  } catch (...) {
    outcome.error = std::current_exception();
  }
  return outcome;
}

// A task run once by a pool thread: what it needs is written before it
// starts, its outcome read once it has ended. The thread touches nothing of
// it after saying so.
class TaskBase {
 public:
  TaskBase() = default;
  TaskBase(const TaskBase&) = delete;
  TaskBase& operator=(const TaskBase&) = delete;

  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // Whether the task ends within `ms` milliseconds, waiting at most that long.
  bool EndsWithin(int ms) {
    std::unique_lock<std::mutex> lock(mutex_);
    return cv_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return Ended(); });
  }

 protected:
  ~TaskBase() = default;
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    cv_.wait(lock, [this] { return Ended(); });
  }

 private:
  friend class parallel::ThreadPool;
  virtual void Run() = 0;
  void RunAndSignal() {
    Run();
    std::lock_guard<std::mutex> lock(mutex_);
    ended_.store(true, std::memory_order_release);
    // Notified under the lock: once a waiter has seen the end it may destroy
    // the task, which must not find the condition still in use.
    cv_.notify_all();
  }

  std::atomic<bool> ended_{false};
  std::mutex mutex_;
  std::condition_variable cv_;
};

template <class Result>
class Task : public TaskBase {
 public:
  void StartOn(ThreadPool& pool) { pool.Start(*this); }
  // Blocks until the task has ended; its outcome is then the caller's.
  Outcome<Result>& Await() {
    Wait();
    return outcome_;
  }

 protected:
  ~Task() = default;
  virtual Outcome<Result> Produce() = 0;

 private:
  void Run() override { outcome_ = Produce(); }

  Outcome<Result> outcome_;
};

// Pieces started ahead of the one being combined: enough to keep every
// thread busy, few enough to bound the memory their results take.
int PiecesInFlight();

}  // namespace detail

// Splits [first, last) into consecutive pieces of `pieceSize` indices (the
// last one shorter), runs `work(begin, end)` for each on the pool and calls
// `combine(result, begin, end)` for each on the calling thread, in order.
// Returns false when `control` was cancelled before every piece was
// combined; a piece may then stop short, it is not combined. Whatever
// happens, every piece started has ended on return, so the work may refer
// to the caller's data. The calling thread only waits and combines: the
// pool has a thread for every core.
template <class Work, class Combine>
bool InOrder(std::int64_t first, std::int64_t last, std::int64_t pieceSize, const Work& work,
             const Combine& combine, const Control* control = nullptr) {
  using Result = decltype(work(first, last));
  class Piece final : public detail::Task<Result> {
   public:
    Piece(const Work& work, std::int64_t begin, std::int64_t end)
        : work_(work), begin(begin), end(end) {}
    detail::Outcome<Result> Produce() override {
      return detail::RunPiece<Result>(work_, begin, end);
    }
    const Work& work_;
    const std::int64_t begin, end;
  };
  std::deque<std::unique_ptr<Piece>> started;
  // Waits for every piece still running, however this function is left.
  struct Drain {
    std::deque<std::unique_ptr<Piece>>& pieces;
    ~Drain() {
      for (auto& piece : pieces) piece->Await();
    }
  } drain{started};

  const auto cancelled = [control] { return control && control->Cancelled(); };
  const int inFlight = detail::PiecesInFlight();
  std::int64_t next = first;
  while (next < last || !started.empty()) {
    while (next < last && static_cast<int>(started.size()) < inFlight && !cancelled()) {
      const std::int64_t end = last - next > pieceSize ? next + pieceSize : last;
      started.push_back(std::make_unique<Piece>(work, next, end));
      started.back()->StartOn(Pool());
      next = end;
    }
    if (cancelled()) return false;
    std::unique_ptr<Piece> piece = std::move(started.front());
    started.pop_front();
    detail::Outcome<Result>& outcome = piece->Await();
    // A piece may stop short once it sees the cancel: never combine it.
    if (cancelled()) return false;
    if (outcome.error) std::rethrow_exception(outcome.error);
    combine(*outcome.value, piece->begin, piece->end);
  }
  return true;
}

// The threads of StartJob, apart from the pool so that a job waiting for
// its pieces never holds a thread they need.
ThreadPool& JobPool();

// A job running on a thread of its own (StartJob). It must not be
// destroyed before it has ended: Await or Take first.
template <class Result>
class Job final : public detail::Task<Result> {
 public:
  explicit Job(std::function<Result()> job) : job_(std::move(job)) {}
  // The job's result, or its exception rethrown, once it has ended.
  Result Take() {
    detail::Outcome<Result>& outcome = this->Await();
    if (outcome.error) std::rethrow_exception(outcome.error);
    return std::move(*outcome.value);
  }

 private:
  detail::Outcome<Result> Produce() override {
    return detail::RunPiece<Result>([this](std::int64_t, std::int64_t) { return job_(); }, 0, 0);
  }
  std::function<Result()> job_;
};

// Runs `job` on a thread outside the pool, so that it may itself run pieces
// InOrder.
template <class Function>
auto StartJob(Function job) -> std::unique_ptr<Job<decltype(job())>> {
  auto started = std::make_unique<Job<decltype(job())>>(std::move(job));
  started->StartOn(JobPool());
  return started;
}

}  // namespace parallel
