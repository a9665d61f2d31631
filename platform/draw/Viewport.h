// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The logical screen shown in a window of real pixels: scaled with its aspect kept and
// centred, black bars beside or above it. Both directions of the one conversion live here:
// logical edges to device edges for drawing, device points to logical ones for the mouse.

#include <algorithm>
#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

// A rectangle of device pixels as edges, wide enough for any logical position scaled.
struct Edges {
  std::int64_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x0 >= x1 || y0 >= y1; }
  Edges Intersect(const Edges& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  }
  // Only for edges already clipped to a device-sized area.
  Rect ToRect() const {
    return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
            static_cast<int>(y1 - y0)};
  }
};

class Viewport {
 public:
  Viewport() = default;
  Viewport(Size logical, Size device) : logical_(logical), device_(device) {
    if (logical_.width <= 0 || logical_.height <= 0) logical_ = {1, 1};
    // The content takes the whole width when the window is relatively taller, else the
    // whole height; the other side follows the logical aspect.
    const std::int64_t byWidth =
        static_cast<std::int64_t>(device_.width) * logical_.height;  // content h * lw
    const std::int64_t byHeight = static_cast<std::int64_t>(device_.height) * logical_.width;
    if (byWidth <= byHeight) {
      content_ = {0, 0, device_.width, static_cast<int>(byWidth / logical_.width)};
    } else {
      content_ = {0, 0, static_cast<int>(byHeight / logical_.height), device_.height};
    }
    content_.left = (device_.width - content_.width) / 2;
    content_.top = (device_.height - content_.height) / 2;
  }

  Size Logical() const { return logical_; }
  Size Device() const { return device_; }
  // Where the logical screen lies in the window.
  Rect Content() const { return content_; }
  double Scale() const { return static_cast<double>(content_.width) / logical_.width; }
  bool Identity() const {
    return content_.width == logical_.width && content_.height == logical_.height &&
           content_.left == 0 && content_.top == 0;
  }

  // The device edge of logical x (or y). Edges are mapped one by one, so rectangles that
  // touch in logical pixels touch on the device too.
  std::int64_t X(std::int64_t x) const {
    return content_.left + FloorDiv(x * content_.width, logical_.width);
  }
  std::int64_t Y(std::int64_t y) const {
    return content_.top + FloorDiv(y * content_.height, logical_.height);
  }
  // A length from the origin, for sizes that must not change with the position.
  int Width(int w) const { return static_cast<int>(X(w) - X(0)); }
  int Height(int h) const { return static_cast<int>(Y(h) - Y(0)); }
  Edges ToDevice(const Rect& r) const {
    return {X(r.left), Y(r.top), X(static_cast<std::int64_t>(r.left) + r.width),
            Y(static_cast<std::int64_t>(r.top) + r.height)};
  }
  Edges Window() const { return {0, 0, device_.width, device_.height}; }
  // The logical pixel under a device pixel.
  Point ToLogical(Point device) const {
    return {
        static_cast<int>(FloorDiv(
            static_cast<std::int64_t>(device.x - content_.left) * logical_.width, content_.width)),
        static_cast<int>(
            FloorDiv(static_cast<std::int64_t>(device.y - content_.top) * logical_.height,
                     content_.height))};
  }

 private:
  static std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    if (b == 0) return 0;
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
  }

  Size logical_{1, 1};
  Size device_{1, 1};
  Rect content_{0, 0, 1, 1};
};

}  // namespace platform
