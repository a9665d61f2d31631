// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/Pointer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// How far a key moves the pointer in its first `ms` of being held, in screen widths.
double HeldDistance(double ms) {
  // The speed rises in a straight line, so the distance is its integral: 0.3 of the width after
  // the 500 ms ramp, then 0.7 a second, which makes 1.0 at 1500 ms.
  const double ramp = std::min(ms, Pointer::kKeyRamp);
  const double accel = (Pointer::kKeyTop - Pointer::kKeyStart) / Pointer::kKeyRamp;
  const double ramped = (Pointer::kKeyStart * ramp + accel * ramp * ramp / 2) / 1000;
  return ramped + Pointer::kKeyTop * std::max(0.0, ms - Pointer::kKeyRamp) / 1000;
}

}  // namespace

std::pair<double, double> Pointer::StickPush(int x, int y) {
  const double px = std::clamp(x / 32767.0, -1.0, 1.0);
  const double py = std::clamp(y / 32767.0, -1.0, 1.0);
  const double length = std::hypot(px, py);
  // This also keeps a centred stick from dividing by a zero length below. Beyond it the push
  // starts from 0 again: half way, 0.5, becomes 0.43 / 0.93, about 0.46.
  if (length <= kDeadZone) return {0, 0};
  const double scaled = std::min(1.0, (length - kDeadZone) / (1 - kDeadZone)) / length;
  return {px * scaled, py * scaled};
}

void Pointer::MouseMoved() {
  driven_ = false;
  keys_ = 0;
  stick_ = 0;
}

void Pointer::Take(Point from, Size screen, std::uint64_t now) {
  // When the stick joins keys already driving, or the reverse, the pointer stays where it is.
  if (driven_) return;
  driven_ = true;
  screen_ = screen;
  x_ = from.x;
  y_ = screen.height / 2;
  at_ = now;
  heldSince_ = now;
}

double Pointer::KeyDistance(std::uint64_t from, std::uint64_t to) const {
  // Subtracting two distances from the start of the hold lets a Fold in mid-hold keep the speed
  // reached. Neither time may be before `heldSince_`, or the unsigned difference wraps.
  return (HeldDistance(static_cast<double>(to - heldSince_)) -
          HeldDistance(static_cast<double>(from - heldSince_))) *
         screen_.width;
}

double Pointer::X(std::uint64_t now) const {
  if (now < at_) now = at_;
  const double moved = keys_ * KeyDistance(at_, now) +
                       stick_ * kStickTop * screen_.width * static_cast<double>(now - at_) / 1000;
  return std::clamp(x_ + moved, 0.0, std::max(0.0, screen_.width - 1.0));
}

void Pointer::Fold(std::uint64_t now) {
  // X still needs the old `at_`, so the place is worked out before the time moves on.
  x_ = X(now);
  at_ = std::max(at_, now);
}

void Pointer::SetKeys(int direction, std::uint64_t now) {
  // Repeating the same direction must not restart the ramp; a real change, even from right to
  // left, does.
  if (direction == keys_) return;
  Fold(now);
  keys_ = direction;
  heldSince_ = at_;
}

void Pointer::SetStick(double push, std::uint64_t now) {
  Fold(now);
  stick_ = push;
}

Point Pointer::At(std::uint64_t now) const { return {static_cast<int>(std::floor(X(now))), y_}; }

}  // namespace platform
