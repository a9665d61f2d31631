#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

"""Checks the generated files against what the game expects of them.

Usage: check.py REPO_ROOT   (prints every problem and exits 1 if there are any)
"""
import os
import struct
import subprocess
import sys

BACKGROUNDS = ["vokzal", "dramt", "il2", "pivo", "tsirk", "raketa"]
TITLES = {
    "dramt": "Самарский Драмтеатр",
    "il2": 'Монумент "ИЛ-2"',
    "pivo": 'Пивзавод "Жигули"',
    "tsirk": "ЦИРК",
}


def identify(path):
    out = subprocess.run(["identify", "-format", "%m %w %h|", path],
                         capture_output=True, text=True, check=True).stdout
    kind, w, h = out.split("|")[0].split()
    return kind, int(w), int(h)


def bmp_problems(path):
    with open(path, "rb") as f:
        data = f.read()
    found = []
    magic, _, _, _, offset = struct.unpack_from("<2sIHHI", data, 0)
    size, w, h, _, bpp, compression = struct.unpack_from("<IiiHHI", data, 14)
    if (magic, size, w, h, bpp, compression) != (b"BM", 40, 43, 84, 24, 0):
        found.append(f"{path}: expected an uncompressed bottom-up 43x84 24-bit BMP with "
                     f"BITMAPINFOHEADER, got {magic} header {size} {w}x{h} {bpp} bpp compression {compression}")
        return found
    stride = (w * 3 + 3) & ~3
    if data[offset:offset + 3] != b"\xff\xff\xff":
        found.append(f"{path}: bottom-left pixel is not pure white")
    white = sum(data[offset + r * stride + c * 3: offset + r * stride + c * 3 + 3] == b"\xff\xff\xff"
                for r in range(h) for c in range(w))
    if not 0.3 * w * h < white < 0.8 * w * h:
        found.append(f"{path}: {white} of {w * h} pixels are transparent, the figure looks wrong")
    return found


def main(root):
    found = []
    found += bmp_problems(os.path.join(root, "assets/hooligan.bmp"))
    expected = {os.path.join(root, "assets/ball.jpg"): ("JPEG", 253, 253)}
    for name in BACKGROUNDS:
        # twice the 800 x 600 screen they are stretched to
        expected[os.path.join(root, f"data/img/{name}.jpg")] = ("JPEG", 1600, 1200)
    for path, want in expected.items():
        got = identify(path)
        if got != want:
            found.append(f"{path}: {got}, expected {want}")
        if os.path.getsize(path) >= 200_000:
            found.append(f"{path}: {os.path.getsize(path)} bytes, too big")

    wav = os.path.join(root, "data/snd/popal.wav")
    info = {k: subprocess.run(["soxi", k, wav], capture_output=True, text=True, check=True).stdout.strip()
            for k in ("-D", "-r", "-b", "-e")}
    if not (float(info["-D"]) < 0.5 and info["-r"] in ("44100", "22050") and info["-b"] == "16"
            and info["-e"] == "Signed Integer PCM"):
        found.append(f"{wav}: {info}, expected 16-bit PCM at 44.1/22.05 kHz under 0.5 s")

    for name, title in TITLES.items():
        with open(os.path.join(root, f"data/{name}.lvl"), "rb") as f:
            first = f.read().split(b"\n")[0].rstrip(b"\r")
        if first != title.encode("cp1251"):
            found.append(f"data/{name}.lvl: title {first!r} is not {title!r} in CP1251")

    levels = subprocess.run([sys.executable, os.path.join(root, "art/levels/levels.py"), "check",
                             os.path.join(root, "data")], capture_output=True, text=True)
    if levels.returncode != 0:
        found.append(levels.stderr.strip())
    else:
        print(levels.stdout, end="")

    for p in found:
        print(p, file=sys.stderr)
    print("problems:", len(found))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else "."))
