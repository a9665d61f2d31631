#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Lists a metafile's records (EMF or WMF, placeable or not), one a line, with what matters
for drawing them: raster operations, brush styles, bitmap depths, EMF+ records in comments.

    dump-records.py FILE...            every record
    dump-records.py --summary FILE...  how many of each kind, and the raster operations used
"""
import struct
import sys
from collections import Counter

EMF = {
    1: "HEADER", 2: "POLYBEZIER", 3: "POLYGON", 4: "POLYLINE", 5: "POLYBEZIERTO",
    6: "POLYLINETO", 7: "POLYPOLYLINE", 8: "POLYPOLYGON", 9: "SETWINDOWEXTEX",
    10: "SETWINDOWORGEX", 11: "SETVIEWPORTEXTEX", 12: "SETVIEWPORTORGEX", 13: "SETBRUSHORGEX",
    14: "EOF", 15: "SETPIXELV", 16: "SETMAPPERFLAGS", 17: "SETMAPMODE", 18: "SETBKMODE",
    19: "SETPOLYFILLMODE", 20: "SETROP2", 21: "SETSTRETCHBLTMODE", 22: "SETTEXTALIGN",
    23: "SETCOLORADJUSTMENT", 24: "SETTEXTCOLOR", 25: "SETBKCOLOR", 26: "OFFSETCLIPRGN",
    27: "MOVETOEX", 28: "SETMETARGN", 29: "EXCLUDECLIPRECT", 30: "INTERSECTCLIPRECT",
    31: "SCALEVIEWPORTEXTEX", 32: "SCALEWINDOWEXTEX", 33: "SAVEDC", 34: "RESTOREDC",
    35: "SETWORLDTRANSFORM", 36: "MODIFYWORLDTRANSFORM", 37: "SELECTOBJECT", 38: "CREATEPEN",
    39: "CREATEBRUSHINDIRECT", 40: "DELETEOBJECT", 41: "ANGLEARC", 42: "ELLIPSE",
    43: "RECTANGLE", 44: "ROUNDRECT", 45: "ARC", 46: "CHORD", 47: "PIE", 48: "SELECTPALETTE",
    49: "CREATEPALETTE", 50: "SETPALETTEENTRIES", 51: "RESIZEPALETTE", 52: "REALIZEPALETTE",
    53: "EXTFLOODFILL", 54: "LINETO", 55: "ARCTO", 56: "POLYDRAW", 57: "SETARCDIRECTION",
    58: "SETMITERLIMIT", 59: "BEGINPATH", 60: "ENDPATH", 61: "CLOSEFIGURE", 62: "FILLPATH",
    63: "STROKEANDFILLPATH", 64: "STROKEPATH", 65: "FLATTENPATH", 66: "WIDENPATH",
    67: "SELECTCLIPPATH", 68: "ABORTPATH", 70: "COMMENT", 71: "FILLRGN", 72: "FRAMERGN",
    73: "INVERTRGN", 74: "PAINTRGN", 75: "EXTSELECTCLIPRGN", 76: "BITBLT", 77: "STRETCHBLT",
    78: "MASKBLT", 79: "PLGBLT", 80: "SETDIBITSTODEVICE", 81: "STRETCHDIBITS",
    82: "EXTCREATEFONTINDIRECTW", 83: "EXTTEXTOUTA", 84: "EXTTEXTOUTW", 85: "POLYBEZIER16",
    86: "POLYGON16", 87: "POLYLINE16", 88: "POLYBEZIERTO16", 89: "POLYLINETO16",
    90: "POLYPOLYLINE16", 91: "POLYPOLYGON16", 92: "POLYDRAW16", 93: "CREATEMONOBRUSH",
    94: "CREATEDIBPATTERNBRUSHPT", 95: "EXTCREATEPEN", 96: "POLYTEXTOUTA", 97: "POLYTEXTOUTW",
    98: "SETICMMODE", 99: "CREATECOLORSPACE", 100: "SETCOLORSPACE", 101: "DELETECOLORSPACE",
    102: "GLSRECORD", 103: "GLSBOUNDEDRECORD", 104: "PIXELFORMAT", 105: "DRAWESCAPE",
    106: "EXTESCAPE", 108: "SMALLTEXTOUT", 109: "FORCEUFIMAPPING", 110: "NAMEDESCAPE",
    111: "COLORCORRECTPALETTE", 112: "SETICMPROFILEA", 113: "SETICMPROFILEW",
    114: "ALPHABLEND", 115: "SETLAYOUT", 116: "TRANSPARENTBLT", 118: "GRADIENTFILL",
    119: "SETLINKEDUFIS", 120: "SETTEXTJUSTIFICATION", 121: "COLORMATCHTOTARGETW",
    122: "CREATECOLORSPACEW",
}
EMFPLUS = {
    0x4001: "Header", 0x4002: "EndOfFile", 0x4003: "Comment", 0x4004: "GetDC",
    0x4008: "Object", 0x4009: "Clear", 0x400A: "FillRects", 0x400B: "DrawRects",
    0x400C: "FillPolygon", 0x400D: "DrawLines", 0x400E: "FillEllipse", 0x400F: "DrawEllipse",
    0x4010: "FillPie", 0x4011: "DrawPie", 0x4012: "DrawArc", 0x4013: "FillRegion",
    0x4014: "FillPath", 0x4015: "DrawPath", 0x4016: "FillClosedCurve",
    0x4017: "DrawClosedCurve", 0x4018: "DrawCurve", 0x4019: "DrawBeziers", 0x401A: "DrawImage",
    0x401B: "DrawImagePoints", 0x401C: "DrawString", 0x401D: "SetRenderingOrigin",
    0x401E: "SetAntiAliasMode", 0x401F: "SetTextRenderingHint", 0x4020: "SetTextContrast",
    0x4021: "SetInterpolationMode", 0x4022: "SetPixelOffsetMode", 0x4023: "SetCompositingMode",
    0x4024: "SetCompositingQuality", 0x4025: "Save", 0x4026: "Restore", 0x4027: "BeginContainer",
    0x4028: "BeginContainerNoParams", 0x4029: "EndContainer", 0x402A: "SetWorldTransform",
    0x402B: "ResetWorldTransform", 0x402C: "MultiplyWorldTransform",
    0x402D: "TranslateWorldTransform", 0x402E: "ScaleWorldTransform",
    0x402F: "RotateWorldTransform", 0x4030: "SetPageTransform", 0x4031: "ResetClip",
    0x4032: "SetClipRect", 0x4033: "SetClipPath", 0x4034: "SetClipRegion",
    0x4035: "OffsetClip", 0x4036: "DrawDriverString", 0x4037: "StrokeFillPath",
}
WMF = {
    0x0000: "EOF", 0x001E: "SAVEDC", 0x0035: "REALIZEPALETTE", 0x0037: "SETPALENTRIES", 0x00F7: "CREATEPALETTE",
    0x0102: "SETBKMODE", 0x0103: "SETMAPMODE", 0x0104: "SETROP2", 0x0105: "SETRELABS",
    0x0106: "SETPOLYFILLMODE", 0x0107: "SETSTRETCHBLTMODE", 0x0108: "SETTEXTCHAREXTRA",
    0x0127: "RESTOREDC", 0x012A: "INVERTREGION", 0x012B: "PAINTREGION", 0x012C: "SELECTCLIPREGION",
    0x012D: "SELECTOBJECT", 0x012E: "SETTEXTALIGN", 0x0139: "RESIZEPALETTE",
    0x0142: "DIBCREATEPATTERNBRUSH", 0x014C: "SETLAYOUT", 0x01F0: "DELETEOBJECT",
    0x01F9: "CREATEPATTERNBRUSH", 0x0201: "SETBKCOLOR", 0x0209: "SETTEXTCOLOR",
    0x020A: "SETTEXTJUSTIFICATION", 0x020B: "SETWINDOWORG", 0x020C: "SETWINDOWEXT",
    0x020D: "SETVIEWPORTORG", 0x020E: "SETVIEWPORTEXT", 0x020F: "OFFSETWINDOWORG",
    0x0211: "OFFSETVIEWPORTORG", 0x0213: "LINETO", 0x0214: "MOVETO", 0x0220: "OFFSETCLIPRGN",
    0x0228: "FILLREGION", 0x0231: "SETMAPPERFLAGS", 0x0234: "SELECTPALETTE", 0x02FA: "CREATEPENINDIRECT",
    0x02FB: "CREATEFONTINDIRECT", 0x02FC: "CREATEBRUSHINDIRECT", 0x0324: "POLYGON",
    0x0325: "POLYLINE", 0x0410: "SCALEWINDOWEXT", 0x0412: "SCALEVIEWPORTEXT",
    0x0415: "EXCLUDECLIPRECT", 0x0416: "INTERSECTCLIPRECT", 0x0418: "ELLIPSE",
    0x0419: "FLOODFILL", 0x041B: "RECTANGLE", 0x041F: "SETPIXEL", 0x0429: "FRAMEREGION",
    0x0436: "ANIMATEPALETTE", 0x0521: "TEXTOUT", 0x0538: "POLYPOLYGON", 0x0548: "EXTFLOODFILL",
    0x061C: "ROUNDRECT", 0x061D: "PATBLT", 0x0626: "ESCAPE", 0x06FF: "CREATEREGION",
    0x0817: "ARC", 0x081A: "PIE", 0x0830: "CHORD", 0x0922: "BITBLT", 0x0940: "DIBBITBLT",
    0x0A32: "EXTTEXTOUT", 0x0B23: "STRETCHBLT", 0x0B41: "DIBSTRETCHBLT",
    0x0D33: "SETDIBTODEV", 0x0F43: "STRETCHDIB",
}
ROP3 = {
    0x00CC0020: "SRCCOPY", 0x00EE0086: "SRCPAINT", 0x008800C6: "SRCAND",
    0x00660046: "SRCINVERT", 0x00440328: "SRCERASE", 0x00330008: "NOTSRCCOPY",
    0x001100A6: "NOTSRCERASE", 0x00C000CA: "MERGECOPY", 0x00BB0226: "MERGEPAINT",
    0x00F00021: "PATCOPY", 0x00FB0A09: "PATPAINT", 0x005A0049: "PATINVERT",
    0x00550009: "DSTINVERT", 0x00000042: "BLACKNESS", 0x00FF0062: "WHITENESS",
    0x00AA0029: "D (no-op)", 0x00B8074A: "PSDPxax", 0x00E20746: "DSPDxax",
}
ROP2 = {1: "BLACK", 2: "NOTMERGEPEN", 3: "MASKNOTPEN", 4: "NOTCOPYPEN", 5: "MASKPENNOT",
        6: "NOT", 7: "XORPEN", 8: "NOTMASKPEN", 9: "MASKPEN", 10: "NOTXORPEN", 11: "NOP",
        12: "MERGENOTPEN", 13: "COPYPEN", 14: "MERGEPENNOT", 15: "MERGEPEN", 16: "WHITE"}
BRUSH = {0: "SOLID", 1: "NULL", 2: "HATCHED", 3: "PATTERN", 5: "DIBPATTERN", 6: "DIBPATTERNPT"}
CLIPMODE = {1: "AND", 2: "OR", 3: "XOR", 4: "DIFF", 5: "COPY"}


def rop3(v):
    return ROP3.get(v, "0x%08X" % v)


def bmi_desc(data, off, size):
    """Describes the BITMAPINFOHEADER at data[off:off+size]."""
    if size < 16 or off + 16 > len(data):
        return ""
    w, h, planes, bits, comp = struct.unpack_from("<iiHHI", data, off + 4)
    comp_name = {0: "RGB", 1: "RLE8", 2: "RLE4", 3: "BITFIELDS", 4: "JPEG", 5: "PNG"}.get(comp, comp)
    return " dib %dx%d %dbpp %s" % (w, h, bits, comp_name)


def emfplus_records(data, off, size):
    """The EMF+ record kinds in one EMF+ comment."""
    out = []
    end = off + size
    while off + 12 <= end:
        kind, flags, rsize, dsize = struct.unpack_from("<HHII", data, off)
        name = EMFPLUS.get(kind, "0x%04X" % kind)
        if kind == 0x4008:  # object: its type in bits 8-14 of the flags
            name += "(%s)" % ["Invalid", "Brush", "Pen", "Path", "Region", "Image", "Font",
                              "StringFormat", "ImageAttributes", "CustomLineCap"][(flags >> 8) & 0x7F
                                                                                   if (flags >> 8) & 0x7F < 10 else 0]
        if kind in (0x400A, 0x400C, 0x400E, 0x4010, 0x4014) and flags & 0x8000:
            argb = struct.unpack_from("<I", data, off + 12)[0]  # a solid colour, not an object
            name += "(ARGB %08X)" % argb
        out.append(name)
        if rsize < 12:
            break
        off += rsize
    return out


def describe_emf(kind, data, off, size):
    p = off + 8
    if kind == 20:
        return ROP2.get(struct.unpack_from("<I", data, p)[0], "?")
    if kind == 39:
        ih, style, color, hatch = struct.unpack_from("<IIII", data, p)
        return "#%d %s colour %06X hatch %d" % (ih, BRUSH.get(style, style), color, hatch)
    if kind in (93, 94):
        ih, usage, offbmi, cbbmi = struct.unpack_from("<IIII", data, p)
        return "#%d%s" % (ih, bmi_desc(data, off + offbmi, cbbmi))
    if kind == 38:
        ih, style, w = struct.unpack_from("<III", data, p)
        color = struct.unpack_from("<I", data, p + 16)[0]
        return "#%d style 0x%X width %d colour %06X" % (ih, style, w, color)
    if kind == 95:
        ih, offbmi, cbbmi, offbits, cbbits, style, width, bstyle, color = struct.unpack_from(
            "<IIIIIIIII", data, p)
        return "#%d style 0x%X width %d brush %s colour %06X" % (ih, style, width,
                                                                BRUSH.get(bstyle, bstyle), color)
    if kind in (37, 40):
        v = struct.unpack_from("<I", data, p)[0]
        return "0x%X" % v if v & 0x80000000 else "#%d" % v
    if kind == 81:  # STRETCHDIBITS
        (l, t, r, b, xd, yd, xs, ys, cxs, cys, offbmi, cbbmi, offbits, cbbits, usage, rop,
         cxd, cyd) = struct.unpack_from("<iiiiiiiiiiIIIIIIii", data, p)
        return "to (%d,%d) %dx%d %s%s" % (xd, yd, cxd, cyd, rop3(rop), bmi_desc(data, off + offbmi, cbbmi))
    if kind in (76, 77):  # BITBLT, STRETCHBLT
        l, t, r, b, xd, yd, cxd, cyd, rop = struct.unpack_from("<iiiiiiiiI", data, p)
        offbmi, cbbmi = struct.unpack_from("<II", data, p + 76)
        extra = ""
        if kind == 77:
            cxs, cys = struct.unpack_from("<ii", data, p + 92)
            extra = " from %dx%d" % (cxs, cys)
        return "to (%d,%d) %dx%d %s%s%s" % (xd, yd, cxd, cyd, rop3(rop), extra,
                                         bmi_desc(data, off + offbmi, cbbmi) if cbbmi else " (no bitmap)")
    if kind == 114:  # ALPHABLEND
        l, t, r, b, xd, yd, cxd, cyd, blend = struct.unpack_from("<iiiiiiiiI", data, p)
        offbmi, cbbmi = struct.unpack_from("<II", data, p + 76)
        op, fl, sca, fmt = blend & 0xFF, (blend >> 8) & 0xFF, (blend >> 16) & 0xFF, blend >> 24
        return "to (%d,%d) %dx%d constant alpha %d format %d%s" % (
            xd, yd, cxd, cyd, sca, fmt, bmi_desc(data, off + offbmi, cbbmi))
    if kind == 75:
        cb, mode = struct.unpack_from("<II", data, p)
        return "%s, %d bytes of region" % (CLIPMODE.get(mode, mode), cb)
    if kind == 67:
        return CLIPMODE.get(struct.unpack_from("<I", data, p)[0], "?")
    if kind == 70:
        cb = struct.unpack_from("<I", data, p)[0]
        tag = data[p + 4:p + 8]
        if tag == b"EMF+":
            return "EMF+ " + " ".join(emfplus_records(data, p + 8, cb - 4))
        return "%d bytes %r" % (cb, bytes(data[p + 4:p + 4 + min(cb, 16)]))
    if kind == 118:
        nv, ntri, mode = struct.unpack_from("<III", data, p + 16)
        return "%d vertices %d parts mode %s" % (nv, ntri, {0: "H", 1: "V", 2: "TRIANGLE"}.get(mode, mode))
    if kind in (35, 36):
        m = struct.unpack_from("<ffffff", data, p)
        return "[%s]%s" % (" ".join("%.3g" % v for v in m),
                           " mode %d" % struct.unpack_from("<I", data, p + 24)[0] if kind == 36 else "")
    if kind in (84, 83):
        ref = struct.unpack_from("<ii", data, p + 16 + 12)
        nch, offstr = struct.unpack_from("<II", data, p + 36)
        if kind == 84:
            text = data[off + offstr:off + offstr + 2 * nch].decode("utf-16-le", "replace")
        else:
            text = data[off + offstr:off + offstr + nch].decode("cp1251", "replace")
        return "at (%d,%d) %r" % (ref[0], ref[1], text)
    if kind == 82:
        ih, height, width, esc, orient, weight = struct.unpack_from("<Iiiiii", data, p)
        face = data[p + 4 + 28:p + 4 + 28 + 64].decode("utf-16-le", "replace").split("\0")[0]
        return "#%d %r height %d width %d escapement %d weight %d" % (ih, face, height, width, esc, weight)
    if kind in (9, 10, 11, 12, 27, 54):
        return "%d, %d" % struct.unpack_from("<ii", data, p)
    if kind in (17, 18, 19, 21, 22, 24, 25):
        return "%d (0x%X)" % ((struct.unpack_from("<I", data, p)[0],) * 2)
    return ""


def dump_emf(data, out, counts):
    off = 0
    while off + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, off)
        name = EMF.get(kind, "0x%X" % kind)
        try:
            what = describe_emf(kind, data, off, size)
        except struct.error:
            what = "(short)"
        if kind == 1:
            b = struct.unpack_from("<iiii", data, off + 8)
            f = struct.unpack_from("<iiii", data, off + 24)
            dev = struct.unpack_from("<iiii", data, off + 72)
            what = "bounds %s frame %s (0.01 mm) device %dx%d px %dx%d mm" % (b, f, *dev)
        counts[name] += 1
        if kind == 20:
            counts["rop2 " + what] += 1
        if kind in (76, 77, 81):
            counts["rop " + what.split(" ")[3]] += 1
        if kind == 70 and what.startswith("EMF+"):
            counts["EMF+ comments"] += 1
        if out:
            out.write("%8d %-24s %s\n" % (off, name, what))
        if size < 8 or size % 4:
            print("bad record size %d at %d" % (size, off), file=sys.stderr)
            return
        off += size
        if kind == 14:
            break


def dump_wmf(data, out, counts):
    off = 0
    if struct.unpack_from("<I", data, 0)[0] == 0x9AC6CDD7:
        box = struct.unpack_from("<hhhhH", data, 6)
        if out:
            out.write("placeable: box %s, %d units an inch\n" % (box[:4], box[4]))
        off = 22
    hsize = struct.unpack_from("<H", data, off + 2)[0] * 2
    off += hsize
    while off + 6 <= len(data):
        size, func = struct.unpack_from("<IH", data, off)
        name = WMF.get(func, "0x%04X" % func)
        p = off + 6
        what = ""
        try:
            if func == 0x0104:
                what = ROP2.get(struct.unpack_from("<H", data, p)[0], "?")
            elif func in (0x0940, 0x0B41, 0x0F43, 0x0922, 0x0B23):
                rop = struct.unpack_from("<I", data, p)[0]
                what = rop3(rop)
                counts["rop " + what] += 1
            elif func == 0x02FC:
                style, color, hatch = struct.unpack_from("<HIH", data, p)
                what = "%s colour %06X hatch %d" % (BRUSH.get(style, style), color, hatch)
            elif func == 0x0142:
                style, usage = struct.unpack_from("<HH", data, p)
                what = "style %d%s" % (style, bmi_desc(data, p + 4, size * 2 - 10))
            elif func == 0x061D:
                rop = struct.unpack_from("<I", data, p)[0]
                what = rop3(rop)
            elif func == 0x0626:
                esc, cnt = struct.unpack_from("<HH", data, p)
                what = "escape %d, %d bytes" % (esc, cnt)
                if esc == 15:  # MFCOMMENT
                    what += " %r" % bytes(data[p + 4:p + 4 + min(cnt, 16)])
            elif func == 0x012C:
                what = "region #%d" % struct.unpack_from("<H", data, p)[0]
        except struct.error:
            what = "(short)"
        counts[name] += 1
        if func == 0x0104:
            counts["rop2 " + what] += 1
        if out:
            out.write("%8d %-24s %s\n" % (off, name, what))
        if size < 3:
            print("bad record size %d at %d" % (size, off), file=sys.stderr)
            return
        off += size * 2
        if func == 0:
            break


def main(argv):
    summary = "--summary" in argv
    files = [a for a in argv if a != "--summary"]
    if not files:
        print(__doc__, file=sys.stderr)
        return 2
    for name in files:
        data = open(name, "rb").read()
        counts = Counter()
        print("== %s (%d bytes)" % (name, len(data)))
        out = None if summary else sys.stdout
        if struct.unpack_from("<I", data, 0)[0] == 1 and data[40:44] == b" EMF":
            dump_emf(data, out, counts)
        else:
            dump_wmf(data, out, counts)
        if summary:
            for key, n in sorted(counts.items()):
                print("  %6d %s" % (n, key))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
