// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one pointer the program reads: the mouse's, until keys or a game controller's stick
// move it; whichever moved it last drives it. Keys and the stick move it along the middle of
// the screen, where whatever is clicked stands above anything at the bottom edge. Its place
// is worked out from the clock when it is read, so it moves at the same speed whatever the
// frame rate, costs nothing while nobody reads it, and keeps its fractions of a pixel.
//
// Speeds are in screen widths a second: a held key starts at kKeyStart and speeds up to
// kKeyTop over kKeyRamp ms (the whole width in about 1.5 s); the stick moves it at up to
// kStickTop, in proportion to how far it is pushed past its dead zone.

#include <cstdint>
#include <utility>

#include "platform/Geometry.h"

namespace platform {

class Pointer {
 public:
  static constexpr double kKeyStart = 0.5;
  static constexpr double kKeyTop = 0.7;
  static constexpr double kKeyRamp = 500;
  static constexpr double kStickTop = 0.8;
  // A stick pushed less than this fraction of the way, in any direction, is at rest.
  static constexpr double kDeadZone = 0.07;

  // The stick's two axes (-32768 to 32767) as a push from -1 to 1 along each, the dead zone
  // taken off the push's length, not off each axis, so diagonals are not favoured.
  static std::pair<double, double> StickPush(int x, int y);

  // Whether keys or the stick drive it (else the mouse does).
  bool Driven() const { return driven_; }
  // The mouse moved: it drives from now on.
  void MouseMoved();
  // Keys or the stick take it over at `from`, on a screen of `screen`.
  void Take(Point from, Size screen, std::uint64_t now);
  // Left held (-1), right (1), both or neither (0).
  void SetKeys(int direction, std::uint64_t now);
  // The stick's push along x, from -1 to 1 (StickPush).
  void SetStick(double push, std::uint64_t now);
  // Whether keys or the stick are moving it.
  bool Moving() const { return keys_ != 0 || stick_ != 0; }
  // Where it is at `now` (whole pixels; the fraction is kept).
  Point At(std::uint64_t now) const;

 private:
  // Its x at `now`, within the screen.
  double X(std::uint64_t now) const;
  // Brings the place up to `now`, before what moves it changes.
  void Fold(std::uint64_t now);
  // How far the keys held since heldSince_ move it between `from` and `to`, in pixels.
  double KeyDistance(std::uint64_t from, std::uint64_t to) const;

  bool driven_ = false;
  Size screen_{};
  double x_ = 0;
  int y_ = 0;
  std::uint64_t at_ = 0;  // when x_ was worked out
  int keys_ = 0;
  std::uint64_t heldSince_ = 0;
  double stick_ = 0;
};

}  // namespace platform
