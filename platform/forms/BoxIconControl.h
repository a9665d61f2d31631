#pragma once
// The sign of a box's kind (BoxKind.h), drawn as shapes so it is sharp at any size: a disc
// with "i", a triangle with "!", a disc with a cross. Nothing for BoxIcon::None.

#include "platform/forms/BoxKind.h"
#include "platform/forms/Control.h"

namespace platform {

class BoxIconControl : public TControl {
 public:
  // Drawn for this size a side.
  static constexpr int kSize = 32;

  BoxIconControl(TWindow& owner, BoxIcon kind) : TControl(owner, "icon"), kind_(kind) {}

  void Paint(Painter& painter) override;

 private:
  BoxIcon kind_;
};

}  // namespace platform
