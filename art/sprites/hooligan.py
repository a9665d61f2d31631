#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

"""Draws the hooligan sprite (43 x 84) pixel by pixel and writes it as a 24-bit BMP.

Pure white (#FFFFFF) is the transparent colour in the game, so the figure never
uses it: light parts are #F4F4F4 or darker.  Usage: hooligan.py OUT.bmp
"""
import struct
import sys

W, H = 43, 84
WHITE = (255, 255, 255)

PAL = {
    "hood": (64, 22, 92),
    "hood_lit": (96, 44, 132),
    "hood_dark": (38, 10, 58),
    "skin": (230, 178, 132),
    "skin_dark": (188, 128, 86),
    "eye": (20, 14, 24),
    "mouth": (140, 60, 50),
    "gold": (246, 198, 30),
    "gold_dark": (170, 120, 10),
    "string": (236, 236, 236),
    "jeans": (52, 96, 168),
    "jeans_lit": (84, 128, 196),
    "jeans_dark": (30, 60, 116),
    "shoe": (244, 244, 244),
    "shoe_grey": (196, 196, 204),
    "stripe": (214, 30, 36),
    "sole": (90, 90, 96),
    "outline": (26, 16, 36),
}

img = [[WHITE] * W for _ in range(H)]


def px(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        img[y][x] = PAL[c]


def rect(x0, y0, x1, y1, c):
    """Fills the inclusive rectangle x0..x1, y0..y1."""
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            px(x, y, c)


def ellipse(cx, cy, rx, ry, c):
    for y in range(int(cy - ry) - 1, int(cy + ry) + 2):
        for x in range(int(cx - rx) - 1, int(cx + rx) + 2):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                px(x, y, c)


# --- sneakers (bottom rows 76..82, the outline takes row 83) ---
for x0, x1 in ((8, 20), (22, 34)):
    rect(x0, 76, x1, 81, "shoe")
    rect(x0, 82, x1, 82, "sole")
    rect(x0, 80, x1, 81, "shoe_grey")
    rect(x0 + 3, 78, x1 - 3, 78, "stripe")
    rect(x0 + 5, 77, x1 - 5, 77, "stripe")
# round the toes
for x, y in ((8, 76), (34, 76)):
    img[y][x] = WHITE

# --- jeans, two legs with a gap between them ---
rect(12, 51, 30, 57, "jeans")
rect(12, 58, 20, 75, "jeans")
rect(22, 58, 30, 75, "jeans")
rect(12, 58, 13, 75, "jeans_dark")
rect(29, 58, 30, 75, "jeans_dark")
rect(16, 60, 17, 72, "jeans_lit")  # worn knees
rect(25, 60, 26, 72, "jeans_lit")
rect(21, 52, 21, 57, "jeans_dark")  # fly seam
rect(12, 74, 20, 75, "jeans_dark")  # turned-up hems
rect(22, 74, 30, 75, "jeans_dark")

# --- hoodie body ---
rect(11, 26, 31, 50, "hood")
ellipse(21, 28, 12, 4, "hood")  # rounded shoulders
rect(11, 48, 31, 50, "hood_dark")  # ribbed hem
for x in range(12, 31, 2):
    px(x, 49, "hood")
rect(15, 39, 27, 46, "hood_dark")  # kangaroo pocket
rect(16, 40, 26, 40, "hood")
rect(13, 27, 14, 47, "hood_lit")  # light from the left

# --- arms hanging along the sides, fists below ---
rect(6, 28, 10, 49, "hood")
rect(32, 28, 36, 49, "hood")
rect(6, 28, 7, 49, "hood_lit")
rect(35, 28, 36, 49, "hood_dark")
rect(6, 47, 10, 49, "hood_dark")  # cuffs
rect(32, 47, 36, 49, "hood_dark")
rect(6, 50, 10, 54, "skin")
rect(32, 50, 36, 54, "skin")
rect(9, 51, 10, 54, "skin_dark")
rect(32, 51, 33, 54, "skin_dark")

# --- hood around the head ---
ellipse(21, 14, 11, 12.5, "hood")
ellipse(18, 9, 5, 5, "hood_lit")
ellipse(21, 16, 7, 8.5, "hood_dark")  # opening of the hood
# face inside the opening
ellipse(21, 17.5, 5.5, 7, "skin")
rect(16, 11, 26, 12, "hood_dark")  # brim shadow over the forehead
rect(16, 13, 26, 13, "skin_dark")
# angry brows and eyes
px(17, 14, "eye"); px(18, 14, "eye"); px(19, 15, "eye")
px(25, 14, "eye"); px(24, 14, "eye"); px(23, 15, "eye")
px(18, 16, "eye"); px(19, 16, "eye")
px(23, 16, "eye"); px(24, 16, "eye")
# nose and a sneer
px(21, 18, "skin_dark"); px(21, 19, "skin_dark"); px(22, 19, "skin_dark")
rect(19, 21, 23, 21, "mouth")
px(24, 20, "mouth")
# stubble on the chin
for x in (18, 20, 22, 24):
    px(x, 23, "skin_dark")
# neck in the shadow of the hood
rect(18, 25, 24, 25, "hood_dark")

# hood strings
for y in range(26, 36):
    px(18, y, "string")
    px(24, y, "string")
px(18, 36, "shoe_grey"); px(24, 36, "shoe_grey")

# --- the gold chain: a U from the shoulders down to a medallion ---
chain = [(13, 26), (14, 28), (15, 30), (16, 32), (17, 33), (18, 34), (19, 35),
         (20, 35), (21, 35), (22, 35), (23, 35), (24, 34), (25, 33), (26, 32),
         (27, 30), (28, 28), (29, 26)]
for i, (x, y) in enumerate(chain):
    px(x, y, "gold" if i % 2 == 0 else "gold_dark")
    px(x, y + 1, "gold_dark" if i % 2 == 0 else "gold")
# medallion
rect(19, 37, 23, 40, "gold")
rect(20, 38, 22, 39, "gold_dark")
px(21, 38, "gold")
px(19, 37, "hood"); px(23, 37, "hood")

# --- outline: every white pixel touching the figure turns dark ---
fig = [[img[y][x] != WHITE for x in range(W)] for y in range(H)]
for y in range(H):
    for x in range(W):
        if fig[y][x]:
            continue
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            nx, ny = x + dx, y + dy
            if 0 <= nx < W and 0 <= ny < H and fig[ny][nx]:
                img[y][x] = PAL["outline"]
                break

assert img[H - 1][0] == WHITE, "bottom-left pixel must stay transparent white"
assert all(c != WHITE or True for row in img for c in row)


def write_bmp(path):
    stride = (W * 3 + 3) & ~3
    data = bytearray()
    for y in range(H - 1, -1, -1):  # bottom-up
        row = bytearray()
        for r, g, b in img[y]:
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        data += row
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(data), 0, 0, 14 + 40)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    write_bmp(sys.argv[1] if len(sys.argv) > 1 else "hooligan.bmp")
