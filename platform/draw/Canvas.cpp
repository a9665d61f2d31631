/*
 * Paints fills, frames, pictures and text into an ARGB surface in memory. DrawImage and DrawText
 * keep their scaled or rendered surface in a cache the caller supplies, remake it when the inputs
 * they compare differ, and then go through Blit. The clip belongs to the surface and limits fills
 * and blits alike until it is cleared or Resize makes a new surface.
 */
#include "platform/draw/Canvas.h"

#include <SDL_image.h>

#include "platform/draw/Bitmap.h"
#include "platform/Exception.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/PreparedState.h"

namespace platform {
namespace {

SurfacePtr NewSurface(Size size) {
  SurfacePtr s(
      SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) throw Exception(std::string("Out of memory for the screen: ") + SDL_GetError());
  return s;
}

// A Colour carries red, green and blue in its low 24 bits; full alpha is added: 0x336699 becomes
// 0xFF336699.
Uint32 Opaque(Colour c) { return 0xFF000000u | c; }

// `source` scaled to `size`, ready to blit.
SurfacePtr Prepare(const Bitmap& source, Size size, bool useAlpha, const Colour* colourKey) {
  if (size.width <= 0 || size.height <= 0 || source.width <= 0 || source.height <= 0) {
    // A null surface is passed on to Blit, which draws nothing.
    return nullptr;
  }
  // SDL only reads the pixels here; the copy below owns what is drawn.
  SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(source.pixels.data()), source.width, source.height, 32,
      source.width * 4, SDL_PIXELFORMAT_ARGB8888));
  if (!view) return nullptr;
  SurfacePtr out = NewSurface(size);
  // Without blending, the source's alpha is copied as it is instead of being mixed into the new
  // surface.
  SDL_SetSurfaceBlendMode(view.get(), SDL_BLENDMODE_NONE);
  if (size.width == source.width && size.height == source.height) {
    SDL_BlitSurface(view.get(), nullptr, out.get(), nullptr);
  } else if (colourKey) {
    // Filtering would blend the key colour into the edges; keep exact pixels.
    SDL_BlitScaled(view.get(), nullptr, out.get(), nullptr);
  } else {
    // This stretch needs both surfaces in the same 32-bit format, which they are.
    SDL_SoftStretchLinear(view.get(), nullptr, out.get(), nullptr);
  }
  if (colourKey) {
    SDL_SetColorKey(out.get(), SDL_TRUE, Opaque(*colourKey));
    // With a key, a pixel is either skipped or drawn whole; its alpha plays no part.
    SDL_SetSurfaceBlendMode(out.get(), SDL_BLENDMODE_NONE);
  } else {
    SDL_SetSurfaceBlendMode(out.get(), useAlpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  }
  return out;
}

}  // namespace

Canvas::Canvas(Size size) : surface_(NewSurface(size)) {}

void Canvas::Resize(Size size) {
  // An unchanged size keeps the picture and the clip; a new one loses both.
  if (size.width != surface_->w || size.height != surface_->h) surface_ = NewSurface(size);
}

void Canvas::SetClip(const Rect& clip) {
  SDL_Rect r{clip.left, clip.top, clip.width, clip.height};
  SDL_SetClipRect(surface_.get(), &r);
}

void Canvas::ClearClip() { SDL_SetClipRect(surface_.get(), nullptr); }

void Canvas::Fill(const Rect& r, Colour c) {
  SDL_Rect sr{r.left, r.top, r.width, r.height};
  SDL_FillRect(surface_.get(), &sr, Opaque(c));
}

void Canvas::DrawImage(PreparedImage& cache, const Bitmap& source, int x, int y, Size size,
                       bool useAlpha, const Colour* colourKey) {
  auto& st = cache.Get();
  const bool keyed = colourKey != nullptr;
  const Colour key = keyed ? *colourKey : 0;
  // The source is recognised by its address, not by its pixels.
  if (!st.surface || st.source != &source || st.size.width != size.width ||
      st.size.height != size.height || st.useAlpha != useAlpha || st.keyed != keyed ||
      st.key != key) {
    st.surface = Prepare(source, size, useAlpha, colourKey);
    st.source = &source;
    st.size = size;
    st.useAlpha = useAlpha;
    st.keyed = keyed;
    st.key = key;
  }
  Blit(st.surface.get(), x, y);
}

void Canvas::DrawText(PreparedText& cache, FontCache& fonts, const TFont& font,
                      const std::string& text, const Rect& box, bool centreX, bool centreY,
                      int shift) {
  if (text.empty()) return;
  auto& st = cache.Get();
  if (!st.surface || st.text != text || st.font.Name != font.Name ||
      st.font.Height != font.Height || st.font.Color != font.Color) {
    // The casts keep the low 8 bits: 0x336699 gives 0x33, 0x66 and 0x99.
    SDL_Color c{static_cast<Uint8>(font.Color >> 16), static_cast<Uint8>(font.Color >> 8),
                static_cast<Uint8>(font.Color), 255};
    // A failed rendering leaves null here: nothing is drawn, and the next call tries again.
    st.surface.reset(TTF_RenderUTF8_Blended(fonts.Open(font), text.c_str(), c));
    st.text = text;
    st.font = font;
  }
  SDL_Surface* s = st.surface.get();
  if (!s) return;
  // A 60-pixel text in a box of 100 starts 20 in; one of 140 starts at -20 and sticks out equally
  // on both sides.
  const int x = box.left + (centreX ? (box.width - s->w) / 2 : 0) + shift;
  const int y = box.top + (centreY ? (box.height - s->h) / 2 : 0) + shift;
  Blit(s, x, y);
}

void Canvas::Blit(SDL_Surface* image, int x, int y) {
  if (!image) return;
  // SDL takes only the position from this and writes the clipped rectangle back into it.
  SDL_Rect dst{x, y, image->w, image->h};
  SDL_BlitSurface(image, nullptr, surface_.get(), &dst);
}

void Canvas::Frame(const Rect& r, Colour topLeft, Colour bottomRight) {
  Fill({r.left, r.top, r.width, 1}, topLeft);
  Fill({r.left, r.top, 1, r.height}, topLeft);
  // Drawn after the other two sides, so the top-right and bottom-left corners take bottomRight.
  Fill({r.left, r.Bottom() - 1, r.width, 1}, bottomRight);
  Fill({r.Right() - 1, r.top, 1, r.height}, bottomRight);
}

bool Canvas::SavePng(const std::string& path) const {
  return IMG_SavePNG(surface_.get(), path.c_str()) == 0;
}

}  // namespace platform
