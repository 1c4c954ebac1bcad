#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds, then runs the
# program (`run`) or every test (`test`): the suite, the suite again under
# the sanitizers (scripts/sanitize.sh) and each fuzz target for 30 s
# (scripts/fuzz.sh).
set -euo pipefail

action=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}

# The program needs only these; the tests and the benchmark need the rest.
packages=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev fonts-liberation2 fontconfig)
testing=OFF
if [ "$action" = test ]; then
  testing=ON
  packages+=(googletest libgtest-dev libbenchmark-dev
             xvfb xauth openbox dbus at-spi2-core python3 python3-pyatspi xdotool imagemagick
             x11-utils desktop-file-utils appstream-util clang libclang-rt-14-dev)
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

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$testing \
  -DDIFFUSION_BENCH=$testing > "$build/configure.log" ||
  { cat "$build/configure.log" >&2; exit 1; }
# Running needs the program only; the tests want everything.
targets=()
[ "$action" = run ] && targets=(--target diffusion_calculator)
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

case "$action" in
  run)
    exec "$build/app/diffusion_calculator"
    ;;
  test)
    # The widget tests run on Qt's offscreen platform; the tests that want an
    # X server, a window manager and the accessibility bus start their own.
    ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
    BUILD_DIR=$build bash "$root/scripts/sanitize.sh"
    bash "$root/scripts/fuzz.sh" 30 "$build-fuzz"
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac
