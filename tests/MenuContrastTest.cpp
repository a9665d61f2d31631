// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Every caption of the menu reads against the picture behind it: a contrast ratio of relative
// luminances of at least 3:1, as WCAG asks of large text. The captions keep their colours; the
// menu picture (img/vokzal.jpg) has to give each one a ground it stands out from.
//
// The menu is shot through the replay harness. A caption is found by its own colour inside its
// component, so no font metrics are assumed; what lies behind its text is read from the bare
// picture, stretched to the screen as the menu stretches it.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Replay.h"
#include "platform/SdlPtr.h"

namespace {

using platform::SurfacePtr;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Rgb {
  int r, g, b;
};

// An 800 x 600 picture as RGB values, row by row.
struct Screen {
  std::vector<Rgb> pixels;
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
};

// The picture in FILE, stretched to the screen if it has another size; empty if unreadable.
Screen LoadStretched(const std::string& file) {
  SurfacePtr loaded(IMG_Load(file.c_str()));
  if (!loaded) return {};
  SurfacePtr screen(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (screen && (screen->w != kWidth || screen->h != kHeight)) {
    SurfacePtr stretched(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!stretched || SDL_SoftStretchLinear(screen.get(), nullptr, stretched.get(), nullptr) != 0) {
      return {};
    }
    screen = std::move(stretched);
  }
  if (!screen) return {};
  Screen out;
  for (int y = 0; y < kHeight; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(screen->pixels) + y * screen->pitch);
    for (int x = 0; x < kWidth; ++x) {
      const std::uint32_t p = row[x];
      out.pixels.push_back({static_cast<int>(p >> 16 & 0xFF), static_cast<int>(p >> 8 & 0xFF),
                            static_cast<int>(p & 0xFF)});
    }
  }
  return out;
}

double Luminance(Rgb c) {
  const auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double Contrast(Rgb a, Rgb b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct Caption {
  const char* text;
  int left, top, width, height;  // the component the caption is centred in
  Rgb colour;
  int fontHeight;
};

// Where the menu draws its title and buttons, and in what.
const Caption kCaptions[] = {
    {"Шароброс", 224, 16, 377, 65, {0xFF, 0, 0}, 53},
    {"НОВАЯ ИГРА", 216, 96, 377, 97, {0, 0, 0x80}, 23},
    {"ЛУЧШИЙ РЕЗУЛЬТАТ", 216, 232, 377, 97, {0, 0xFF, 0}, 23},
    {"АВТОРЫ", 216, 344, 377, 97, {0, 0xFF, 0}, 23},
    {"ВЫХОД", 216, 448, 377, 97, {0xFF, 0, 0}, 23},
};

TEST(MenuContrast, EveryCaptionStandsThreeToOneAgainstThePictureBehindIt) {
  testing_support::Replay r;
  r.UseGameData();
  const auto trace = r.Run("key Enter\nshot menu.png\n");
  ASSERT_EQ(trace.status, 0) << trace.text;
  const Screen shot = LoadStretched(r / "menu.png");
  const Screen bare = LoadStretched(SHAROBROS_SOURCE_DIR "/data/img/vokzal.jpg");
  ASSERT_EQ(shot.pixels.size(), std::size_t{kWidth * kHeight}) << IMG_GetError();
  ASSERT_EQ(bare.pixels.size(), std::size_t{kWidth * kHeight}) << IMG_GetError();

  for (const auto& c : kCaptions) {
    SCOPED_TRACE(c.text);
    // The caption's own pixels: its colour, give or take the edges of anti-aliasing.
    int left = kWidth, right = -1, top = kHeight, bottom = -1;
    for (int y = c.top; y < c.top + c.height; ++y) {
      for (int x = c.left; x < c.left + c.width; ++x) {
        const Rgb p = shot.At(x, y);
        if (std::max({std::abs(p.r - c.colour.r), std::abs(p.g - c.colour.g),
                      std::abs(p.b - c.colour.b)}) > 24) {
          continue;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    ASSERT_GE(right, 0) << "the caption is not on screen";
    // One line of centred text, not stray pixels of the caption's colour in the picture.
    const int textHeight = bottom - top + 1;
    EXPECT_GE(textHeight, c.fontHeight * 4 / 10);
    EXPECT_LE(textHeight, c.fontHeight * 13 / 10);
    EXPECT_LE(std::abs((left + right + 1) - (2 * c.left + c.width)), 24) << left << ".." << right;

    // Behind the text: the bare picture under its extent and a few pixels around it.
    constexpr int kMargin = 4;
    double worst = 1e9;
    for (int y = std::max(c.top, top - kMargin);
         y <= std::min(c.top + c.height - 1, bottom + kMargin); ++y) {
      for (int x = std::max(c.left, left - kMargin);
           x <= std::min(c.left + c.width - 1, right + kMargin); ++x) {
        worst = std::min(worst, Contrast(c.colour, bare.At(x, y)));
      }
    }
    std::printf("%s: %.2f:1 at the least\n", c.text, worst);
    EXPECT_GE(worst, 3.0);
  }
}

}  // namespace
