#include "platform/Label.h"

#include "platform/Application.h"

namespace platform {

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (AutoSize) {
    Size s = Owner().Application().Fonts().Measure(Font, caption_);
    SetBounds(Left(), Top(), s.width, s.height);
  }
  Invalidate();
}

void TLabel::Paint(Canvas& canvas, FontCache& fonts) {
  if (!Transparent) canvas.Fill(BoundsRect(), Color);
  SDL_Surface* text = text_.Get(fonts, Font, caption_);
  if (!text) return;
  int x = Left();
  if (Alignment == taCenter) x += (Width() - text->w) / 2;
  canvas.Blit(text, x, Top());
}

}  // namespace platform
