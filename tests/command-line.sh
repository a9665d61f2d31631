#!/usr/bin/env bash
# The game's command line, and its start without a display: the real binary, no window.
# Usage: command-line.sh GAME VERSION
set -uo pipefail
game=$1
version=$2
failed=0
passed=0
errfile=$(mktemp)
trap 'rm -f "$errfile"' EXIT
# check NAME WANT_STATUS WANT_OUT WANT_ERR ENV... -- ARGS...: the outputs must hold the texts.
check() {
  local name=$1 want=$2 out_has=$3 err_has=$4
  shift 4
  local envs=()
  while [ "$1" != -- ]; do envs+=("$1"); shift; done
  shift
  local out err status
  out=$(env "${envs[@]}" "$game" "$@" 2>"$errfile") && status=0 || status=$?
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
nodisplay=(-u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR=/nonexistent)

check help 0 "$usage" "" -- --help
check version 0 "sharobros $version" "" -- --version
check "options are read before the display is looked for" 0 "sharobros $version" "" \
  "${nodisplay[@]}" -- --window --version
check "unknown option" 2 "" "sharobros: unknown option \"--fullscreen\"
$usage" -- --fullscreen
check "a word that is no option" 2 "" "$usage" -- dramt.lvl
check "no display at all" 1 "" "sharobros: no display to open the game's window on" \
  "${nodisplay[@]}" -- 
check "empty DISPLAY is no display" 1 "" "sharobros: no display to open the game's window on" \
  "${nodisplay[@]}" DISPLAY= --

# The no-display message is the only line: SDL is never started.
lines=$(env "${nodisplay[@]}" "$game" 2>&1 | wc -l)
if [ "$lines" -eq 1 ]; then passed=$((passed + 1)); else
  echo "FAIL no display: $lines lines of output"
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
