#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

"""Draws the six backgrounds of Sharobros as SVG files.

Every picture shares one flat style: a light sky gradient (light enough for the
black labels in the top strip), a few soft clouds, the landmark in flat colours
with simple shading, and a paved square along the bottom where the hooligans
walk (their feet stand between y 420 and 550). The menu's station (vokzal) has a
departure board in the middle that gives every menu caption a ground it reads on.

Usage: draw.py OUT_DIR   (writes OUT_DIR/<name>.svg for every scene)
"""
import math
import os
import sys

W, H = 800, 600
SCALE = 2  # the pictures ship at 1600 x 1200: always stretched to the window, they stay sharp
GROUND = 420  # top edge of the pavement

FONT = "DejaVu Sans, sans-serif"


# ---------------------------------------------------------------- helpers
def pts(*xy):
    return " ".join(f"{x:.1f},{y:.1f}" for x, y in xy)


def poly(fill, *xy, extra=""):
    return f'<polygon points="{pts(*xy)}" fill="{fill}" {extra}/>'


def rect(x, y, w, h, fill, extra=""):
    return f'<rect x="{x}" y="{y}" width="{w}" height="{h}" fill="{fill}" {extra}/>'


def circle(cx, cy, r, fill, extra=""):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}" {extra}/>'


def ellipse(cx, cy, rx, ry, fill, extra=""):
    return f'<ellipse cx="{cx}" cy="{cy}" rx="{rx}" ry="{ry}" fill="{fill}" {extra}/>'


def line(x1, y1, x2, y2, stroke, w=1.0, extra=""):
    return (f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" '
            f'stroke="{stroke}" stroke-width="{w}" {extra}/>')


def text(x, y, s, size, fill, weight="bold", anchor="middle", extra=""):
    return (f'<text x="{x}" y="{y}" font-family="{FONT}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}" {extra}>{s}</text>')


def arch_window(x, y, w, h, glass="#34394F", frame="#F2EEE6", fw=3):
    """A window with a round top: x, y is the top-left of its bounding box."""
    r = w / 2
    inner = (f'M{x + fw},{y + h} L{x + fw},{y + r} A{r - fw},{r - fw} 0 0 1 {x + w - fw},{y + r} '
             f'L{x + w - fw},{y + h} Z')
    outer = f'M{x},{y + h + fw} L{x},{y + r} A{r},{r} 0 0 1 {x + w},{y + r} L{x + w},{y + h + fw} Z'
    return (f'<path d="{outer}" fill="{frame}"/><path d="{inner}" fill="{glass}"/>'
            + line(x + w / 2, y + fw + 2, x + w / 2, y + h, frame, 1.5))


# Linear gradients by id: downwards ("v") or left to right ("h"), with their stops.
GRADIENTS = {
    "sky": ("v", [(0, "#B3DAF2"), (0.55, "#D4EBF8"), (1, "#F1F8FB")]),
    "pave": ("v", [(0, "#D9D3C7"), (1, "#B9B1A4")]),
    "water": ("v", [(0, "#6FA9CF"), (1, "#3F7FAE")]),
    "glass": ("h", [(0, "#7FC3E0"), (0.5, "#4C97BF"), (1, "#2C6A90")]),
    "glassv": ("v", [(0, "#8ACBE6"), (1, "#3D86B0")]),
    "metal": ("h", [(0, "#FAFAFA"), (0.45, "#E2E4E8"), (1, "#A9AEB7")]),
    "board": ("v", [(0, "#243042"), (1, "#141B26")]),
    "plate": ("v", [(0, "#FFFFFF"), (1, "#DDE5EE")]),
    "concrete": ("h", [(0, "#EDEBE6"), (1, "#B8B4AC")]),
}


def defs():
    out = ["<defs>"]
    for name, (way, stops) in GRADIENTS.items():
        x2, y2 = (0, 1) if way == "v" else (1, 0)
        out.append(f'  <linearGradient id="{name}" x1="0" y1="0" x2="{x2}" y2="{y2}">')
        out += [f'    <stop offset="{at:g}" stop-color="{colour}"/>' for at, colour in stops]
        out.append("  </linearGradient>")
    out.append('  <filter id="soft" x="-0.1" y="-0.1" width="1.2" height="1.2">\n'
               '    <feGaussianBlur stdDeviation="6"/>\n  </filter>')
    return "\n".join(out + ["</defs>"])


def sky():
    return rect(0, 0, W, H, "url(#sky)")


def cloud(x, y, s=1.0):
    parts = [(0, 0, 34, 16), (28, -10, 30, 20), (58, 0, 32, 15), (26, 6, 46, 13)]
    return "".join(ellipse(x + dx * s, y + dy * s, rx * s, ry * s, "#FFFFFF", 'opacity="0.85"')
                   for dx, dy, rx, ry in parts)


def pavement(top=GROUND):
    """The paved square: a curb along the top and tiles in perspective."""
    out = [rect(0, top, W, H - top, "url(#pave)"), rect(0, top - 5, W, 7, "#8E887E"),
           rect(0, top + 2, W, 3, "#A8A195")]
    y, step = top + 14, 12.0
    while y < H:
        out.append(line(0, y, W, y, "#B3AB9D", 1.2))
        step *= 1.28
        y += step
    vx, vy = 400, top - 260
    for bx in range(-800, 1700, 90):
        t = (top + 5 - vy) / (H - vy)
        x0 = vx + (bx - vx) * t
        out.append(line(x0, top + 5, bx, H, "#B3AB9D", 1.2))
    return "".join(out)


def tree(x, base, s=1.0, tone=0):
    greens = [("#5FA052", "#447F3B"), ("#6BAA4F", "#4B8838")][tone % 2]
    return (rect(x - 4 * s, base - 30 * s, 8 * s, 30 * s, "#6E4C30")
            + circle(x, base - 48 * s, 24 * s, greens[1])
            + circle(x - 12 * s, base - 40 * s, 17 * s, greens[1])
            + circle(x + 13 * s, base - 42 * s, 16 * s, greens[1])
            + circle(x - 4 * s, base - 54 * s, 18 * s, greens[0])
            + circle(x + 8 * s, base - 46 * s, 13 * s, greens[0]))


def lamp(x, base, h=90):
    return (rect(x - 2, base - h, 4, h, "#3C4148") + rect(x - 5, base - 6, 10, 6, "#3C4148")
            + line(x, base - h, x + 14, base - h - 6, "#3C4148", 3)
            + ellipse(x + 16, base - h - 4, 7, 4, "#3C4148")
            + ellipse(x + 16, base - h - 1, 4, 2, "#FFF3B0"))


def bush(x, base, w=60):
    return (ellipse(x, base - 10, w / 2, 14, "#4D8E44") + ellipse(x - w / 5, base - 16, w / 4, 12, "#5FA052")
            + ellipse(x + w / 6, base - 18, w / 4, 11, "#6BAA4F"))


def volga(top, bottom, far_bank=True):
    """The river with the wooded Zhiguli hills on the far bank."""
    out = []
    if far_bank:
        out.append(f'<path d="M0,{top + 4} C80,{top - 34} 150,{top - 40} 230,{top - 14} '
                   f'C300,{top - 46} 390,{top - 52} 470,{top - 18} C560,{top - 40} 650,{top - 44} '
                   f'800,{top - 8} L800,{top + 6} L0,{top + 6} Z" fill="#8FB5A0"/>')
        out.append(f'<path d="M0,{top + 6} C120,{top - 14} 260,{top - 4} 360,{top - 10} '
                   f'C480,{top - 20} 620,{top - 4} 800,{top - 2} L800,{top + 6} Z" fill="#7AA58E"/>')
    out.append(rect(0, top + 4, W, bottom - top - 4, "url(#water)"))
    for i, (x, y, w) in enumerate([(60, 10, 70), (250, 22, 110), (480, 14, 80), (650, 30, 90),
                                   (140, 36, 60), (380, 44, 90), (590, 52, 60)]):
        if top + y < bottom - 4:
            out.append(rect(x, top + y, w, 2.5, "#A9CDE6", 'opacity="0.8"'))
    return "".join(out)


def svg(body):
    # Drawn in the game's 800 x 600 screen coordinates, rendered at twice that size.
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W * SCALE}" height="{H * SCALE}" '
            f'viewBox="0 0 {W} {H}">\n{defs()}\n{body}\n</svg>\n')


# ---------------------------------------------------------------- scenes
def scene_dramt():
    brick, brick_d, trim = "#B8412C", "#97321F", "#F3EEE4"
    roof, roof_d = "#3F6458", "#2E4B42"
    o = [sky(), cloud(40, 90, 0.9), cloud(560, 110, 1.1), cloud(700, 50, 0.7)]
    o.append(tree(60, GROUND, 1.3) + tree(745, GROUND, 1.4, 1) + tree(110, GROUND, 1.0, 1))

    def tent(cx, base, w, h, spire=22):
        """A tented (shatyor) tower roof with small dormers and a spire."""
        return (poly(roof, (cx - w / 2, base), (cx, base - h), (cx + w / 2, base))
                + poly(roof_d, (cx, base - h), (cx + w / 2, base), (cx + w * 0.12, base))
                + rect(cx - w / 2 - 3, base - 3, w + 6, 6, trim)
                + poly(trim, (cx - 5, base - h * 0.35), (cx, base - h * 0.47), (cx + 5, base - h * 0.35),
                       (cx + 5, base - h * 0.25), (cx - 5, base - h * 0.25))
                + line(cx, base - h, cx, base - h - spire, "#5B5B5B", 2.5)
                + circle(cx, base - h - 6, 3.5, "#C9A23A"))

    # side wings
    for x0 in (130, 490):
        o.append(rect(x0, 275, 180, 145, brick))
        o.append(rect(x0, 275, 180, 8, trim) + rect(x0, 340, 180, 4, trim) + rect(x0, 412, 180, 8, "#8C7F74"))
        o.append(poly(roof, (x0 - 4, 276), (x0 + 12, 250), (x0 + 168, 250), (x0 + 184, 276)))
        for i in range(5):
            wx = x0 + 14 + i * 33
            o.append(arch_window(wx, 292, 20, 40))
            o.append(arch_window(wx, 354, 20, 44))
            o.append(poly(trim, (wx - 4, 292), (wx + 10, 282), (wx + 24, 292)))
    # corner towers
    for cx in (140, 660):
        o.append(rect(cx - 32, 200, 64, 220, brick) + rect(cx + 12, 200, 20, 220, brick_d))
        o.append(rect(cx - 34, 200, 68, 8, trim) + rect(cx - 32, 260, 64, 4, trim) + rect(cx - 32, 340, 64, 4, trim))
        o.append(arch_window(cx - 10, 214, 20, 36) + arch_window(cx - 10, 280, 20, 48)
                 + arch_window(cx - 10, 356, 20, 46))
        o.append(tent(cx, 202, 72, 110))
    # central block with the entrance
    o.append(rect(300, 205, 200, 215, brick) + rect(460, 205, 40, 215, brick_d))
    o.append(rect(296, 205, 208, 9, trim) + rect(300, 300, 200, 5, trim))
    # kokoshnik gables across the top of the centre
    for kx in (300, 350, 400, 450):
        o.append(f'<path d="M{kx},206 Q{kx + 25},160 {kx + 50},206 Z" fill="{brick}" stroke="{trim}" stroke-width="5"/>')
        o.append(circle(kx + 25, 192, 7, trim) + circle(kx + 25, 192, 4, "#34394F"))
    for wx in (318, 360, 422, 464):
        o.append(arch_window(wx, 222, 18, 60))
    # portal
    o.append(rect(340, 318, 120, 102, trim))
    o.append('<path d="M352,420 L352,368 A48,48 0 0 1 448,368 L448,420 Z" fill="#5A2A22"/>')
    o.append('<path d="M362,420 L362,372 A38,38 0 0 1 438,372 L438,420 Z" fill="#3A1D18"/>')
    o.append(line(400, 336, 400, 420, "#5A2A22", 3))
    o.append(rect(330, 310, 140, 10, trim) + poly(trim, (330, 312), (400, 286), (470, 312)))
    o.append(text(400, 306, "ДРАМА", 13, brick_d))
    # central tower with the tall tent
    o.append(rect(366, 120, 68, 88, brick) + rect(414, 120, 20, 88, brick_d))
    o.append(rect(362, 118, 76, 8, trim) + arch_window(388, 134, 24, 50))
    o.append(tent(400, 120, 80, 72, 16))
    # side small tents over the wings
    o.append(tent(220, 252, 40, 50) + tent(580, 252, 40, 50))
    # square in front
    o.append(pavement())
    o.append(lamp(270, 470, 100) + lamp(530, 470, 100))
    o.append(bush(40, 445, 70) + bush(770, 448, 70))
    return svg("\n".join(o))


def scene_il2():
    o = [sky(), cloud(500, 70, 1.0), cloud(80, 120, 0.8), cloud(660, 150, 0.7)]
    o.append(volga(330, 402))
    # near bank: green slope with a railing above the water
    o.append('<path d="M0,392 C200,398 600,398 800,388 L800,424 L0,424 Z" fill="#6FA85E"/>')
    o.append(rect(0, 404, W, 3, "#55575C"))
    for x in range(0, W, 22):
        o.append(rect(x, 392, 3, 14, "#55575C"))
    o.append(rect(0, 392, W, 3, "#55575C"))
    o.append(tree(40, 420, 1.2) + tree(760, 420, 1.1, 1) + tree(700, 420, 0.8))
    o.append(pavement())
    # pedestal: a tall slender concrete pylon, leaning like a climbing flight path
    o.append(poly("#8E8A83", (330, 440), (470, 440), (470, 428), (330, 428)))
    o.append(poly("#A9A59D", (340, 428), (460, 428), (452, 414), (348, 414)))
    o.append(poly("url(#concrete)", (370, 414), (430, 414), (420, 170), (402, 150), (388, 160)))
    o.append(poly("#B8B4AC", (414, 414), (430, 414), (420, 170), (408, 160)))
    o.append(rect(382, 340, 36, 44, "#5A5650") + text(400, 356, "ИЛ-2", 10, "#E8D9A8")
             + text(400, 372, "1941", 9, "#E8D9A8", "normal") + text(400, 382, "1945", 9, "#E8D9A8", "normal"))
    # the aircraft, drawn in its own frame: nose to the right, climbing
    top_g, top_d, belly = "#4F6B34", "#2F4220", "#9DBAC9"
    plane = [
        # far wing (behind the fuselage)
        poly(top_d, (-10, -4), (40, -6), (70, -30), (52, -32)),
        # fuselage
        '<path d="M-120,-8 C-90,-14 -30,-22 20,-24 C60,-26 90,-20 106,-12 L110,0 '
        'C90,8 40,10 0,8 C-50,6 -100,2 -122,-2 Z" fill="' + top_g + '"/>',
        '<path d="M-122,-2 C-100,2 -50,6 0,8 C40,10 90,8 110,0 L106,6 C80,14 40,16 0,14 '
        'C-50,12 -100,6 -120,2 Z" fill="' + belly + '"/>',
        # camouflage patches
        '<path d="M-80,-12 C-60,-16 -40,-10 -30,-18 C-20,-20 -10,-14 -20,-8 C-40,-4 -70,-4 -80,-12 Z" fill="' + top_d + '"/>',
        '<path d="M30,-22 C45,-24 60,-16 70,-18 C80,-14 70,-8 55,-8 C40,-8 28,-14 30,-22 Z" fill="' + top_d + '"/>',
        # armoured canopy hump
        '<path d="M0,-22 C6,-36 40,-40 62,-30 L66,-22 Z" fill="#2E3A2A"/>',
        '<path d="M6,-23 C12,-33 38,-36 56,-29 L58,-23 Z" fill="#A8D4E8"/>',
        line(24, -35, 24, -23, "#2E3A2A", 2) + line(42, -35, 42, -23, "#2E3A2A", 2),
        # tail fin and stabiliser
        '<path d="M-112,-8 L-126,-44 L-108,-44 L-88,-12 Z" fill="' + top_g + '"/>',
        poly(top_d, (-126, 0), (-92, -2), (-104, 8)),
        # near wing, angled towards the viewer
        poly(top_g, (-14, 2), (44, 2), (28, 46), (0, 48)),
        poly(belly, (-14, 2), (0, 48), (-6, 48), (-18, 4)),
        # red stars
        '<g transform="translate(-112,-26) scale(0.6)">' + star("#D42A2A") + '</g>',
        '<g transform="translate(-56,-2) scale(0.55)">' + star("#D42A2A") + '</g>',
        '<g transform="translate(16,28) scale(0.5)">' + star("#D42A2A") + '</g>',
        # engine cowling, spinner and spinning propeller
        '<path d="M84,-18 L106,-12 L110,0 L106,6 L86,8 Z" fill="' + top_d + '"/>',
        ellipse(114, -3, 8, 6, "#C7C9CC"),
        ellipse(119, -3, 4, 40, "#B8BCC2", 'opacity="0.55"'),
        line(119, -40, 119, 34, "#6C7078", 2),
    ]
    o.append('<g transform="translate(404,150) rotate(-14) scale(1.2)">' + "".join(plane) + "</g>")
    o.append(bush(230, 440, 80) + bush(580, 440, 80))
    o.append(lamp(160, 480, 96) + lamp(640, 480, 96))
    return svg("\n".join(o))


def star(fill, r=14):
    p = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.42
        p.append((rr * math.cos(a), rr * math.sin(a)))
    return poly(fill, *p, extra='stroke="#FFFFFF" stroke-width="1.5"')


def scene_pivo():
    brick, brick_d, trim = "#A8432E", "#86331F", "#EFE4CF"
    o = [sky(), cloud(300, 60, 0.8), cloud(560, 130, 1.0), cloud(20, 150, 0.7)]
    o.append(volga(352, 410))
    # a river boat far away
    o.append(poly("#F4F4F4", (690, 372), (770, 372), (760, 384), (698, 384))
             + rect(708, 362, 42, 10, "#F0F0F0") + rect(712, 364, 34, 4, "#3F6E9A")
             + rect(726, 352, 6, 10, "#D04030"))
    # chimney
    o.append(poly(brick_d, (602, 412), (636, 412), (628, 90), (610, 90)))
    o.append(poly(brick, (602, 412), (619, 412), (615, 90), (610, 90)))
    for y in (100, 112, 210, 300):
        o.append(rect(608, y, 22, 5, "#6E2A1A"))
    o.append(rect(606, 86, 26, 8, "#5A2416"))
    # main building: three storeys of brick with arched windows
    o.append(rect(40, 230, 540, 190, brick) + rect(500, 230, 80, 190, brick_d))
    o.append(rect(36, 224, 548, 10, trim) + rect(40, 292, 540, 5, trim) + rect(40, 352, 540, 5, trim))
    for i in range(12):
        wx = 56 + i * 43
        for wy, wh in ((246, 36), (306, 38), (366, 44)):
            o.append(arch_window(wx, wy, 18, wh, "#2F3446", trim, 2.5))
    # crenellated parapet
    for x in range(38, 584, 20):
        o.append(rect(x, 212, 11, 13, brick if x < 500 else brick_d))
    # stepped central gable with the sign
    o.append(poly(brick, (200, 224), (200, 168), (232, 168), (232, 148), (264, 148), (264, 122),
                  (356, 122), (356, 148), (388, 148), (388, 168), (420, 168), (420, 224)))
    o.append(poly(trim, (196, 170), (236, 170), (236, 164), (196, 164)) + poly(trim, (384, 170), (424, 170), (424, 164), (384, 164)))
    o.append(rect(228, 150, 40, 4, trim) + rect(352, 150, 40, 4, trim) + rect(260, 118, 100, 6, trim))
    o.append(circle(310, 146, 16, trim) + circle(310, 146, 12, "#2F3446"))
    o.append(line(310, 134, 310, 146, trim, 2) + line(310, 146, 318, 150, trim, 2))
    o.append(rect(214, 178, 192, 36, "#F3E6C4") + rect(218, 182, 184, 28, "#7A2A1C"))
    o.append(text(310, 203, "ЖИГУЛИ", 22, "#F3D27A"))
    # corner tower with a pointed green roof
    o.append(rect(470, 150, 66, 270, brick) + rect(512, 150, 24, 270, brick_d))
    o.append(rect(466, 146, 74, 8, trim) + rect(470, 220, 66, 5, trim))
    o.append(arch_window(492, 164, 22, 46, "#2F3446", trim) + arch_window(492, 236, 22, 46, "#2F3446", trim))
    o.append(poly("#4A7A5A", (462, 148), (503, 66), (544, 148)) + poly("#365C44", (503, 66), (544, 148), (510, 148)))
    o.append(line(503, 66, 503, 46, "#555", 2.5) + poly("#D4A83A", (503, 48), (520, 53), (503, 58)))
    o.append(arch_window(80, 372, 34, 48, "#4A2A1E", trim, 3))
    # barrels by the wall
    for bx, by in ((120, 436), (150, 436), (135, 412)):
        o.append(ellipse(bx, by - 12, 14, 18, "#9A6A3A") + rect(bx - 14, by - 20, 28, 3, "#4A3A2A")
                 + rect(bx - 14, by - 7, 28, 3, "#4A3A2A"))
    o.append(pavement(436))
    o.append(tree(700, 436, 1.3, 1) + tree(770, 436, 1.0))
    o.append(lamp(380, 500, 100))
    return svg("\n".join(o))


def scene_tsirk():
    o = [sky(), cloud(60, 100, 1.0), cloud(620, 90, 0.9), cloud(360, 40, 0.6)]
    o.append(tree(60, GROUND, 1.5) + tree(130, GROUND, 1.1, 1) + tree(740, GROUND, 1.5, 1) + tree(672, GROUND, 1.0))
    cx = 400
    # drum: glazed ring between white columns
    o.append(f'<path d="M180,260 L180,410 A220,34 0 0 0 620,410 L620,260 Z" fill="url(#glass)"/>')
    for i in range(15):
        a = math.pi * (i + 0.5) / 15
        x = cx - 220 * math.cos(a)
        w = 10 * math.sin(a) + 3
        yb = 410 + 34 * math.sin(a)
        o.append(rect(x - w / 2, 262, w, yb - 262, "#F4F1EA"))
    o.append(f'<path d="M172,262 A228,36 0 0 0 628,262 L628,250 A228,36 0 0 0 172,250 Z" fill="#E8E2D6"/>')
    o.append(ellipse(cx, 250, 228, 36, "#F4F1EA"))
    # ribbed dome in circus stripes
    dome = []
    n = 12
    for i in range(n):
        a0, a1 = math.pi * i / n, math.pi * (i + 1) / n
        x0, x1 = cx - 210 * math.cos(a0), cx - 210 * math.cos(a1)
        col = "#D8342C" if i % 2 == 0 else "#F6E7C8"
        dome.append(f'<path d="M{cx},118 Q{x0 + (cx - x0) * 0.05:.1f},{150} {x0:.1f},{250 + 30 * math.sin(a0):.1f} '
                    f'L{x1:.1f},{250 + 30 * math.sin(a1):.1f} Q{x1 + (cx - x1) * 0.05:.1f},150 {cx},118 Z" fill="{col}"/>')
    o.append(f'<clipPath id="domeclip"><path d="M190,252 C190,170 290,118 400,116 C510,118 610,170 610,252 '
             f'A210,30 0 0 1 190,252 Z"/></clipPath>')
    o.append('<g clip-path="url(#domeclip)">' + "".join(dome) + '</g>')
    o.append('<path d="M190,252 C190,170 290,118 400,116 C510,118 610,170 610,252" fill="none" stroke="#B02A24" stroke-width="3"/>')
    # lantern and flag on top
    o.append(rect(388, 100, 24, 18, "#F4F1EA") + poly("#D8342C", (384, 102), (400, 84), (416, 102)))
    o.append(line(400, 84, 400, 62, "#555", 2) + poly("#2D6FD1", (400, 62), (424, 68), (400, 74)))
    # entrance with a canopy and the sign
    o.append(rect(320, 300, 160, 16, "#F4F1EA") + rect(316, 296, 168, 6, "#D8342C"))
    o.append(rect(318, 240, 164, 54, "#F4F1EA", 'rx="8" stroke="#D8342C" stroke-width="3"'))
    o.append(text(400, 284, "ЦИРК", 44, "#D8342C", extra='stroke="#8E1E18" stroke-width="1.5"'))
    o.append(rect(340, 316, 120, 106, "#2B4C66") + rect(346, 322, 52, 96, "#9FD0E8") + rect(402, 322, 52, 96, "#9FD0E8"))
    o.append(line(372, 322, 372, 418, "#2B4C66", 2) + line(428, 322, 428, 418, "#2B4C66", 2))
    # bunting across the front
    for j in range(2):
        x0, x1 = (186, 312) if j == 0 else (488, 614)
        o.append(f'<path d="M{x0},268 Q{(x0 + x1) / 2},300 {x1},268" fill="none" stroke="#555" stroke-width="1.2"/>')
        for k in range(1, 8):
            t = k / 8
            x = x0 + (x1 - x0) * t
            y = 268 + 4 * 32 * t * (1 - t) * 0.5 * 2
            col = ["#D8342C", "#F2C21A", "#2D6FD1", "#3BA55C"][k % 4]
            o.append(poly(col, (x - 6, y - 1), (x + 6, y - 1), (x, y + 12)))
    o.append(pavement())
    o.append(lamp(240, 470, 96) + lamp(560, 470, 96))
    o.append(bush(110, 450, 70) + bush(700, 450, 70))
    return svg("\n".join(o))


def scene_raketa():
    o = [sky(), cloud(70, 120, 0.9), cloud(600, 150, 1.0), cloud(650, 80, 0.6)]
    o.append(tree(50, GROUND, 1.3) + tree(120, GROUND, 1.0, 1) + tree(690, GROUND, 1.2, 1) + tree(755, GROUND, 1.4))
    # museum building: a glass box with a concrete crown
    o.append(rect(200, 318, 400, 102, "url(#glassv)"))
    for x in range(200, 601, 25):
        o.append(rect(x - 1.5, 318, 3, 102, "#DDE3E8"))
    o.append(rect(200, 366, 400, 3, "#DDE3E8"))
    o.append(rect(190, 302, 420, 18, "#E9E7E2") + rect(190, 318, 420, 4, "#B8B4AC"))
    o.append(text(400, 316, "САМАРА КОСМИЧЕСКАЯ", 13, "#2A4A7A"))
    o.append(rect(360, 372, 80, 48, "#2E4F6E") + line(400, 372, 400, 420, "#DDE3E8", 2))
    # launch-pad ring the rocket stands on
    o.append(poly("#9AA0A8", (318, 302), (482, 302), (470, 284), (330, 284)))
    for sx, ex in ((334, 352), (466, 448)):
        o.append(poly("#7C828B", (sx - 6, 286), (sx + 6, 286), (ex + 3, 226), (ex - 3, 226)))
    # rocket, centre line x=400
    c = 400
    # side boosters (cones widening downward)
    for s in (-1, 1):
        o.append(poly("url(#metal)", (c + s * 12, 172), (c + s * 26, 170), (c + s * 44, 270), (c + s * 14, 270)))
        o.append(poly("#3E4A52", (c + s * 14, 262), (c + s * 44, 262), (c + s * 45, 270), (c + s * 14, 270)))
        o.append(poly("#6C747C", (c + s * 18, 270), (c + s * 40, 270), (c + s * 37, 284), (c + s * 21, 284)))
        o.append(poly("#E8EBEE", (c + s * 13, 166), (c + s * 25, 168), (c + s * 23, 176), (c + s * 13, 176)))
    # core stage
    o.append(poly("url(#metal)", (c - 13, 150), (c + 13, 150), (c + 16, 272), (c - 16, 272)))
    o.append(rect(c - 15, 236, 30, 6, "#3E4A52"))
    o.append(poly("#6C747C", (c - 10, 272), (c + 10, 272), (c + 8, 286), (c - 8, 286)))
    o.append(text(c, 212, "СССР", 8, "#C62828", extra=f'transform="rotate(-90 {c} 208)"'))
    # interstage truss and third stage
    o.append(rect(c - 13, 140, 26, 10, "#5C646C"))
    for k in range(4):
        o.append(line(c - 13 + k * 7, 140, c - 6 + k * 7, 150, "#C9CDD2", 1))
    o.append(rect(c - 13, 112, 26, 28, "url(#metal)"))
    # fairing and escape tower
    o.append(poly("url(#metal)", (c - 13, 112), (c - 15, 100), (c - 15, 88), (c - 8, 74),
                  (c + 8, 74), (c + 15, 88), (c + 15, 100), (c + 13, 112)))
    o.append(poly("#3E4A52", (c - 15, 94), (c + 15, 94), (c + 15, 100), (c - 15, 100)))
    o.append(poly("#7C828B", (c - 6, 74), (c + 6, 74), (c + 2, 62), (c - 2, 62)))
    o.append(line(c, 62, c, 50, "#5C646C", 2))
    # red star on the fairing
    o.append('<g transform="translate(400,106) scale(0.28)">' + star("#C62828") + '</g>')
    o.append(pavement())
    o.append(lamp(250, 470, 96) + lamp(550, 470, 96))
    o.append(bush(160, 448, 60) + bush(640, 448, 60))
    return svg("\n".join(o))


def scene_vokzal():
    o = [sky(), cloud(30, 140, 1.1), cloud(330, 200, 0.7)]
    # left part: the low glazed hall and the platform canopy
    o.append('<path d="M0,300 L0,268 Q130,222 260,268 L260,300 Z" fill="url(#glassv)"/>')
    o.append(rect(0, 300, 260, 68, "url(#glassv)"))
    for x in range(0, 261, 20):
        o.append(rect(x - 1, 250, 2.5, 118, "#E4EBF0"))
    o.append('<path d="M0,268 Q130,222 260,268" fill="none" stroke="#EFEDE8" stroke-width="6"/>')
    o.append(rect(0, 300, 262, 6, "#EFEDE8"))
    # main tower: a very tall glass shaft in set-back tiers, crowned by a spire
    o.append(rect(548, 282, 252, 86, "url(#glass)"))
    for x in range(548, 801, 14):
        o.append(rect(x - 1, 282, 2.5, 86, "#E4EBF0"))
    o.append(rect(548, 318, 252, 2, "#E4EBF0"))
    o.append(rect(540, 274, 260, 10, "#EFEDE8"))
    tiers = [(274, 150, 624, 756, 6), (150, 82, 640, 740, 6), (82, 40, 656, 724, 5)]
    for y0, y1, xa, xb, dx in tiers:
        o.append(poly("url(#glass)", (xa, y0), (xb, y0), (xb - dx, y1), (xa + dx, y1)))
        n = 9
        for k in range(1, n):
            t = k / n
            o.append(line(xa + (xb - xa) * t, y0, xa + dx + (xb - xa - 2 * dx) * t, y1, "#E4EBF0", 1.4))
        for k in range(1, 7):
            y = y0 + (y1 - y0) * k / 7
            o.append(line(xa, y, xb, y, "#E4EBF0", 1.0, 'opacity="0.6"'))
        o.append(rect(xa + dx - 6, y1 - 5, xb - xa - 2 * dx + 12, 7, "#EFEDE8"))
        # the shaded right face of each tier
        o.append(poly("#1F4F70", (xb - 14, y0), (xb, y0), (xb - dx, y1), (xb - dx - 14, y1), extra='opacity="0.35"'))
    o.append(poly("url(#metal)", (662, 38), (718, 38), (690, 12)))
    o.append(poly("#C9CED4", (687, 14), (693, 14), (690, 0)))
    o.append(rect(650, 226, 80, 20, "#1F4B8F") + text(690, 241, "САМАРА", 13, "#FFFFFF"))
    # train on the track behind the platform
    o.append(rect(0, 412, W, 4, "#6A6258"))
    o.append('<path d="M-10,362 L520,362 C560,362 588,376 596,408 L-10,408 Z" fill="#F0F0F2"/>')
    o.append('<path d="M-10,388 L588,388 L592,398 L-10,398 Z" fill="#D22C2C"/>')
    o.append('<path d="M540,368 C566,370 582,380 588,392 L540,392 Z" fill="#2E3A4A"/>')
    for x in range(10, 520, 34):
        o.append(rect(x, 370, 22, 14, "#2E3A4A"))
    for x in (130, 330):
        o.append(rect(x, 362, 3, 46, "#9A9CA2"))
    o.append(rect(-10, 408, 600, 6, "#3A3E44"))
    # platform and canopy pillars
    o.append(pavement())
    o.append(rect(0, GROUND + 6, W, 5, "#F2C21A"))
    o.append(departure_board())
    return svg("\n".join(o))


# Where the menu puts its title and its four buttons (logical 800 x 600 coordinates).
MENU_TITLE = (224, 16, 377, 65)
MENU_BUTTONS = [(216, 96, 377, 97), (216, 232, 377, 97), (216, 344, 377, 97), (216, 448, 377, 97)]


def departure_board():
    """The menu's panel: a station departure board standing on the platform.

    Its captions are drawn by the game in fixed colours: the red title and the red ВЫХОД need
    a nearly black ground, the lime ones a dark one and the navy НОВАЯ ИГРА a light one, so
    the title and three buttons sit on dark split-flap rows and the first button on a light
    plate.  Every caption then stands at least 3:1 against what is behind it.
    """
    left, top, right, bottom = 202, 6, 608, 560
    o = []
    # legs on the platform, then a soft shadow under the board
    for x in (246, 552):
        o.append(rect(x, bottom - 10, 10, 600 - bottom, "#3C4148") + rect(x - 7, 590, 24, 6, "#2B2F35", 'rx="2"'))
    o.append(rect(left + 6, top + 10, right - left, bottom - top, "#0B1622",
                  'rx="16" opacity="0.35" filter="url(#soft)"'))
    # steel frame and the dark face
    o.append(rect(left, top, right - left, bottom - top, "url(#metal)", 'rx="16"'))
    o.append(rect(left + 5, top + 5, right - left - 10, bottom - top - 10, "url(#board)", 'rx="12"'))
    for x, y in ((left + 12, top + 12), (right - 12, top + 12), (left + 12, bottom - 12), (right - 12, bottom - 12)):
        o.append(circle(x, y, 3, "#8A939E") + circle(x - 0.8, y - 0.8, 1.2, "#D6DBE1"))
    # the title's window
    tx, ty, tw, th = MENU_TITLE
    o.append(rect(214, ty - 2, 382, th + 4, "#080B10", 'rx="8" stroke="#2E3846" stroke-width="1.5"'))
    # the first button: a light plate with a start arrow
    x, y, w, h = MENU_BUTTONS[0]
    o.append(rect(x + 6, y + 7, w - 12, h - 14, "url(#plate)", 'rx="9" stroke="#8FA6BE" stroke-width="1.5"'))
    o.append(poly("#1F4B8F", (x + 22, y + h / 2 - 11), (x + 40, y + h / 2), (x + 22, y + h / 2 + 11)))
    # an amber rule between the start and the rest, like the platform's edge line
    o.append(rect(236, 210, 338, 3, "#F2C21A", 'rx="1.5"') + circle(226, 211.5, 3, "#F2C21A")
             + circle(584, 211.5, 3, "#F2C21A"))
    # the other buttons: dark split-flap rows with a lamp at each end
    for x, y, w, h in MENU_BUTTONS[1:]:
        o.append(rect(x + 6, y + 7, w - 12, h - 14, "#080B10", 'rx="8" stroke="#344052" stroke-width="1.5"'))
        o.append(line(x + 8, y + h / 2, x + w - 8, y + h / 2, "#1A212B", 1.5))
        for lx in (x + 24, x + w - 24):
            o.append(circle(lx, y + h / 2, 7, "#F2C21A", 'opacity="0.25"') + circle(lx, y + h / 2, 4, "#F6CF45"))
    return "".join(o)


SCENES = {
    "vokzal": scene_vokzal,
    "dramt": scene_dramt,
    "il2": scene_il2,
    "pivo": scene_pivo,
    "tsirk": scene_tsirk,
    "raketa": scene_raketa,
}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    for name, scene in SCENES.items():
        with open(os.path.join(out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(scene())
