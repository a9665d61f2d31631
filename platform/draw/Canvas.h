#pragma once
// The logical screen in memory. Components paint into it in stacking order; a backend then
// shows it (scaled to the real display) or saves it as a PNG. Internal to the platform.

#include <string>

#include "platform/draw/Font.h"
#include "platform/Geometry.h"
#include "platform/draw/Prepared.h"
#include "platform/SdlPtr.h"

namespace platform {

struct Bitmap;
class FontCache;

class Canvas {
 public:
  explicit Canvas(Size size);
  Size GetSize() const { return {surface_->w, surface_->h}; }
  SDL_Surface* Surface() const { return surface_.get(); }
  void Resize(Size size);

  void SetClip(const Rect& clip);
  void ClearClip();
  void Fill(const Rect& r, Colour c);
  // A 1-pixel frame: `topLeft` on the top and left sides, `bottomRight` on the others.
  void Frame(const Rect& r, Colour topLeft, Colour bottomRight);
  // `source` at `size`, its top-left corner at (x, y). `colourKey`: pixels of exactly this
  // colour are not drawn. The scaled copy is kept in `cache` until something changes.
  void DrawImage(PreparedImage& cache, const Bitmap& source, int x, int y, Size size, bool useAlpha,
                 const Colour* colourKey);
  // One line of text in `box`, from its left or centred, at its top or centred; `shift`
  // moves it right and down. The rendered text is kept in `cache` until it changes.
  void DrawText(PreparedText& cache, FontCache& fonts, const TFont& font, const std::string& text,
                const Rect& box, bool centreX, bool centreY, int shift = 0);
  bool SavePng(const std::string& path) const;

 private:
  void Blit(SDL_Surface* image, int x, int y);
  SurfacePtr surface_;
};

}  // namespace platform
