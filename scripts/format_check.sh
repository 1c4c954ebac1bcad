#!/usr/bin/env bash
# Fails when a C++ source that git tracks (*.cpp, *.h) is not laid out by
# .clang-format, and names each such file; `clang-format -i FILE` lays it
# out. The list of sources is git's, so a folder that is no git checkout has
# none: it says so and exits with 77, which CTest counts as a skip.
# Usage: bash scripts/format_check.sh [SOURCE_DIR]
set -euo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd -P)

if ! command -v git >/dev/null; then
  echo "git not found: no list of tracked sources, the format check is skipped"
  exit 77
fi
# A folder inside some other checkout is not one of its own either.
if ! top=$(git -C "$root" rev-parse --show-toplevel 2>&1); then
  echo "$root is no git checkout ($top): no list of tracked sources, the format check is skipped"
  exit 77
fi
if [ "$(cd "$top" && pwd -P)" != "$root" ]; then
  echo "$root is not the top of a git checkout ($top is): the format check is skipped"
  exit 77
fi

# The layout is that of clang-format 14 (Debian 12's); another version may
# lay out the same style differently.
format=$(command -v clang-format-14 || command -v clang-format || true)
if [ -z "$format" ]; then
  echo "clang-format not found (Debian's clang-format package)" >&2
  exit 1
fi

cd "$root"
checked=0
drifted=()
while IFS= read -r -d '' file; do
  # Deleted from the working tree but not yet in a commit.
  [ -f "$file" ] || continue
  checked=$((checked + 1))
  out=$("$format" --dry-run --Werror "$file" 2>&1) && continue
  # A style clang-format cannot read fails every file, with no place named.
  places=$(grep -c ': error: code should be clang-formatted' <<<"$out" || true)
  case $places in
    0) drifted+=("$file: $(head -n 1 <<<"$out")") ;;
    1) drifted+=("$file (1 place)") ;;
    *) drifted+=("$file ($places places)") ;;
  esac
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#drifted[@]} -gt 0 ]; then
  echo "Not laid out by .clang-format (clang-format -i FILE lays it out;"
  echo "clang-format --dry-run FILE shows where):"
  printf '  %s\n' "${drifted[@]}"
  echo "${#drifted[@]} of $checked files drifted"
  exit 1
fi
echo "$checked files laid out by .clang-format ($("$format" --version))"
