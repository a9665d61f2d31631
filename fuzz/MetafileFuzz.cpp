// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Parses any bytes as a metafile (EMF or WMF, whichever they look like) and draws it at a
// small size the first two bytes pick: a broken file may only give the picture error, and
// what comes out is a bitmap of exactly the size asked for (within Bitmap's limits).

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
  std::fprintf(stderr, "broken metafile picture: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  // Small, so that each input draws quickly; {0, 0} draws at the frame's own size.
  const platform::Size drawnAt{data[0] % 64 * 2, data[1] % 64 * 2};
  platform::Picture picture;
  try {
    picture.LoadFromMemory(platform::PictureKind::Metafile, data + 2, size - 2);
  } catch (const platform::Exception&) {
    return 0;
  }
  Check(picture.Kind() == platform::PictureKind::Metafile, "loaded picture has another kind");
  Check(picture.Width() >= 1 && picture.Height() >= 1, "frame is empty");
  const bool own = drawnAt.width == 0 || drawnAt.height == 0;
  // A large frame at its own size is drawn within Bitmap's limits; keep the fuzzer quick.
  if (own && std::int64_t{picture.Width()} * picture.Height() > 512 * 512) return 0;
  const platform::Bitmap* bitmap = picture.Pixels(drawnAt);
  Check(bitmap != nullptr, "no pixels");
  const platform::Size asked = own ? platform::Size{picture.Width(), picture.Height()} : drawnAt;
  if (asked.width <= platform::Bitmap::kMaxSide && asked.height <= platform::Bitmap::kMaxSide) {
    Check(bitmap->width == asked.width, "width is not the one asked");
    Check(bitmap->height == asked.height, "height is not the one asked");
  } else {  // a frame beyond the limits at its own size: drawn smaller
    Check(
        bitmap->width <= platform::Bitmap::kMaxSide && bitmap->height <= platform::Bitmap::kMaxSide,
        "drawn beyond the limits");
  }
  Check(bitmap->pixels.size() ==
            static_cast<std::size_t>(bitmap->width) * static_cast<std::size_t>(bitmap->height),
        "pixel count is not width * height");
  return 0;
}
