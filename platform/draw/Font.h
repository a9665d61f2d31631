#pragma once
// A font as the forms describe it: a family name, a height (negative: the em height in
// pixels), and a colour.

#include <string>

#include "platform/Geometry.h"

namespace platform {

struct TFont {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  Colour Color = colours::kWindowText;

  // The em height in logical pixels, the one rule for every text drawn or measured: the
  // height's size whichever its sign, 11 for 0.
  int EmHeight() const { return Height < 0 ? -Height : (Height > 0 ? Height : 11); }
};

}  // namespace platform
