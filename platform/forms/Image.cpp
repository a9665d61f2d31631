#include "platform/forms/Image.h"

#include <algorithm>

#include "platform/draw/Canvas.h"

namespace platform {

void TImage::LoadPicture(const std::string& fileName) {
  picture_.LoadFromFile(fileName);
  PictureChanged();
}

void TImage::SetPicture(Picture picture) {
  picture_ = std::move(picture);
  PictureChanged();
}

void TImage::PictureChanged() {
  prepared_.Reset();
  if (AutoSize && !picture_.Empty()) {
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  }
  Invalidate();
}

void TImage::Paint(Canvas& canvas, FontCache&) {
  if (picture_.Empty()) return;
  const Bitmap* pixels = picture_.Pixels();
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return;
  Size size{pixels->width, pixels->height};
  if (Stretch) {
    size = {Width(), Height()};
    if (Proportional) {
      // Fit inside the component, aspect kept, from its top-left corner.
      const double scale = std::min(static_cast<double>(Width()) / pixels->width,
                                    static_cast<double>(Height()) / pixels->height);
      size = {std::max(1, static_cast<int>(pixels->width * scale)),
              std::max(1, static_cast<int>(pixels->height * scale))};
    }
  }
  const PictureKind kind = picture_.Kind();
  const bool keyed = Transparent && kind == PictureKind::Bitmap;
  const Colour key = keyed ? (pixels->At(0, pixels->height - 1) & 0xFFFFFFu) : 0;
  canvas.DrawImage(prepared_, *pixels, Left(), Top(), size, kind == PictureKind::Icon,
                   keyed ? &key : nullptr);
}

}  // namespace platform
