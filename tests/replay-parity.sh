#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The same replay scripts through two builds of the harness (Linux, and Windows under wine or
# the web build under node): each must print the same trace (line ends aside), leave the same
# kvor.dat and draw the same pictures, pixel for pixel.
#   replay-parity.sh DATA_DIR "REPLAY_A..." "REPLAY_B..." SCRIPT...
# A and B are commands (a program and the arguments it starts with); each script runs in a
# fresh copy of DATA_DIR without kvor.dat. Where they differ the outputs stay in $PARITY_KEEP.
set -euo pipefail
data=$1
read -r -a a <<<"$2"
read -r -a b <<<"$3"
shift 3
# Each runs in its own folder: the programs and scripts by full path.
a[0]=$(realpath "${a[0]}")
b[0]=$(realpath "${b[0]}")
scripts=()
for script in "$@"; do scripts+=("$(realpath "$script")"); done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
for script in "${scripts[@]}"; do
  name=$(basename "$script" .replay)
  for side in a b; do
    mkdir -p "$work/$side"
    rm -rf "${work:?}/$side/$name"
    cp -r "$data" "$work/$side/$name"
    rm -f "$work/$side/$name/kvor.dat"
    declare -n cmd=$side
    (cd "$work/$side/$name" && "${cmd[@]}" "$script") | tr -d '\r' >"$work/$side/$name.trace"
  done
  diff -u "$work/a/$name.trace" "$work/b/$name.trace" >"$work/$name.diff" || {
    echo "FAIL $name: the traces differ"
    head -20 "$work/$name.diff"
    failed=1
  }
  if [ -f "$work/a/$name/kvor.dat" ] || [ -f "$work/b/$name/kvor.dat" ]; then
    cmp -s "$work/a/$name/kvor.dat" "$work/b/$name/kvor.dat" || {
      echo "FAIL $name: kvor.dat differs"
      failed=1
    }
  fi
  shots=0
  for shot in "$work/a/$name"/*.png; do
    [ -e "$shot" ] || continue
    other="$work/b/$name/$(basename "$shot")"
    differ=$(compare -metric AE "$shot" "$other" null: 2>&1) || true
    [ "$differ" = 0 ] || {
      echo "FAIL $name: $(basename "$shot") differs in ${differ} pixels"
      failed=1
    }
    shots=$((shots + 1))
  done
  echo "$name: $(wc -l <"$work/a/$name.trace") trace lines, $shots pictures compared"
done
if [ "$failed" -ne 0 ] && [ -n "${PARITY_KEEP:-}" ]; then
  mkdir -p "$PARITY_KEEP" && cp -r "$work"/. "$PARITY_KEEP"/
fi
exit "$failed"
