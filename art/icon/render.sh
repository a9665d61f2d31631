# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

# Renders the game's icon into the PNG sizes of the hicolor theme: dist/icons/NxN.png, and
# into dist/windows/sharobros.ico. Run from anywhere (art/render runs it too).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$root/dist/icons"
for n in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$n" -h "$n" "$root/art/icon/sharobros.svg" -o "$root/dist/icons/${n}x${n}.png"
done
# The Windows program's icon, the sizes Explorer asks for in one file.
convert "$root"/dist/icons/{16x16,24x24,32x32,48x48,64x64,256x256}.png "$root/dist/windows/sharobros.ico"
