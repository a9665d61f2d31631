#include "platform/forms/Image.h"

#include <algorithm>

#include "platform/draw/Painter.h"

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

void TImage::Paint(Painter& painter) {
  if (picture_.Empty()) return;
  Size size{picture_.Width(), picture_.Height()};
  if (Stretch) {
    size = {Width(), Height()};
    if (Proportional && picture_.Width() > 0 && picture_.Height() > 0) {
      // Fit inside the component, aspect kept, from its top-left corner.
      const double scale = std::min(static_cast<double>(Width()) / picture_.Width(),
                                    static_cast<double>(Height()) / picture_.Height());
      size = {std::max(1, static_cast<int>(picture_.Width() * scale)),
              std::max(1, static_cast<int>(picture_.Height() * scale))};
    }
  }
  const Rect dest{Left(), Top(), size.width, size.height};
  if (!painter.Touches(dest)) return;
  const PictureKind kind = picture_.Kind();
  // A photograph is drawn from its scaled copy once it has one: its full pixels, megabytes
  // for a background, are let go and decoded again only for another size.
  if (kind == PictureKind::Jpeg && painter.DrawKept(prepared_, dest)) return;
  // Decoded (a JPEG on its first draw) at no more than the size it is shown at, and scaled
  // as it is decoded.
  const Viewport& view = painter.View();
  RowSink* sink = kind == PictureKind::Jpeg ? painter.ScaleWhileDecoding(prepared_, dest) : nullptr;
  const Bitmap* pixels = picture_.Pixels({view.Width(size.width), view.Height(size.height)}, sink);
  if (!pixels || pixels->width <= 0 || pixels->height <= 0) return;
  const bool keyed = Transparent && kind == PictureKind::Bitmap;
  const Colour key = keyed ? (pixels->At(0, pixels->height - 1) & 0xFFFFFFu) : 0;
  // Bitmaps and icons are drawn pixels: enlarged crisply. Photographs are smoothed.
  const Sampling sampling = kind == PictureKind::Jpeg ? Sampling::Smooth : Sampling::Crisp;
  const bool kept = painter.DrawImage(prepared_, *pixels, dest, sampling, kind == PictureKind::Icon,
                                      keyed ? &key : nullptr);
  if (kept && kind == PictureKind::Jpeg) picture_.ReleasePixels();
}

}  // namespace platform
