#!/bin/sh
# man_page.sh PAGE
# The manual page as man-db formats it, with the warnings lintian asks man
# for: fails on any of them, and when the page does not format.
set -u
page=$1

if ! command -v man > /dev/null 2>&1; then
  echo "FAIL: man not found: install the Debian package man-db"
  exit 1
fi
warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
status=$?
if [ "$status" -ne 0 ] || [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  echo "FAIL: man reports warnings for $page (status $status)"
  exit 1
fi
# Formatted for a reader too, at the width of a small terminal.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 > /dev/null)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  echo "FAIL: $page does not fit 80 columns"
  exit 1
fi
echo "ok: $page"
