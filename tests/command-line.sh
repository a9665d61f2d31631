#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The game's command line, and its start without a display: the real binary, no window.
# Usage: command-line.sh GAME VERSION
set -uo pipefail
game=$1
version=$2
failed=0
passed=0
errfile=$(mktemp)
runtime=$(mktemp -d)  # an XDG_RUNTIME_DIR with no compositor's socket in it
trap 'rm -rf "$errfile" "$runtime"' EXIT
# check NAME WANT_STATUS WANT_OUT WANT_ERR ENV... -- ARGS...: the outputs must hold the texts.
check() {
  local name=$1 want=$2 out_has=$3 err_has=$4
  shift 4
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  local out err status
  # A game that waits for a display instead of saying there is none is ended, status 124; how
  # long a start takes on a busy machine is the bench's business, not this test's.
  out=$(env "${envs[@]}" timeout 60 "$game" "$@" 2>"$errfile") && status=0 || status=$?
  err=$(cat "$errfile")
  if [ "$status" -ne "$want" ] || [[ "$out" != *"$out_has"* ]] || [[ "$err" != *"$err_has"* ]]; then
    echo "FAIL $name: status $status (want $want)"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
usage="Usage: sharobros [--window] [--help] [--version]"
nodisplay=(-u DISPLAY -u WAYLAND_DISPLAY -u SHAROBROS_BACKEND XDG_RUNTIME_DIR=/nonexistent)
# An X display number nothing answers on.
n=99
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
nowhere="sharobros: no display to open the game's window on"

check help 0 "$usage" "" -- --help
check version 0 "sharobros $version" "" -- --version
check "options are read before the display is looked for" 0 "sharobros $version" "" \
  "${nodisplay[@]}" -- --window --version
check "unknown option" 2 "" "sharobros: unknown option \"--fullscreen\"
$usage" -- --fullscreen
check "a word that is no option" 2 "" "$usage" -- dramt.lvl
check "no display at all" 1 "" "sharobros: no display to open the game's window on" \
  "${nodisplay[@]}" -- 
check "empty DISPLAY is no display" 1 "" "$nowhere" "${nodisplay[@]}" DISPLAY= --
# Named displays that do not answer: the same line, at once, never SDL's off-screen driver.
stale_x=("${nodisplay[@]}" DISPLAY=":$n")
stale_wl=("${nodisplay[@]}" XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wl-nothing)
check "stale DISPLAY" 1 "" "$nowhere" "${stale_x[@]}" --
check "WAYLAND_DISPLAY with no compositor" 1 "" "$nowhere" "${stale_wl[@]}" --
check "neither answers" 1 "" "$nowhere" "${stale_wl[@]}" DISPLAY=":$n" --
check "SDL_VIDEODRIVER=offscreen is no display" 1 "" "$nowhere" "${stale_x[@]}" \
  SDL_VIDEODRIVER=offscreen --
check "x11 forced, only Wayland named" 1 "" "$nowhere" "${stale_wl[@]}" SHAROBROS_BACKEND=x11 --
check "a backend the game has not" 1 "" "SHAROBROS_BACKEND is wayland or x11, not \"gl\"" \
  "${nodisplay[@]}" DISPLAY=":$n" SHAROBROS_BACKEND=gl --

# The no-display message is the only line: SDL is never started, nor does it or libwayland
# say anything of its own.
for envs in "${nodisplay[*]}" "${stale_x[*]}" "${stale_wl[*]}"; do
  # shellcheck disable=SC2086  # a list of assignments, none with spaces
  lines=$(env $envs "$game" 2>&1 | wc -l)
  if [ "$lines" -eq 1 ]; then passed=$((passed + 1)); else
    echo "FAIL no display ($envs): $lines lines of output"
    failed=$((failed + 1))
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
