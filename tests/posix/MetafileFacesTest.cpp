// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Text of the families the equation editors name, in the faces this machine has for them
// (scripts/install-deps installs them): Times New Roman's bold and italic as Liberation Serif's
// own bold and italic cuts, not its plain cut emboldened or slanted: emboldened, bold letters
// come out heavier than their author saw them, and a slanted f stands where the italic one
// hangs below the line.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/draw/Picture.h"
#include "tests/MetafileWriter.h"

namespace {

using platform::Bitmap;
using platform::Picture;
using platform::PictureKind;
using testing_support::WmfWriter;

constexpr int kEm = 100, kBaseline = 150;

// Red `text` of `face` on its baseline at (40, 150) in a 250 x 250 picture, 100 pixels to the em.
Bitmap Draw(const std::string& face, const std::string& text, int weight = 400, bool italic = false,
            int charset = 0) {
  const std::string file = WmfWriter({0, 0, 250, 250}, 96)
                               .Font(kEm, face, charset, weight, italic)
                               .Select(0)
                               .Words(0x012E, {24})  // SETTEXTALIGN baseline
                               .Words(0x0102, {1})   // SETBKMODE transparent
                               .Words(0x0209, {0xFF, 0})
                               .Text(40, kBaseline, text)
                               .Bytes();
  Picture picture;
  picture.LoadFromMemory(PictureKind::Metafile, reinterpret_cast<const std::uint8_t*>(file.data()),
                         file.size());
  return *picture.Pixels();
}

bool Red(const Bitmap& b, int x, int y) {
  const std::uint32_t p = b.At(x, y);
  return static_cast<int>((p >> 16) & 0xFF) - static_cast<int>(p & 0xFF) > 128;
}

// The lowest row with ink.
int Bottom(const Bitmap& b) {
  int bottom = -1;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) bottom = Red(b, x, y) ? y : bottom;
  }
  return bottom;
}

// The width of a stem, in pixels with their coverage, over the rows from `top` to `bottom`
// where they cross nothing else.
double StemWidth(const Bitmap& b, int top, int bottom) {
  double ink = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = 0; x < b.width; ++x) {
      const std::uint32_t p = b.At(x, y);
      ink += std::max(0, static_cast<int>((p >> 16) & 0xFF) - static_cast<int>(p & 0xFF)) / 255.0;
    }
  }
  return ink / (bottom - top);
}

TEST(MetafileFaces, ItalicIsTheFamilysItalicCut) {
  // Liberation Serif Italic's f (as Times New Roman's) hangs far below the baseline; the
  // upright f, slanted, would stand on it.
  EXPECT_LE(Bottom(Draw("Times New Roman", "f")), kBaseline + 2);
  EXPECT_GT(Bottom(Draw("Times New Roman", "f", 400, true)), kBaseline + kEm / 10);
}

TEST(MetafileFaces, BoldIsTheFamilysBoldCutNotEmboldenedAgain) {
  // The stem of l between a fifth and a half of the em up: Liberation Serif Bold's is 1.75
  // times the plain cut's. The plain cut emboldened comes to 1.5; the bold cut emboldened
  // again, 2.2.
  const auto stem = [](int weight) {
    return StemWidth(Draw("Times New Roman", "l", weight), kBaseline - kEm / 2,
                     kBaseline - kEm / 5);
  };
  const double plain = stem(400);
  ASSERT_GT(plain, 3);
  EXPECT_NEAR(stem(700) / plain, 1.75, 0.12);
}

}  // namespace
