// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A PNG (a replay `shot`) read back as 0xRRGGBB pixels.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// The constructor does all the reading: it decodes the image, copies the pixels row by row without
// padding into one vector, and throws std::runtime_error if loading or conversion fails, so a
// constructed object needs no SDL surface.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  explicit Shot(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw std::runtime_error("cannot read " + path + ": " + IMG_GetError());
    // Gives one 32-bit value per pixel whatever the PNG's own format, which the row cast below
    // relies on.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) throw std::runtime_error("cannot convert " + path);
    width = rgb->w;
    height = rgb->h;
    pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      // Pitch counts bytes and may exceed width * 4, so the row offset is added before the cast.
      const auto* row = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(rgb->pixels) + y * rgb->pitch);
      for (int x = 0; x < width; ++x)
        pixels[static_cast<std::size_t>(y) * width + x] = row[x] & 0xFFFFFF;
    }
    SDL_FreeSurface(rgb);
  }
  // Needs 0 <= x < width and 0 <= y < height; at width 800, (300, 96) is index 77100.
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

}  // namespace testing_support
