// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A Wayland surface's buffer at whole and fractional output scales, and the pointer in it.

#include <gtest/gtest.h>

#include "platform/loop/SurfaceScale.h"

namespace {

using platform::Size;
using platform::SurfaceScale;

struct Case {
  Size logical;
  int scale120;
  Size buffer;
};

// wp_fractional_scale_v1: each side times the scale, rounded half away from zero.
TEST(SurfaceScale, BufferAtWholeAndFractionalScales) {
  const Case cases[] = {
      {{1024, 768}, 120, {1024, 768}},  {{800, 600}, 240, {1600, 1200}},
      {{1280, 720}, 360, {3840, 2160}}, {{1536, 864}, 150, {1920, 1080}},  // 1.25
      {{1280, 720}, 180, {1920, 1080}}, {{801, 601}, 180, {1202, 902}},    // halves round up
      {{1097, 617}, 210, {1920, 1080}}, {{333, 1}, 130, {361, 1}},         // 1.75; 120ths
  };
  for (const Case& c : cases) {
    const Size b = SurfaceScale{c.logical, c.scale120}.Buffer();
    EXPECT_EQ(b.width, c.buffer.width) << c.logical.width << " at " << c.scale120;
    EXPECT_EQ(b.height, c.buffer.height) << c.logical.height << " at " << c.scale120;
  }
  EXPECT_TRUE((SurfaceScale{{1, 1}, 240}.Whole()));
  EXPECT_FALSE((SurfaceScale{{1, 1}, 180}.Whole()));
}

// The pointer anywhere on the surface lands on a pixel of the buffer: the first at the
// origin, never one past the last at the far edge, the middle in the middle.
TEST(SurfaceScale, PointerStaysInsideTheBuffer) {
  for (int scale120 : {120, 150, 180, 210, 240, 300}) {
    const SurfaceScale s{{801, 601}, scale120};
    const Size b = s.Buffer();
    const auto origin = s.ToBuffer(0, 0);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    const auto edge = s.ToBuffer(800.99, 600.99);
    EXPECT_EQ(edge.x, b.width - 1) << scale120;
    EXPECT_EQ(edge.y, b.height - 1) << scale120;
    const auto middle = s.ToBuffer(400.5, 300.5);
    EXPECT_NEAR(middle.x, b.width / 2, 1) << scale120;
    EXPECT_NEAR(middle.y, b.height / 2, 1) << scale120;
  }
}

}  // namespace
