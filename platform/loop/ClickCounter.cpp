// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/ClickCounter.h"

#include <cstdlib>

namespace platform {

// Pairs presses that follow each other closely in time and place into double-clicks.
int ClickCounter::Press(std::uint32_t at, Point p) {
  const bool continues = run_ > 0 && at - last_ <= kMillis && std::abs(p.x - where_.x) <= kRadius &&
                         std::abs(p.y - where_.y) <= kRadius;
  run_ = continues ? run_ + 1 : 1;
  last_ = at;
  where_ = p;
  // Four quick presses return 1, 2, 1, 2: the third starts a new pair.
  return run_ % 2 == 0 ? 2 : 1;
}

}  // namespace platform
