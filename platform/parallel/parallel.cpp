#include "parallel.h"

#include <QThread>

#include <algorithm>

#ifdef __linux__
#include <sched.h>
#endif

namespace parallel {
namespace {

// The cores this process may run on (taskset narrows them), at least one.
int AvailableCores() {
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
  return std::max(1, QThread::idealThreadCount());
}

QThreadPool& MakePool(int threads) {
  auto* pool = new QThreadPool;
  pool->setMaxThreadCount(threads);
  return *pool;
}

}  // namespace

// Never destroyed: a thread still ending at exit must not find its pool gone.
QThreadPool& Pool() {
  static QThreadPool& pool = MakePool(AvailableCores());
  return pool;
}

QThreadPool& JobPool() {
  static QThreadPool& pool = MakePool(2);
  return pool;
}

void SetThreadCount(int count) { Pool().setMaxThreadCount(std::max(1, count)); }

int ThreadCount() { return Pool().maxThreadCount(); }

namespace detail {
int PiecesInFlight() { return 2 * ThreadCount() + 2; }
}  // namespace detail

}  // namespace parallel
