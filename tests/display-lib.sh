# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# Sourced by the tests that run the game on a real display: a scratch folder $work, the
# processes in $pids (ended when the test ends, with the folder), waiting for a condition,
# weston's own screenshots, and what a failing test prints to explain itself; and for the
# tests that play the game (xvfb-e2e.sh, keys-e2e.sh) its steps, the X server and weston, and
# where the game's screen is and what it shows.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# DISPLAY_TEST_LIMIT=SECONDS (ctest sets it, short of its own time limit): a step that never
# ends (a tool waiting on a server for ever) would leave ctest to kill the test without a word.
# The watchdog shows the test's processes and where each waits, ends them, and the test
# explains itself and fails.
hung() {
  echo "FAIL: the test hung: still running after $DISPLAY_TEST_LIMIT s"
  [ ! -f "$work/steps" ] || { echo "-- the steps before:"; sed 's/^/   | /' "$work/steps"; }
  explain "${shots:-}"
  exit 1
}
if [ -n "${DISPLAY_TEST_LIMIT:-}" ]; then
  trap hung USR1
  (
    # Its sleep holds none of the test's output open, and ends with it.
    sleep "$DISPLAY_TEST_LIMIT" </dev/null >/dev/null 2>&1 &
    trap 'kill $! 2>/dev/null; exit 0' TERM
    wait $!
    echo "-- the test's processes when it hung:"
    ps -o pid,stat,wchan:24,etime,args --ppid "$$" | sed 's/^/   | /'
    kill -USR1 "$$"
    # The step that hangs is ended, so that the test can explain itself; what the test watches
    # (the X server, the window manager or compositor, the game) is left for it to look at.
    for p in $(pgrep -P "$$"); do
      [ "$p" = "$BASHPID" ] || grep -qx "$p" "$work/watched" 2>/dev/null ||
        kill -TERM "$p" 2>/dev/null || true
    done
  ) &
  pids+=($!)
fi

# within SECONDS COMMAND...: COMMAND succeeds within SECONDS, tried every 0.1 s.
within() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# weston_shot SOCKET: the picture weston (started with --debug) has of its output, in
# $work/now.png; weston-screenshooter writes it to the current folder.
weston_shot() {
  mkdir -p "$work/shooter"
  rm -f "$work"/shooter/*.png
  (cd "$work/shooter" && WAYLAND_DISPLAY=$1 weston-screenshooter) >/dev/null 2>&1 &&
    mv "$work"/shooter/*.png "$work/now.png"
}

# watch NAME PID LOG: a process the test started, its output in LOG; a failing test says
# whether it still runs and how its output ends.
declare -A watched_pid=() watched_log=()
watch() {
  watched_pid[$1]=$2
  watched_log[$1]=$3
  echo "$2" >>"$work/watched"  # for the watchdog
}
# running PID: the process runs (a zombie, which kill -0 still finds, does not).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# explain [SCREENSHOT_DIR]: what a failing test prints: each watched process, running or ended
# and the tail of its output; the X server's state where one is named; the last screenshot
# ($work/now.png) kept in SCREENSHOT_DIR as failed.png, and each watched process's whole output
# there as NAME.log.
explain() {
  local name pid status
  for name in "${!watched_pid[@]}"; do
    pid=${watched_pid[$name]}
    if running "$pid"; then
      # Where it waits, when it waits in the kernel.
      echo "-- $name (pid $pid): running, in $(cat "/proc/$pid/wchan" 2>/dev/null || echo '?')"
    elif [ "$BASHPID" = "$$" ]; then
      # Its status, unless the test has already taken it.
      status=0
      wait "$pid" 2>/dev/null || status=$?
      [ "$status" -eq 127 ] && status="" || status=", status $status"
      echo "-- $name (pid $pid): ended$status"
    else
      echo "-- $name (pid $pid): ended"
    fi
    if [ -s "${watched_log[$name]}" ]; then
      echo "   the last lines of its output:"
      tail -n 25 "${watched_log[$name]}" | sed 's/^/   | /'
    else
      echo "   no output"
    fi
  done
  if [ -n "${DISPLAY:-}" ]; then
    echo "-- the X server $DISPLAY:"
    # Each look limited: a server that a stopped client holds grabbed answers no one.
    {
      echo "screen $(timeout 5 xdotool getdisplaygeometry)," \
        "pointer $(timeout 5 xdotool getmouselocation)"
      timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK _NET_ACTIVE_WINDOW
      echo "input focus: $(timeout 5 xdotool getwindowfocus 2>&1)"
      timeout 5 xwininfo -root -children | sed -n '/child/,$p'
    } 2>&1 | sed 's/^/   | /'
  fi
  if [ -n "${1:-}" ] && [ -f "$work/now.png" ]; then
    cp "$work/now.png" "$1/failed.png"
    echo "-- the last screenshot: $1/failed.png"
  fi
  if [ -n "${1:-}" ] && [ -d "$1" ]; then
    for name in "${!watched_pid[@]}"; do
      [ ! -s "${watched_log[$name]}" ] || cp "${watched_log[$name]}" "$1/$name.log"
    done
    echo "-- each one's whole output: $1/NAME.log"
  fi
}

# start_openbox: openbox on $DISPLAY (its pid in $obpid), to be waited for with openbox_ready.
# It names itself on the root window early in its start, but handles a window only from its
# event loop on: a window mapped in between (the game started at once, on a busy machine)
# waits in openbox 3.6's own queue of events until some later event comes, and SDL waits for
# that window to be shown. Its --startup command runs once the loop is about to run.
start_openbox() {
  rm -f "$work/openbox-ready"
  HOME="$work/home" openbox --sm-disable --startup "touch '$work/openbox-ready'" \
    >"$work/openbox.log" 2>&1 &
  obpid=$!
  pids+=("$obpid")
  watch openbox "$obpid" "$work/openbox.log"
}
openbox_ready() { test -e "$work/openbox-ready"; }

# --- the game on an X screen (xvfb-e2e.sh, keys-e2e.sh) ----------------------------------------
# The test sets $label (what a failure names), $shots (the screenshots' folder), $limit (the
# seconds any one step may take) and shoot (a screenshot into $work/now.png); $gpid is the game
# once it runs.

# shellcheck disable=SC2154  # $label, $shots and $limit are the test's
# fail MESSAGE: the test fails, saying why: its steps so far, explain, and what the test's own
# fail_also (where it has one) adds.
fail() {
  echo "FAIL ($label): $*"
  [ ! -f "$work/steps" ] || { echo "-- the steps before:"; sed 's/^/   | /' "$work/steps"; }
  explain "$shots"
  if declare -F fail_also >/dev/null; then fail_also; fi
  exit 1
}

# shellcheck disable=SC2154
# until_true WHAT COMMAND...: runs COMMAND until it succeeds, for at most $limit seconds, and
# fails the test otherwise, or at once when the game has ended without it. Each step's time
# goes to $work/steps, which a failure prints. E2E_DETACHED: the game's runner returns while
# the game goes on (wine's `start` of a shortcut), so it says nothing of the game.
until_true() {
  local what=$1 start=$SECONDS deadline=$((SECONDS + limit)) tries=1
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "no $what within $limit s ($tries tries)"
    if [ -z "${E2E_DETACHED:-}" ] && [ -n "${gpid:-}" ] && ! kill -0 "$gpid" 2>/dev/null &&
      ! "$@"; then
      fail "the game ended before the $what"
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  echo "$(date +%T) $what: $((SECONDS - start)) s, $tries tries" >>"$work/steps"
}

# start_xvfb WIDTHxHEIGHT: an X server of that screen, DISPLAY naming it; W and H its size.
# Xvfb takes a free display number itself and writes it once it is ready for clients. Without
# -noreset an X server starts itself anew whenever its last client leaves (a quick xdotool
# before the game's window is up), and one that connects meanwhile is refused.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" \
    >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  watch Xvfb $! "$work/xvfb.log"
  until_true "X server" grep -q . "$work/display"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
  read -r W H <<<"$(xdotool getdisplaygeometry)"
}

# weston_ini FILE: the settings the tests run weston with, whatever the user's own weston.ini
# says: no screen saver, and none of the shell's animations. Its fade in from black at the start
# runs whenever the shell's own client is ready, late on a busy machine: a screenshot of the
# menu then came out a few per cent darker than the replay's picture.
weston_ini() {
  cat >"$1" <<'INI'
[core]
idle-time=0
[shell]
startup-animation=none
close-animation=none
animation=none
focus-animation=none
INI
}

# start_weston SOCKET SCALE: weston's output fills the X screen at output scale SCALE, its
# socket in $work/runtime; the game sees only the compositor.
start_weston() {
  mkdir -m 700 "$work/runtime"
  weston_ini "$work/weston.ini"
  XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --use-pixman --debug \
    --config="$work/weston.ini" --width=$((W / $2)) --height=$((H / $2)) --scale="$2" \
    --socket="$1" >"$work/weston.log" 2>&1 &
  pids+=($!)
  watch weston $! "$work/weston.log"
  until_true "weston" test -S "$work/runtime/$1"
  sync_weston_pointer
}
# sync_weston_pointer: weston's pointer put where the X server has it. weston 10's X11 backend
# moves its pointer by the X pointer's moves since the X pointer last entered its window, and
# that window fills the screen, so it never enters again: starting under the pointer, weston
# may keep its pointer at 0,0 while counting the moves from the screen's middle (the first
# move, up and left, was then lost against the edge, and every click after it missed by as
# much). Moves against the edges line the two up: to the far corner, where both stop, then to
# 0,0. weston reads the moves in the order they come, after the map that put its window there.
sync_weston_pointer() {
  xdotool mousemove $((W - 1)) $((H - 1)) mousemove 0 0
}

# game_screen: where the game's 800 x 600 screen is on the W x H one: scaled by
# min(W/800, H/600) to whole pixels and centred with black bars (PW x PH at OX, OY).
game_screen() {
  read -r PW PH OX OY <<<"$(awk -v w="$W" -v h="$H" 'BEGIN {
    s = w / 800; if (h / 600 < s) s = h / 600
    pw = int(800 * s); ph = int(600 * s); print pw, ph, int((w - pw) / 2), int((h - ph) / 2) }')"
  scale=$(awk -v pw="$PW" 'BEGIN { print pw / 800 }')
}
# area X Y WIDTH HEIGHT: the logical rectangle as an ImageMagick geometry on the screen.
area() { awk -v s="$scale" -v ox="$OX" -v oy="$OY" -v x="$1" -v y="$2" -v cw="$3" -v ch="$4" \
  'BEGIN { printf "%dx%d+%d+%d", cw * s, ch * s, ox + x * s, oy + y * s }'; }
# expect NAME PICTURE: what the screen looks like with nothing but PICTURE on it.
expect() {
  convert -size "${W}x${H}" xc:black \( "$2" -resize "${PW}x${PH}!" \) -geometry "+$OX+$OY" \
    -composite "$work/$1.png"
}
# like FUZZ REFERENCE X Y WIDTH HEIGHT: the screen's logical rectangle looks like the same place of
# REFERENCE, colours within FUZZ; a few pixels may differ where scaling rounds.
like() {
  local g diff
  g=$(area "$3" "$4" "$5" "$6")
  convert "$work/now.png" -crop "$g" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$g" +repage "$work/b.png"
  diff=$(compare -metric AE -fuzz "$1" "$work/a.png" "$work/b.png" null: 2>&1) || true
  awk -v d="${diff%% *}" -v g="$g" \
    'BEGIN { split(g, a, /[x+]/); exit !(d != "" && d + 0 <= a[1] * a[2] / 50) }'
}
# The screen shows the picture there (within the JPEG's and the scaling's error).
shows() { like 12% "$@"; }
keep() { cp "$work/now.png" "$shots/$1.png"; }
# Greeting: a light box in the middle of a black screen.
greeting() { shoot && [ "$(convert "$work/now.png" -crop "$(area 300 290 200 20)" -format '%[fx:mean>0.5]' info:)" = 1 ]; }
# Places of each picture that nothing is drawn over: labels, hooligans and the ball are not
# (expect menu and level first).
menu_shown() { shoot && shows menu 10 20 180 80 && shows menu 10 440 180 100; }
level_shown() { shoot && shows level 200 70 160 50 && shows level 20 300 80 60; }
