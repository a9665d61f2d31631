# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# Sourced by the tests that run the game on a real display: a scratch folder $work, the
# processes in $pids (ended when the test ends, with the folder), waiting for a condition,
# weston's own screenshots, and what a failing test prints to explain itself.
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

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
}
# running PID: the process runs (a zombie, which kill -0 still finds, does not).
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d ' ' -f 1) || return 1
  [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# explain [SCREENSHOT_DIR]: what a failing test prints: each watched process, running or ended
# and the tail of its output; the X server's state where one is named; the last screenshot
# ($work/now.png) kept in SCREENSHOT_DIR as failed.png.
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
    {
      echo "screen $(xdotool getdisplaygeometry), pointer $(xdotool getmouselocation)"
      xprop -root _NET_SUPPORTING_WM_CHECK _NET_ACTIVE_WINDOW
      echo "input focus: $(xdotool getwindowfocus 2>&1)"
      xwininfo -root -children | sed -n '/child/,$p'
    } 2>&1 | sed 's/^/   | /'
  fi
  if [ -n "${1:-}" ] && [ -f "$work/now.png" ]; then
    cp "$work/now.png" "$1/failed.png"
    echo "-- the last screenshot: $1/failed.png"
  fi
}
