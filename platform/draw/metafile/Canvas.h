// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What a played metafile asks of whatever draws it, in our pixels: the cairo canvas draws it,
// the work estimate counts its cost, and the tests write it down.

#include <memory>
#include <vector>

#include "platform/draw/Bitmap.h"
#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/Path.h"

namespace platform::metafile {

// x' = xx x + xy y + x0, y' = yx x + yy y + y0 (cairo's order).
struct Affine {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  DevicePoint Apply(double x, double y) const {
    return {xx * x + xy * y + x0, yx * x + yy * y + y0};
  }
  double Det() const { return xx * yy - xy * yx; }
  // This, then `next`.
  Affine Then(const Affine& n) const {
    return {n.xx * xx + n.xy * yx, n.yx * xx + n.yy * yx,        n.xx * xy + n.xy * yy,
            n.yx * xy + n.yy * yy, n.xx * x0 + n.xy * y0 + n.x0, n.yx * x0 + n.yy * y0 + n.y0};
  }
};

// How a drawing meets what is already there: GDI's raster operations that we draw.
enum class Raster : std::uint8_t { Copy, Xor, And, Or, Invert, Nop };

struct FillStyle {
  enum class Kind : std::uint8_t { Solid, Hatch, Pattern } kind = Kind::Solid;
  Rgb colour = 0;
  std::uint8_t alpha = 255;  // solid fills
  int hatch = 0;
  bool opaqueBackground = false;  // hatches: the background colour between the lines
  Rgb background = 0xFFFFFF;
  const Bitmap* pattern = nullptr;
  bool mono = false;  // a pattern of the text colour (`colour`) and the background
  // Straight edges with no outline drawn over them: bands of a gradient, edge to edge, which
  // antialiasing would part with hairlines.
  bool crisp = false;
};

struct StrokeStyle {
  Rgb colour = 0;
  double width = 1;            // in the pen's own units, which `penSpace` maps onto our pixels
  Affine penSpace;             // linear; the identity for a pen of one pixel
  int cap = 0;                 // 0 round, 1 square, 2 flat
  int join = 0;                // 0 round, 1 bevel, 2 miter
  std::vector<double> dashes;  // in the pen's units; empty for a solid line
};

// The clip: each node intersects (or takes away) its path from its parent's; none is the
// whole picture.
struct ClipNode {
  std::shared_ptr<const ClipNode> parent;
  Path path;
  bool exclude = false;
  bool isRect = false;  // an axis-aligned rectangle, l t r b
  double l = 0, t = 0, r = 0, b = 0;
  int depth = 1;
};
using Clip = std::shared_ptr<const ClipNode>;

struct TextDraw {
  const TextSpec* text = nullptr;
  const FontSpec* font = nullptr;
  Affine toDevice;      // logical units onto our pixels
  double x = 0, y = 0;  // the reference point, logical
  int align = 0;
  Rgb colour = 0;
  bool opaqueBackground = false;
  Rgb background = 0xFFFFFF;
};

struct ImageDraw {
  const Bitmap* bitmap = nullptr;
  const ImageSpec* image = nullptr;
  Affine toDevice;
  Raster raster = Raster::Copy;
};

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SetClip(const Clip& clip) = 0;
  virtual void Fill(const Path& path, bool winding, const FillStyle& style, Raster raster) = 0;
  virtual void Stroke(const Path& path, const StrokeStyle& style, Raster raster) = 0;
  // Returns the advance along the baseline, in logical units.
  virtual double Text(const TextDraw& text) = 0;
  virtual void Image(const ImageDraw& image) = 0;
};

}  // namespace platform::metafile
