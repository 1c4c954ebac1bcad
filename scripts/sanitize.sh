#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, each in the build folder
# its preset names (build-asan, build-tsan: ctest --preset runs the tests
# there, whatever folder it is given):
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
  build=$root/build-$preset
  cmake --preset "$preset" > /dev/null
  if [ "$preset" = tsan ]; then
    cmake --build "$build" -j"$jobs" --target concurrent_tests
  else
    cmake --build "$build" -j"$jobs"
  fi
  ctest --preset "$preset" -j"$jobs"
done
