#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The game in a real window played with the keyboard alone: xdotool sends keys and never
# moves or clicks the pointer. The greeting, the menu's focus shown by the first key, НОВАЯ
# ИГРА, the ball held to the right under a hooligan who stands there and thrown with Space, the
# "ПОПАЛ!!!" box and the second level behind it, Alt+F4 back to the menu, the best result, ВЫХОД. Every step waits for what
# the screen shows, never a fixed time, apart from the key held to the right: the ball goes
# no further than the edge however long it is held.
#
# Usage: keys-e2e.sh GAME DATA_DIR SHOT_DIR [none|weston [WIDTHxHEIGHT]]
# weston: the game is a Wayland client of weston (its X11 backend in the Xvfb screen), which
# hands it the keys. The game runs in a copy of DATA_DIR; a GAME without a slash is a program
# in that copy, and $E2E_RUNNER, when set, the command it is started through (wine), as in
# xvfb-e2e.sh. Exit 77 (skipped) when a tool is missing.
set -euo pipefail
game=$1
data=$2
shots=$3
wm=${4:-none}
size=${5:-1024x768}
limit=${E2E_LIMIT:-30}  # seconds for any one step
for tool in Xvfb xdotool import convert compare; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
[ "$wm" != weston ] || command -v weston-screenshooter >/dev/null || { echo "no weston"; exit 77; }

# shellcheck source=tests/display-lib.sh
source "$(dirname "$0")/display-lib.sh"
fail() {
  echo "FAIL (keys, $wm): $*"
  [ ! -f "$work/now.png" ] || cp "$work/now.png" "$shots/failed.png"
  [ ! -s "$work/game.log" ] || { echo "game output:"; tail -n 40 "$work/game.log"; }
  exit 1
}
step() {  # step WHAT COMMAND...: COMMAND succeeds within $limit seconds
  local what=$1
  shift
  within "$limit" "$@" || fail "no $what within $limit s"
}
mkdir -p "$shots" "$work/data"
rm -f "$shots"/*.png
cp -r "$data"/. "$work/data"
# The first level with one hooligan, who steps back at the right edge and stands (at x 766):
# the ball held to the right meets him. The record the menu shows.
printf 'Самарский Драмтеатр\r\nimg/dramt.jpg\r\n500\r\n700\r\n700\r\n1\r\n770\r\n780\r\n780\r\n' |
  iconv -f utf-8 -t cp1251 >"$work/data/dramt.lvl"
printf '57' >"$work/data/kvor.dat"

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
step "X server" grep -q . "$work/display"
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY
read -r W H <<<"$(xdotool getdisplaygeometry)"
if [ "$wm" = weston ]; then
  mkdir -m 700 "$work/runtime"
  XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --use-pixman --debug \
    --width="$W" --height="$H" --socket=wayland-keys --idle-time=0 >"$work/weston.log" 2>&1 &
  pids+=($!)
  step "weston" test -S "$work/runtime/wayland-keys"
  shoot() { XDG_RUNTIME_DIR="$work/runtime" weston_shot wayland-keys; }
else
  shoot() { import -window root "$work/now.png"; }
fi

# The 800 x 600 screen scaled by min(W/800, H/600) and centred: a logical rectangle on screen.
read -r PW PH OX OY <<<"$(awk -v w="$W" -v h="$H" 'BEGIN {
  s = w / 800; if (h / 600 < s) s = h / 600
  pw = int(800 * s); ph = int(600 * s); print pw, ph, int((w - pw) / 2), int((h - ph) / 2) }')"
area() { awk -v s="$(awk -v pw="$PW" 'BEGIN { print pw / 800 }')" -v ox="$OX" -v oy="$OY" \
  -v x="$1" -v y="$2" -v cw="$3" -v ch="$4" \
  'BEGIN { printf "%dx%d+%d+%d", cw * s, ch * s, ox + x * s, oy + y * s }'; }
# like FUZZ REFERENCE X Y WIDTH HEIGHT: that rectangle of the screen looks like REFERENCE's.
like() {
  local g diff
  g=$(area "$3" "$4" "$5" "$6")
  convert "$work/now.png" -crop "$g" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$g" +repage "$work/b.png"
  diff=$(compare -metric AE -fuzz "$1" "$work/a.png" "$work/b.png" null: 2>&1) || true
  awk -v d="${diff%% *}" -v g="$g" \
    'BEGIN { split(g, a, /[x+]/); exit !(d != "" && d + 0 <= a[1] * a[2] / 50) }'
}
for picture in vokzal:menu dramt:level il2:level2; do
  convert -size "${W}x${H}" xc:black \( "$data/img/${picture%%:*}.jpg" -resize "${PW}x${PH}!" \) \
    -geometry "+$OX+$OY" -composite "$work/${picture##*:}.png"
done
keep() { cp "$work/now.png" "$shots/$1.png"; }
menu_shown() { shoot && like 12% menu 10 20 180 80 && like 12% menu 10 440 180 100; }
level_shown() { shoot && like 12% level 200 70 160 50 && like 12% level 20 300 80 60; }
# A box in the middle of the screen, where nothing moves, against the screen before it opened.
before() { cp "$work/now.png" "$work/before.png"; }
box_over() { shoot && ! like 1% before 300 296 200 30; }
no_box_over() { shoot && like 1% before 300 296 200 30; }
focus_on() { shoot && ! like 1% menu-shot 216 "$1" 377 97; }  # a button's top: 96, 232, 344
# The ball, 49 wide on the bottom edge, is nowhere left of x 752: at the right edge.
ball_at_right() { shoot && like 12% level 0 552 752 48; }
ended() { ! kill -0 "$gpid" 2>/dev/null; }
key() { xdotool key "$@"; }

[[ "$game" == */* ]] || game="./$game"
if [ "$wm" = weston ]; then
  (cd "$work/data" && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
    WAYLAND_DISPLAY=wayland-keys exec env -u DISPLAY "$game") >"$work/game.log" 2>&1 &
  gpid=$!
  win=$(timeout "$limit" xdotool search --sync --onlyvisible --classname weston | head -n 1) ||
    fail "weston's window was not mapped"
else
  # shellcheck disable=SC2086  # the runner is a command and its arguments
  (cd "$work/data" && SDL_AUDIODRIVER=dummy exec ${E2E_RUNNER:-} "$game") >"$work/game.log" 2>&1 &
  gpid=$!
  win=$(timeout "$limit" xdotool search --sync --onlyvisible --classname sharobros | head -n 1) ||
    fail "the game's window was not mapped"
fi
pids+=("$gpid")
xdotool windowfocus --sync "$win"

greeting() { shoot && [ "$(convert "$work/now.png" -crop "$(area 300 290 200 20)" -format '%[fx:mean>0.5]' info:)" = 1 ]; }
step "greeting" greeting
keep 1-greeting
key Return
step "menu after the greeting" menu_shown
keep 2-menu
cp "$work/now.png" "$work/menu-shot.png"
key Down  # shows the focus, on НОВАЯ ИГРА
step "focus on НОВАЯ ИГРА" focus_on 96
keep 3-focus
key Return
step "first level" level_shown
keep 4-level
# The whole width takes 1.5 s: held twice as long, the ball is at the edge even if the game
# hears the key late.
xdotool keydown Right
sleep 3
xdotool keyup Right
step "ball at the right edge" ball_at_right
keep 5-ball-right
before
key space
step "ПОПАЛ box" box_over
keep 6-hit
key Return
# The second level came up behind the box.
step "second level" eval 'shoot && like 12% level2 300 296 200 30'
key alt+F4
step "menu after Alt+F4" menu_shown
keep 7-menu-again
# The focus stayed on НОВАЯ ИГРА, drawn: the next key moves it to ЛУЧШИЙ РЕЗУЛЬТАТ.
key Down
step "focus on ЛУЧШИЙ РЕЗУЛЬТАТ" focus_on 232
before
key Return
step "best-result box" box_over
keep 8-best-result
key Return
step "best-result box closed" no_box_over
key Down Down  # АВТОРЫ, ВЫХОД
step "focus on ВЫХОД" focus_on 448
keep 9-exit
key Return
step "end of the game" ended
status=0
wait "$gpid" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "1 passed, 0 failed"
