#pragma once
// Drawing into the screen in device pixels, in logical coordinates: what windows and
// components use to paint themselves. Every operation is clipped (in 64 bits, before
// anything reaches pixman) to the damaged area being recomposed and to the current clip.
// Internal to the platform.

#include <span>
#include <string>

#include "platform/Geometry.h"
#include "platform/draw/Font.h"
#include "platform/draw/Prepared.h"
#include "platform/draw/Viewport.h"

typedef union pixman_image pixman_image_t;

namespace platform {

struct Bitmap;
class FontCache;
class RowSink;

// How a picture is scaled: smoothly (photographs, backgrounds) or crisply, every source
// pixel becoming an equal block with soft seams only (pixel art).
enum class Sampling { Smooth, Crisp };

// A point in logical coordinates, with fractions, for vector shapes.
struct PointF {
  double x = 0;
  double y = 0;
};

class Painter {
 public:
  // `area`: the device pixels being recomposed in this pass.
  Painter(pixman_image_t* target, const Viewport& view, FontCache& fonts, const Edges& area);

  const Viewport& View() const { return view_; }
  FontCache& Fonts() const { return fonts_; }
  // Limits drawing to `r` as well, for as long as it lives.
  class Clip {
   public:
    Clip(Painter& painter, const Rect& r);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

   private:
    Painter& painter_;
    Edges saved_;
  };
  // Whether anything drawn in `r` could show.
  bool Touches(const Rect& r) const { return !view_.ToDevice(r).Intersect(clip_).Empty(); }

  void Fill(const Rect& r, Colour c);
  // A frame one logical pixel wide (rounded down to whole device pixels, at least one):
  // `topLeft` on the top and left sides, `bottomRight` on the others.
  void Frame(const Rect& r, Colour topLeft, Colour bottomRight);
  // `source` scaled to `dest`. `colourKey`: pixels of exactly this colour stay transparent;
  // `useAlpha`: the source's alpha channel counts. The scaled copy is kept in `cache` until
  // the source, the size or the way of scaling changes.
  // Returns whether the scaled copy is kept (a picture too large for one is sampled
  // where it shows, each time).
  bool DrawImage(PreparedImage& cache, const Bitmap& source, const Rect& dest, Sampling sampling,
                 bool useAlpha, const Colour* colourKey);
  // For a photograph about to be decoded and then drawn at `dest` with DrawImage (opaque,
  // smooth): a sink to hand its decoder, which scales the rows on the other cores as they
  // come, so that DrawImage finds the copy (nearly) made. Null when there is nothing to gain.
  RowSink* ScaleWhileDecoding(PreparedImage& cache, const Rect& dest);
  // Draws the scaled copy `cache` keeps, when it has one of the size `dest` takes; false
  // when it has none, and the picture must be drawn with DrawImage.
  bool DrawKept(PreparedImage& cache, const Rect& dest);
  // One line of text in `box`, rendered at the font's size times the scale and as wide as at
  // the font's own size, scaled (ScaledText.h): from its left or centred, at its top or
  // centred; `shift` (logical pixels) moves it right and down.
  void DrawText(PreparedText& cache, const TFont& font, const std::string& text, const Rect& box,
                bool centreX, bool centreY, int shift = 0);
  // Filled triangles (three points each), antialiased.
  void FillTriangles(std::span<const PointF> corners, Colour c);

 private:
  // Device pixels, clipped here.
  void FillEdges(const Edges& e, Colour c);
  void Composite(pixman_image_t* source, std::int64_t x, std::int64_t y, int width, int height,
                 bool blend);

  pixman_image_t* target_;
  const Viewport& view_;
  FontCache& fonts_;
  Edges area_;
  Edges clip_;
};

}  // namespace platform
