#!/usr/bin/env bash
# lintian.sh CPACK CPACK_CONFIG
# Builds the .deb with CPack into a temporary folder and runs lintian on it,
# informational tags included. Fails on any error or warning, and on any
# informational tag not listed below with its reason.
set -euo pipefail
cpack=$1 config=$2

# Informational tags that may stay, each with its reason. None today.
declare -A allowed_info=()

command -v lintian > /dev/null || { echo "FAIL: lintian not found: install the Debian package lintian"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/package_lintian.XXXXXX")
trap 'rm -rf "$work"' EXIT
if ! "$cpack" -G DEB --config "$config" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack did not build the package"
  exit 1
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: cpack made no single .deb"; exit 1; }

# lintian's exit status tells errors only: the tags are read from its output.
# It warns on stderr when run as root.
lintian --display-info "${debs[0]}" > "$work/lintian.log" 2> "$work/lintian.err" || true
echo "lintian $(lintian --version | sed 's/^[^0-9]*//') on $(basename "${debs[0]}"):"
cat "$work/lintian.log"
grep -v 'running with root privileges' "$work/lintian.err" >&2 || true

failed=0
while read -r kind tag; do
  case "$kind:$tag" in
    I:*)
      if [ -n "${allowed_info[$tag]+set}" ]; then
        echo "info tag $tag left: ${allowed_info[$tag]}"
        continue
      fi ;;
    [EW]:*) ;;
    *) continue ;;
  esac
  echo "FAIL: $kind: $tag"
  failed=1
done < <(sed -n 's/^\([EWI]\): [^:]*: \([^ ]*\).*/\1 \2/p' "$work/lintian.log")
[ "$failed" = 0 ] && echo "PASS"
exit "$failed"
