#!/bin/bash
# Renders the game's icon into the PNG sizes of the hicolor theme: dist/icons/NxN.png.
# Run from anywhere (art/render runs it too).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$root/dist/icons"
for n in 16 24 32 48 64 128 256; do
  rsvg-convert -w "$n" -h "$n" "$root/art/icon/sharobros.svg" -o "$root/dist/icons/${n}x${n}.png"
done
