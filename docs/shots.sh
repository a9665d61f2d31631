#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the play screenshots of the docs with the replay harness, on the game's own data:
#   docs/play.png  the first level: a hooligan walking, the ball in flight beside him
#   docs/hit.png   the second level: a hooligan just hit, the "ПОПАЛ!!!" box open (and
#                  docs/hit-1920x1080.png, the same on a 1920 x 1080 display)
# Usage: docs/shots.sh [REPLAY]   (default: build/sharobros-replay; build it first)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
replay="${1:-$root/build/sharobros-replay}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r "$root/data/img" "$root/data/snd" "$root"/data/*.lvl "$work/"

# Runs the script on standard input in the data folder; the trace must hold the text $2.
shoot() {
  local name="$1" expect="$2" trace
  trace="$(cd "$work" && "$replay")"
  if ! grep -qF -- "$expect" <<<"$trace"; then
    printf '%s\n' "$trace" >&2
    echo "shots.sh: no '$expect' in the trace of $name" >&2
    exit 1
  fi
  for shot in "$work"/*.png; do
    cp "$shot" "$root/docs/"
    echo "docs/$(basename "$shot")"
    rm "$shot"
  done
}

# НОВАЯ ИГРА at t = 1000; the play timers tick at 1000 + 25 k ("tick k").
# Level 1: the hooligan (baseline 510) is at 40 + 2 k. The ball, thrown from x 600 at tick 100,
# passes his height while he is still far left; at tick 200 he is at 440, the ball's top at 351.
shoot play.png "ball=600,351,49,49,visible fr1=440,426,43,84,visible" <<'SCRIPT'
key Enter
wait 1000
click 400 150
move 600 300
wait 2500
click 600 300
wait 2500
state
shot play.png
SCRIPT

# Level 1: thrown from x 450 at tick 150, the ball meets the hooligan (at 408) at tick 184;
# the second level is loaded behind the box. Level 2: hooligans at 100 + 2 n and 260 + 2 n
# (n ticks after tick 184). The ball, thrown from x 423 at n = 10, has its top at 451 at
# n = 60, when hooligan 2's right edge reaches 423: hit while hooligan 1 walks on behind.
# The shot is one tick later, when the score label shows the new score.
shoot hit.png "7100 box information ПОПАЛ!!!" <<'SCRIPT'
key Enter
wait 1000
click 400 150
move 450 300
wait 3750
click 450 300
wait 850
key Enter
move 423 300
wait 250
click 423 300
wait 1275
shot hit.png
shot hit-1920x1080.png 1920x1080
key Enter
SCRIPT
