#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) on every source of the project
# in BUILD_DIR's compile_commands.json (configure with
# -DCMAKE_EXPORT_COMPILE_COMMANDS=ON), on all cores; the moc files and
# anything else under BUILD_DIR are left out. Prints the findings; the exit
# status is non-zero when there is any. Usage: bash scripts/tidy.sh BUILD_DIR
set -euo pipefail

if [ $# -ne 1 ] || [ ! -f "$1/compile_commands.json" ]; then
  echo "usage: $0 BUILD_DIR (a build folder with compile_commands.json)" >&2
  exit 2
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)
build=$(cd "$1" && pwd -P)
# run-clang-tidy takes regular expressions: the paths as literal text.
quote() { printf '%s\n' "$1" | sed 's/[][\.*^$+?(){}|]/\\&/g'; }

# clang finds its own built-in headers but not GCC's (quadmath.h): after all
# others, GCC's folder of them. Printed: each finding once (one in a header
# comes from every source that includes it), without the command lines and
# the counts of the warnings suppressed in Qt and the system.
# Qt's QSKIP(message) leaves its variadic part empty, which clang's
# -Wpedantic reports and GCC, the compiler of the builds, does not.
run-clang-tidy -quiet -j "$(nproc)" -p "$build" \
  -extra-arg=-idirafter"$(c++ -print-file-name=include)" \
  -extra-arg=-Wno-gnu-zero-variadic-macro-arguments \
  "^(?!$(quote "$build")/)(?!.*_autogen/)$(quote "$root")/" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' |
  awk 'function put() { if (!(block in seen)) printf "%s", block; seen[block]; block = "" }
    /^clang-tidy-14 |^[0-9]+ warnings( and [0-9]+ errors?)? generated\.$|^Suppressed [0-9]+ |^Use -header-filter=/ { next }
    /^[^ ].*: (error|warning): / { put() }
    { block = block $0 "\n" }
    END { put() }'
