#!/bin/sh
# validate.sh DESKTOP_FILE_VALIDATE APPSTREAM_UTIL DESKTOP METAINFO ID VERSION
# The desktop entry by desktop-file-validate, the AppStream metadata by
# appstream-util validate-relax --nonet; fails on any error they report, on
# anything desktop-file-validate says at all (a hint too: a menu may then list
# the program twice), and when the metadata's id, launchable or newest
# release is not the program's.
set -u
desktop_validate=$1 appstream=$2 desktop=$3 metainfo=$4 id=$5 version=$6

# The configured path, else the tool on PATH, else the package to install.
tool() {
  case "$1" in
    ''|*-NOTFOUND) command -v "$2" 2>/dev/null || return 1 ;;
    *) [ -x "$1" ] && echo "$1" || command -v "$2" 2>/dev/null || return 1 ;;
  esac
}

failed=0
if desktop_validate=$(tool "$desktop_validate" desktop-file-validate); then
  out=$("$desktop_validate" "$desktop" 2>&1); status=$?
  [ -n "$out" ] && printf '%s\n' "$out"
  if [ "$status" -ne 0 ] || [ -n "$out" ]; then
    echo "FAIL: desktop-file-validate reports errors, warnings or hints in $desktop"
    failed=1
  else
    echo "ok: $desktop"
  fi
else
  echo "FAIL: desktop-file-validate not found: install the Debian package desktop-file-utils"
  failed=1
fi

if appstream=$(tool "$appstream" appstream-util); then
  out=$("$appstream" validate-relax --nonet "$metainfo" 2>&1); status=$?
  printf '%s\n' "$out"
  if [ "$status" -ne 0 ]; then
    echo "FAIL: appstream-util validate-relax reports errors in $metainfo"
    failed=1
  fi
else
  echo "FAIL: appstream-util not found: install the Debian package appstream-util"
  failed=1
fi

# One name throughout: the metadata's id and launchable, the desktop entry's
# file name and icon; the newest release is the project's version.
grep -q "<id>$id</id>" "$metainfo" || { echo "FAIL: the metadata's id is not $id"; failed=1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  { echo "FAIL: the metadata's launchable is not $id.desktop"; failed=1; }
[ "$(basename "$desktop")" = "$id.desktop" ] || { echo "FAIL: the desktop entry is not named $id.desktop"; failed=1; }
grep -qx "Icon=$id" "$desktop" || { echo "FAIL: the desktop entry's icon is not $id"; failed=1; }
newest=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$metainfo" | head -n 1)
[ "$newest" = "$version" ] ||
  { echo "FAIL: the newest release in the metadata is '$newest', the project's version $version"; failed=1; }

exit "$failed"
