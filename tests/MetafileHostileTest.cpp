// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Metafiles made to cost all a file under the picture size limit can ask for: each is drawn at
// 1600 x 1200 or refused with the picture error, never left to freeze the game. How long each
// takes is bench/MetafileBench.cpp's business.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "platform/draw/Picture.h"
#include "tests/HostileMetafiles.h"
#include "tests/TestSupport.h"

namespace {

TEST(MetafileHostile, EachIsDrawnOrRefusedAsTooComplex) {
  // What is refused: more work than any picture of this size needs. What is drawn: as much
  // as a real picture may hold, in pieces where that is the same picture.
  const std::map<std::string, bool> refused{
      {"SelfCrossingPolyline", true},
      {"LongSmoothPolyline", false},
      {"ManySmallRectangles", false},
      {"ManyLargeRectangles", true},
      {"DeepSavedStates", false},
      {"LongText", false},
      {"ManyFaces", true},
      {"HugeScale", true},
  };
  const auto files = testing_support::HostileMetafiles();
  ASSERT_EQ(files.size(), refused.size());
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    platform::Picture picture;
    const std::string error = testing_support::ErrorOf([&] {
      picture.LoadFromMemory(platform::PictureKind::Metafile,
                             reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                             file.bytes.size());
    });
    if (refused.at(file.name)) {
      EXPECT_EQ(error, "Metafile image is too complex to draw");
      continue;
    }
    ASSERT_EQ(error, "no error");
    const platform::Bitmap* bitmap = picture.Pixels({1600, 1200});
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->width, 1600);
  }
}

// A slide's radial gradient: hundreds of rings whose boxes are the whole picture, which the
// estimate once took for what they cover, and refused.
TEST(MetafileHostile, GradientRingsAreDrawn) {
  const std::string file = testing_support::GradientRings();
  platform::Picture picture;
  EXPECT_EQ(testing_support::ErrorOf([&] {
              picture.LoadFromMemory(platform::PictureKind::Metafile,
                                     reinterpret_cast<const std::uint8_t*>(file.data()),
                                     file.size());
            }),
            "no error");
}

}  // namespace
