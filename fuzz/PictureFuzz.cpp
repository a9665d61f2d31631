// Loads any bytes as a picture of the kind the first byte picks, draws it, and checks that
// whatever comes out is a bitmap the drawing code can trust.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/draw/Bitmap.h"
#include "platform/Exception.h"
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
  Check(bitmap.pixels.size() ==
            static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height),
        "pixel count is not width * height");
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
    const platform::Bitmap* bitmap = picture.Pixels();
    if (bitmap) {
      CheckBitmap(*bitmap);
      // What was known before decoding is what the pixels show.
      Check(bitmap->width == picture.Width() && bitmap->height == picture.Height(),
            "decoded size differs from the loaded size");
    }
  } catch (const platform::Exception&) {
  }
  return 0;
}
