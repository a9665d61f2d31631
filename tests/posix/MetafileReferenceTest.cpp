// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Metafiles written by LibreOffice, Inkscape, gnuplot and pstoedit, drawn by us and compared
// with LibreOffice's or Inkscape's drawing of each (tests/metafiles/README.md). Here only: the
// faces a Windows system picks for their text are not the ones the references were drawn with.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/metafiles/ReferenceComparison.h"

namespace {

using reference_comparison::Case;

class MetafileReference : public testing::TestWithParam<Case> {};

TEST_P(MetafileReference, DrawnAsTheReferenceShowsIt) {
  const Case& c = GetParam();
  const auto result = reference_comparison::Compare(reference_comparison::Draw(c),
                                                    reference_comparison::Reference(c));
  EXPECT_LE(result.perMille, c.allowed)
      << c.file << " at " << c.width << "x" << c.height
      << ": see the pair with build/tests/metafile-report. " << c.note;
}

std::string CaseName(const testing::TestParamInfo<Case>& info) {
  std::string name;
  for (char ch : info.param.Name()) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Exports, MetafileReference,
                         testing::ValuesIn(reference_comparison::ReadCases()), CaseName);

// The measure must see a shape that is missing, yet not an edge a pixel away.
TEST(MetafileReferenceMeasure, SeesAMissingShapeButNotAShiftedEdge) {
  const Case c{"lo-shapes.emf", 800, 600, "libreoffice", 0, 0, ""};
  const auto reference = reference_comparison::Reference(c);
  auto shifted = reference;
  for (int y = 0; y < shifted.height; ++y) {
    for (int x = shifted.width - 1; x > 0; --x) {
      shifted.pixels[static_cast<std::size_t>(y) * shifted.width + x] =
          reference.pixels[static_cast<std::size_t>(y) * shifted.width + x - 1];
    }
  }
  EXPECT_LT(reference_comparison::Compare(shifted, reference).perMille, 2.0);

  auto missing = reference;  // the orange rectangle in the top-left corner, painted over
  for (int y = 20; y < 100; ++y) {
    for (int x = 20; x < 150; ++x) {
      missing.pixels[static_cast<std::size_t>(y) * missing.width + x] = 0xFFFFFBE8;
    }
  }
  EXPECT_GT(reference_comparison::Compare(missing, reference).perMille, 15.0);
}

}  // namespace
