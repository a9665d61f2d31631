#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The real-window tests (ctest label real-window) on a busy machine: ROUNDS rounds of each,
# one test at a time, with two busy processes beside them all along: one spinning on the CPU,
# one writing a file and syncing it to the disk. Prints each failure as it comes (the test's
# own explanation stays in STRESS_DIR) and then the failures per test; exit 1 when any failed.
# Usage: tests/stress-real-window.sh ROUNDS [BUILD_DIR] (default build). A test that skips
# (a tool missing) counts as a failure here: the stress run is for machines that have them all.
# STRESS_ONLY=REGEX runs only the tests whose names match it.
set -euo pipefail
rounds=${1:?usage: stress-real-window.sh ROUNDS [BUILD_DIR]}
build=$(cd "${2:-build}" && pwd)
out=${STRESS_DIR:-$build/stress}
mapfile -t tests < <(ctest --test-dir "$build" -N -L '^real-window$' -R "${STRESS_ONLY:-.}" |
  sed -n 's/^ *Test *#[0-9]*: //p')
[ "${#tests[@]}" -gt 0 ] || { echo "no real-window tests in $build"; exit 1; }
rm -rf "$out"
mkdir -p "$out"

# The busy processes, and the test that runs; ended with the script however it ends.
busy=()
stop_busy() { for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap stop_busy EXIT
trap 'exit 130' INT TERM
# The CPU: a shell that never sleeps. The disk: 64 MB written and synced, over and over.
bash -c 'while :; do :; done' &
busy+=($!)
bash -c 'while :; do dd if=/dev/zero of="$1" bs=1M count=64 conv=fsync status=none; done' \
  _ "$out/disk-load" &
busy+=($!)

declare -A failures
for t in "${tests[@]}"; do failures[$t]=0; done
for round in $(seq "$rounds"); do
  for t in "${tests[@]}"; do
    log="$out/$t-$round.log"
    start=$SECONDS
    # ctest says "(Not Run)" or "***Skipped" for a skip and "***Failed" for a failure; only a
    # pass prints "Passed".
    # In the background, so that a signal to this script ends the wait at once.
    ctest --test-dir "$build" -R "^${t//./\\.}\$" --output-on-failure >"$log" 2>&1 &
    busy+=($!)
    wait $! || true
    unset 'busy[-1]'
    if grep -q ' Passed ' "$log"; then
      rm -f "$log"
      result=passed
    else
      failures[$t]=$((failures[$t] + 1))
      # The last screenshot beside the log.
      cp -r "$build/tests/real-window/$t" "$out/$t-$round" 2>/dev/null || true
      result="FAILED (see $log)"
    fi
    echo "round $round/$rounds: $t $result, $((SECONDS - start)) s"
  done
done

echo
echo "Failures in $rounds rounds, a CPU spinner and a disk writer beside each test:"
total=0
for t in "${tests[@]}"; do
  printf '  %-28s %d of %d\n' "$t" "${failures[$t]}" "$rounds"
  total=$((total + failures[$t]))
done
[ "$total" -eq 0 ]
