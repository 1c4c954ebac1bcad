#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks, builds, then runs the
# program (`run`) or every test (`test`): the suite, clang-tidy, the suite
# again under the sanitizers (scripts/sanitize.sh) and each fuzz target for
# 30 s (scripts/fuzz.sh). The builds are the presets of CMakePresets.json:
# `program` in build-app, `tests` in build: the folders the presets name,
# where `ctest --preset` looks for the tests.
set -euo pipefail

action=${1:-run}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The program's own Depends (app/debian-depends), and what builds it.
mapfile -t depends < <(sed -n 's/^\([a-z0-9][a-z0-9.+-]*\).*/\1/p' "$root/app/debian-depends")
packages=(cmake g++ make pkg-config qt6-base-dev libxcb1-dev "${depends[@]}")
case "$action" in
  run)
    preset=program
    build=$root/build-app
    ;;
  test)
    preset=tests
    build=$root/build
    packages+=(googletest libgtest-dev libbenchmark-dev
               xvfb xauth openbox dbus at-spi2-core python3 python3-pyatspi xdotool imagemagick
               x11-utils weston qt6-wayland desktop-file-utils appstream-util binutils lintian man-db
               clang clang-tidy clang-format libclang-rt-14-dev)
    ;;
  *)
    echo "usage: $0 [run|test]" >&2
    exit 2
    ;;
esac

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
(cd "$root" && cmake --preset "$preset") > "$build/configure.log" ||
  { cat "$build/configure.log" >&2; exit 1; }

case "$action" in
  run)
    cmake --build "$build" -j"$(nproc)" --target diffusion_calculator
    exec "$build/app/diffusion_calculator"
    ;;
  test)
    cmake --build "$build" -j"$(nproc)"
    # The widget tests run on Qt's offscreen platform; the tests that want an
    # X server, a window manager and the accessibility bus start their own.
    (cd "$root" && ctest --preset tests -j"$(nproc)")
    bash "$root/scripts/tidy.sh" "$build"
    bash "$root/scripts/sanitize.sh"
    bash "$root/scripts/fuzz.sh" 30
    ;;
esac
