#include "platform/forms/Label.h"

#include "platform/loop/Application.h"
#include "platform/draw/Canvas.h"
#include "platform/draw/FontCache.h"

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
  canvas.DrawText(text_, fonts, Font, caption_, BoundsRect(), Alignment == taCenter, false);
}

}  // namespace platform
