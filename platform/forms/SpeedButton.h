#pragma once
// A flat button with a caption: a raised edge under the mouse, a sunken edge with the
// caption moved one pixel right and down while pressed. OnClick fires on release over it.

#include <string>

#include "platform/forms/Control.h"
#include "platform/draw/Font.h"
#include "platform/draw/Prepared.h"

namespace platform {

class TSpeedButton : public TControl {
 public:
  using TControl::TControl;

  std::string Caption;
  TFont Font;
  bool Flat = true;

  void Paint(Canvas& canvas, FontCache& fonts) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown() override;
  void MouseUp() override;

 private:
  bool hover_ = false;
  bool pressed_ = false;
  PreparedText text_;
};

}  // namespace platform
