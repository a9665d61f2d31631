#pragma once
// What the loop needs of a component under the pointer (forms implement it): where it is,
// whether it shows, and what the mouse does to it. The window stack keeps which of them has
// the hover and which the press.

#include "platform/Geometry.h"

namespace platform {

class LoopControl {
 public:
  // In screen coordinates, as the pointer is.
  virtual Rect BoundsRect() const = 0;
  virtual bool Visible() const = 0;

  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown() {}
  virtual void MouseUp() {}
  // A press and a release on it; the second press of a double-click.
  virtual void Click() {}
  virtual void DblClick() {}

 protected:
  ~LoopControl() = default;
};

}  // namespace platform
