// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A decoded picture in memory: 32-bit pixels, 0xAARRGGBB, rows top to bottom.

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

// Leaves new pixels unset: a decoder writes every one of them anyway, and clearing a
// background's megabytes first would cost as much as a fifth of decoding it.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UnsetAllocator<U>;
  };
  UnsetAllocator() = default;
  template <class U>
  UnsetAllocator(const UnsetAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

struct Bitmap {
  int width = 0;
  int height = 0;
  // width * height, row-major from the top
  std::vector<std::uint32_t, UnsetAllocator<std::uint32_t>> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The largest picture any decoder may hand us; anything bigger is refused as corrupt (or,
  // for a JPEG, decoded smaller). 2^22 pixels are 16 MiB: 2048 x 2048, or 2560 x 1600.
  static constexpr int kMaxSide = 16384;
  static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 22;
};

}  // namespace platform
