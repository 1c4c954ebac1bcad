#!/bin/sh
# Makes the PNG sizes of the program's icon from its SVG, into
# app/icons/NxN/ru.diffusion.calculator.png; the PNGs are kept in the
# sources, so that the build needs no SVG renderer. Needs rsvg-convert
# (Debian package librsvg2-bin):
#   sh scripts/icons.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
id=ru.diffusion.calculator
svg=$root/app/icons/$id.svg
if ! command -v rsvg-convert > /dev/null; then
  echo "icons.sh needs rsvg-convert: apt-get install librsvg2-bin" >&2
  exit 2
fi
for size in 16 32 48 64 128 256; do
  mkdir -p "$root/app/icons/${size}x$size"
  rsvg-convert --width "$size" --height "$size" --format png \
    --output "$root/app/icons/${size}x$size/$id.png" "$svg"
done
