#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# `cmake --install` into a temporary prefix: what lands where, the desktop files validating,
# and the launcher preparing the player's folder, started from elsewhere, also after the
# installed tree has moved.
# Usage: install.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
cd "$prefix"
share=share/sharobros
for f in bin/sharobros libexec/sharobros/sharobros; do
  [ -x "$f" ] || fail "$f is not installed as a program"
done
for f in $share/dramt.lvl $share/il2.lvl $share/pivo.lvl $share/tsirk.lvl $share/raketa.lvl \
  $share/img/vokzal.jpg $share/img/dramt.jpg $share/snd/popal.wav \
  share/man/man6/sharobros.6 share/icons/hicolor/scalable/apps/sharobros.svg; do
  [ -f "$f" ] || fail "$f is missing"
done
writable=$(find $share -type f -perm /222)
[ -z "$writable" ] || fail "the game's data can be written: $writable"
for n in 16 24 32 48 64 128 256; do
  png=share/icons/hicolor/${n}x${n}/apps/sharobros.png
  [ "$(identify -format %wx%h "$png")" = "${n}x${n}" ] || fail "$png is not ${n}x${n}"
done
# Hints too are reported, on standard output.
hints=$(desktop-file-validate share/applications/ru.sharobros.sharobros.desktop) && [ -z "$hints" ] ||
  fail "the desktop entry does not validate: $hints"
# Offline: the screenshots are web addresses. Clean means not even a pedantic remark.
appstreamcli validate --no-net --pedantic share/metainfo/ru.sharobros.sharobros.metainfo.xml \
  >"$work/appstream.log" && ! grep -q '^[EWIP]:' "$work/appstream.log" ||
  { cat "$work/appstream.log"; fail "the metainfo does not validate"; }
grep -q "release version=\"$version\"" share/metainfo/ru.sharobros.sharobros.metainfo.xml ||
  fail "the metainfo's release is not $version"

# The launcher, started from another folder with no display: the game says so and ends, but
# the player's folder is ready by then.
launch() {  # launch PREFIX [ENV...]: the launcher's status
  local p=$1
  shift
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME XDG_RUNTIME_DIR=/nonexistent \
    HOME="$work/home" \
    "$@" "$p/bin/sharobros" 2>"$work/launch.err") && return 0 || return $?
}
mkdir -p "$work/home"
status=0
launch "$prefix" || status=$?
[ "$status" -eq 1 ] || fail "launcher without a display: status $status"
grep -qx "sharobros: no display to open the game's window on" "$work/launch.err" ||
  fail "launcher without a display said: $(cat "$work/launch.err")"
player=$work/home/.local/share/sharobros
# Each shipped name reaches the installed file.
check_links() {  # check_links DATA
  for name in dramt.lvl il2.lvl pivo.lvl tsirk.lvl raketa.lvl img/vokzal.jpg snd/popal.wav; do
    [ "$(readlink -f "$player/$name")" = "$(readlink -f "$1/$name")" ] ||
      fail "$player/$name does not reach $1/$name"
  done
}
check_links "$prefix/$share"

# A player's own level and own copy of a shipped one stay; a lost link comes back.
echo mine >"$player/my.lvl"
rm "$player/il2.lvl" "$player/snd"
echo "my own" >"$player/il2.lvl"
launch "$prefix" || true
[ "$(cat "$player/il2.lvl")" = "my own" ] || fail "the player's il2.lvl was replaced"
[ -f "$player/my.lvl" ] || fail "the player's own level went"
[ -f "$player/snd/popal.wav" ] || fail "the lost snd link did not come back"

# The installed tree moved: its own path is found again and the links follow it.
mv "$prefix" "$work/moved"
rm "$player/il2.lvl"
launch "$work/moved" || true
check_links "$work/moved/$share"

# XDG_DATA_HOME chooses the folder; a relative one is ignored.
launch "$work/moved" XDG_DATA_HOME="$work/xdg" || true
[ -L "$work/xdg/sharobros/dramt.lvl" ] || fail "XDG_DATA_HOME was not used"
(cd "$work" && launch "$work/moved" XDG_DATA_HOME=relative) || true
[ ! -e "$work/relative" ] && [ ! -e /relative ] || fail "a relative XDG_DATA_HOME was used"

# Options reach the game.
out=$(cd / && HOME="$work/home" "$work/moved/bin/sharobros" --version)
[ "$out" = "sharobros $version" ] || fail "launcher --version said: $out"
echo "1 passed, 0 failed"
