#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

"""Writes the five level files of Sharobros in code page 1251, or checks them.

A level file holds one item per line (CR LF line ends):
  1    title shown in the top-left corner
  2    background picture, relative to data/
  3-5  baseline (y of the bottom edge) of hooligans 1, 2, 3
  6    how many hooligans are in play (1..3; hooligans 1..n are shown)
  7-9  left edge x of hooligans 1, 2, 3

Usage: levels.py write DATA_DIR  |  levels.py check DATA_DIR
"""
import os
import sys

SCREEN_W, SCREEN_H = 800, 600
SPRITE_W = 43
TURN_X = SCREEN_W - SPRITE_W  # a hooligan turns when its right edge reaches the screen edge
OUT = (700, 780)  # baseline and x of a hooligan that is not in play

# name, title, background, [(baseline, x), ...] of the hooligans in play
LEVELS = [
    ("dramt", "Самарский Драмтеатр", "img/dramt.jpg", [(510, 40)]),
    ("il2", 'Монумент "ИЛ-2"', "img/il2.jpg", [(520, 100), (470, 260)]),
    ("pivo", 'Пивзавод "Жигули"', "img/pivo.jpg", [(540, 240), (480, 380)]),
    ("tsirk", "ЦИРК", "img/tsirk.jpg", [(530, 260), (490, 380), (450, 480)]),
    ("raketa", 'Ракета "Союз"', "img/raketa.jpg", [(540, 330), (470, 450), (500, 570)]),
]


def seconds_on_screen(x):
    """Time from the start until a hooligan starting at x is lost: 2 px per 25 ms tick."""
    return (TURN_X - x + SCREEN_W + 1) / 2 * 0.025


def lines_of(level):
    _, title, picture, crowd = level
    slots = crowd + [OUT] * (3 - len(crowd))
    return ([title, picture] + [str(b) for b, _ in slots] + [str(len(crowd))]
            + [str(x) for _, x in slots])


def encode(level):
    return "".join(line + "\r\n" for line in lines_of(level)).encode("cp1251")


def problems(level):
    """Everything wrong with one level's numbers, as readable sentences."""
    name, title, _, crowd = level
    found = []
    if not 1 <= len(crowd) <= 3:
        found.append(f"{name}: {len(crowd)} hooligans in play, expected 1..3")
    for i, (b, x) in enumerate(crowd, 1):
        if not 300 <= b <= 550:
            found.append(f"{name}: hooligan {i} stands at baseline {b}, off the pavement")
        if not -SPRITE_W < x <= TURN_X:
            found.append(f"{name}: hooligan {i} starts at x {x}, outside the walk")
    if title != title.strip():
        found.append(f"{name}: title has blanks at its ends")
    return found


def check(data_dir):
    found = []
    for level in LEVELS:
        found += problems(level)
        path = os.path.join(data_dir, level[0] + ".lvl")
        try:
            with open(path, "rb") as f:
                if f.read() != encode(level):
                    found.append(f"{path}: differs from the table in levels.py")
        except OSError as e:
            found.append(f"{path}: {e.strerror}")
    # the game gets harder: the shortest time on screen falls from level to level
    shortest = [min(seconds_on_screen(x) for _, x in lv[3]) for lv in LEVELS]
    if shortest != sorted(shortest, reverse=True):
        found.append(f"time on screen does not fall from level to level: {shortest}")
    return found


def main(argv):
    if len(argv) != 3 or argv[1] not in ("write", "check"):
        sys.exit(__doc__)
    data_dir = argv[2]
    if argv[1] == "write":
        for level in LEVELS:
            with open(os.path.join(data_dir, level[0] + ".lvl"), "wb") as f:
                f.write(encode(level))
    found = check(data_dir)
    for p in found:
        print(p, file=sys.stderr)
    if found:
        sys.exit(1)
    for name, title, _, crowd in LEVELS:
        times = ", ".join(f"{seconds_on_screen(x):.1f}" for _, x in crowd)
        print(f"{name:7} {len(crowd)}  {crowd}  seconds on screen: {times}")


if __name__ == "__main__":
    main(sys.argv)
