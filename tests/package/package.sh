#!/usr/bin/env bash
# package.sh CPACK CPACK_CONFIG PACKAGE VERSION ID "ICON SIZES" "REQUIRED DEPENDS"
#            RECOMMENDS
# Builds the .deb with CPack into a temporary folder, checks its fields and
# its files, unpacks it with dpkg-deb -x, then starts the unpacked program
# offscreen and ends it by SIGTERM: it must exit with status 0; before that
# its command line answers --version with no display. Each wait is bounded.
set -euo pipefail
cpack=$1 config=$2 package=$3 version=$4 id=$5
read -r -a sizes <<< "$6"
read -r -a required <<< "$7"
recommends=$8

work=$(mktemp -d "${TMPDIR:-/tmp}/package_deb.XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2> /dev/null; then kill -KILL "$pid" 2> /dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  exit 1
}

# --- the package --------------------------------------------------------
if ! "$cpack" -G DEB --config "$config" -B "$work/out" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  fail "cpack did not build the package"
fi
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"
[ "$(basename "$deb")" = "${package}_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "the file is not named ${package}_${version}_ARCH.deb"
dpkg-deb -I "$deb"

[ "$(dpkg-deb -f "$deb" Package)" = "$package" ] || fail "Package is not $package"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
# The names in Depends, without versions or alternatives' bars.
names=" $(printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | tr '\n' ' ') "
depends_on() { [[ "$names" == *" $1 "* ]]; }
for name in "${required[@]}"; do
  depends_on "$name" || fail "Depends lacks $name: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = "$recommends" ] ||
  fail "Recommends is '$(dpkg-deb -f "$deb" Recommends)', not $recommends"

# --- its files: the program, its desktop files and its documents -------
docs=./usr/share/doc/$package
expected=("./usr/bin/diffusion_calculator"
          "./usr/share/man/man1/diffusion_calculator.1.gz"
          "./usr/share/applications/$id.desktop"
          "./usr/share/metainfo/$id.metainfo.xml"
          "./usr/share/icons/hicolor/scalable/apps/$id.svg"
          "$docs/copyright"
          "$docs/changelog.Debian.gz"
          "./usr/share/lintian/overrides/$package")
for size in "${sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
dpkg-deb -c "$deb"
# Files only: a directory's entry ends with a slash.
actual=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
if [ "$actual" != "$wanted" ]; then
  diff <(printf '%s\n' "$wanted") <(printf '%s\n' "$actual") || true
  fail "the package's files are not the program, its desktop files and its documents (- missing, + extra)"
fi
mode=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/diffusion_calculator" { print $1 }')
[[ "$mode" == -rwx* ]] || fail "the program is not executable: $mode"

# --- unpacked -----------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
program=$root/usr/bin/diffusion_calculator
[ -x "$program" ] || fail "no program in the unpacked tree"
# The newest entry of the changelog is this version.
newest=$(gzip -dc "$root/$docs/changelog.Debian.gz" | sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p')
[ "$newest" = "$version" ] || fail "the changelog's newest entry is '$newest', not $version"

# Every library the program names is in a package Depends lists, and so is
# the X11 platform plugin.
command -v readelf > /dev/null || fail "readelf not found: install the Debian package binutils"
# Built with the stack protector (lintian checks the other hardening).
symbols=$(readelf --dyn-syms -W "$program")
[[ "$symbols" == *" __stack_chk_fail@"* ]] ||
  fail "the program is not built with a stack protector (no __stack_chk_fail)"
owner() {  # the package of an installed file, whichever side of /usr it is named
  local path=$1 candidate
  for candidate in "$path" "$(readlink -f "$path")" "/usr$path" "${path#/usr}"; do
    dpkg -S "$candidate" 2> /dev/null | head -n 1 | sed 's/:.*//; s/,.*//; s/ *$//' | grep . && return 0
  done
  return 1
}
ldd_out=$(ldd "$program")
while read -r soname; do
  path=$(printf '%s\n' "$ldd_out" | awk -v name="$soname" '$1 == name && $2 == "=>" { print $3 }')
  [ -n "$path" ] && [ "$path" != "not" ] || fail "$soname is not found on this machine"
  pkg=$(owner "$path") || fail "no package owns $path"
  echo "links $soname: $pkg"
  depends_on "$pkg" || fail "Depends lacks $pkg, the package of $soname: $depends"
done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
plugin=$(dpkg -S '*/qt6/plugins/platforms/libqxcb.so' 2> /dev/null | head -n 1 | sed 's/:.*//')
[ -n "$plugin" ] || fail "no package of this machine has Qt's xcb platform plugin"
echo "xcb platform plugin: $plugin"
depends_on "$plugin" || fail "Depends lacks $plugin, the package of the xcb platform plugin"

# The command line needs no display.
printed=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version) ||
  fail "the unpacked program's --version failed without a display"
# The program's own version: the package's without its Debian revision.
[ "$printed" = "diffusion_calculator ${version%-*}" ] || fail "--version printed '$printed'"
echo "without a display: $printed"

# --- started, then ended by SIGTERM --------------------------------------
# Up: the program catches SIGTERM (its handler is in place), and it has
# gone idle in its event loop: asleep, and no CPU time spent, over five
# samples in a row. Bounded: 60 s on a loaded machine.
QT_QPA_PLATFORM=offscreen "$program" > "$work/program.log" 2>&1 &
pid=$!
# Running, and not yet a zombie waiting for the shell to collect it.
alive() {
  local stat rest
  stat=$(cat "/proc/$pid/stat" 2> /dev/null) || return 1
  rest=${stat##*) }
  [ "${rest:0:1}" != Z ]
}
catches_term() {
  local mask
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2> /dev/null) || return 1
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
cpu_and_state() {
  local stat fields
  stat=$(cat "/proc/$pid/stat" 2> /dev/null) || return 1
  read -r -a fields <<< "${stat##*) }"
  echo "${fields[0]} $((fields[11] + fields[12]))"
}
up=0 quiet=0 last="" catching=0
for _ in $(seq 600); do
  alive || break
  if catches_term; then
    catching=1
    now=$(cpu_and_state) || break
    if [ "${now%% *}" = S ] && [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
    if [ "$quiet" -ge 5 ]; then
      up=1
      break
    fi
  fi
  sleep 0.1
done
if [ "$up" -ne 1 ]; then
  cat "$work/program.log"
  alive || fail "the program ended before it was up"
  [ "$catching" -eq 1 ] || fail "the program does not catch SIGTERM (60 s)"
  fail "the program did not go idle in its event loop within 60 s"
fi
echo "the program is up (pid $pid); sending SIGTERM"
kill -TERM "$pid"
ended=0
for _ in $(seq 300); do
  if ! alive; then
    ended=1
    break
  fi
  sleep 0.1
done
if [ "$ended" -ne 1 ]; then
  cat "$work/program.log"
  fail "the program did not end within 30 s of SIGTERM"
fi
status=0
wait "$pid" || status=$?
pid=""
cat "$work/program.log"
[ "$status" -eq 0 ] || fail "the program ended by SIGTERM with status $status, not 0"
echo "the program ended by SIGTERM with status 0"
echo "PASS"
