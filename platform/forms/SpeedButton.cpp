#include "platform/forms/SpeedButton.h"

#include "platform/draw/Canvas.h"

namespace platform {

void TSpeedButton::Paint(Canvas& canvas, FontCache& fonts) {
  const Rect r = BoundsRect();
  const bool down = pressed_ && hover_;
  if (down) {
    canvas.Frame(r, colours::kBtnShadow, colours::kBtnHighlight);
  } else if (hover_ || !Flat) {
    canvas.Frame(r, colours::kBtnHighlight, colours::kBtnShadow);
  }
  canvas.DrawText(text_, fonts, Font, Caption, r, true, true, down ? 1 : 0);
}

void TSpeedButton::MouseEnter() {
  hover_ = true;
  Invalidate();
}

void TSpeedButton::MouseLeave() {
  hover_ = false;
  Invalidate();
}

void TSpeedButton::MouseDown() {
  pressed_ = true;
  Invalidate();
}

void TSpeedButton::MouseUp() {
  pressed_ = false;
  Invalidate();
}

}  // namespace platform
