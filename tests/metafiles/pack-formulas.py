#!/usr/bin/env python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Packs a flat Draw document whose frames hold formulas of LibreOffice Math into an .odg,
each formula an embedded object of its own, as Draw saves them.

    pack-formulas.py SOURCE.fodg OUT.odg [MEASURED.fodg]

LibreOffice 7.4 reads a formula inside a flat document as a drawing of no width and stretches
it thousands of times across, so it is packed. With MEASURED.fodg, the packed document as
LibreOffice saved it flat, each frame takes its formula's own size, as a formula inserted in
Draw has.
"""

import base64
import re
import struct
import sys
import zipfile

FORMULA = "application/vnd.oasis.opendocument.formula"
GRAPHICS = "application/vnd.oasis.opendocument.graphics"
OBJECT = re.compile(r"<draw:object>\s*(<math:math.*?</math:math>)\s*</draw:object>", re.S)


def measured_sizes(flat):
    """Each formula's width and height in 1/100 mm, in the order of the page: the size of its
    picture (StarView metafile, in 1/100 mm) in the flat document LibreOffice saved."""
    text = open(flat, encoding="utf-8").read()
    sizes = []
    for frame in re.findall(r"<draw:frame .*?</draw:frame>", text, re.S):
        if "<draw:object" not in frame:
            continue
        svm = base64.b64decode(re.search(r"<office:binary-data>(.*?)</office:binary-data>",
                                         frame, re.S)[1])
        # "VCLMTF", its version and length, compression, the map mode (its version and
        # length, unit, origin, two fractions, "simple"), then the size.
        unit, = struct.unpack_from("<H", svm, 22)
        if svm[:6] != b"VCLMTF" or unit != 0:
            sys.exit(f"{flat}: a formula's picture is not a metafile in 1/100 mm")
        sizes.append(struct.unpack_from("<ii", svm, 49))
    return sizes


def main(source, out, measured=None):
    text = open(source, encoding="utf-8").read()
    formulas = []

    def embed(match):
        formulas.append(match[1])
        return (f'<draw:object xlink:href="./Object {len(formulas)}" xlink:type="simple" '
                'xlink:show="embed" xlink:actuate="onLoad"/>')

    text = OBJECT.sub(embed, text)
    if measured:
        sizes = iter(measured_sizes(measured))

        def size(match):
            if "<draw:object" not in match[0]:
                return match[0]
            w, h = next(sizes)
            return re.sub(r'svg:width="[^"]*" svg:height="[^"]*"',
                          f'svg:width="{w / 1000:.3f}cm" svg:height="{h / 1000:.3f}cm"', match[0], 1)

        text = re.sub(r"<draw:frame .*?</draw:frame>", size, text, flags=re.S)
    text = text.replace(f' office:mimetype="{GRAPHICS}"', "")
    # The page's layout is read from styles.xml, the page from content.xml: both are the
    # document, each read for its own part.
    parts = {part: text.replace("<office:document ", f"<office:document-{part} ")
             .replace("</office:document>", f"</office:document-{part}>")
             for part in ("content", "styles")}
    entries = [("/", GRAPHICS), ("content.xml", "text/xml"), ("styles.xml", "text/xml")]
    # Fixed dates, so that a package made twice is the same.
    stamp = (1980, 1, 1, 0, 0, 0)
    with zipfile.ZipFile(out, "w") as z:
        z.writestr(zipfile.ZipInfo("mimetype", stamp), GRAPHICS)
        for part, xml in parts.items():
            z.writestr(zipfile.ZipInfo(f"{part}.xml", stamp), xml, zipfile.ZIP_DEFLATED)
        for n, formula in enumerate(formulas, 1):
            formula = formula.replace(
                "<math:math", '<math:math xmlns:math="http://www.w3.org/1998/Math/MathML"', 1)
            z.writestr(zipfile.ZipInfo(f"Object {n}/content.xml", stamp),
                       '<?xml version="1.0" encoding="UTF-8"?>\n' + formula, zipfile.ZIP_DEFLATED)
            entries += [(f"Object {n}/", FORMULA), (f"Object {n}/content.xml", "text/xml")]
        manifest = "".join(f'<manifest:file-entry manifest:full-path="{path}" '
                           f'manifest:media-type="{kind}"/>\n' for path, kind in entries)
        z.writestr(zipfile.ZipInfo("META-INF/manifest.xml", stamp),
                   '<?xml version="1.0" encoding="UTF-8"?>\n<manifest:manifest xmlns:manifest='
                   '"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">\n'
                   f"{manifest}</manifest:manifest>\n", zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main(*sys.argv[1:])
