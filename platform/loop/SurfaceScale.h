// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A Wayland surface's two sizes: the compositor's logical coordinates, in which the window's
// size and the pointer come, and its buffer's pixels, which the game draws. A scale is in
// 120ths, as wp_fractional_scale_v1 gives it; an integer output scale n is n * 120.

#include "platform/Geometry.h"

namespace platform {

struct SurfaceScale {
  Size logical;
  int scale120 = 120;

  // Whole output scales go through wl_surface.set_buffer_scale; others through a viewport.
  bool Whole() const { return scale120 % 120 == 0; }
  // The buffer for the logical size: each side times the scale, rounded half away from zero.
  Size Buffer() const;
  // A logical position (the pointer's) in buffer pixels.
  Point ToBuffer(double x, double y) const;
};

}  // namespace platform
