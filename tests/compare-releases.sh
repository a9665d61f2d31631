#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# scripts/compare-releases on small releases: two MSIs of one folder made at other times (their
# package codes and times differ) are the same, and so are equal files; a byte changed in a
# file, an installer of other content, a file only one side has, each fail and are named.
# Exit 77 (skipped) without wixl and msitools (scripts/install-deps --windows).
# Usage: compare-releases.sh SOURCE_DIR
set -euo pipefail
src=$1
for tool in wixl msiinfo msiextract diffoscope; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game/img"
cp "$src/data/dramt.lvl" "$work/game/"
cp "$src/data/img/dramt.jpg" "$work/game/img/"
echo "MZ" >"$work/game/sharobros.exe"
# release DIR VERSION: a release of the folder with that version, and a text file.
release() {
  mkdir -p "$1"
  "$src/scripts/windows/msi" "$work/game" "$2" "$1/Sharobros-win64.msi"
  echo "notes" >"$1/NEWS.txt"
}
release "$work/a" 1.0.0
sleep 1  # another second in the installer's times
release "$work/b" 1.0.0
failed=0
# compare NAME WANT-STATUS WANT-TEXT
compare() {
  local status=0 out
  out=$("$src/scripts/compare-releases" "$work/a" "$work/b" 2>&1) || status=$?
  if [ "$status" -ne "$2" ] || ! grep -qF -- "$3" <<<"$out"; then
    echo "FAIL $1: status $status, wanted $2 and \"$3\":"
    echo "$out" | head -n 20
    failed=1
  fi
}
cmp -s "$work/a/Sharobros-win64.msi" "$work/b/Sharobros-win64.msi" &&
  { echo "FAIL: wixl made the same bytes twice: compare them as bytes again"; failed=1; }
compare same 0 "the 2 files are the same"
echo "other notes" >"$work/b/NEWS.txt"
compare text 1 "1 of the 2 files differ: NEWS.txt"
echo "notes" >"$work/b/NEWS.txt"
release "$work/b" 1.0.1
compare installer 1 "1 of the 2 files differ: Sharobros-win64.msi"
release "$work/b" 1.0.0
touch "$work/b/extra"
compare extra 1 "> extra"
[ "$failed" -eq 0 ] && echo "4 passed, 0 failed"
exit "$failed"
