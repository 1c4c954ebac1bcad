#!/bin/sh
# Renders windows of the program offscreen into PNG files, by default the main
# window, the four plot windows and the eigenvalues into docs/:
#   scripts/screenshot.sh [build-dir] [Form1=docs/main_window.png Form2=docs/form2.png ...]
# Paths are relative to the repository.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- Form1=docs/main_window.png Form2=docs/form2.png Form3=docs/form3.png \
  Form4=docs/form4.png Form5=docs/form5.png Form2Tools=docs/form2_tools.png \
  Form7=docs/eigen.png
cd "$root"
cmake --build "$build" --target screenshots
for pair in "$@"; do mkdir -p "$(dirname "${pair#*=}")"; done
# A Russian locale, as the program's users have: the decimal comma.
LC_ALL=ru_RU.UTF-8 QT_QPA_PLATFORM=offscreen "$build/app/screenshots" "$@"
