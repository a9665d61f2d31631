// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Loads any bytes as a picture of the kind the first byte picks, draws it, and checks that
// whatever comes out is a bitmap the drawing code can trust.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/Exception.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Picture.h"

namespace {

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "broken picture: %s\n", what);
  std::abort();
}

void CheckBitmap(const platform::Bitmap& bitmap) {
  using platform::Bitmap;
  Check(bitmap.width >= 1 && bitmap.width <= Bitmap::kMaxSide, "width out of range");
  Check(bitmap.height >= 1 && bitmap.height <= Bitmap::kMaxSide, "height out of range");
  Check(std::int64_t{bitmap.width} * bitmap.height <= Bitmap::kMaxPixels, "too many pixels");
  Check(bitmap.pixels.size() ==
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height),
        "pixel count is not width * height");
}

// A JPEG may come out at 1/2, 1/4 or 1/8 of its size, rounded up.
bool ScaledFrom(const platform::Bitmap& bitmap, int width, int height, platform::PictureKind kind) {
  for (int denominator = 1; denominator <= 8; denominator *= 2) {
    if (bitmap.width == (width + denominator - 1) / denominator &&
        bitmap.height == (height + denominator - 1) / denominator) {
      return true;
    }
    if (kind != platform::PictureKind::Jpeg) break;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr platform::PictureKind kKinds[] = {
      platform::PictureKind::Jpeg, platform::PictureKind::Bitmap, platform::PictureKind::Icon};
  const platform::PictureKind kind = kKinds[data[0] % 3];
  platform::Picture picture;
  try {
    picture.LoadFromMemory(kind, data + 1, size - 1);
    Check(!picture.Empty() && picture.Kind() == kind, "loaded picture has another kind");
    // Drawn at some size the input picks, as the window would draw it.
    const platform::Size drawnAt{size > 1 ? data[1] * 8 : 0, size > 2 ? data[2] * 8 : 0};
    const platform::Bitmap* bitmap = picture.Pixels(drawnAt);
    if (bitmap) {
      CheckBitmap(*bitmap);
      // What was known before decoding is what the pixels show, a JPEG maybe scaled down.
      Check(ScaledFrom(*bitmap, picture.Width(), picture.Height(), kind),
            "decoded size is not the loaded size or a scale of it");
    }
  } catch (const platform::Exception&) {
  }
  return 0;
}
