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
};

}  // namespace platform
