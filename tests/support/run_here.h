#pragma once

// A job runner for tests: the job runs at once on the calling thread and
// nothing cancels it.

#include <functional>

#include "platform/parallel/parallel.h"

namespace test_support {

class RunHere final : public parallel::JobRunner {
 public:
  bool Run(const std::function<void(parallel::JobState&)>& job,
           parallel::JobState& state) override {
    job(state);
    return !state.Cancelled();
  }
};

}  // namespace test_support
