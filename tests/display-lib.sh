# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# shellcheck shell=bash
# Sourced by the tests that run the game on a real display: a scratch folder $work, the
# processes in $pids (ended when the test ends, with the folder), waiting for a condition,
# and weston's own screenshots.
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
