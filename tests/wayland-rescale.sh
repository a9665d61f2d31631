#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Wayland window moved to an output of another scale while it runs: weston (its X11
# backend in Xvfb) with two outputs, scale 1 and scale 2, the game in --window on the first;
# its title bar dragged onto the second with xdotool. The game must then draw everything
# again at the new size: buffers twice as large, wl_surface.set_buffer_scale(2), the whole
# buffer damaged. Read from the game's protocol log (WAYLAND_DEBUG).
# Usage: wayland-rescale.sh GAME DATA_DIR SHOT_DIR. Exit 77 when a tool is missing.
set -euo pipefail
game=$1
data=$2
shots=$3
for tool in Xvfb weston xdotool import; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
# shellcheck source=tests/display-lib.sh
source "$(dirname "$0")/display-lib.sh"
mkdir -p "$shots" "$work/runtime"
chmod 700 "$work/runtime"
rm -f "$shots"/*.png
cp -r "$data" "$work/data"
weston_ini "$work/weston.ini"
cat >>"$work/weston.ini" <<'INI'
[output]
name=X1
mode=1000x800
scale=1
[output]
name=X2
mode=600x450
scale=2
INI

Xvfb -displayfd 3 -screen 0 2200x1000x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
watch Xvfb $! "$work/xvfb.log"
within 30 grep -q . "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY XDG_RUNTIME_DIR="$work/runtime"
weston --backend=x11-backend.so --use-pixman --output-count=2 --config="$work/weston.ini" \
  --socket=wayland-rescale >"$work/weston.log" 2>&1 &
pids+=($!)
watch weston $! "$work/weston.log"
within 30 test -S "$work/runtime/wayland-rescale"
# Each output is an X window at 0,0: the second goes right of the first, as weston lays them out.
second() {
  local win
  for win in $(xdotool search --classname weston); do
    [[ "$(xdotool getwindowname "$win")" != *X2 ]] || { echo "$win"; return 0; }
  done
  return 1
}
within 30 second >/dev/null
xdotool windowmove "$(second)" 1000 0
xdotool mousemove 500 400

log=$work/protocol.log
(cd "$work/data" && WAYLAND_DEBUG=client WAYLAND_DISPLAY=wayland-rescale SDL_AUDIODRIVER=dummy \
  exec env -u DISPLAY "$game" --window) 2>"$log" >/dev/null &
gpid=$!
pids+=("$gpid")
watch game "$gpid" "$log"
# Each step needs the one before: the first failure ends the test.
fail() {
  echo "FAIL $*"
  explain "$shots"
  exit 1
}
# logged [FROM_LINE] PATTERN: the game's protocol log matches the pattern since the line.
logged() {
  if [ $# -eq 2 ]; then tail -n "+$1" "$log" | grep -q -- "$2"; else grep -q -- "$1" "$log"; fi
}
# The game's own surface is the first the client makes.
within 30 logged 'create_surface(new id wl_surface@' || fail "the game made no surface"
surface=$(grep -o -m 1 'create_surface(new id wl_surface@[0-9]*' "$log" | sed 's/.*@//')
# shown_at SCALE WIDTH HEIGHT [FROM_LINE]: since the line, the surface was given buffer scale
# SCALE, a WIDTH x HEIGHT buffer was made, and the whole of one damaged.
shown_at() {
  local since
  since=$(tail -n "+${4:-1}" "$log")
  grep -q "wl_surface@$surface.set_buffer_scale($1)" <<<"$since" &&
    grep -q "create_buffer(new id wl_buffer@[0-9]*, [0-9]*, $2, $3, $(($2 * 4)), 1)" <<<"$since" &&
    grep -q "wl_surface@$surface.damage_buffer(0, 0, $2, $3)" <<<"$since"
}
within 30 shown_at 1 800 600 || fail "no 800 x 600 picture at scale 1 on the first output"
# The game's black screen marks where weston put the window (specks of black elsewhere worn
# away, 6 pixels a side); its title bar is just above. The game has committed its picture, but
# weston shows it at its next repaint: the screen is looked at until it does.
w=0 h=0 x=0 y=0
placed() {
  import -window root "$work/now.png" &&
    read -r w h x y <<<"$(convert "$work/now.png" -crop 1000x800+0+0 +repage -fill white \
      -opaque black -fill black +opaque white -morphology Erode Square:6 -trim \
      -format '%[fx:w+12] %[fx:h+12] %[fx:page.x-6] %[fx:page.y-6]' info:)" &&
    [ "$w" -eq 800 ] && [ "$h" -eq 600 ]
}
within 30 placed || fail "the window's screen is ${w}x$h, not 800x600"
cp "$work/now.png" "$shots/before.png"
# The drag, as weston sees it: the press on the title bar makes libdecor ask for a move, and
# weston's grab then takes the pointer from the window (a leave). Only then do the motions
# move the window; the button is let go once the window has entered the second output.
mark=$(wc -l <"$log")
xdotool mousemove $((x + 300)) $((y - 10)) mousedown 1
grabbed() {
  local since
  since=$(tail -n "+$mark" "$log")
  grep -q 'xdg_toplevel@[0-9]*\.move(' <<<"$since" &&
    grep -A 1000000 'xdg_toplevel@[0-9]*\.move(' <<<"$since" | grep -q 'wl_pointer@[0-9]*\.leave('
}
within 30 grabbed || fail "no move of the window after the press on its title bar"
for step in 1 2 3 4 5 6; do
  xdotool mousemove $((x + 300 + step * 150)) $((y + 40))
done
within 30 logged "$mark" "wl_surface@$surface\.enter(wl_output@" ||
  fail "the window did not enter the second output"
xdotool mouseup 1
within 30 shown_at 2 1600 1200 "$mark" || fail "no 1600 x 1200 picture at scale 2 after the move"
import -window root "$shots/after.png"
kill -TERM "$gpid"
status=0
wait "$gpid" || status=$?
[ "$status" -eq 0 ] || fail "status $status after SIGTERM"
echo "1 passed, 0 failed"
