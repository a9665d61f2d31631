#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Which display the game's window goes to when an X server and a Wayland compositor are both
# named, and the Wayland window on a compositor without a seat: weston's headless backend
# (no input at all) beside an Xvfb screen.
#   - both named: the window is weston's (the greeting on its output, no X window), no GL or
#     EGL library in the process, and SIGTERM ends it with status 0 although it has no input
#   - --window: the same through libdecor (a window with a title bar, not the whole output)
#   - SHAROBROS_BACKEND=x11: the X window, though the compositor answers
#   - SIGTERM ends a start that weston keeps waiting (weston stopped)
# Usage: display-choice.sh GAME DATA_DIR SHOT_DIR. Exit 77 (skipped) when a tool is missing.
set -euo pipefail
game=$1
data=$2
shots=$3
for tool in Xvfb weston weston-screenshooter xdotool import convert; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
# shellcheck source=tests/display-lib.sh
source "$(dirname "$0")/display-lib.sh"
failed=0
fail() {
  echo "FAIL $*"
  explain "$shots"
  failed=$((failed + 1))
}
mkdir -p "$shots" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$shots"/*.png
cp -r "$data" "$work/data"

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
watch Xvfb $! "$work/xvfb.log"
within 30 grep -q . "$work/display" || { echo "FAIL no X server within 30 s"; explain; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
export XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-choice SDL_AUDIODRIVER=dummy
unset SHAROBROS_BACKEND
weston --backend=headless-backend.so --use-pixman --debug --width=1024 --height=768 \
  --socket="$WAYLAND_DISPLAY" --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
watch weston $! "$work/weston.log"
within 30 test -S "$work/runtime/$WAYLAND_DISPLAY" || { echo "FAIL no weston within 30 s"; explain; exit 1; }

# What weston's output, or the X screen, shows.
wayland_shot() { weston_shot "$WAYLAND_DISPLAY"; }
x_shot() { import -window root "$work/now.png"; }
# The greeting's light box somewhere on the output (a window goes where weston puts it).
greeting_on() {
  "$1" && [ "$(convert "$work/now.png" -colorspace gray -threshold 85% \
    -format '%[fx:mean>0.03]' info:)" = 1 ]
}
x_window() { xdotool search --onlyvisible --classname sharobros >/dev/null 2>&1; }
# start [VARIABLE=VALUE...] [-- OPTION...]
start() {
  local envs=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do envs+=("$1"); shift; done
  [ $# -eq 0 ] || shift
  (cd "$work/data" && exec env "${envs[@]}" "$game" "$@") >"$work/game.log" 2>&1 &
  gpid=$!
  pids+=("$gpid")
  watch game "$gpid" "$work/game.log"
}
# ends_on_term NAME: SIGTERM ends the game with status 0.
ends_on_term() {
  local status=0
  kill -TERM "$gpid" 2>/dev/null || true
  wait "$gpid" || status=$?
  [ "$status" -eq 0 ] || fail "$1: status $status after SIGTERM"
}

start
if within 30 greeting_on wayland_shot; then
  cp "$work/now.png" "$shots/wayland.png"
  x_window && fail "both named: an X window as well"
  gl=$(grep -oE '/[^ ]*lib(EGL|GL|GLX|GLES[^/ ]*|glapi)[^/ ]*\.so[^ ]*|[^ ]*_dri\.so' \
    "/proc/$gpid/maps" | sort -u || true)
  [ -z "$gl" ] || fail "GL in the Wayland window's process: $gl"
else
  fail "both named: no greeting on the Wayland compositor"
fi
ends_on_term "Wayland without a seat"

start -- --window
if within 30 greeting_on wayland_shot; then
  cp "$work/now.png" "$shots/wayland-window.png"
  # weston's desktop, mid-grey, shows around an 800 x 600 window; the game's screen has none.
  [ "$(convert "$work/now.png" -colorspace gray -fx 'u > 0.3 && u < 0.7' \
    -format '%[fx:mean > 0.1]' info:)" = 1 ] || fail "--window: the window fills the output"
else
  fail "--window: no greeting on the Wayland compositor"
fi
ends_on_term "--window"

start SHAROBROS_BACKEND=x11
if within 30 greeting_on x_shot; then
  cp "$work/now.png" "$shots/x11.png"
else
  fail "SHAROBROS_BACKEND=x11: no greeting on the X screen"
fi
ends_on_term "SHAROBROS_BACKEND=x11"

# A quit while the compositor keeps the start waiting ends the game: weston stopped, the game
# has asked it for its globals (its protocol log says so) and waits for the answer.
kill -STOP "${watched_pid[weston]}"
start WAYLAND_DEBUG=client
if within 30 grep -q 'wl_display@1\.get_registry' "$work/game.log"; then
  kill -TERM "$gpid"
  within 10 eval '! running "$gpid"' ||
    fail "weston stopped: a quit did not end the game while its start waited"
else
  fail "weston stopped: the game never spoke to it"
fi
kill -CONT "${watched_pid[weston]}"

echo "$((4 - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
