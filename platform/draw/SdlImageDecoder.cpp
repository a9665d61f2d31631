// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/SdlImageDecoder.h"

#include <SDL_image.h>

#include <climits>
#include <cstring>

#include "platform/SdlPtr.h"

namespace platform::sdlimage {
namespace {

bool SideFits(int side) { return side >= 1 && side <= Bitmap::kMaxSide; }

// Calls the loader of the named format instead of letting SDL_image detect one. The stream stays
// open and is still the caller's to close.
SDL_Surface* Load(SDL_RWops* rw, Format format) {
  switch (format) {
    case Format::Bitmap:
      return IMG_LoadBMP_RW(rw);
    case Format::Icon:
      return IMG_LoadICO_RW(rw);
    case Format::Png:
      return IMG_LoadPNG_RW(rw);
  }
  return nullptr;
}

}  // namespace

std::optional<Bitmap> Decode(const std::uint8_t* data, std::size_t size, Format format) {
  // SDL takes the length as an int, so a larger size would not survive the cast below.
  if (size == 0 || size > INT_MAX) return std::nullopt;
  // The stream reads the caller's bytes in place, so they must stay valid until the loader is
  // done.
  const RwPtr rw(SDL_RWFromConstMem(data, static_cast<int>(size)));
  if (!rw) return std::nullopt;
  SurfacePtr loaded(Load(rw.get(), format));
  if (!loaded || !SideFits(loaded->w) || !SideFits(loaded->h)) return std::nullopt;
  // Whatever depth or palette the file used, this gives one 32-bit layout, so the rows can be
  // copied as they are.
  const SurfacePtr argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb || argb->w != loaded->w || argb->h != loaded->h) return std::nullopt;
  loaded.reset();  // at most two copies of the pixels at a time

  Bitmap bitmap;
  bitmap.width = argb->w;
  bitmap.height = argb->h;
  const auto width = static_cast<std::size_t>(argb->w);
  bitmap.pixels.resize(width * static_cast<std::size_t>(argb->h));
  if (SDL_LockSurface(argb.get()) != 0) return std::nullopt;
  const auto* source = static_cast<const std::uint8_t*>(argb->pixels);
  for (int y = 0; y < argb->h; ++y) {
    // Rows are copied one at a time because a surface may pad them, while the bitmap's are packed:
    // row y starts at y * width pixels there, but at y * pitch bytes in the surface.
    std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * width,
                source + static_cast<std::ptrdiff_t>(y) * argb->pitch, width * 4);
  }
  SDL_UnlockSurface(argb.get());
  return bitmap;
}

}  // namespace platform::sdlimage
