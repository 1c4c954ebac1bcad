#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each in a build folder of
# its own (beside BUILD_DIR, default build), through the presets:
#   asan  AddressSanitizer with UndefinedBehaviorSanitizer, every test;
#   tsan  ThreadSanitizer, the tests of the concurrent work (label
#         `concurrent`, built by the target concurrent_tests).
# Any report fails the test that made it. Usage: scripts/sanitize.sh [address|thread]...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc)
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(address thread)
cd "$root"

for kind in "${kinds[@]}"; do
  case "$kind" in
    address) preset=asan ;;
    thread) preset=tsan ;;
    *)
      echo "usage: $0 [address|thread]..." >&2
      exit 2
      ;;
  esac
  build=${BUILD_DIR:-$root/build}-$preset
  cmake --preset "$preset" -B "$build" > /dev/null
  if [ "$preset" = tsan ]; then
    cmake --build "$build" -j"$jobs" --target concurrent_tests
  else
    cmake --build "$build" -j"$jobs"
  fi
  ctest --preset "$preset" --test-dir "$build" -j"$jobs"
done
