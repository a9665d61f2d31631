/*
 * Keeps a label's size in step with its caption and paints both, repainting only when the text
 * really changes.
 */
#include "platform/Label.h"

#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/FontCache.h"

namespace platform {

void TLabel::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  // Measures with the current Font, so set Font and AutoSize before the caption.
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
