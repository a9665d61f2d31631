// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/SurfaceScale.h"

#include <cmath>

namespace platform {
namespace {

int Scaled(int side, int scale120) { return (side * scale120 + 60) / 120; }

}  // namespace

Size SurfaceScale::Buffer() const {
  return {Scaled(logical.width, scale120), Scaled(logical.height, scale120)};
}

Point SurfaceScale::ToBuffer(double x, double y) const {
  const Size b = Buffer();
  // The buffer's own ratio, not the scale: a rounded side stretches the last pixels.
  const double sx = logical.width > 0 ? static_cast<double>(b.width) / logical.width : 1;
  const double sy = logical.height > 0 ? static_cast<double>(b.height) / logical.height : 1;
  return {static_cast<int>(std::floor(x * sx)), static_cast<int>(std::floor(y * sy))};
}

}  // namespace platform
