# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

# Renders the game's icon into the PNG sizes of the hicolor theme: dist/icons/NxN.png (192 and
# 512 are the web page's), into dist/windows/sharobros.ico, and the web page's icon for systems
# that cut icons to their own shape into dist/icons/maskable-512x512.png. Run from anywhere
# (art/render runs it too).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$root/dist/icons"
for n in 16 24 32 48 64 128 192 256 512; do
  rsvg-convert -w "$n" -h "$n" "$root/art/icon/sharobros.svg" -o "$root/dist/icons/${n}x${n}.png"
done
rsvg-convert -w 512 -h 512 "$root/art/icon/maskable.svg" -o "$root/dist/icons/maskable-512x512.png"
# The Windows program's icon, the sizes Explorer asks for in one file.
convert "$root"/dist/icons/{16x16,24x24,32x32,48x48,64x64,256x256}.png "$root/dist/windows/sharobros.ico"
