#!/usr/bin/env bash
# Times the user's actions, the literal algorithm against the program, on
# the given number of cores (default 2): bash scripts/bench.sh 2
set -euo pipefail

cores=${1:-2}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}

available=$(nproc)
if [ "$cores" -lt 1 ] || [ "$cores" -gt "$available" ]; then
  echo "cores must be between 1 and $available" >&2
  exit 2
fi

(cd "$root" && cmake --preset bench -B "$build") > /dev/null
cmake --build "$build" -j"$available" --target actions_bench > /dev/null
# The process is pinned to that many cores, the program told to use them.
exec taskset -c "0-$((cores - 1))" "$build/bench/actions_bench" --cores="$cores" "${@:2}"
