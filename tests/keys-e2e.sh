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
label="keys, $wm"
mkdir -p "$shots" "$work/data"
rm -f "$shots"/*.png
cp -r "$data"/. "$work/data"
# The first level with one hooligan, who steps back at the right edge and stands (at x 766):
# the ball held to the right meets him. The record the menu shows.
printf 'Самарский Драмтеатр\r\nimg/dramt.jpg\r\n500\r\n700\r\n700\r\n1\r\n770\r\n780\r\n780\r\n' |
  iconv -f utf-8 -t cp1251 >"$work/data/dramt.lvl"
printf '57' >"$work/data/kvor.dat"

start_xvfb "$size"
if [ "$wm" = weston ]; then
  start_weston wayland-keys 1
  shoot() { XDG_RUNTIME_DIR="$work/runtime" weston_shot wayland-keys; }
else
  shoot() { import -window root "$work/now.png"; }
fi

game_screen
expect menu "$data/img/vokzal.jpg"
expect level "$data/img/dramt.jpg"
expect level2 "$data/img/il2.jpg"
# A box in the middle of the screen, where nothing moves, against the screen before it opened.
before() { cp "$work/now.png" "$work/before.png"; }
box_over() { shoot && ! like 1% before 300 296 200 30; }
no_box_over() { shoot && like 1% before 300 296 200 30; }
focus_on() { shoot && ! like 1% menu-shot 216 "$1" 377 97; }  # a button's top: 96, 232, 344
# The ball, 49 wide on the bottom edge, is nowhere left of x 752: at the right edge.
ball_at_right() { shoot && shows level 0 552 752 48; }
ended() { ! kill -0 "$gpid" 2>/dev/null; }
key() { xdotool key "$@"; }

[[ "$game" == */* ]] || game="./$game"
if [ "$wm" = weston ]; then
  (cd "$work/data" && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
    WAYLAND_DISPLAY=wayland-keys exec env -u DISPLAY "$game") >"$work/game.log" 2>&1 &
  gpid=$!
  watch game "$gpid" "$work/game.log"
  win=$(timeout "$limit" xdotool search --sync --onlyvisible --classname weston | head -n 1) ||
    fail "weston's window was not mapped"
else
  # shellcheck disable=SC2086  # the runner is a command and its arguments
  (cd "$work/data" && SDL_AUDIODRIVER=dummy exec ${E2E_RUNNER:-} "$game") >"$work/game.log" 2>&1 &
  gpid=$!
  watch game "$gpid" "$work/game.log"
  win=$(timeout "$limit" xdotool search --sync --onlyvisible --classname sharobros | head -n 1) ||
    fail "the game's window was not mapped"
fi
pids+=("$gpid")
# Under weston the X focus stays on weston's window, which is under the pointer: moved while the
# game runs, it takes the keyboard from the game (see xvfb-e2e.sh).
[ "$wm" = weston ] || xdotool windowfocus --sync "$win"

until_true "greeting" greeting
keep 1-greeting
key Return
until_true "menu after the greeting" menu_shown
keep 2-menu
cp "$work/now.png" "$work/menu-shot.png"
key Down  # shows the focus, on НОВАЯ ИГРА
until_true "focus on НОВАЯ ИГРА" focus_on 96
keep 3-focus
key Return
until_true "first level" level_shown
keep 4-level
# The whole width takes 1.5 s: held twice as long, the ball is at the edge even if the game
# hears the key late.
xdotool keydown Right
sleep 3
xdotool keyup Right
until_true "ball at the right edge" ball_at_right
keep 5-ball-right
before
key space
until_true "ПОПАЛ box" box_over
keep 6-hit
key Return
# The second level came up behind the box.
until_true "second level" eval 'shoot && like 12% level2 300 296 200 30'
key alt+F4
until_true "menu after Alt+F4" menu_shown
keep 7-menu-again
# The focus stayed on НОВАЯ ИГРА, drawn: the next key moves it to ЛУЧШИЙ РЕЗУЛЬТАТ.
key Down
until_true "focus on ЛУЧШИЙ РЕЗУЛЬТАТ" focus_on 232
before
key Return
until_true "best-result box" box_over
keep 8-best-result
key Return
until_true "best-result box closed" no_box_over
key Down Down  # АВТОРЫ, ВЫХОД
until_true "focus on ВЫХОД" focus_on 448
keep 9-exit
key Return
until_true "end of the game" ended
status=0
wait "$gpid" || status=$?
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "1 passed, 0 failed"
