#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The X11 window comes up full screen every time: RUNS starts of the game under openbox in
# Xvfb, and under XWayland in weston (its X11 backend in Xvfb), each checked where the window
# is and what the screen shows, then ended with SIGTERM; and one start under openbox stopped,
# ended with SIGTERM before its window is shown.
# Usage: x11-fullscreen.sh GAME DATA_DIR SHOT_DIR [RUNS]. Exit 77 when a tool is missing.
set -euo pipefail
game=$1
data=$2
shots=$3
runs=${4:-3}
for tool in Xvfb openbox weston weston-screenshooter Xwayland xdotool xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
# shellcheck source=tests/display-lib.sh
source "$(dirname "$0")/display-lib.sh"
failed=0 passed=0
mkdir -p "$shots" "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
rm -f "$shots"/*.png
cp -r "$data" "$work/data"
W=1024 H=768

# A step that the rest needs ends the test when it fails, explained.
fatal() {
  echo "FAIL $*"
  explain "$shots"
  exit 1
}
Xvfb -displayfd 3 -screen 0 ${W}x${H}x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
watch Xvfb $! "$work/xvfb.log"
within 30 grep -q . "$work/display" || fatal "no X server within 30 s"
xvfb=":$(head -n 1 "$work/display")"
unset WAYLAND_DISPLAY SHAROBROS_BACKEND
export SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime"

# The greeting's light box in the middle of the screen: only there when the window fills it.
greeting_centred() {
  "$shoot" && [ "$(convert "$work/now.png" -crop 200x20+$((W / 2 - 100))+$((H / 2 - 10)) \
    -format '%[fx:mean>0.5]' info:)" = 1 ]
}
x_shot() { import -window root "$work/now.png"; }
xwayland_shot() { weston_shot wayland-xw; }
# starts NAME: RUNS starts of the game on $DISPLAY.
starts() {
  local i win geometry status
  for i in $(seq "$runs"); do
    (cd "$work/data" && exec "$game") >"$work/game.log" 2>&1 &
    gpid=$!
    pids+=("$gpid")
    watch game "$gpid" "$work/game.log"
    win=$(timeout 30 xdotool search --sync --onlyvisible --classname sharobros | head -n 1) || true
    if [ -n "$win" ] && within 30 greeting_centred; then
      geometry=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $NF }
        /Absolute upper-left Y/ { y = $NF } /Width/ { w = $NF } /Height/ { h = $NF }
        END { print w "x" h "+" x "+" y }')
    else
      geometry="no greeting"
    fi
    cp "$work/now.png" "$shots/$1-$i.png" 2>/dev/null || true
    [ "$geometry" = "${W}x${H}+0+0" ] || explained=$(explain "$shots")
    kill -TERM "$gpid" 2>/dev/null || true
    status=0
    wait "$gpid" || status=$?
    if [ "$geometry" = "${W}x${H}+0+0" ] && [ "$status" -eq 0 ]; then
      passed=$((passed + 1))
    else
      echo "FAIL $1, start $i: window $geometry, status $status"
      [ "$geometry" != "${W}x${H}+0+0" ] || explained=$(explain "$shots")
      echo "$explained"
      failed=$((failed + 1))
    fi
  done
}

export DISPLAY=$xvfb
start_openbox
within 30 openbox_ready || fatal "no window manager within 30 s"

# A quit while the window manager has not yet shown the window ends the game: SDL waits for
# that as long as it takes. openbox, stopped while it waits for events, leaves it unshown.
kill -STOP "$obpid"
(cd "$work/data" && exec "$game") >"$work/game.log" 2>&1 &
gpid=$!
pids+=("$gpid")
watch game "$gpid" "$work/game.log"
if timeout 30 xdotool search --sync --classname sharobros >/dev/null; then
  kill -TERM "$gpid"
  if within 10 eval '! running "$gpid"'; then
    passed=$((passed + 1))
  else
    echo "FAIL openbox stopped: a quit did not end the game while its window waited to be shown"
    explain "$shots"
    failed=$((failed + 1))
  fi
else
  echo "FAIL openbox stopped: no game window within 30 s"
  explain "$shots"
  failed=$((failed + 1))
fi
kill -CONT "$obpid"

shoot=x_shot
starts openbox
kill "$obpid"
unset 'watched_pid[openbox]'

# weston's output fills the Xvfb screen; XWayland starts with the first X client.
weston --backend=x11-backend.so --use-pixman --xwayland --debug --width=$W --height=$H \
  --socket=wayland-xw --idle-time=0 >"$work/weston.log" 2>&1 &
pids+=($!)
watch weston $! "$work/weston.log"
within 30 grep -q "xserver listening on display" "$work/weston.log" || fatal "no XWayland within 30 s"
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
shoot=xwayland_shot
starts xwayland

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
