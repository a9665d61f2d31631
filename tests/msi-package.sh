#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer as a player uses it, under wine in a prefix of its own:
#  1. an older version (the same folder, one file more, made with scripts/windows/msi) installed
#     with msiexec /i, then this one over it: one copy is left, of this version, without the
#     older's extra file, and one entry among the installed programs, with the version and the
#     licence;
#  2. the Start-menu shortcut, named Шароброс as the entry is, with the game's icon, started as
#     Explorer starts it (wine start): the installed game is played under Xvfb from the
#     greeting to ВЫХОД (tests/xvfb-e2e.sh); then the replay harness wins the chain in the
#     installed folder, and kvor.dat is written there;
#  3. msiexec /x removes every installed file, the shortcut and the entry, and leaves kvor.dat.
# Usage: msi-package.sh MSI GAME_FOLDER VERSION REPLAY_EXE SHOT_DIR
set -euo pipefail
msi=$(realpath "$1")
folder=$2
version=$3
replay=$(realpath "$4")
shots=$5
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=$(mktemp -d)
export WINEPREFIX=$work/wine
. "$root/scripts/windows/wine-env"
trap 'wine_done; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
wine_prefix_ready
wine_keep_server

# The older version: this folder and a file that only it has.
cp -r "$folder" "$work/old"
echo "only in the older version" >"$work/old/obsolete.txt"
"$root/scripts/windows/msi" "$work/old" 0.9.0 "$work/old.msi"

msiexec() { wine msiexec "$@" /qn >>"$work/msiexec.log" 2>&1 || fail "msiexec $* ($(cat "$work/msiexec.log"))"; }
# The user's profile, wherever this wine puts it.
profile=$(find "$WINEPREFIX/drive_c/users" -mindepth 1 -maxdepth 1 -type d ! -name Public | head -n 1)
installed=$profile/AppData/Local/Programs/Sharobros
# The game's name as the Start menu and the installed programs show it.
name=Шароброс
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/$name.lnk"
# entries: the installed programs' entries named $name, "version comments" a line. reg query
# prints through the console's code page, which has no Cyrillic here: reg export writes UTF-16.
entries() {
  local key reg=$work/uninstall.reg
  for key in HKCU HKLM; do
    rm -f "$reg"
    wine reg export "$key\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" \
      "$(winepath -w "$reg")" /y >/dev/null 2>&1 || continue
    iconv -f UTF-16 -t UTF-8 "$reg" | tr -d '\r'
  done | awk -v wanted="$name" '
    function entry() {
      if (name == wanted) print version " " comments
      name = version = comments = ""
    }
    /^\[/ { entry() }
    /^"[^"]*"="/ {
      n = index($0, "\"=\"")
      key = substr($0, 2, n - 2)
      value = substr($0, n + 3)
      sub(/"$/, "", value)
      if (key == "DisplayName") name = value
      if (key == "DisplayVersion") version = value
      if (key == "Comments") comments = value
    }
    END { entry() }'
}

msiexec /i "$(winepath -w "$work/old.msi")"
[ -f "$installed/obsolete.txt" ] || fail "the older version was not installed in $installed"
[ "$(entries | cut -d' ' -f1)" = 0.9.0 ] || fail "the older version's entry: $(entries)"

msiexec /i "$(winepath -w "$msi")"
[ ! -e "$installed/obsolete.txt" ] || fail "the upgrade left the older version's file"
(cd "$folder" && find . -type f) | while read -r f; do
  cmp -s "$folder/$f" "$installed/$f" || fail "$f was not installed as it is in the folder"
done
[ "$(entries | wc -l)" -eq 1 ] || fail "not one entry among the installed programs: $(entries)"
read -r entry_version entry_comments <<<"$(entries)"
[ "$entry_version" = "$version" ] || fail "the entry says version $entry_version"
grep -q "GPL-3.0-or-later" <<<"$entry_comments" || fail "the entry names no licence: $entry_comments"
[ "$(find "$profile" -name sharobros.exe | wc -l)" -eq 1 ] || fail "not one installed copy"

[ -f "$shortcut" ] || fail "no Start-menu shortcut"
# The shortcut's target, its working folder and its icon, among its strings.
{ strings -a "$shortcut"; strings -el "$shortcut"; } >"$work/shortcut.txt"
grep -qi 'Programs\\Sharobros\\sharobros\.exe$' "$work/shortcut.txt" &&
  grep -qi 'Programs\\Sharobros\\$' "$work/shortcut.txt" &&
  grep -qi 'Installer\\{[-0-9A-F]*}\\sharobros\.ico$' "$work/shortcut.txt" ||
  fail "the shortcut is not to the game in its folder with its icon: $(cat "$work/shortcut.txt")"
cmp -s "$(find "$profile" -ipath '*/Installer/*/sharobros.ico' | head -n 1)" "$root/dist/windows/sharobros.ico" ||
  fail "the shortcut's icon is not the game's"

# Explorer starts a shortcut in its working folder; `start` does the same. The copy the e2e
# script makes is only where it starts from: the shortcut's folder is where the game runs.
# The game's window needs wine's desktop on the X server the e2e script starts, but the desktop
# the installs above started has no display and outlives them for a while: a game started
# meanwhile could make no window ("no driver could be loaded"). The session ends first, so the
# game's own starts one on the X server.
wineserver -k
SDL_VIDEODRIVER=windows E2E_RUNNER="wine start /wait /unix" E2E_DETACHED=1 \
  "$here/xvfb-e2e.sh" "$shortcut" "$installed" "$shots" none 1024x768 >"$work/e2e.log" ||
  { cat "$work/e2e.log"; fail "the installed game was not played through"; }
# The chain won without its screenshots, which would be files of the player's in the folder.
grep -v '^shot ' "$here/replays/chain-won.replay" >"$work/chain-won.replay"
(cd "$installed" && wine "$replay" "$(winepath -w "$work/chain-won.replay")" >/dev/null) ||
  fail "the replay harness did not win the chain in the installed folder"
[ -s "$installed/kvor.dat" ] || fail "no kvor.dat in the installed folder"

msiexec /x "$(winepath -w "$msi")"
left=$(cd "$installed" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./kvor.dat " ] || fail "uninstalling left $left"
[ ! -e "$shortcut" ] || fail "uninstalling left the shortcut"
[ -z "$(entries)" ] || fail "uninstalling left the entry: $(entries)"
echo "1 passed, 0 failed"
