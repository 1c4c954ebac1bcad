#pragma once

// Work over a range of items, run in pieces on a pool of threads and handed
// back in the sequential order: results never depend on the number of
// threads or on timing. The only place in the program that knows about
// threads.
//
// The replay. Item i is computed by `item(store, i)`, where `store` is
// fpu::Unchecked or fpu::Checked and says how the item stores its named
// quantities (platform/numerics/fpu.h); both must give the same bits. The
// pieces compute their items with the flags unchecked, each on a pool
// thread with the program's floating-point settings and flags of its own,
// and look at the flags once at the end. A piece that raised a flag (or
// threw) is computed again on the calling thread, item after item with
// every store checked, each item combined before the next is computed: so
// the work stops with the error that the sequential loop
//
//   for (i = first; i < last; ++i) combine(item(fpu::Checked{}, i));
//
// meets first, after the same items, whichever piece raised what when.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/numerics/fpu.h"

namespace parallel {

// The threads that run the pieces; as many as the process may use cores
// unless SetThreadCount says otherwise (the benchmark measures on a given
// number).
void SetThreadCount(int count);
int ThreadCount();
// The cores this process may run on (taskset narrows them), at least one.
int AvailableCores();
// Starts the pool's threads now rather than at the first piece, so that the
// first action of a fresh process finds them waiting.
void StartThreads();

// Shared between whoever watches a long job and the threads that run it:
// the request to cancel, and the work done so far.
class JobState {
 public:
  explicit JobState(std::int64_t total = 0) : total_(total) {}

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

// Watches a long job: runs `job(state)` and returns once it has ended;
// false when it was cancelled; the job's exception, if any, is rethrown.
class JobRunner {
 public:
  virtual bool Run(const std::function<void(JobState&)>& job, JobState& state) = 0;

 protected:
  ~JobRunner() = default;
};

// The size of the pieces of `count` items of about `itemMicroseconds` each,
// for every caller: enough pieces for the threads to end together, none so
// short that handing it over costs more than it saves, none so long that its
// results take much memory.
std::int64_t PieceSize(std::int64_t count, double itemMicroseconds);

// The results of consecutive items, in their order, starting at item `First()`.
template <class Result>
class Results {
 public:
  Results(const Result* data, std::size_t size, std::int64_t first)
      : data_(data), size_(size), first_(first) {}
  const Result* begin() const { return data_; }
  const Result* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  std::int64_t First() const { return first_; }

 private:
  const Result* data_;
  std::size_t size_;
  std::int64_t first_;
};

// Runs `work(store)` with the flags unchecked and returns its result; when
// that raised an error flag, runs it once more with every store checked,
// which throws at the store that raised it. `work` must not change anything
// before it returns. With a flag already up, only the checked run is made:
// it throws at its first store, where the sequential loop would.
template <class Work>
auto Replayed(const Work& work) -> decltype(work(fpu::Checked{})) {
  if (fpu::PendingErrors() == 0) {
    auto result = work(fpu::Unchecked{});
    if (fpu::PendingErrorsAfter(result) == 0) return result;
    fpu::ClearFloatErrors();
  }
  return work(fpu::Checked{});
}

namespace detail {

// The pieces of one InOrder as the pool runs them.
class PieceWork {
 public:
  // On a pool thread: items begin ... end - 1 into slot `slot`.
  virtual void Compute(int slot, std::int64_t begin, std::int64_t end) = 0;
  // On the calling thread, in order; false when cancelled.
  virtual bool Combine(int slot, std::int64_t begin, std::int64_t end) = 0;

 protected:
  ~PieceWork() = default;
};

// A piece sees a cancel within this many items.
inline constexpr std::size_t ItemsBetweenCancelChecks = 16;

// Pieces started ahead of the one being combined: enough to keep every
// thread busy, few enough to bound the memory their results take.
int SlotsInFlight();

// Cuts [first, last) into pieces, computes them in `slotCount` slots on the
// pool and combines them in order on the calling thread, which only waits
// and combines. Whatever happens, every piece started has ended on return.
bool RunPieces(std::int64_t first, std::int64_t last, std::int64_t pieceSize, int slotCount,
               PieceWork& work, const JobState* state);

}  // namespace detail

// Does what the loop of the replay (above) does, in pieces of `pieceSize`
// items: `combine(results)` is called on the calling thread with
// consecutive items in order, as Results<R>. Returns false when `state` was
// cancelled before every item was combined (the job's progress is the count
// of items combined). The items may refer to the caller's data.
template <class ItemFn, class CombineFn>
bool InOrder(std::int64_t first, std::int64_t last, std::int64_t pieceSize, const ItemFn& item,
             const CombineFn& combine, JobState* state = nullptr) {
  using Result = decltype(item(fpu::Checked{}, first));

  class Work final : public detail::PieceWork {
   public:
    Work(const ItemFn& item, const CombineFn& combine, JobState* state, int slotCount)
        : item_(item),
          combine_(combine),
          state_(state),
          slots_(static_cast<std::size_t>(slotCount)) {}

    void Compute(int slot, std::int64_t begin, std::int64_t end) override {
      Slot& s = slots_[static_cast<std::size_t>(slot)];
      const auto count = static_cast<std::size_t>(end - begin);
      if (s.capacity < count) {
        s.results.reset(new Result[count]);
        s.capacity = count;
      }
      s.count = 0;
      s.redo = true;
      // Copies, so that the stores of the loop cannot make the compiler
      // reload what the item reads.
      const ItemFn item = item_;
      Result* const out = s.results.get();
      const JobState* const state = state_;
      std::size_t k = 0;
      try {
        for (std::int64_t i = begin; i < end; ++i, ++k) {
          // Stopped short: it will not be combined.
          if (k % detail::ItemsBetweenCancelChecks == 0 && state && state->Cancelled()) return;
          out[k] = item(fpu::Unchecked{}, i);
        }
      } catch (...) {
        return;
      }
      s.count = k;
      s.redo = fpu::PendingErrors() != 0;
    }

    bool Combine(int slot, std::int64_t begin, std::int64_t end) override {
      Slot& s = slots_[static_cast<std::size_t>(slot)];
      if (!s.redo) {
        combine_(Results<Result>(s.results.get(), s.count, begin));
        Advance(end - begin);
        return true;
      }
      for (std::int64_t i = begin; i < end; ++i) {
        if (Cancelled()) return false;
        const Result result = item_(fpu::Checked{}, i);
        combine_(Results<Result>(&result, 1, i));
        Advance(1);
      }
      return true;
    }

   private:
    struct Slot {
      std::unique_ptr<Result[]> results;
      std::size_t capacity = 0;
      std::size_t count = 0;
      bool redo = false;
    };
    bool Cancelled() const { return state_ && state_->Cancelled(); }
    void Advance(std::int64_t items) {
      if (state_) state_->Advance(items);
    }

    const ItemFn& item_;
    const CombineFn& combine_;
    JobState* state_;
    std::vector<Slot> slots_;
  };

  const int slotCount = detail::SlotsInFlight();
  Work work(item, combine, state, slotCount);
  return detail::RunPieces(first, last, pieceSize, slotCount, work, state);
}

// A job running on a thread of its own (StartJob).
class RunningJob {
 public:
  virtual ~RunningJob() = default;
  virtual bool Ended() const = 0;
  // Whether the job ends within `ms` milliseconds, waiting at most that long.
  virtual bool EndsWithin(int ms) = 0;
  // Waits for the job to end and rethrows its exception, if any.
  virtual void Finish() = 0;
};

// Runs `job` on a thread outside the pool, so that it may itself run pieces
// InOrder without holding a thread they need. The job must have ended before
// the RunningJob is destroyed: Finish first.
std::unique_ptr<RunningJob> StartJob(std::function<void()> job);

}  // namespace parallel
