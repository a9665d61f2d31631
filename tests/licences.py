#!/usr/bin/python3

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The repository's licences: `reuse lint` passes (every file names its licence, every licence
named has its text in LICENSES/), each file's licence as REUSE reads it (its header, or
.reuse/dep5) is the one debian/copyright gives its path, and debian/copyright's full text of
CC-BY-SA-4.0 is the one in LICENSES/.
Usage: licences.py SOURCE_DIR
"""
import subprocess
import sys
from pathlib import Path

from debian.copyright import Copyright


def main(root):
    failures = []
    lint = subprocess.run(["reuse", "--root", root, "lint"], capture_output=True, text=True)
    if lint.returncode != 0:
        failures.append("reuse lint (scripts/annotate-licences gives new files their "
                        "licence):\n" + lint.stdout + lint.stderr)

    with open(root / "debian/copyright", encoding="utf-8") as f:
        rules = Copyright(f)
    spdx = subprocess.run(["reuse", "--root", root, "spdx"], capture_output=True, text=True,
                          check=True).stdout
    found = {}  # path -> licences REUSE reads for it
    path = None
    for line in spdx.splitlines():
        if line.startswith("FileName: ./"):
            path = line.removeprefix("FileName: ./")
            found[path] = set()
        elif line.startswith("LicenseInfoInFile: ") and path is not None:
            found[path].add(line.removeprefix("LicenseInfoInFile: "))
    if not found:
        failures.append("reuse spdx listed no file")
    for path, licences in sorted(found.items()):
        wanted = rules.find_files_paragraph(path).license.synopsis
        if licences != {wanted}:
            failures.append(f"{path}: {' AND '.join(sorted(licences)) or 'no licence'} "
                            f"where debian/copyright says {wanted}")

    text = next((p.license.text for p in rules.all_license_paragraphs()
                 if p.license.synopsis == "CC-BY-SA-4.0"), "")
    shipped = (root / "LICENSES/CC-BY-SA-4.0.txt").read_text(encoding="utf-8")
    if [l.expandtabs().rstrip() for l in text.splitlines()] != [
            l.expandtabs().rstrip() for l in shipped.splitlines()]:
        failures.append("debian/copyright's CC-BY-SA-4.0 differs from LICENSES/CC-BY-SA-4.0.txt")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(found) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(Path(sys.argv[1])))
