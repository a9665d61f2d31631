// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints, for every row of expected.tsv, the figure our drawing of the export scores against
// the reference, beside its target, as a Markdown table; and writes each pair side by side
// (reference, ours, where they differ) into the folder given, for a person to look at.
//   metafile-report [FOLDER]     (default: metafiles/ under the working folder)
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "tests/metafiles/ReferenceComparison.h"

int main(int argc, char** argv) {
  namespace rc = reference_comparison;
  const std::filesystem::path folder = argc > 1 ? argv[1] : "metafiles";
  std::filesystem::create_directories(folder);
  int over = 0;
  std::printf(
      "| export | frame | reference by | figure (per mille) | target | allowed now | note |\n"
      "|---|---|---|---|---|---|---|\n");
  for (const rc::Case& c : rc::ReadCases()) {
    const std::string allowed = c.KnownShort() ? std::to_string(static_cast<int>(c.allowed)) : "-";
    try {
      const auto result = rc::Compare(rc::Draw(c), rc::Reference(c));
      rc::SavePng(rc::SideBySide(result), (folder / (c.Name() + ".png")).string());
      const bool fails = result.perMille > c.allowed;
      over += fails;
      std::printf("| %s | %dx%d | %s | %.1f%s | %.0f | %s | %s |\n", c.file.c_str(), c.width,
                  c.height, c.by.c_str(), result.perMille, fails ? " (over)" : "", c.target,
                  allowed.c_str(), c.note.c_str());
    } catch (const std::exception& e) {
      ++over;
      std::printf("| %s | %dx%d | %s | error: %s | %.0f | %s | %s |\n", c.file.c_str(), c.width,
                  c.height, c.by.c_str(), e.what(), c.target, allowed.c_str(), c.note.c_str());
    }
  }
  std::printf("\nside by side (reference, ours, difference) in %s\n", folder.string().c_str());
  return over == 0 ? 0 : 1;
}
