#pragma once

// Pure work over a range of indices, run in pieces on Qt's thread pool and
// handed back in the sequential order: results never depend on the number
// of threads or on timing. The only place in the program that knows about
// threads.
//
// Each piece runs with the program's floating-point settings and its own
// flags (they belong to each thread). An exception thrown by a piece is
// carried back and rethrown on the combining thread when that piece's turn
// comes, after every earlier piece has been combined: the error reported is
// the first one in the sequential order.

#include <QFuture>
#include <QSemaphore>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "fpu.h"

namespace parallel {

// The threads that run the pieces; as many as the machine has cores unless
// SetThreadCount says otherwise (the benchmark measures on a given number).
QThreadPool& Pool();
void SetThreadCount(int count);
int ThreadCount();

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
  struct Piece {
    std::int64_t begin, end;
    detail::Outcome<Result> outcome;
    QSemaphore ended;
  };
  std::deque<std::unique_ptr<Piece>> started;
  // Waits for every piece still running, however this function is left.
  struct Drain {
    std::deque<std::unique_ptr<Piece>>& pieces;
    ~Drain() {
      for (auto& piece : pieces) piece->ended.acquire();
    }
  } drain{started};

  const auto cancelled = [control] { return control && control->Cancelled(); };
  const int inFlight = detail::PiecesInFlight();
  std::int64_t next = first;
  while (next < last || !started.empty()) {
    while (next < last && static_cast<int>(started.size()) < inFlight && !cancelled()) {
      auto piece = std::make_unique<Piece>();
      piece->begin = next;
      piece->end = last - next > pieceSize ? next + pieceSize : last;
      next = piece->end;
      Piece* running = piece.get();
      started.push_back(std::move(piece));
      Pool().start([&work, running] {
        running->outcome = detail::RunPiece<Result>(work, running->begin, running->end);
        // The last touch of the caller's data.
        running->ended.release();
      });
    }
    if (cancelled()) return false;
    std::unique_ptr<Piece> piece = std::move(started.front());
    started.pop_front();
    piece->ended.acquire();
    // A piece may stop short once it sees the cancel: never combine it.
    if (cancelled()) return false;
    if (piece->outcome.error) std::rethrow_exception(piece->outcome.error);
    combine(*piece->outcome.value, piece->begin, piece->end);
  }
  return true;
}

// The threads of StartJob, apart from the pool so that a job waiting for
// its pieces never holds a thread they need.
QThreadPool& JobPool();

// Runs `job` on a thread outside the pool, so that it may itself run pieces
// InOrder; the future's outcome holds its result or its exception. Wait for
// its end by other means than waitForFinished, which runs a job that has
// not started yet on the waiting thread.
template <class Job>
auto StartJob(Job job) -> QFuture<detail::Outcome<decltype(job())>> {
  using Result = decltype(job());
  return QtConcurrent::run(&JobPool(), [job = std::move(job)]() mutable {
    return detail::RunPiece<Result>([&job](std::int64_t, std::int64_t) { return job(); }, 0, 0);
  });
}

}  // namespace parallel
