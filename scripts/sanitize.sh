#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each in a build folder of
# its own (beside BUILD_DIR, default build):
#   build-asan  AddressSanitizer with UndefinedBehaviorSanitizer, every test;
#   build-tsan  ThreadSanitizer, the tests of the concurrent work (label
#               `concurrent`).
# Any report fails the test that made it. Usage: scripts/sanitize.sh [address|thread]...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)

configure() {
  cmake -S "$root" -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE="$2" -DDIFFUSION_BENCH=OFF >/dev/null
}

for kind in "${kinds[@]}"; do
  case "$kind" in
    address)
      build=${BUILD_DIR:-$root/build}-asan
      configure "$build" address
      cmake --build "$build" -j"$jobs"
      export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
      export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
      export LSAN_OPTIONS=suppressions=$root/tests/sanitizers/leaks.supp:print_suppressions=0
      ctest --test-dir "$build" --output-on-failure -j"$jobs"
      ;;
    thread)
      build=${BUILD_DIR:-$root/build}-tsan
      configure "$build" thread
      cmake --build "$build" -j"$jobs" --target parallel_test compute_test plot_points_test \
        plots_test plots_literal_test plot_windows_test main_window_long_compute_test
      export TSAN_OPTIONS=halt_on_error=0
      ctest --test-dir "$build" --output-on-failure -j"$jobs" -L concurrent
      ;;
    *)
      echo "usage: $0 [address|thread]..." >&2
      exit 2
      ;;
  esac
done
