#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The whole game in a real window under Xvfb, driven with xdotool as a player would: the
# greeting dismissed with Enter, НОВАЯ ИГРА clicked where the menu draws it, the first level
# on screen with its hooligan, a throw, Alt+F4 back to the menu, the best-result and authors
# boxes, ВЫХОД. The game must end with status 0 and leave the X screen's size as it was.
# Every step waits for what the screen shows (up to a generous limit), never a fixed time.
#
# Usage: xvfb-e2e.sh GAME DATA_DIR SHOT_DIR [none|openbox|weston|kwin [WIDTHxHEIGHT [SCALE]]]
# weston: the game is a Wayland client of weston (its X11 backend in the Xvfb screen, output
# scale SCALE, default 1), with only WAYLAND_DISPLAY set; weston-screenshooter takes the
# screenshots. kwin: the same under KWin, whose output may have a fractional scale (1.5); its
# window in the Xvfb screen is the screenshot. WIDTHxHEIGHT is the screen's size in pixels
# either way.
# The game runs in a copy of DATA_DIR; a GAME without a slash is a program in that copy (a
# whole unpacked game folder). $E2E_RUNNER, when set, is the command it is started through
# (wine). The screenshots of each step stay in SHOT_DIR. Exit 77 (skipped) when a tool is
# missing.
set -euo pipefail
game=$1
data=$2
shots=$3
wm=${4:-none}
size=${5:-1024x768}
output_scale=${6:-1}
limit=${E2E_LIMIT:-30}  # seconds for any one step
for tool in Xvfb xdotool xprop import convert compare; do
  command -v "$tool" >/dev/null || { echo "no $tool"; exit 77; }
done
compositor=$wm
[ "$wm" != kwin ] || compositor=kwin_wayland
[ "$wm" = none ] || command -v "$compositor" >/dev/null || { echo "no $compositor"; exit 77; }
[ "$wm" != weston ] || command -v weston-screenshooter >/dev/null || { echo "no weston-screenshooter"; exit 77; }
[ "$wm" != kwin ] || command -v dbus-daemon >/dev/null || { echo "no dbus-daemon"; exit 77; }

# shellcheck source=tests/display-lib.sh
source "$(dirname "$0")/display-lib.sh"
label=$wm
fail_also() {
  if [ "$wm" = weston ]; then
    echo "-- weston's pointer (its cursor's place in weston's scene graph):"
    XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-e2e timeout 10 weston-debug \
      scene-graph 2>&1 | grep -A 1 'wl_pointer-cursor' | sed 's/^/   | /'
  fi
}
mkdir -p "$shots" "$work/data" "$work/home"
rm -f "$shots"/*.png
cp -r "$data"/. "$work/data"
rm -f "$work/data/kvor.dat"

start_xvfb "$size"
screen_before="$W $H"
if [ "$wm" = weston ]; then
  start_weston wayland-e2e "$output_scale"
elif [ "$wm" = kwin ]; then
  # KWin names its window only in _NET_WM_NAME, which xdotool does not search.
  kwin_window() { xwininfo -root -children | awk '/"KDE Wayland Compositor/ { print $1; exit }'; }
  # KWin's window backend (drawn with QPainter, no GL) fills the X screen; on a session bus of
  # its own it keeps its shortcuts, so its Alt+F4 reaches the game as the compositor's close
  # request. Debian gives the binary a file capability that a container may refuse to grant: a
  # copy runs without it.
  mkdir -m 700 "$work/runtime"
  cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
  dbus-daemon --session --nofork --print-address=3 3>"$work/bus" >/dev/null 2>&1 &
  pids+=($!)
  until_true "session bus" grep -q . "$work/bus"
  DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/bus") XDG_RUNTIME_DIR="$work/runtime" \
    HOME="$work/home" KWIN_COMPOSE=Q "$work/kwin_wayland" \
    --x11-display "$DISPLAY" --width "$(awk -v w="$W" -v s="$output_scale" 'BEGIN { print w / s }')" \
    --height "$(awk -v h="$H" -v s="$output_scale" 'BEGIN { print h / s }')" \
    --scale "$output_scale" --socket wayland-e2e >"$work/kwin.log" 2>&1 &
  pids+=($!)
  watch kwin $! "$work/kwin.log"
  # Its socket comes early; it answers once its window is up.
  until_true "kwin" eval 'XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-e2e \
    timeout 5 weston-info >/dev/null 2>&1'
  until_true "kwin's window" eval '[ -n "$(kwin_window)" ]'
elif [ "$wm" = openbox ]; then
  start_openbox
  until_true "window manager" openbox_ready
fi

game_screen
# at X Y: screen coordinates of the logical point.
at() { awk -v s="$scale" -v ox="$OX" -v oy="$OY" -v x="$1" -v y="$2" \
  'BEGIN { printf "%d %d", ox + x * s, oy + y * s }'; }
# pointer X Y: the mouse pointer to the logical point.
# Under a compositor it then waits until the compositor has the pointer there too: until its
# last word to the game on the pointer (the game's protocol log) puts it there.
pointer() {
  local x y
  read -r x y <<<"$(at "$1" "$2")"
  xdotool mousemove "$x" "$y"
  if [ "$wm" = weston ] || [ "$wm" = kwin ]; then
    until_true "pointer at $1,$2 in the game" told_pointer \
      "$(awk -v v="$x" -v s="$output_scale" 'BEGIN { print v / s }')" \
      "$(awk -v v="$y" -v s="$output_scale" 'BEGIN { print v / s }')"
  fi
}
# told_pointer X Y: the compositor's last word to the game on the pointer was an enter or a
# motion at the surface point X Y, give or take a pixel (not a leave).
told_pointer() {
  grep -E 'wl_pointer@[0-9]+\.(enter|motion|leave)\(' "$work/game.log" | tail -n 1 |
    grep -v '\.leave(' |
    sed -E 's/.*, ([-0-9.]+), ([-0-9.]+)\)$/\1 \2/' |
    awk -v x="$1" -v y="$2" '{ found = NF == 2 && ($1 - x)^2 <= 1 && ($2 - y)^2 <= 1 }
      END { exit !found }'
}
# has_keyboard: the compositor's last word to the game on the keyboard was an enter.
has_keyboard() {
  grep -E 'wl_keyboard@[0-9]+\.(enter|leave)\(' "$work/game.log" | tail -n 1 | grep -q '\.enter('
}
expect menu "$data/img/vokzal.jpg"
expect level "$data/img/dramt.jpg"
# The band of the first level where its hooligan walks (below).
band=$(area 0 420 800 96)
convert "$work/level.png" -crop "$band" +repage "$work/level-band.png"

if [ "$wm" = weston ]; then
  shoot() { XDG_RUNTIME_DIR="$work/runtime" weston_shot wayland-e2e; }
else
  shoot() { import -window root "$work/now.png"; }
fi
# The middle of the screen, where every box opens, against the menu as it was first shown.
box_shown() { shoot && menu_shown && ! like 1% menu-shot 300 296 200 30; }
box_gone() { shoot && menu_shown && like 1% menu-shot 300 296 200 30; }
# E2E_DETACHED: the runner returns while the game goes on (wine's `start` of a shortcut), so
# the game's end is told by its Windows process being gone, and the runner's status says nothing.
if [ -n "${E2E_DETACHED:-}" ]; then
  ended() { ! pgrep -f '[\\/]sharobros\.exe' >/dev/null; }
else
  ended() { ! kill -0 "$gpid" 2>/dev/null; }
fi

[[ "$game" == */* ]] || game="./$game"
if [ "$wm" = weston ] || [ "$wm" = kwin ]; then
  # The protocol's log shows where the compositor has the pointer and whether the game has
  # the keyboard, and (under KWin) how Alt+F4 reached the game.
  (cd "$work/data" && SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$work/runtime" \
    WAYLAND_DISPLAY=wayland-e2e WAYLAND_DEBUG=client exec env -u DISPLAY "$game") \
    >"$work/game.log" 2>&1 &
else
  # SDL's log of the events it hands the game (all but the pointer's moves) shows, when a
  # step fails, what input reached the game.
  # shellcheck disable=SC2086  # the runner is a command and its arguments
  (cd "$work/data" && SDL_AUDIODRIVER=dummy SDL_EVENT_LOGGING=1 exec ${E2E_RUNNER:-} "$game") \
    >"$work/game.log" 2>&1 &
fi
gpid=$!
pids+=("$gpid")
watch game "$gpid" "$work/game.log"
if [ "$wm" = weston ]; then
  # The keys go to weston's window, which hands them to the game.
  win=$(timeout "$limit" xdotool search --sync --onlyvisible --classname weston | head -n 1) ||
    fail "weston's window was not mapped"
elif [ "$wm" = kwin ]; then
  win=$(kwin_window)
else
  win=$(timeout "$limit" xdotool search --sync --onlyvisible --classname sharobros | head -n 1) ||
    fail "the game's window was not mapped"
fi
# Under weston the X focus stays where the X server has it (on the window under the pointer:
# weston's, which fills the screen). Moving it while the game runs takes the keyboard from the
# game, and weston 10 gives it back only when it reads the focus and the keyboard's state in
# one go; on a busy machine it once read them apart and the game never had the keyboard again.
if [ "$wm" = none ] || [ "$wm" = kwin ]; then
  xdotool windowfocus --sync "$win"
elif [ "$wm" = openbox ]; then
  xdotool windowactivate --sync "$win"
fi

until_true "greeting" greeting
keep 1-greeting
if [ "$wm" = weston ] || [ "$wm" = kwin ]; then
  # A key goes to the surface that has the keyboard: the greeting is on screen a moment
  # before the compositor gives it that.
  until_true "keyboard for the game" has_keyboard
fi
# The pointer where no button is, so no hover look is drawn.
pointer 100 300
xdotool key Return
until_true "menu after the greeting" menu_shown
keep 2-menu
cp "$work/now.png" "$work/menu-shot.png"
# Under a compositor, the menu is the very picture the replay harness draws for a window of the
# output's pixels: drawn at the output's scale, not enlarged by the compositor. The captions
# must match to within a few pixels (the pointer is over the background, away from them).
replay=$(dirname "$game")/sharobros-replay
if { [ "$wm" = weston ] || [ "$wm" = kwin ]; } && [ -x "$replay" ]; then
  printf 'key Enter\nshot %s %s\n' "$work/menu-ref.png" "$size" >"$work/menu.replay"
  (cd "$work/data" && "$replay" "$work/menu.replay" >/dev/null) || fail "the replay harness failed"
  like 3% menu-ref 216 16 377 529 || fail "the menu's captions differ from the replay's picture"
fi

pointer 400 144
if [ "$wm" = none ]; then
  # A click that comes with the focus acts as well: the focus is taken away, and given back
  # together with the click, as a window manager that focuses on click does.
  xdotool windowfocus --sync "$(xwininfo -root | awk '/Window id:/ { print $4 }')"
  xdotool windowfocus "$win" click 1  # НОВАЯ ИГРА
else
  xdotool click 1  # НОВАЯ ИГРА
fi
# The ball follows the pointer to where it is thrown from (below) while the level comes up.
pointer 100 380
until_true "first level" level_shown
keep 3-level
# Hooligan 1 of dramt.lvl: 43 x 84 with its bottom at y 510, walking right from x 40. The
# band around it ($band) differs from the picture only where it stands.
# hooligan_x: his left edge in logical pixels on the last screenshot, or nothing when no
# hooligan stands there.
hooligan_x() {
  local blob
  blob=$(convert "$work/now.png" -crop "$band" +repage "$work/level-band.png" \
    -compose difference -composite -colorspace gray -threshold 25% -format '%@' info: 2>/dev/null)
  awk -v s="$scale" -v b="$blob" \
    'BEGIN { split(b, a, /[x+]/); w = a[1] / s; h = a[2] / s; x = a[3] / s
             bottom = a[4] / s + h + 420
             if (h >= 70 && h <= 86 && w >= 25 && w <= 45 && bottom >= 506 && bottom <= 512)
               printf "%d", x }'
}
# look: where he is on a new screenshot, kept with the time beside the look before.
look_x="" look_t=0
look() {
  last_x=$look_x last_t=$look_t
  shoot && look_x=$(hooligan_x) && look_t=$(date +%s%N)
}
look_x=$(hooligan_x) look_t=$(date +%s%N)
if [ -z "$look_x" ] || [ "$look_x" -lt 38 ]; then fail "no hooligan where dramt.lvl puts it"; fi

# A throw where it cannot hit him. Two looks less than 5 s apart tell where he walks:
#   - right, past x 160: the ball at x 100. He comes back to x 149 only after the turn at
#     757, some 600 pixels (7.5 s) later; had he turned between the looks, he would still be
#     past x 557.
#   - left, between x 300 and 650 (on a machine so busy that the looks missed his walk
#     right): the ball at x 700, where he never comes again, and still 4 s before he walks
#     off the left edge and the game is lost.
# The ball has passed his height 1.6 s after the click. It is moved first, and the click
# follows the look that sees it in place at once, however slow the screenshots are.
spot=100
ball_at() { ! shows level $(($1 - 20)) 556 40 40; }
throw_when_safe() {
  local want
  look && [ -n "$look_x" ] && [ -n "$last_x" ] && [ $((look_t - last_t)) -lt 5000000000 ] ||
    return 1
  if [ "$look_x" -gt "$last_x" ] && [ "$last_x" -ge 160 ]; then
    want=100
  elif [ "$look_x" -lt "$last_x" ] && [ "$look_x" -lt 650 ] && [ "$look_x" -ge 300 ]; then
    want=700
  else
    return 1
  fi
  if [ "$want" != "$spot" ]; then
    spot=$want
    pointer "$spot" 380
    return 1
  fi
  ball_at "$spot" || return 1
  xdotool click 1
}
until_true "moment to throw, the hooligan walking away" throw_when_safe
ball_gone_up() { shoot && ! ball_at "$spot"; }
until_true "ball thrown up" ball_gone_up
keep 4-thrown

xdotool key alt+F4  # gives the game up
until_true "menu after Alt+F4" menu_shown
keep 5-menu-again
if [ "$wm" = kwin ]; then
  grep -q 'xdg_toplevel@[0-9]*\.close()' "$work/game.log" ||
    fail "KWin's Alt+F4 did not come as its close request"
fi

pointer 404 280 && xdotool click 1  # ЛУЧШИЙ РЕЗУЛЬТАТ
until_true "best-result box" box_shown
keep 6-best-result
xdotool key Return
until_true "best-result box closed" box_gone

pointer 404 392 && xdotool click 1  # АВТОРЫ
until_true "authors box" box_shown
keep 7-authors
xdotool key Return
until_true "authors box closed" box_gone

pointer 404 496 && xdotool click 1  # ВЫХОД
until_true "end of the game" ended
status=0
wait "$gpid" || status=$?
[ -n "${E2E_DETACHED:-}" ] || [ "$status" -eq 0 ] || fail "the game ended with status $status"
screen_after=$(xdotool getdisplaygeometry)
[ "$screen_after" = "$screen_before" ] || fail "the screen was $screen_before, is $screen_after"
echo "1 passed, 0 failed"
