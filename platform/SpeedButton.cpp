/*
 * Draws a button from two flags that the mouse handlers set, each handler asking for a repaint.
 */
#include "platform/SpeedButton.h"

namespace platform {

void TSpeedButton::Paint(Canvas& canvas, FontCache& fonts) {
  const Rect r = BoundsRect();
  // Leaving with the button held raises it again, and coming back sinks it, as MouseLeave keeps
  // pressed_.
  const bool down = pressed_ && hover_;
  if (down) {
    canvas.Frame(r, colours::kBtnShadow, colours::kBtnHighlight);
  } else if (hover_ || !Flat) {
    canvas.Frame(r, colours::kBtnHighlight, colours::kBtnShadow);
  }
  SDL_Surface* text = text_.Get(fonts, Font, Caption);
  if (!text) return;
  // A sunken caption moves with its frame: 40 pixels in 100 start at 31, not 30.
  const int shift = down ? 1 : 0;
  canvas.Blit(text, r.left + (r.width - text->w) / 2 + shift,
              r.top + (r.height - text->h) / 2 + shift);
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
