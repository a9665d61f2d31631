// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Double-clicks told apart on Wayland as SDL tells them apart on X11.

#include <gtest/gtest.h>

#include <vector>

#include "platform/loop/ClickCounter.h"

namespace {

using platform::ClickCounter;
using platform::Point;

struct Press {
  std::uint32_t at;
  Point p;
};

std::vector<int> Count(std::initializer_list<Press> presses) {
  ClickCounter counter;
  std::vector<int> clicks;
  for (const Press& press : presses) clicks.push_back(counter.Press(press.at, press.p));
  return clicks;
}

TEST(ClickCounter, SecondQuickNearPressIsADoubleClick) {
  using V = std::vector<int>;
  EXPECT_EQ(Count({{1000, {10, 10}}, {1200, {12, 9}}}), (V{1, 2}));
  // A third press starts a new pair, as SDL's odd counts do.
  EXPECT_EQ(Count({{0, {5, 5}}, {100, {5, 5}}, {200, {5, 5}}, {300, {5, 5}}}), (V{1, 2, 1, 2}));
  // Too late, or too far, and the run starts again.
  EXPECT_EQ(Count({{0, {5, 5}}, {501, {5, 5}}, {900, {5, 5}}}), (V{1, 1, 2}));
  EXPECT_EQ(Count({{0, {5, 5}}, {100, {38, 5}}, {200, {38, 38}}}), (V{1, 1, 1}));
  // The compositor's millisecond clock wraps around.
  EXPECT_EQ(Count({{0xFFFFFF00u, {5, 5}}, {0x40, {5, 5}}}), (V{1, 2}));
}

}  // namespace
