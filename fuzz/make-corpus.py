#!/usr/bin/env python3
"""Writes the fuzzers' seed corpora: OUT/TextFileFuzz, OUT/PictureFuzz, OUT/MetafileFuzz,
OUT/LevelLoadFuzz, OUT/RecordFuzz and OUT/WaveFuzz.

Usage: make-corpus.py OUT. Seeds are the shipped level files and pictures plus a few tiny
bitmaps, icons and JPEGs in the formats the decoders take, so the fuzzers start deep.
A picture seed's first byte picks the kind: 0 JPEG, 1 bitmap, 2 icon.
"""

import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
JPEG, BITMAP, ICON = 0, 1, 2


def bmp_info(width, height, bpp, compression=0, image_size=0, colours=0):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bpp, compression, image_size,
                       2835, 2835, colours, 0)


def bmp_file(info, palette, pixels, extra=b""):
    offset = 14 + len(info) + len(extra) + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + extra + palette + pixels


def rows(width, height, bpp, pixel):
    """Bottom-up rows padded to 4 bytes; pixel(x, y) gives the row's bytes for one pixel."""
    out = b""
    for y in range(height):
        row = b"".join(pixel(x, y) for x in range(width)) if bpp >= 8 else pixel(0, y)
        out += row + b"\0" * (-len(row) % 4)
    return out


def bitmaps():
    grey = b"".join(struct.pack("<4B", i * 60, i * 60, i * 60, 0) for i in range(4))
    yield "bgr24.bmp", bmp_file(bmp_info(3, 2, 24), b"",
                                rows(3, 2, 24, lambda x, y: bytes([x * 80, y * 120, 200])))
    yield "top-down32.bmp", bmp_file(bmp_info(2, -2, 32), b"",
                                     rows(2, 2, 32, lambda x, y: bytes([x, y, 9, 255])))
    yield "pal8.bmp", bmp_file(bmp_info(3, 3, 8, colours=4), grey,
                               rows(3, 3, 8, lambda x, y: bytes([(x + y) % 4])))
    yield "pal4.bmp", bmp_file(bmp_info(4, 2, 4, colours=4), grey,
                               rows(4, 2, 4, lambda x, y: bytes([0x01, 0x23])))
    yield "mono.bmp", bmp_file(bmp_info(8, 2, 1, colours=2), grey[:8],
                               rows(8, 2, 1, lambda x, y: bytes([0xA5])))
    rle8 = bytes([3, 1, 0, 0, 2, 2, 1, 3, 0, 1])  # runs, line end, bitmap end
    yield "rle8.bmp", bmp_file(bmp_info(3, 2, 8, 1, len(rle8), 4), grey, rle8)
    rle4 = bytes([4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 0, 1])  # a run, an absolute run
    yield "rle4.bmp", bmp_file(bmp_info(4, 2, 4, 2, len(rle4), 4), grey, rle4)
    masks = struct.pack("<3I", 0xF800, 0x07E0, 0x001F)
    yield "rgb565.bmp", bmp_file(bmp_info(2, 2, 16, 3), b"",
                                 rows(2, 2, 16, lambda x, y: struct.pack("<H", 0xF81F * x)), masks)


def icon(width, height, bpp, palette, pixels):
    mask = b"\0" * (((width + 31) // 32) * 4 * height)
    image = bmp_info(width, height * 2, bpp, colours=len(palette) // 4) + palette + pixels + mask
    entry = struct.pack("<BBBBHHII", width, height, len(palette) // 4, 0, 1, bpp, len(image),
                        6 + 16)
    return struct.pack("<HHH", 0, 1, 1) + entry + image


def icons():
    yield "argb.ico", icon(2, 2, 32, b"",
                           rows(2, 2, 32, lambda x, y: bytes([x * 200, y * 200, 50, 128 + x])))
    yield "pal8.ico", icon(2, 2, 8, struct.pack("<8B", 0, 0, 255, 0, 255, 0, 0, 0),
                           rows(2, 2, 8, lambda x, y: bytes([x ^ y])))


def jpegs():
    """Small JPEGs of each colour layout, made with ImageMagick when it is there."""
    if not shutil.which("convert"):
        return
    variants = {
        "grey.jpg": ["-colorspace", "Gray"],
        "progressive.jpg": ["-interlace", "Plane"],
        "cmyk.jpg": ["-colorspace", "CMYK"],
        "subsampled.jpg": ["-sampling-factor", "2x2"],
    }
    with tempfile.TemporaryDirectory() as tmp:
        for name, options in variants.items():
            out = pathlib.Path(tmp) / name
            command = ["convert", "-size", "9x7", "gradient:red-blue", *options,
                       "-quality", "40", str(out)]
            if subprocess.run(command, capture_output=True).returncode == 0 and out.exists():
                yield name, out.read_bytes()


def emf_record(kind, body):
    return struct.pack("<II", kind, 8 + len(body)) + body


def emf(records):
    """An EMF of a 64 x 48 pixel frame on a reference device of 4 pixels a millimetre."""
    body = b"".join(records) + emf_record(14, struct.pack("<III", 0, 0, 20))
    header = struct.pack("<II4i4iIIIIHHIIIii ii", 1, 88, 0, 0, 63, 47, 0, 0, 1600, 1200,
                         0x464D4520, 0x10000, 88 + len(body), len(records) + 2, 4, 0, 0, 0,
                         0, 1024, 768, 256, 192)
    return header + body


def dib_2x2():
    info = bmp_info(2, 2, 24)
    return info, b"\x00\x00\xff\x00\xff\x00\x00\x00" + b"\xff\x00\x00\xff\xff\xff\x00\x00"


def metafiles():
    """A few EMF and WMF files that touch every kind of record the reader draws."""
    info, bits = dib_2x2()
    points16 = struct.pack("<4iI6h", 0, 0, 0, 0, 3, 0, 0, 40, 0, 0, 30)
    face = "Arial".encode("utf-16-le").ljust(64, b"\0")
    text = "Шар".encode("utf-16-le")
    yield "shapes.emf", emf([
        emf_record(39, struct.pack("<IIII", 1, 2, 0x0000FF, 5)),
        emf_record(38, struct.pack("<IIiiI", 2, 0, 3, 0, 0xFF0000)),
        emf_record(37, struct.pack("<I", 1)), emf_record(37, struct.pack("<I", 2)),
        emf_record(17, struct.pack("<I", 8)), emf_record(9, struct.pack("<ii", 64, 48)),
        emf_record(11, struct.pack("<ii", 64, 48)), emf_record(33, b""),
        emf_record(30, struct.pack("<4i", 0, 0, 32, 48)),
        emf_record(43, struct.pack("<4i", 4, 4, 60, 44)),
        emf_record(44, struct.pack("<6i", 4, 4, 60, 44, 10, 10)),
        emf_record(34, struct.pack("<i", -1)),
        emf_record(42, struct.pack("<4i", 10, 10, 50, 40)),
        emf_record(86, points16), emf_record(59, b""), emf_record(27, struct.pack("<ii", 1, 1)),
        emf_record(89, points16), emf_record(61, b""), emf_record(60, b""),
        emf_record(63, struct.pack("<4i", 0, 0, 0, 0)),
        emf_record(82, struct.pack("<Iiiiii8x", 3, -12, 0, 0, 0, 700) + face),
        emf_record(37, struct.pack("<I", 3)),
        emf_record(84, struct.pack("<4iIffiiIIIiiiiI", 0, 0, 0, 0, 1, 0, 0, 5, 5, 3, 76, 0,
                                   0, 0, 0, 0, 0) + text + b"\0\0"),
        emf_record(81, struct.pack("<4i14i", 0, 0, 0, 0, 40, 20, 0, 0, 2, 2, 80, len(info),
                                   80 + len(info), len(bits), 0, 0xCC0020, 20, 20)
                   + info + bits),
    ])
    def wmf_record(function, body):
        return struct.pack("<IH", 3 + len(body) // 2, function) + body
    records = b"".join([
        wmf_record(0x020B, struct.pack("<hh", 0, 0)), wmf_record(0x020C, struct.pack("<hh", 48, 64)),
        wmf_record(0x02FC, struct.pack("<HIH", 2, 0x00FF00, 4)),
        wmf_record(0x02FA, struct.pack("<HhhI", 1, 2, 0, 0x0000FF)),
        wmf_record(0x012D, struct.pack("<H", 0)), wmf_record(0x012D, struct.pack("<H", 1)),
        wmf_record(0x041B, struct.pack("<4h", 40, 60, 4, 4)),
        wmf_record(0x0324, struct.pack("<H6h", 3, 0, 0, 30, 0, 0, 30)),
        wmf_record(0x0538, struct.pack("<HHH6h", 1, 3, 3, 0, 0, 30, 0, 0, 30)),
        wmf_record(0x0521, struct.pack("<H4shh", 4, b"\xd8\xe0\xf0!", 5, 5)),
        wmf_record(0x0F43, struct.pack("<IH8h", 0xCC0020, 0, 2, 2, 0, 0, 20, 20, 10, 10)
                   + info + bits),
        struct.pack("<IH", 3, 0),
    ])
    header = struct.pack("<HHHIHIH", 1, 9, 0x300, 9 + len(records) // 2, 2, 0, 0)
    yield "plain.wmf", header + records
    placeable = struct.pack("<IH4hHIH", 0x9AC6CDD7, 0, 0, 0, 640, 480, 960, 0, 0)
    yield "placeable.wmf", placeable + header + records


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = pathlib.Path(sys.argv[1])
    text = out / "TextFileFuzz"
    pictures = out / "PictureFuzz"
    levels = out / "LevelLoadFuzz"
    records = out / "RecordFuzz"
    metafile_seeds = out / "MetafileFuzz"
    for folder in (text, pictures, levels, records, metafile_seeds):
        folder.mkdir(parents=True, exist_ok=True)

    for level in sorted((ROOT / "data").glob("*.lvl")):
        shutil.copy(level, text / level.name)
        shutil.copy(level, levels / level.name)
    (text / "hex-and-signs.lvl").write_bytes(b"Name\r\nimg/a.jpg\n$21C\n-0x10\n+7\nX7f\n0\n1\n2\x1a")
    # Hooligans in play at the ends of the 32-bit range, and one a step from wrapping.
    (levels / "extremes.lvl").write_bytes(
        b"Far\r\nimg/dramt.jpg\r\n-2147483648\r\n2147483647\r\n500\r\n3\r\n"
        b"2147483605\r\n-2147483648\r\n$7FFFFFFF\r\n")
    for name, data in {"better": b"120", "blanks": b"  300\r\n", "empty": b"",
                       "negative": b"-5", "bad": b"12ab", "hex": b"$7FFFFFFF"}.items():
        (records / name).write_bytes(data)

    def put(kind, name, data):
        (pictures / name).write_bytes(bytes([kind]) + data)

    put(JPEG, "ball.jpg", (ROOT / "assets" / "ball.jpg").read_bytes())
    put(BITMAP, "hooligan.bmp", (ROOT / "assets" / "hooligan.bmp").read_bytes())
    for name, data in jpegs():
        put(JPEG, name, data)
    for name, data in bitmaps():
        put(BITMAP, name, data)
    for name, data in icons():
        put(ICON, name, data)
    # The first two bytes pick the size it is drawn at: its own, and 96 x 64.
    for name, data in metafiles():
        (metafile_seeds / name).write_bytes(b"\0\0" + data)
        (metafile_seeds / ("96x64-" + name)).write_bytes(bytes([48, 32]) + data)

    write_sounds(out / "WaveFuzz")


def write_sounds(folder):
    """The shipped sound, and small ones: odd chunks, a claim past the end, a fact chunk."""
    folder.mkdir(parents=True, exist_ok=True)
    shutil.copy(ROOT / "data" / "snd" / "popal.wav", folder / "popal.wav")

    def riff(*chunks):
        body = b"WAVE" + b"".join(tag + struct.pack("<I", size) + data + b"\0" * (len(data) % 2)
                                  for tag, size, data in chunks)
        return b"RIFF" + struct.pack("<I", len(body)) + body

    fmt = struct.pack("<HHIIHH", 1, 2, 22050, 88200, 4, 16)
    (folder / "stereo16.wav").write_bytes(riff((b"fmt ", 16, fmt), (b"data", 8, bytes(8))))
    (folder / "odd-list.wav").write_bytes(
        riff((b"LIST", 3, b"abc"), (b"fmt ", 16, fmt), (b"data", 2, b"xy")))
    (folder / "claims-more.wav").write_bytes(
        riff((b"fmt ", 16, fmt), (b"data", 0xFFFFFFF0, bytes(16))))


if __name__ == "__main__":
    main()
