#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and the address and
# undefined-behaviour sanitizers (the `fuzz` preset), and runs each in turn
# on a copy of its seed corpus for the given time:
#   bash scripts/fuzz.sh [seconds per target, default 30] [build dir, default build-fuzz]
# A longer run is the same with a larger number: bash scripts/fuzz.sh 3600
# Crash, timeout and leak inputs go to <build dir>/fuzz-artifacts/<target>/;
# the exit status is non-zero when any target found one.
set -euo pipefail

seconds=${1:-30}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${2:-build-fuzz}
case "$build" in /*) ;; *) build=$root/$build ;; esac
targets=(fuzz_parse_real fuzz_parse_integer fuzz_format_real fuzz_compute)

if ! command -v clang++ > /dev/null; then
  echo "fuzz.sh needs clang with libFuzzer: apt-get install clang libclang-rt-14-dev" >&2
  exit 2
fi

mkdir -p "$build"
(cd "$root" && cmake --preset fuzz -B "$build") > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" --target fuzz_targets -j"$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=0
for target in "${targets[@]}"; do
  cp -r "$root/tests/fuzz/corpus/$target" "$work/$target"
  artifacts=$build/fuzz-artifacts/$target
  mkdir -p "$artifacts"
  log=$build/$target.log
  status=0
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work/$target" > "$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  if [ "$status" -eq 0 ]; then
    echo "$target: ${runs:-?} inputs, no finding"
  else
    failed=1
    echo "$target: FINDING after ${runs:-?} inputs (exit $status); log $log, inputs in $artifacts" >&2
    grep -m 20 -E 'FINDING|ERROR|SUMMARY|runtime error|Test unit written' "$log" >&2 || tail -n 40 "$log" >&2
  fi
done
exit "$failed"
