#pragma once
// The logical screen in memory. Components paint into it in stacking order; a backend then
// shows it (scaled to the real display) or saves it as a PNG.

#include <cstdint>
#include <string>

#include "platform/Backend.h"
#include "platform/SdlPtr.h"

namespace platform {

struct Bitmap;

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool Contains(Point p) const {
    return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
  }
  int Right() const { return left + width; }
  int Bottom() const { return top + height; }
};

using Colour = std::uint32_t;  // 0xRRGGBB

// A picture prepared for drawing at one size; rebuilt only when the source or size changes.
class PreparedImage {
 public:
  // `colourKey`: pixels of exactly this colour are not drawn.
  SDL_Surface* Get(const Bitmap& source, Size size, bool useAlpha, const Colour* colourKey);

 private:
  const Bitmap* source_ = nullptr;
  Size size_{};
  bool useAlpha_ = false;
  bool keyed_ = false;
  Colour key_ = 0;
  SurfacePtr surface_;
};

class Canvas {
 public:
  explicit Canvas(Size size);
  Size GetSize() const { return {surface_->w, surface_->h}; }
  SDL_Surface* Surface() const { return surface_.get(); }
  void Resize(Size size);

  void SetClip(const Rect& clip);
  void ClearClip();
  void Fill(const Rect& r, Colour c);
  void Blit(SDL_Surface* image, int x, int y);
  // A 1-pixel frame: `topLeft` on the top and left sides, `bottomRight` on the others.
  void Frame(const Rect& r, Colour topLeft, Colour bottomRight);
  bool SavePng(const std::string& path) const;

 private:
  SurfacePtr surface_;
};

// The standard colours the components use.
namespace colours {
inline constexpr Colour kBtnFace = 0xF0F0F0;
inline constexpr Colour kBtnHighlight = 0xFFFFFF;
inline constexpr Colour kBtnShadow = 0xA0A0A0;
inline constexpr Colour kBtnDarkShadow = 0x696969;
inline constexpr Colour kWindowText = 0x000000;
inline constexpr Colour kRed = 0xFF0000;
inline constexpr Colour kNavy = 0x000080;
inline constexpr Colour kLime = 0x00FF00;
}  // namespace colours

}  // namespace platform
