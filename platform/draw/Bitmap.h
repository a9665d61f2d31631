#pragma once
// A decoded picture in memory: 32-bit pixels, 0xAARRGGBB, rows top to bottom.

#include <cstdint>
#include <vector>

namespace platform {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // width * height, row-major from the top

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The largest picture any decoder may hand us; anything bigger is refused as corrupt (or,
  // for a JPEG, decoded smaller). 2^22 pixels are 16 MiB: 2048 x 2048, or 2560 x 1600.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 22;
};

}  // namespace platform
