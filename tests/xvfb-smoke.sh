#!/usr/bin/env bash
# The real game in a real window under Xvfb, driven with xdotool as a person would:
# dismiss the greeting, start a game, throw, give up with Alt+F4, leave with ВЫХОД.
# Usage: xvfb-smoke.sh GAME DATA_DIR [SHOT_DIR]. Exit 77 (skipped) without Xvfb/xdotool.
set -euo pipefail
game=$1
data=$2
shots=${3:-}
for tool in Xvfb xdotool import compare; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done

work=$(mktemp -d)
xpid=""
gpid=""
cleanup() {
  [ -n "$gpid" ] && kill "$gpid" 2>/dev/null || true
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cp -r "$data"/. "$work"
rm -f "$work/kvor.dat"

n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xpid=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done

(cd "$work" && SDL_AUDIODRIVER=dummy exec "$game") >"$work/game.log" 2>&1 &
gpid=$!
win=$(timeout 10 xdotool search --sync --classname sharobros | head -n 1)
sleep 0.5
xdotool windowfocus "$win" 2>/dev/null || true
shot() { import -window root "$work/$1.png"; [ -z "$shots" ] || cp "$work/$1.png" "$shots/"; }

# The 800 x 600 screen is scaled by 1.28 onto 1024 x 768.
shot greeting
xdotool key Return
sleep 0.3
shot menu
xdotool mousemove 512 192 click 1   # НОВАЯ ИГРА
sleep 1.2
xdotool mousemove 600 380 click 1   # throw
sleep 0.3
shot game
xdotool key alt+F4                  # give up: back to the menu
sleep 0.5
shot menu-again
xdotool mousemove 512 640 click 1   # ВЫХОД

status=""
for _ in $(seq 100); do
  if ! kill -0 "$gpid" 2>/dev/null; then
    wait "$gpid" && status=0 || status=$?
    gpid=""
    break
  fi
  sleep 0.1
done
[ -n "$status" ] || { echo "the game did not end on ВЫХОД"; exit 1; }
[ "$status" -eq 0 ] || { echo "the game exited with $status"; cat "$work/game.log"; exit 1; }

differ() { ! compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>/dev/null; }
differ greeting menu || { echo "the greeting did not close"; exit 1; }
differ menu game || { echo "no game came up"; exit 1; }
differ game menu-again || { echo "Alt+F4 did not return to the menu"; exit 1; }
echo "1 passed, 0 failed"
