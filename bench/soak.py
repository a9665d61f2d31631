#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A long run of the game in the replay harness, for the sanitizer build: wins, losses, boxes
left open and stacked, and failing files (pictures, levels, the sound and the record file that
are folders, FIFOs, too large or damaged), over and over for hours of virtual time.

Usage: bench/soak.py [--replay PATH] [--hours H]
  --replay  the harness to run (default build-sanitized/sharobros-replay; see
            scripts/check-sanitized, which builds it)
  --hours   virtual time to play (default 2)

The script is fed to the harness as it goes, so files can be changed between games; a `state`
after each game is where they are changed and where the process's memory is read. At the end
the menu's exit ends the program, so LeakSanitizer checks it. Fails on a crash, a leak, a
game that does not end as planned, or memory that keeps growing (the last tenth of the run
above the first tenth after warm-up by more than --growth-mb).
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parent.parent

CHAIN = ["Самарский Драмтеатр", 'Монумент "ИЛ-2"', 'Пивзавод "Жигули"', "ЦИРК", "Ракета"]
FILES = ["dramt.lvl", "il2.lvl", "pivo.lvl", "tsirk.lvl", "raketa.lvl"]

NEW_GAME = "click 400 150\n"
BEST = "click 400 280\n"
EXIT = "click 400 500\n"
FINISH = "dblclick 750 20\nwait 100\n"
THROW = "move 730 300\nwait 25\nclick 730 300\n"
# A box left open behind the menu comes to the front with the game window: dismiss it there
# and give the game up.
SETTLE = NEW_GAME + "wait 100\nkey Enter\nwait 100\nkey Alt+F4\nwait 300\n"


def level(title, background="img/dramt.jpg", left=770, baseline=500):
    """One hooligan in play; from 761 on it stands, from 757 it turns and gets away in ~10 s."""
    text = f"{title}\r\n{background}\r\n{baseline}\r\n700\r\n700\r\n1\r\n{left}\r\n780\r\n780\r\n"
    return text.encode("cp1251")


class Soak:
    def __init__(self, replay, folder):
        self.folder = folder
        env = dict(os.environ)
        supp = ROOT / "tests" / "lsan.supp"
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:quarantine_size_mb=16")
        env.setdefault("LSAN_OPTIONS", f"suppressions={supp}:print_suppressions=0")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        env["SDL_AUDIODRIVER"] = "dummy"
        self.stderr = open(folder / "stderr.txt", "wb")
        self.proc = subprocess.Popen([str(replay)], cwd=folder, stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, stderr=self.stderr, env=env)
        self.clock = 0
        self.rss = []  # (virtual ms, KB)
        self.events = {}

    def send(self, script):
        self.proc.stdin.write(script.encode())
        self.proc.stdin.flush()

    def sync(self):
        """Waits until the harness has done everything sent so far; returns the trace since."""
        self.send("state\n")
        lines = []
        while True:
            raw = self.proc.stdout.readline()
            if not raw:
                raise SystemExit(f"harness ended early:\n{self.tail()}")
            line = raw.decode("utf-8", "replace").rstrip("\n")
            stamp, _, event = line.partition(" ")
            self.clock = int(stamp)
            if event.startswith("state "):
                break
            lines.append(line)
            kind = " ".join(event.split(" ")[:2]) if event.startswith("box") else event.split(" ")[0]
            self.events[kind] = self.events.get(kind, 0) + 1
        self.rss.append((self.clock, self.rss_kb()))
        return lines

    def rss_kb(self):
        for line in open(f"/proc/{self.proc.pid}/status"):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
        return 0

    def tail(self):
        self.stderr.flush()
        return (self.folder / "stderr.txt").read_text(errors="replace")[-4000:]

    def remove(self, name):
        path = self.folder / name
        if path.is_dir() and not path.is_symlink():
            shutil.rmtree(path)
        elif path.exists() or path.is_symlink():
            path.unlink()

    def write(self, name, data):
        self.remove(name)
        (self.folder / name).write_bytes(data)

    def fifo(self, name):
        self.remove(name)
        os.mkfifo(self.folder / name)

    def folder_at(self, name):
        self.remove(name)
        (self.folder / name).mkdir()


def expect(lines, wanted, what):
    for w in wanted:
        if not any(line.partition(" ")[2].startswith(w) for line in lines):
            raise SystemExit(f"{what}: no '{w}' in\n" + "\n".join(lines))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--replay", default=str(ROOT / "build-sanitized" / "sharobros-replay"))
    parser.add_argument("--hours", type=float, default=2)
    parser.add_argument("--growth-mb", type=float, default=20)
    args = parser.parse_args()
    args.replay = pathlib.Path(args.replay).resolve()

    with tempfile.TemporaryDirectory(prefix="sharobros-soak-") as tmp:
        folder = pathlib.Path(tmp)
        shutil.copytree(ROOT / "data" / "img", folder / "img")
        shutil.copytree(ROOT / "data" / "snd", folder / "snd")
        sound = (folder / "snd" / "popal.wav").read_bytes()
        jpeg = (folder / "img" / "dramt.jpg").read_bytes()

        def restore(s):
            for i, name in enumerate(FILES):
                s.write(name, level(CHAIN[i]))
            s.write("snd/popal.wav", sound)
            if (folder / "kvor.dat").is_dir():
                s.remove("kvor.dat")

        s = Soak(args.replay, folder)
        restore(s)
        s.write("kvor.dat", b"99999")
        start = time.monotonic()
        s.send("key Enter\n")  # the greeting
        s.sync()

        def win(hit_box="box information ПОПАЛ!!!"):
            # The hit's box stays open for a while as the next level plays behind it.
            s.send(NEW_GAME + "wait 300\n" + THROW + "wait 1000\nwait 5000\nkey Enter\n" +
                   FINISH * 4 + "wait 200\nkey Enter\nwait 500\n")
            expect(s.sync(), [hit_box, "box warning Молодец!", "window fmGame hidden"], "win")

        def loss():
            # Behind the open hit box the second level's hooligan gets away: two boxes stacked.
            s.write("il2.lvl", level(CHAIN[1], left=757))
            s.send(NEW_GAME + "wait 300\n" + THROW + "wait 1000\nwait 15000\n" +
                   "key Enter\nwait 100\n" + SETTLE)
            expect(s.sync(), ["box information ПОПАЛ!!!", "box error Он ушел!"], "loss")
            restore(s)

        def failing_picture(make, box):
            s.write("il2.lvl", level(CHAIN[1], "img/bad.jpg"))
            make("img/bad.jpg")
            s.send(NEW_GAME + "wait 300\n" + THROW + "wait 1000\nwait 300\n" +
                   "key Enter\nwait 100\n" + SETTLE)
            expect(s.sync(), [box], "failing picture")
            restore(s)

        def huge_jpeg(name):
            # A real JPEG's data under a header claiming 65500 x 65500.
            data = bytearray(jpeg)
            sof = data.find(b"\xff\xc0")
            data[sof + 5:sof + 9] = bytes([0xFF, 0xDC, 0xFF, 0xDC])
            s.write(name, bytes(data))

        def failing_sound(make, box):
            make("snd/popal.wav")
            win(hit_box=box)
            restore(s)

        def damaged_record(data):
            s.write("kvor.dat", data)
            s.send(BEST + "wait 100\nkey Enter\nwait 100\n")
            s.sync()
            win()

        def record_is_a_folder():
            s.folder_at("kvor.dat")
            s.send(NEW_GAME + "wait 300\n" + THROW + "wait 1000\nkey Enter\n" + FINISH * 4 +
                   "wait 200\nkey Enter\nwait 200\nkey Enter\nwait 300\n")
            expect(s.sync(), ["box fault I/O error 21."], "record is a folder")
            restore(s)
            s.write("kvor.dat", b"99999")

        def idle_with_box_open():
            # A hit box left open for two minutes while the next level runs behind it.
            s.send(NEW_GAME + "wait 300\n" + THROW + "wait 120000\nkey Enter\nwait 100\n" +
                   "key Alt+F4\nwait 300\n")
            s.sync()

        rounds = [
            win,
            loss,
            lambda: failing_picture(s.folder_at, "box fault Cannot open file"),
            lambda: failing_picture(s.fifo, "box fault Cannot open file"),
            lambda: failing_picture(huge_jpeg, "box fault JPEG error #41."),
            lambda: failing_sound(s.fifo, "box fault No such device or address."),
            lambda: failing_sound(s.folder_at, "box fault Is a directory."),
            lambda: damaged_record(b"abc"),
            lambda: damaged_record(b"-7"),
            record_is_a_folder,
            idle_with_box_open,
        ]
        target = args.hours * 3600 * 1000
        n = 0
        while s.clock < target:
            rounds[n % len(rounds)]()
            n += 1

        s.send(EXIT)
        s.proc.stdin.close()
        rest = s.proc.stdout.read().decode("utf-8", "replace")
        status = s.proc.wait()
        wall = time.monotonic() - start

        samples = [kb for _, kb in s.rss]
        tenth = max(1, len(samples) // 10)
        early = max(samples[tenth:2 * tenth] or samples[:tenth])
        late = max(samples[-tenth:])
        print(f"rounds {n}, virtual {s.clock / 3600000:.2f} h, wall {wall / 60:.1f} min")
        print(f"RSS after warm-up {early / 1024:.1f} MB, at the end {late / 1024:.1f} MB, "
              f"peak {max(samples) / 1024:.1f} MB")
        print("events: " + ", ".join(f"{k} {v}" for k, v in sorted(s.events.items())))
        if status != 0 or "exit" not in rest:
            raise SystemExit(f"harness status {status}:\n{rest[-2000:]}\n{s.tail()}")
        if (late - early) / 1024 > args.growth_mb:
            raise SystemExit("memory keeps growing")
        print("no crash, no leak, memory flat")


if __name__ == "__main__":
    sys.exit(main())
