#pragma once
// What the drawing caches hold. Internal to the platform.

#include <string>

#include "platform/draw/Font.h"
#include "platform/draw/Prepared.h"
#include "platform/SdlPtr.h"

namespace platform {

struct Bitmap;

struct PreparedImage::State {
  const Bitmap* source = nullptr;
  Size size{};
  bool useAlpha = false;
  bool keyed = false;
  Colour key = 0;
  SurfacePtr surface;
};

struct PreparedText::State {
  std::string text;
  TFont font;
  SurfacePtr surface;
};

}  // namespace platform
