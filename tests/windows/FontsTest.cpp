// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The faces the forms name, found on Windows: an installed outline face with Cyrillic, or
// the stand-in shipped in fonts\ beside the program (never a bitmap .fon face).

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/draw/FontCache.h"
#include "platform/draw/FreeTypeFace.h"
#include "platform/draw/InstalledFonts.h"

namespace {

TEST(WindowsFonts, EveryFamilyGetsAnOutlineFaceWithCyrillic) {
  for (const std::string family : {"MS Sans Serif", "Comic Sans MS", "No Such Family"}) {
    const std::string file = platform::FontFileFor(family);
    SCOPED_TRACE(family + ": " + file);
    const platform::FreeTypeFace face(file);
    ASSERT_NE(face.Get(), nullptr);
    EXPECT_TRUE(FT_IS_SCALABLE(face.Get()));
    for (char32_t c : platform::kCyrillicProbe) EXPECT_NE(FT_Get_Char_Index(face.Get(), c), 0u);
  }
}

// The faces the layout was measured with are found by family and style, among the system's or
// the program's own.
TEST(WindowsFonts, StandInsAreFoundByFamilyAndStyle) {
  EXPECT_EQ(std::filesystem::path(platform::InstalledFaceFile("DejaVu Sans Condensed")).filename(),
            "DejaVuSansCondensed.ttf");
  EXPECT_EQ(std::filesystem::path(platform::InstalledFaceFile("dejavu sans")).filename(),
            "DejaVuSans.ttf");
}

// Where nothing of the name is installed, the program's own faces come before any other.
TEST(WindowsFonts, UnknownFamilyGetsAFaceShippedWithTheProgram) {
  const std::filesystem::path file = platform::AnyFaceFile("No Such Family");
  EXPECT_EQ(file.parent_path().filename(), "fonts");
  EXPECT_TRUE(std::filesystem::exists(file.parent_path().parent_path() / "sharobros_tests.exe"))
      << file;
}

}  // namespace
