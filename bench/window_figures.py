#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Figures for bench/window.sh, from what it measured; the targets live here.

    window_figures.py sharpness IMAGE.png   edge energy (mean squared Sobel gradient) of the
                                            menu's caption area
    window_figures.py report RESULTS        the table, from RESULTS (KEY=VALUE lines)

Only the standard library and ImageMagick's `convert` (to read pictures)."""

import math
import statistics
import subprocess
import sys

# The menu's title and button captions, in logical (800 x 600) coordinates.
CAPTIONS = (216, 16, 593, 545)


def caption_box(width, height):
    """The caption area in device pixels of a width x height picture of the 4:3 screen,
    centred with bars, rounded outwards."""
    scale = min(width / 800, height / 600)
    ox, oy = (width - 800 * scale) / 2, (height - 600 * scale) / 2
    x0, y0, x1, y1 = CAPTIONS
    return (math.floor(ox + x0 * scale), math.floor(oy + y0 * scale),
            math.ceil(ox + x1 * scale), math.ceil(oy + y1 * scale))


def read_luma(path, box):
    """Rows of luma (0..255) of `box` of the picture at `path`."""
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    ppm = subprocess.run(["convert", path, "-alpha", "off", "-crop", f"{w}x{h}+{x0}+{y0}",
                          "+repage", "-depth", "8", "ppm:-"], check=True,
                         capture_output=True).stdout
    # P6 header: magic, width, height, maximum, then one whitespace byte.
    fields, pos = [], 0
    while len(fields) < 4:
        while ppm[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not ppm[end:end + 1].isspace():
            end += 1
        fields.append(ppm[pos:end])
        pos = end
    pos += 1
    width, height = int(fields[1]), int(fields[2])
    data = ppm[pos:]
    rows = []
    for y in range(height):
        row = data[y * width * 3:(y + 1) * width * 3]
        rows.append([(299 * r + 587 * g + 114 * b) / 1000
                     for r, g, b in zip(row[0::3], row[1::3], row[2::3])])
    return rows


def edge_energy(rows):
    """Mean squared Sobel gradient magnitude over the inner pixels (the border has no
    neighbours): the Tenengrad focus measure. The plain mean magnitude would not do: blurring
    an edge spreads its gradient over more pixels without changing its sum, so a picture
    enlarged soft and one drawn sharp have nearly the same mean magnitude (1.09 here), while
    the squares grow with how steep the edges are."""
    total, count = 0.0, 0
    for above, row, below in zip(rows, rows[1:], rows[2:]):
        smooth = [a + 2 * b + c for a, b, c in zip(above, row, below)]
        diff = [c - a for a, c in zip(above, below)]
        gx = [r - l for l, r in zip(smooth, smooth[2:])]
        gy = [l + 2 * m + r for l, m, r in zip(diff, diff[1:], diff[2:])]
        total += sum(x * x + y * y for x, y in zip(gx, gy))
        count += len(gx)
    return total / count


def sharpness(path):
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True,
                          capture_output=True, text=True).stdout.split()
    return edge_energy(read_luma(path, caption_box(int(size[0]), int(size[1]))))


# ---- ticks ---------------------------------------------------------------------------

def read_log(path, segments):
    """Timer events (name, due, fired) of the log's line ranges "FIRST:END", one list per
    range."""
    with open(path) as f:
        lines = f.read().splitlines()
    out = []
    for seg in segments:
        first, end = (int(n) for n in seg.split(":"))
        events = []
        for line in lines[first:end]:
            parts = line.split()
            if len(parts) == 3:
                events.append((parts[0], int(parts[1]), int(parts[2])))
        out.append(events)
    return out


def by_timer(events):
    timers = {}
    for name, due, fired in events:
        timers.setdefault(name, []).append((due, fired))
    return timers


def tick_figures(log, play, stall):
    """Per-timer rates (events a second over the spans they ran), p99 lateness, bursts
    (an event already due when the one before it fired) and the events after the stall."""
    spans, counts, late, bursts = {}, {}, [], 0
    for events in read_log(log, play):
        for name, ticks in by_timer(events).items():
            if len(ticks) < 2:
                continue
            spans[name] = spans.get(name, 0) + ticks[-1][1] - ticks[0][1]
            counts[name] = counts.get(name, 0) + len(ticks) - 1
            late += [fired - due for due, fired in ticks]
            bursts += sum(1 for (_, f0), (d1, _) in zip(ticks, ticks[1:]) if d1 <= f0)
    rates = {n: counts[n] * 1000 / spans[n] for n in spans if spans[n] > 0}
    late.sort()
    p99 = late[min(len(late) - 1, int(len(late) * 0.99))] if late else None

    after_stall = None
    if stall:
        events = read_log(log, [stall])[0]
        # The stall is the longest pause between two events; the events fired when the
        # program went on and due before it did are the ones the stall held back.
        gaps = [(b[2] - a[2], i + 1) for i, (a, b) in enumerate(zip(events, events[1:]))]
        if gaps:
            gap, resume_at = max(gaps)
            resumed = events[resume_at][2]
            held = {}
            for name, due, fired in events[resume_at:]:
                if due < resumed:
                    held[name] = held.get(name, 0) + 1
            after_stall = (gap, held)
    return rates, p99, bursts, len(late), after_stall


# ---- the table ------------------------------------------------------------------------

def read_results(path):
    results = {}
    with open(path) as f:
        for line in f:
            key, _, value = line.strip().partition("=")
            if key:
                results[key] = value
    return results


def fnum(results, key):
    try:
        return float(results[key])
    except (KeyError, ValueError):
        return None


def fmt(v, unit="", digits=3):
    if v is None:
        return "-"
    if isinstance(v, str):
        return v
    return f"{v:.{digits}g}{unit}" if abs(v) < 10 ** digits else f"{v:.0f}{unit}"


class Table:
    def __init__(self):
        self.rows = []
        self.failed = 0

    def add(self, figure, value, unit="", reference=None, ratio=None, target="",
            passed=None, digits=3):
        verdict = "-" if passed is None else ("pass" if passed else "FAIL")
        if passed is False:
            self.failed += 1
        self.rows.append((figure, fmt(value, unit, digits), fmt(reference, unit, digits),
                          fmt(ratio, "", digits), target, verdict))

    def print(self):
        head = ("figure", "value", "reference", "ratio", "target", "")
        widths = [max(len(r[i]) for r in self.rows + [head]) for i in range(6)]
        for row in [head] + self.rows:
            print("  ".join(c.ljust(w) for c, w in zip(row, widths)).rstrip())


def ratio(a, b):
    return a / b if a is not None and b else None


def report(path):
    r = read_results(path)
    t = Table()

    game, ref = fnum(r, "sharp_game"), fnum(r, "sharp_ref")
    q = ratio(game, ref)
    t.add("sharpness, menu captions (edge energy)", game, "", ref, q, "ratio >= 1.3",
          None if q is None else q >= 1.3)

    game, ref = fnum(r, "cpu_play"), fnum(r, "cpu_play_ref")
    q = ratio(game, ref)
    t.add("play CPU, % of a core", game, "%", ref, q, "< 5 %, ratio <= 0.2",
          None if q is None else game < 5 and q <= 0.2)
    t.add("  X server meanwhile (information)", fnum(r, "cpu_play_x"), "%",
          fnum(r, "cpu_play_ref_x"), ratio(fnum(r, "cpu_play_x"), fnum(r, "cpu_play_ref_x")))
    menu, ref = fnum(r, "cpu_menu"), fnum(r, "cpu_menu_ref")
    t.add("menu idle CPU, % of a core (ref. bare wakes)", menu, "%", ref, ratio(menu, ref),
          "<= 0.3 %", None if menu is None else menu <= 0.3)
    t.add("  wakes a second idle (information)", fnum(r, "wakes_menu"), "")

    # The Wayland window beside the X11 one, in the same run.
    wl, x11 = fnum(r, "cpu_play_wl"), fnum(r, "cpu_play")
    q = ratio(wl, x11)
    t.add("Wayland: play CPU, % of a core (ref. X11)", wl, "%", x11, q, "< 5 %, ratio <= 1.2",
          None if q is None else wl < 5 and q <= 1.2)
    t.add("  weston meanwhile (information)", fnum(r, "cpu_play_weston"), "%")
    wl, x11 = fnum(r, "wakes_play_wl"), fnum(r, "wakes_play")
    t.add("  wakes a second in play (information, ref. X11)", wl, "", x11, ratio(wl, x11))
    menu = fnum(r, "cpu_menu_wl")
    ref = fnum(r, "cpu_menu_wl_ref")
    t.add("Wayland: menu idle CPU, % of a core (ref. bare wakes)", menu, "%", ref,
          ratio(menu, ref), "<= 0.3 %", None if menu is None else menu <= 0.3)
    t.add("  wakes a second idle (information, ref. X11)", fnum(r, "wakes_menu_wl"), "",
          fnum(r, "wakes_menu"), ratio(fnum(r, "wakes_menu_wl"), fnum(r, "wakes_menu")))
    for path in ("x11", "wayland"):
        gl = r.get("gl_" + path)
        t.add(f"GL libraries mapped ({path})", gl, target="none",
              passed=None if gl is None else gl.strip() == "none")

    if r.get("timer_log") and r.get("play_segments"):
        rates, p99, bursts, n, stall = tick_figures(
            r["timer_log"], r["play_segments"].split(","), r.get("stall_segment"))
        for name in ("FRAGS", "BALLTIM", "dopTime", "lev"):
            v = rates.get(name)
            t.add(f"ticks: {name} events/s", v, "", 40.0, ratio(v, 40.0), "40 within 0.5 %",
                  None if v is None else abs(v / 40.0 - 1) <= 0.005, digits=4)
        v = rates.get("time")
        t.add("ticks: time (clock) events/s", v, "", 1.0, ratio(v, 1.0), "1 within 0.1 %",
              None if v is None else abs(v - 1) <= 0.001, digits=5)
        t.add(f"ticks: p99 lateness over {n} events", p99, " ms", target="< 2 ms",
              passed=None if p99 is None else p99 < 2)
        t.add("ticks: bursts (event due before the last one fired)", bursts, "",
              target="0", passed=bursts == 0)
        if stall:
            gap, held = stall
            most = max(held.values()) if held else 0
            t.add(f"ticks: events per timer after a {gap} ms stall", most, "",
                  target="1 each, no burst",
                  passed=most == 1 and all(held.get(n) == 1 for n in ("FRAGS", "BALLTIM")))

    game = [float(x) for x in r.get("startup", "").split()]
    ref = [float(x) for x in r.get("startup_ref", "").split()]
    if game and ref:
        g, f = statistics.median(game), statistics.median(ref)
        t.add(f"start-up to the greeting, median of {len(game)}", g, " ms", f, g / f,
              "ratio <= 1", g <= f)
    else:
        t.add("start-up to the greeting", None, target="ratio <= 1")

    hwm = fnum(r, "hwm_mb")
    t.add("peak memory in play (VmHWM)", hwm, " MB", target="< 60 MB",
          passed=None if hwm is None else hwm < 60)
    rss = [float(x) for x in r.get("rss_mb", "").split()]
    if len(rss) >= 2:
        # Flat: after the first minute's warming up, no more than 2 MB of growth.
        warm = rss[min(len(rss) - 1, int(r.get("rss_per_minute", "6")))]
        growth = max(rss) - warm
        t.add(f"memory growth over {r.get('soak_minutes', '?')} min (VmRSS)", growth, " MB",
              target="<= 2 MB after minute 1", passed=growth <= 2)

    bg, jpeg = fnum(r, "background_ms"), fnum(r, "jpeg_ms")
    q = ratio(bg, jpeg)
    t.add("background decoded, scaled, first drawn", bg, " ms", jpeg, q,
          "ratio <= 1.5", None if q is None else q <= 1.5)

    t.print()
    return 1 if t.failed else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "sharpness":
        print(f"{sharpness(argv[2]):.4f}")
        return 0
    if len(argv) == 3 and argv[1] == "report":
        return report(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
