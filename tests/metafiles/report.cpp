// Prints, for every row of expected.tsv, the figure our drawing of the export scores against
// LibreOffice's, beside its threshold, as a Markdown table; and writes each pair side by side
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
      "| export | frame | figure (per mille) | threshold | note |\n|---|---|---|---|---|\n");
  for (const rc::Case& c : rc::ReadCases()) {
    try {
      const auto result = rc::Compare(rc::Draw(c), rc::Reference(c));
      rc::SavePng(rc::SideBySide(result), (folder / (c.Name() + ".png")).string());
      const bool fails = result.perMille > c.threshold;
      over += fails;
      std::printf("| %s | %dx%d | %.1f%s | %.0f | %s |\n", c.file.c_str(), c.width, c.height,
                  result.perMille, fails ? " (over)" : "", c.threshold, c.note.c_str());
    } catch (const std::exception& e) {
      ++over;
      std::printf("| %s | %dx%d | error: %s | %.0f | %s |\n", c.file.c_str(), c.width, c.height,
                  e.what(), c.threshold, c.note.c_str());
    }
  }
  std::printf("\nside by side (reference, ours, difference) in %s\n", folder.string().c_str());
  return over == 0 ? 0 : 1;
}
