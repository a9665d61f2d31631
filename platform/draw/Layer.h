#pragma once
// What the compositor composes: an opaque rectangle of the logical screen that draws itself.
// Layers are given bottom to top; a window is one.

#include "platform/Geometry.h"

namespace platform {

class Painter;

class Layer {
 public:
  // Where it stands on the logical screen. It covers all of it: nothing below shows through.
  virtual Rect ScreenRect() const = 0;
  // Draws itself with `painter`, which is clipped to ScreenRect() and to the part of the
  // screen being recomposed. An exception it throws is reported once the frame is composed;
  // the layers above it are drawn all the same.
  virtual void Paint(Painter& painter) = 0;

 protected:
  ~Layer() = default;
};

}  // namespace platform
