// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tells double-clicks apart where the display system does not (Wayland): a press soon after
// the last one, near it, continues a run of clicks, as SDL counts them on X11.

#include <cstdint>

#include "platform/Geometry.h"

namespace platform {

class ClickCounter {
 public:
  static constexpr std::uint32_t kMillis = 500;  // SDL's default double-click time
  static constexpr int kRadius = 32;             // and its radius in pixels

  // A press at `at` (milliseconds of any clock that only goes forward): 2 when it is the
  // second press of a double-click, 1 otherwise (a third press starts a new pair).
  int Press(std::uint32_t at, Point p);

 private:
  int run_ = 0;
  std::uint32_t last_ = 0;
  Point where_{};
};

}  // namespace platform
