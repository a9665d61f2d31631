// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A metafile read into a list of drawing steps, the same for EMF and WMF. Each step is an
// operation and up to eight numbers, in the file's logical units; what does not fit in eight
// numbers (points, texts, bitmaps, objects) lives in the pools, and a step names it by index.
// Every index is checked as the step is added, so whoever plays the list reads nothing
// outside it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Metafile.h"

namespace platform::metafile {

// Throws Exception "Metafile image is not valid".
[[noreturn]] void Invalid();

struct Pt {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const Pt&) const = default;
};

enum class Op : std::uint8_t {
  // The device context: a = the record's numbers.
  MapMode,          // mode
  WindowOrg,        // x y
  WindowExt,        // x y
  ViewportOrg,      // x y
  ViewportExt,      // x y
  OffsetWindowOrg,  // dx dy
  OffsetViewportOrg,
  ScaleWindowExt,  // xNum xDenom yNum yDenom
  ScaleViewportExt,
  SetWorld,     // transform
  ModifyWorld,  // transform mode
  Save,
  Restore,  // which
  Create,   // slot object
  Select,   // slot (the top bit: a stock object)
  Delete,   // slot
  TextColour,
  BkColour,
  BkMode,
  TextAlign,
  FillMode,
  Rop2,
  ArcDirection,
  MoveTo,  // x y
  // Clipping.
  IntersectClip,  // l t r b
  ExcludeClip,    // l t r b
  OffsetClip,     // dx dy
  ClipRegion,     // region (-1: none) mode
  ClipPath,       // mode
  // Paths.
  BeginPath,
  EndPath,
  CloseFigure,
  FillPath,
  StrokePath,
  StrokeAndFillPath,
  AbortPath,
  // Drawing.
  LineTo,        // x y
  Rectangle,     // l t r b
  RoundRect,     // l t r b w h
  Ellipse,       // l t r b
  Arc,           // l t r b xs ys xe ye
  ArcTo,         // l t r b xs ys xe ye
  Chord,         // l t r b xs ys xe ye
  Pie,           // l t r b xs ys xe ye
  AngleArc,      // x y radius startAngle sweepAngle (angles in millionths of a degree)
  Polygon,       // first count
  Polyline,      // first count
  PolylineTo,    // first count
  PolyBezier,    // first count
  PolyBezierTo,  // first count
  PolyPolygon,   // first firstCount polys
  PolyPolyline,  // first firstCount polys
  SetPixel,      // x y colour
  Text,          // text
  Image,         // image
  PatBlt,        // x y w h rop
  FillRegion,    // region brushSlot (-1: the selected brush)
  // EMF+ in an EMF's comments: a polygon in the reference device's pixels, in a colour with
  // its alpha (0xAARRGGBB).
  BlendPolygon,  // first count argb
};

// The steps that draw, as opposed to those that change the device context.
constexpr bool Draws(Op op) {
  return op >= Op::LineTo || op == Op::FillPath || op == Op::StrokePath ||
         op == Op::StrokeAndFillPath;
}

struct Step {
  Op op;
  std::array<std::int32_t, 8> a{};
};

// GDI's mapping modes.
constexpr int kMmText = 1, kMmIsotropic = 7, kMmAnisotropic = 8;
// Colours here are 0xRRGGBB.
using Rgb = std::uint32_t;

struct FontSpec {
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t escapement = 0;  // tenths of a degree, anticlockwise
  std::int32_t weight = 400;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  std::uint8_t charset = 1;  // DEFAULT_CHARSET; SYMBOL_CHARSET (2) is a symbol face's own codes
  std::string face;
};

// A pen, brush, font, region or something we keep only for its slot (a palette).
struct ObjectSpec {
  enum class Kind : std::uint8_t { None, Pen, Brush, Font, Region } kind = Kind::None;
  std::int32_t style = 0;
  std::int32_t width = 0;  // pens, in logical units
  Rgb colour = 0;
  std::int32_t hatch = 0;
  std::int32_t bitmap = -1;  // pattern brushes
  bool mono = false;         // a pattern of the text and background colours
  std::int32_t font = -1;
  std::int32_t dashFirst = 0, dashCount = 0;  // PS_USERSTYLE, in `dashes`
  std::int32_t region = -1;
};

struct TextSpec {
  std::string utf8;  // or, for glyph-index text, empty
  std::string ansi;  // single-byte text's own bytes, which a symbol face reads as its codes
  std::vector<std::uint32_t> glyphs;  // glyph indices of the selected face
  std::vector<std::int32_t> dx;       // advances in logical units; empty for the font's own
  std::uint32_t options = 0;          // ETO_OPAQUE 2, ETO_CLIPPED 4, ETO_GLYPH_INDEX 0x10
  bool hasRect = false;
  std::array<std::int32_t, 4> rect{};  // l t r b
  Pt at;
  bool atDevice = false;  // EMF text whose reference point is given, not the current one
};

struct ImageSpec {
  std::int32_t bitmap = -1;
  std::array<std::int32_t, 4> dest{};    // x y w h, logical
  std::array<std::int32_t, 4> source{};  // x y w h in the bitmap's pixels from its top
  std::uint32_t rop = 0xCC0020;          // SRCCOPY
  std::uint8_t alpha = 255;              // AlphaBlend's constant alpha
  bool perPixelAlpha = false;            // AlphaBlend with AC_SRC_ALPHA
};

// A region: rectangles (l t r b each), in device units for EMF and logical ones for WMF.
struct RegionSpec {
  std::int32_t first = 0;
  std::int32_t count = 0;
};

using Transform = std::array<double, 6>;  // eM11 eM12 eM21 eM22 eDx eDy
constexpr Transform kIdentity{1, 0, 0, 1, 0, 0};

class DisplayList {
 public:
  // What one file may make us hold.
  static constexpr std::size_t kMaxSteps = Metafile::kMaxRecords;
  static constexpr std::int64_t kMaxBitmapPixels = Metafile::kMaxBitmapPixels;
  static constexpr std::size_t kMaxObjectSlots = 0x10000;

  bool enhanced = false;
  // The frame in the reference device's units (EMF: its pixels; WMF: the frame's own units).
  double frameLeft = 0, frameTop = 0, frameWidth = 1, frameHeight = 1;
  Size size;                                  // the frame in pixels
  double devicePerMmX = 1, devicePerMmY = 1;  // EMF, for the metric mapping modes
  std::size_t objectSlots = 0;

  std::vector<Step> steps;
  std::vector<Pt> points;
  std::vector<std::uint32_t> counts;
  std::vector<double> dashes;
  std::vector<std::array<std::int32_t, 4>> rects;
  std::vector<TextSpec> texts;
  std::vector<Bitmap> bitmaps;
  std::vector<ImageSpec> images;
  std::vector<Transform> transforms;
  std::vector<FontSpec> fonts;
  std::vector<ObjectSpec> objects;
  std::vector<RegionSpec> regions;
  std::int64_t bitmapPixels = 0;
  // While set, steps that draw are left out: an EMF's own drawing of what its EMF+ records
  // drew already.
  bool leaveOutDrawing = false;

  void Add(Op op, std::array<std::int32_t, 8> a = {});
  // Each returns the index the step names it by.
  std::int32_t AddText(TextSpec text);
  std::int32_t AddBitmap(Bitmap bitmap);
  std::int32_t AddImage(const ImageSpec& image);
  std::int32_t AddTransform(const Transform& t);
  std::int32_t AddFont(FontSpec font);
  std::int32_t AddObject(const ObjectSpec& object);
  std::int32_t AddRegion(const std::vector<std::array<std::int32_t, 4>>& rects);
  std::int32_t AddPoints(const std::vector<Pt>& list);
  // Notes that a file uses object slot `slot`.
  void UseSlot(std::size_t slot);
  // The frame: its place and size in the file's units, and its size in pixels.
  void SetFrame(double left, double top, double width, double height, double pixelsX,
                double pixelsY);

 private:
  void CheckStep(const Step& step) const;
};

}  // namespace platform::metafile
