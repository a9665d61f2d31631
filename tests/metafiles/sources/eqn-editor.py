#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Writes a WMF in the manner of the equation editors (MathType, Microsoft Equation 3.0), which
do not run here: a placeable header over twips, the fonts made once and selected in turn
(Times New Roman upright, italic and bold, Symbol upright and italic, MT Extra, the last two in
SYMBOL_CHARSET), each character a TEXTOUT on its baseline, tall brackets built of Symbol's
pieces, fraction bars as filled rectangles and the radical's bar as a pen's line.

    eqn-editor.py OUT.wmf
"""

import struct
import sys

WIDTH, HEIGHT = 4800, 3600  # twips: 3 1/3 x 2 1/2 inches


class Wmf:
    def __init__(self):
        self.records = []
        self.slots = []  # which object slots are taken

    def record(self, function, body=b""):
        if len(body) % 2:
            body += b"\0"
        self.records.append(struct.pack("<IH", 3 + len(body) // 2, function) + body)

    def words(self, function, *values):
        self.record(function, struct.pack(f"<{len(values)}h", *values))

    def new_object(self, function, body):
        slot = self.slots.index(False) if False in self.slots else len(self.slots)
        if slot == len(self.slots):
            self.slots.append(True)
        self.slots[slot] = True
        self.record(function, body)
        return slot

    def font(self, face, height, weight=400, italic=False, charset=0):
        name = face.encode("ascii") + b"\0"
        body = struct.pack("<5h8B", -height, 0, 0, 0, weight, int(italic), 0, 0, charset, 0, 0,
                           0, 0x12) + name
        return self.new_object(0x02FB, body)

    def pen(self, width, colour=0):
        return self.new_object(0x02FA, struct.pack("<HhhI", 0, width, 0, colour))

    def brush(self, colour=0):
        return self.new_object(0x02FC, struct.pack("<HIH", 0, colour, 0))

    def select(self, slot):
        self.words(0x012D, slot)

    def text(self, x, y, chars):
        data = bytes(chars) if isinstance(chars, (list, bytes)) else chars.encode("cp1252")
        body = struct.pack("<h", len(data)) + data + (b"\0" if len(data) % 2 else b"")
        self.record(0x0521, body + struct.pack("<hh", y, x))

    def line(self, x0, y0, x1, y1):
        self.words(0x0214, y0, x0)
        self.words(0x0213, y1, x1)

    def rect(self, left, top, right, bottom):
        points = [(left, top), (right, top), (right, bottom), (left, bottom)]
        self.record(0x0324, struct.pack("<h", 4) + b"".join(struct.pack("<hh", *p) for p in points))

    def bytes(self):
        self.words(0x0000)
        body = b"".join(self.records)
        size = (18 + len(body)) // 2
        biggest = max(len(r) // 2 for r in self.records)
        header = struct.pack("<HHHIHIH", 1, 9, 0x0300, size, len(self.slots), biggest, 0)
        placeable = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, WIDTH, HEIGHT, 1440, 0)
        checksum = 0
        for (word,) in struct.iter_unpack("<H", placeable):
            checksum ^= word
        return placeable + struct.pack("<H", checksum) + header + body


def main(out):
    w = Wmf()
    w.words(0x0103, 8)  # MM_ANISOTROPIC
    w.words(0x020B, 0, 0)
    w.words(0x020C, HEIGHT, WIDTH)
    w.words(0x012E, 24)  # TA_BASELINE
    w.words(0x0102, 1)  # TRANSPARENT
    w.record(0x0209, struct.pack("<I", 0))
    roman = w.font("Times New Roman", 240)
    italic = w.font("Times New Roman", 240, italic=True)
    bold = w.font("Times New Roman", 240, weight=700)
    small = w.font("Times New Roman", 140)
    small_italic = w.font("Times New Roman", 140, italic=True)
    symbol = w.font("Symbol", 240, charset=2)
    greek = w.font("Symbol", 240, italic=True, charset=2)
    big = w.font("Symbol", 360, charset=2)
    extra = w.font("MT Extra", 240, charset=2)
    rule = w.brush()
    w.select(rule)
    w.select(w.pen(0, 0))

    def run(font, x, y, chars):
        w.select(font)
        w.text(x, y, chars)

    # x = (-b +- sqrt(b^2 - 4ac)) / 2a
    run(italic, 240, 800, "x")
    run(symbol, 420, 800, [0x3D])
    run(symbol, 660, 620, [0x2D])
    run(italic, 810, 620, "b")
    run(symbol, 950, 620, [0xB1])
    run(symbol, 1110, 640, [0xD6])
    w.select(w.pen(16))
    w.line(1250, 410, 2140, 410)
    run(italic, 1270, 620, "b")
    run(small, 1400, 520, "2")
    run(symbol, 1500, 620, [0x2D])
    run(roman, 1680, 620, "4")
    run(italic, 1810, 620, "ac")
    w.rect(640, 720, 2160, 736)
    run(roman, 1250, 980, "2")
    run(italic, 1380, 980, "a")

    # A matrix in tall brackets of Symbol's pieces, then MT Extra's ellipsis and h-bar.
    for y, piece in ((1500, 0xE9), (1700, 0xEA), (1900, 0xEB)):
        run(symbol, 240, y, [piece])
    run(greek, 420, 1600, "a")
    run(greek, 720, 1600, "b")
    run(greek, 420, 1880, "g")
    run(greek, 720, 1880, "d")
    for y, piece in ((1500, 0xF9), (1700, 0xFA), (1900, 0xFB)):
        run(symbol, 930, y, [piece])
    run(extra, 1130, 1740, [0x4C])
    run(symbol, 1460, 1740, [0x3D])
    run(extra, 1680, 1740, [0x68])
    run(greek, 1820, 1740, "w")
    run(extra, 2000, 1740, [0x6D])
    run(extra, 2200, 1740, [0x6C])

    # A sum with its limits, bold vectors, a function name, MT Extra's baseline ellipsis.
    run(big, 240, 2900, [0xE5])
    run(small_italic, 270, 3150, "i")
    run(small, 320, 3150, "=1")
    run(small_italic, 320, 2560, "n")
    run(italic, 560, 2900, "x")
    run(small_italic, 670, 2960, "i")
    run(symbol, 760, 2900, [0x2B])
    run(bold, 940, 2900, "F")
    run(symbol, 1110, 2900, [0x3D])
    run(italic, 1300, 2900, "m")
    run(bold, 1480, 2900, "a")
    run(extra, 1640, 2900, [0x4B])
    run(roman, 1960, 2900, "sin")
    run(greek, 2270, 2900, "q")

    # Larger, on the right: the weights easier to see.
    big_roman = w.font("Times New Roman", 480)
    big_italic = w.font("Times New Roman", 480, italic=True)
    big_bold = w.font("Times New Roman", 480, weight=700)
    big_greek = w.font("Symbol", 480, italic=True, charset=2)
    big_extra = w.font("MT Extra", 480, charset=2)
    run(big_italic, 2700, 900, "f")
    run(big_roman, 2900, 900, "(")
    run(big_italic, 3060, 900, "x")
    run(big_roman, 3300, 900, ")")
    run(big_bold, 3500, 900, "v")
    run(big_greek, 2700, 1900, "ab")
    run(big_extra, 3300, 1900, [0x68])
    run(big_bold, 3600, 1900, "F")
    run(big_roman, 2700, 2900, "dx")
    run(big_extra, 3300, 2900, [0x4C])
    open(out, "wb").write(w.bytes())


if __name__ == "__main__":
    main(*sys.argv[1:])
