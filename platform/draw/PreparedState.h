#pragma once
// What the drawing caches hold. Internal to the platform.

#include <memory>
#include <string>

#include "platform/draw/BandScaler.h"
#include "platform/draw/Font.h"
#include "platform/draw/Painter.h"
#include "platform/draw/Pixman.h"
#include "platform/draw/Prepared.h"

namespace platform {

struct Bitmap;

struct PreparedImage::State {
  const Bitmap* source = nullptr;
  Size sourceSize{};  // a picture decoded again at another size keeps its address
  Size size{};        // device pixels
  Sampling sampling = Sampling::Smooth;
  bool useAlpha = false;
  bool keyed = false;
  Colour key = 0;
  bool opaque = true;
  PixmanImage image;
  std::unique_ptr<BandScaler> pending;  // scaling while the source is decoded
};

struct PreparedText::State {
  std::string text;
  TFont font;
  int pixels = 0;    // the size it was rendered at
  double scale = 0;  // and laid out for
  PixmanImage image;
  Size size{};
};

}  // namespace platform
