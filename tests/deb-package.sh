#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Debian package as a player gets it: installed with apt-get, the game started from its
# desktop entry's Exec line (with the PATH a Debian login has, /usr/games in it) and played
# under Xvfb to the menu and out with ВЫХОД (tests/xvfb-e2e.sh), then removed with apt-get,
# which must leave none of its files behind and the player's own folder as it was.
# Usage: deb-package.sh DEB SHOT_DIR   (as root, or with sudo)
set -euo pipefail
deb=$1
shots=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

$sudo apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get install"; }
dpkg -L sharobros >"$work/files"
entry=/usr/share/applications/ru.sharobros.sharobros.desktop
data=/usr/share/games/sharobros
[ -f "$entry" ] && [ -f "$data/dramt.lvl" ] || fail "the package did not install $entry and $data"

# The Exec line of the entry's main group, its field codes dropped, run as a session runs it.
exec_line=$(sed -n '/^\[Desktop Entry\]/,/^\[/ s/^Exec=//p' "$entry" | sed 's/ *%[fFuUick]//g')
[ -n "$exec_line" ] || fail "$entry has no Exec line"
home=$work/home
mkdir -p "$home"
cat >"$work/from-entry" <<END
#!/bin/sh
export HOME='$home' PATH=/usr/local/bin:/usr/bin:/bin:/usr/games
unset XDG_DATA_HOME
exec $exec_line
END
chmod +x "$work/from-entry"
"$here/xvfb-e2e.sh" "$work/from-entry" "$data" "$shots" none 1024x768 >"$work/e2e.log" ||
  { cat "$work/e2e.log"; fail "the installed game was not played through"; }
player=$home/.local/share/sharobros
[ "$(readlink -f "$player/dramt.lvl")" = "$data/dramt.lvl" ] ||
  fail "the player's folder does not link to the installed levels"
echo "my own level" >"$player/my.lvl"

$sudo apt-get remove -y -qq sharobros >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; fail "apt-get remove"; }
# Every file of the package is gone, and every folder no other package has.
grep -vx "/." "$work/files" | while read -r path; do
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    dpkg -S "$path" >/dev/null 2>&1 || fail "the folder $path is left behind"
  elif [ -e "$path" ] || [ -L "$path" ]; then
    fail "$path is left behind"
  fi
done
[ "$(cat "$player/my.lvl")" = "my own level" ] || fail "the player's folder went with the package"
echo "1 passed, 0 failed"
