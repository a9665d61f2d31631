// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Points, sizes, rectangles and colours in logical screen pixels.

#include <cstdint>

namespace platform {

struct Point {
  int x = 0;
  int y = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  // In 64 bits: a component may sit anywhere in the 32-bit range.
  bool Contains(Point p) const {
    return p.x >= left && std::int64_t{p.x} < std::int64_t{left} + width && p.y >= top &&
           std::int64_t{p.y} < std::int64_t{top} + height;
  }
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

using Colour = std::uint32_t;  // 0xRRGGBB

// The standard colours the components use.
namespace colours {
inline constexpr Colour kBtnFace = 0xF0F0F0;
inline constexpr Colour kBtnHighlight = 0xFFFFFF;
inline constexpr Colour kBtnShadow = 0xA0A0A0;
inline constexpr Colour kWindowText = 0x000000;
inline constexpr Colour kRed = 0xFF0000;
inline constexpr Colour kNavy = 0x000080;
inline constexpr Colour kLime = 0x00FF00;
}  // namespace colours

}  // namespace platform
