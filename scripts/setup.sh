#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds, then runs the
# program (`run`) or every test (`test`): the suite, the suite again under
# the sanitizers (scripts/sanitize.sh) and each fuzz target for 30 s
# (scripts/fuzz.sh).
set -euo pipefail

action=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

packages=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev fonts-liberation2 fontconfig
          googletest libgtest-dev libbenchmark-dev)
if [ "$action" = test ]; then
  packages+=(xvfb xauth clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)"

case "$action" in
  run)
    exec "$build/main_window/diffusion_calculator"
    ;;
  test)
    # The widget tests run on Qt's offscreen platform: no display needed.
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
    BUILD_DIR=$build bash "$root/scripts/sanitize.sh"
    bash "$root/scripts/fuzz.sh" 30 "$build-fuzz"
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
