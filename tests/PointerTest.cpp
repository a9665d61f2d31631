// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The pointer that keys and a controller's stick move: its speed, whatever the frame rate,
// and the stick's dead zone.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/loop/Pointer.h"

namespace {

using platform::Point;
using platform::Pointer;

constexpr platform::Size kScreen{800, 600};

// A pointer taken at x 0 with the right key held from 0 on, read every `step` ms until `end`.
std::vector<int> HeldRight(std::uint64_t step, std::uint64_t end) {
  Pointer p;
  p.Take({0, 17}, kScreen, 0);
  p.SetKeys(1, 0);
  std::vector<int> xs;
  for (std::uint64_t t = step; t <= end; t += step) xs.push_back(p.At(t).x);
  return xs;
}

TEST(Pointer, AHeldKeyCrossesTheScreenInOneAndAHalfSecondsSpeedingUp) {
  Pointer p;
  p.Take({0, 17}, kScreen, 1000);
  EXPECT_EQ(p.At(1000).y, 300);  // along the middle, above whatever rests on the bottom edge
  p.SetKeys(1, 1000);
  // 0.5 of the width a second at first, 0.7 after half a second: 240 px then, 800 at 1.5 s.
  EXPECT_EQ(p.At(1100).x, 41);  // 41.6
  EXPECT_EQ(p.At(1500).x, 240);
  EXPECT_EQ(p.At(2400).x, 744);
  EXPECT_EQ(p.At(2600).x, 799);  // and no further than the screen
  const int firstQuarter = p.At(1250).x - p.At(1000).x;
  const int secondQuarter = p.At(1500).x - p.At(1250).x;
  EXPECT_LT(firstQuarter, secondQuarter);
  // Let go and held the other way, it starts slowly again from where it is.
  p.SetKeys(0, 1300);
  EXPECT_EQ(p.At(5000).x, p.At(1300).x);
  p.SetKeys(-1, 5000);
  EXPECT_EQ(p.At(5100).x, 92);  // 134.4 - 41.6
}

TEST(Pointer, WhereItIsDoesNotDependOnHowOftenItIsRead) {
  // Read at 1000, 40 or 30 frames a second: the same place at every shared instant.
  const auto every1 = HeldRight(1, 1200);
  const auto every25 = HeldRight(25, 1200);
  const auto every75 = HeldRight(75, 1200);
  for (std::size_t i = 0; i < every75.size(); ++i) {
    EXPECT_EQ(every75[i], every25[3 * i + 2]) << i;
    EXPECT_EQ(every75[i], every1[75 * i + 74]) << i;
  }
  // Keys let go of and pressed again in many short steps: the fractions of a pixel add up.
  Pointer p;
  p.Take({100, 0}, kScreen, 0);
  for (std::uint64_t t = 0; t < 100; t += 2) {
    p.SetKeys(1, t);
    p.SetKeys(0, t + 1);
  }
  EXPECT_EQ(p.At(100).x, 120);  // 50 times 0.4 px, each press starting slowly again
}

TEST(Pointer, TheStickMovesInProportionPastARadialDeadZone) {
  struct Case {
    int x, y;
    double push;
  } cases[] = {
      {0, 0, 0},
      {2200, 0, 0},     // inside the 7 % dead zone
      {1600, 1600, 0},  // 6.9 % along the diagonal: still inside
      {32767, 0, 1},    // all the way
      {-32768, 0, -1},
      {16384, 0, 0.4624},      // half way: (0.5 - 0.07) / 0.93
      {23170, 23170, 0.7071},  // diagonal, full length: x gets its share
  };
  for (const Case& c : cases) {
    const auto [x, y] = Pointer::StickPush(c.x, c.y);
    EXPECT_NEAR(x, c.push, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(std::hypot(x, y), c.y ? std::abs(c.push) * std::sqrt(2.0) : std::abs(c.push), 2e-3);
  }
  Pointer p;
  p.Take({400, 0}, kScreen, 0);
  p.SetStick(0.5, 0);
  EXPECT_EQ(p.At(1000).x, 720);  // half of 0.8 widths a second
  p.SetStick(-1, 1000);
  EXPECT_EQ(p.At(1250).x, 560);
  // The mouse moved: it drives again, and nothing moves the pointer any more.
  p.MouseMoved();
  EXPECT_FALSE(p.Driven());
  EXPECT_FALSE(p.Moving());
}

}  // namespace
