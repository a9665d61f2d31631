// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/Interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

namespace platform::metafile {
namespace {

// Plays a display list by offering each step to the device context first; a step it does not take
// as state goes on to Draw. Outlines are mapped to device pixels and gathered in shape_, or in the
// path under construction while a path bracket is open. Paint then fills and strokes shape_ and
// empties it for the next step, whereas pixels, regions, block fills, images and text go to the
// canvas without passing through shape_. Steps have to run in list order, because position,
// selected objects and clip carry over from one to the next.
constexpr double kPi = std::numbers::pi;
constexpr int kPsNull = 5, kPsUserStyle = 7, kBsNull = 1, kBsHatched = 2, kBsPattern = 3;

// Codes without a case, plain source copy among them, come out as Copy. Image() drops a Nop before
// it reaches the canvas.
Raster BlitRaster(std::uint32_t rop) {
  switch (rop) {
    case 0x8800C6:  // SRCAND
      return Raster::And;
    case 0xEE0086:  // SRCPAINT
      return Raster::Or;
    case 0x660046:  // SRCINVERT
      return Raster::Xor;
    case 0xAA0029:  // the destination as it is
      return Raster::Nop;
    default:
      return Raster::Copy;
  }
}

}  // namespace

// The list and the canvas are held by reference, so both must outlive the interpreter.
Interpreter::Interpreter(const DisplayList& list, Size size, Canvas& canvas)
    : list_(list), canvas_(canvas), dc_(list, size) {}

void Interpreter::Play() {
  for (const Step& step : list_.steps) Do(step);
}

void Interpreter::Do(const Step& step) {
  if (!dc_.Apply(step)) Draw(step);
}

// Modes 1 and 16, black and white, have no case and end as Copy, because Brush() and Pen() already
// force the colour for them.
Raster Interpreter::Rop2() const {
  switch (dc_.Now().rop2) {
    case 6:  // R2_NOT
      return Raster::Invert;
    case 7:  // R2_XORPEN
      return Raster::Xor;
    case 9:  // R2_MASKPEN
      return Raster::And;
    case 11:  // R2_NOP
      return Raster::Nop;
    case 15:  // R2_MERGEPEN
      return Raster::Or;
    default:
      return Raster::Copy;
  }
}

// Returns false when there is nothing to fill with, and leaves the style untouched; callers then
// skip the fill.
bool Interpreter::Brush(const ObjectSpec& brush, FillStyle& style) const {
  const auto& s = dc_.Now();
  if (brush.kind != ObjectSpec::Kind::Brush || brush.style == kBsNull) return false;
  style.colour = brush.colour;
  style.background = s.bkColour;
  style.opaqueBackground = s.bkMode == 2;
  if (brush.style == kBsHatched) {
    style.kind = FillStyle::Kind::Hatch;
    style.hatch = brush.hatch;
  } else if (brush.style == kBsPattern && brush.bitmap >= 0) {
    // A negative index means there is no bitmap; such a brush skips this branch and keeps its own
    // colour.
    style.kind = FillStyle::Kind::Pattern;
    style.pattern = &list_.bitmaps[static_cast<std::size_t>(brush.bitmap)];
    style.mono = brush.mono;
    // As in GDI, a monochrome pattern is drawn in the text and background colours, so the brush's
    // own colour gives way here.
    style.colour = s.textColour;
  }
  if (s.rop2 == 1 || s.rop2 == 16) {  // R2_BLACK, R2_WHITE
    // The reset drops a hatch or pattern chosen above, leaving a plain fill. It comes after the
    // null brush test, so a null brush still paints nothing.
    style = {};
    style.colour = s.rop2 == 1 ? 0 : 0xFFFFFF;
  }
  return true;
}

// Returns false when there is no line to draw. Dash lengths are appended to the style, so the
// caller must pass a fresh one.
bool Interpreter::Pen(StrokeStyle& style) const {
  const auto& s = dc_.Now();
  const ObjectSpec& pen = s.pen;
  if (pen.kind != ObjectSpec::Kind::Pen || (pen.style & 0xF) == kPsNull) return false;
  style.colour = s.rop2 == 1 ? 0 : s.rop2 == 16 ? 0xFFFFFF : pen.colour;
  // The pen is as wide as the picture stretches it, both ways; never thinner than a pixel.
  const Affine m = dc_.ToDevice();
  // The offset is dropped because only scale, turn and shear affect the shape of a pen.
  const Affine linear{m.xx, m.yx, m.xy, m.yy, 0, 0};
  // The root of the determinant is the mean scale: a pen 3 wide under scales 2 and 8 has
  // determinant 16, root 4, and so counts as 12 pixels.
  const double device = std::abs(pen.width) * std::sqrt(std::abs(linear.Det()));
  // Written as a negated comparison so that a NaN also counts as a hairline, as do infinite widths
  // and those above a million pixels.
  const bool hairline = !(device >= 1) || !std::isfinite(device) || device > 1e6;
  // A hairline is one unit wide with no matrix of its own; other pens keep their logical width and
  // carry the linear part, so an uneven scale makes strokes broader in one direction.
  style.width = hairline ? 1 : std::abs(pen.width);
  style.penSpace = hairline ? Affine{} : linear;
  const int end = pen.style & 0xF00, join = pen.style & 0xF000;
  // End cap and join are separate bit fields of the style; values not tested for here fall back to
  // 0.
  style.cap = end == 0x100 ? 1 : end == 0x200 ? 2 : 0;
  style.join = join == 0x1000 ? 1 : join == 0x2000 ? 2 : 0;
  static constexpr double kDash[] = {6, 2}, kDot[] = {1, 1}, kDashDot[] = {3, 2, 1, 2},
                          kDashDotDot[] = {3, 1, 1, 1, 1, 1};
  const auto dashes = [&](const double* d, int n) {
    // The tables count in units of three pen widths, so a pen 2 wide with kDash gets a dash of 36
    // and a gap of 12.
    for (int k = 0; k < n; ++k) style.dashes.push_back(d[k] * 3 * style.width);
  };
  switch (pen.style & 0xF) {
    case 1:
      dashes(kDash, 2);
      break;
    case 2:
    case 8:  // PS_ALTERNATE
      dashes(kDot, 2);
      break;
    case 3:
      dashes(kDashDot, 4);
      break;
    case 4:
      dashes(kDashDotDot, 6);
      break;
    case kPsUserStyle: {
      double total = 0;
      for (std::int32_t k = 0; k < pen.dashCount; ++k) {
        const double d = list_.dashes[static_cast<std::size_t>(pen.dashFirst + k)];
        // Hairline dashes are raised to at least 1, but the total adds the raw lengths, so an
        // all-zero pattern is still noticed below.
        style.dashes.push_back(hairline ? std::max(d, 1.0) : d);
        total += d;
      }
      // Cairo takes an all-zero dash pattern as an error, so that one becomes a solid line, and so
      // does a pattern with an odd number of entries.
      if (total <= 0 || style.dashes.size() % 2) style.dashes.clear();
      break;
    }
    default:
      break;
  }
  return true;
}

// Fills with the given brush and no outline, leaving shape_ alone, so callers can pass a local
// path and a brush that is not selected.
void Interpreter::Fill(const Path& path, const ObjectSpec& brush) {
  FillStyle fill;
  if (!Brush(brush, fill)) return;
  SendClip();
  fill.crisp = !path.HasCurves();
  canvas_.Fill(path, dc_.Now().fillMode == 2, fill, Rop2());
}

void Interpreter::Paint(bool fill) {
  // Inside a bracket the outline went to the device context's path, not to shape_; it waits there
  // for a later fill or stroke step.
  if (dc_.InPath()) return;
  if (shape_.Empty()) return;
  SendClip();
  const Raster raster = Rop2();
  StrokeStyle stroke;
  const bool outline = Pen(stroke);
  FillStyle style;
  if (fill && Brush(dc_.Now().brush, style)) {
    // Crisp edges are asked for only when no outline will follow and every side is straight.
    style.crisp = !outline && !shape_.HasCurves();
    canvas_.Fill(shape_, dc_.Now().fillMode == 2, style, raster);
  }
  // The stroke comes after the fill so that the outline lies over the fill's edge.
  if (outline) canvas_.Stroke(shape_, stroke, raster);
  // shape_ outlives the step, so without this the next step would draw this outline again.
  shape_.Clear();
}

void Interpreter::SendClip() {
  // The flag lets the first call through even if the clip equals the default value applied_ starts
  // with.
  if (clipSent_ && dc_.Now().clip == applied_) return;
  applied_ = dc_.Now().clip;
  clipSent_ = true;
  canvas_.SetClip(applied_);
}

// An open subpath is continued, so successive LineTo steps in a bracket form one line with proper
// joins. The position is kept in device pixels and needs no mapping here.
void Interpreter::StartFromPosition() {
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  if (!target.Open()) target.MoveTo(dc_.Now().position);
}

// Starts a new subpath at the first point; with no points nothing is added, not even a close.
void Interpreter::AddPoints(const Pt* p, std::size_t n, bool close) {
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  for (std::size_t k = 0; k < n; ++k) {
    const DevicePoint d = dc_.Map(p[k].x, p[k].y);
    if (k == 0) {
      target.MoveTo(d);
    } else {
      target.LineTo(d);
    }
  }
  if (close && n > 0) target.Close();
}

// Curves go on from the target's current point, so the caller has to set one first. Only whole
// triples are used: of 7 points the last is ignored. Testing k + 2 < n avoids n - 2, which would
// wrap for a small n.
void Interpreter::AddBeziers(const Pt* p, std::size_t n) {
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  for (std::size_t k = 0; k + 2 < n; k += 3) {
    target.CurveTo(dc_.Map(p[k].x, p[k].y), dc_.Map(p[k + 1].x, p[k + 1].y),
                   dc_.Map(p[k + 2].x, p[k + 2].y));
  }
}

// All four corners are mapped separately, so a turned or sheared world gives a parallelogram
// instead of an upright box.
void Interpreter::AddRectangle(double l, double t, double r, double b) {
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  target.MoveTo(dc_.Map(l, t));
  target.LineTo(dc_.Map(r, t));
  target.LineTo(dc_.Map(r, b));
  target.LineTo(dc_.Map(l, b));
  target.Close();
}

// An arc of the ellipse at (cx, cy), from parametric angle `from` (y down) turning by `sweep`,
// as Bézier curves of at most a quarter turn each, mapped whole: the world's turn turns it.
void Interpreter::AddEllipseArc(double cx, double cy, double rx, double ry, double from,
                                double sweep, bool lineToStart) {
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  // Takes a point relative to the unit circle, stretches it to the ellipse and maps it to the
  // device.
  const auto at = [&](double u, double v) { return dc_.Map(cx + rx * u, cy + ry * v); };
  const DevicePoint start = at(std::cos(from), std::sin(from));
  // Joining draws the straight piece between the open subpath and the arc, such as a side of a
  // round rectangle or a radius of a pie.
  if (lineToStart && target.Open()) {
    target.LineTo(start);
  } else {
    target.MoveTo(start);
  }
  // The small subtraction keeps rounding from adding a piece: a full turn that comes out a hair
  // above 4 quarters still gives 4 curves, not 5.
  const int parts = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  // k is the handle length for an arc of this step, about 0.5523 for a quarter turn. It takes the
  // sign of the sweep, so falling angles work unchanged.
  const double step = sweep / parts, k = 4.0 / 3 * std::tan(step / 4);
  for (int i = 0; i < parts; ++i) {
    const double a = from + step * i, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    // Handles lie along the tangents at both ends. From 0 to a quarter turn they are (1, 0.5523)
    // and (0.5523, 1), ending at (0, 1).
    target.CurveTo(at(ca - k * sa, sa + k * ca), at(cb + k * sb, sb - k * cb), at(cb, sb));
  }
}

// The corners may come in any order; they are sorted first so that the radii and centres below
// hold.
void Interpreter::AddRoundRect(double l, double t, double r, double b, double w, double h) {
  const double left = std::min(l, r), right = std::max(l, r);
  const double top = std::min(t, b), bottom = std::max(t, b);
  // w and h are full diameters of the corner ellipse: in a box 100 wide, w = 30 gives a radius of
  // 15, while w = 300 is held to 50.
  const double rx = std::min(std::abs(w) / 2, (right - left) / 2);
  const double ry = std::min(std::abs(h) / 2, (bottom - top) / 2);
  if (!(rx > 0 && ry > 0)) {
    AddRectangle(left, top, right, bottom);
    return;
  }
  // Corners run clockwise on the page from the top right. The first opens the subpath, the next
  // three draw the right, bottom and left sides by joining on, and the final close draws the top.
  AddEllipseArc(right - rx, top + ry, rx, ry, -kPi / 2, kPi / 2, false);
  AddEllipseArc(right - rx, bottom - ry, rx, ry, 0, kPi / 2, true);
  AddEllipseArc(left + rx, bottom - ry, rx, ry, kPi / 2, kPi / 2, true);
  AddEllipseArc(left + rx, top + ry, rx, ry, kPi, kPi / 2, true);
  (dc_.InPath() ? dc_.Building() : shape_).Close();
}

// Slots 0 to 3 hold the bounding box, 4 and 5 the point that sets the start angle, 6 and 7 the one
// that sets the end.
void Interpreter::ArcFamily(const Step& step) {
  const auto& a = step.a;
  const double l = std::min(a[0], a[2]), r = std::max(a[0], a[2]);
  const double t = std::min(a[1], a[3]), b = std::max(a[1], a[3]);
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // A flat box would divide by zero below; the step then draws nothing and the position stays.
  if (!(rx > 0 && ry > 0)) return;
  // The radial lines through the two points meet the ellipse at these parametric angles.
  const double from = std::atan2((a[5] - cy) / ry, (a[4] - cx) / rx);
  const double to = std::atan2((a[7] - cy) / ry, (a[6] - cx) / rx);
  // Anticlockwise on the page, as GDI draws by default, is a falling angle with y down.
  double sweep = to - from;
  // From 0 to 90 degrees is a sweep of 90 clockwise but -270 the other way. Equal angles become a
  // full turn, so the whole ellipse is drawn.
  if (dc_.Now().arcDirection == 2) {  // AD_CLOCKWISE
    while (sweep <= 0) sweep += 2 * kPi;
  } else {
    while (sweep >= 0) sweep -= 2 * kPi;
  }
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  switch (step.op) {
    case Op::ArcTo:
      // ArcTo joins the arc to the current position and leaves the position at its end; the other
      // three neither use nor move it.
      StartFromPosition();
      AddEllipseArc(cx, cy, rx, ry, from, sweep, true);
      dc_.MoveTo(target.Current());
      Paint(false);
      break;
    case Op::Arc:
      AddEllipseArc(cx, cy, rx, ry, from, sweep, false);
      Paint(false);
      break;
    case Op::Chord:
      AddEllipseArc(cx, cy, rx, ry, from, sweep, false);
      target.Close();
      Paint(true);
      break;
    default:  // Pie
      // Starting at the centre makes the join to the arc one radius and the close the other.
      target.MoveTo(dc_.Map(cx, cy));
      AddEllipseArc(cx, cy, rx, ry, from, sweep, true);
      target.Close();
      Paint(true);
      break;
  }
}

void Interpreter::AngleArc(const Step& step) {
  float start = 0, sweep = 0;
  // Both angles are floats stored bit for bit in integer slots, so the bytes are copied rather
  // than the values converted.
  std::memcpy(&start, &step.a[3], 4);
  std::memcpy(&sweep, &step.a[4], 4);
  const double r = static_cast<std::uint32_t>(step.a[2]);
  // Degrees anticlockwise; with y down that is a falling angle. At most one turn matters.
  const double from = -start * kPi / 180;
  // Start 90 and sweep 90 become -90 and -90 degrees: from the top of the circle to its left.
  const double turn = -std::clamp(static_cast<double>(sweep), -360.0, 360.0) * kPi / 180;
  StartFromPosition();
  // With no radius or no sweep there is no arc, just the line to its starting point.
  if (r > 0 && turn != 0) {
    AddEllipseArc(step.a[0], step.a[1], r, r, from, turn, true);
  } else {
    (dc_.InPath() ? dc_.Building() : shape_)
        .LineTo(dc_.Map(step.a[0] + r * std::cos(from), step.a[1] + r * std::sin(from)));
  }
  dc_.MoveTo((dc_.InPath() ? dc_.Building() : shape_).Current());
  Paint(false);
}

void Interpreter::Draw(const Step& step) {
  const auto& a = step.a;
  Path& target = dc_.InPath() ? dc_.Building() : shape_;
  // Steps refer to the list's shared pools by index; for most point steps slot 0 is the first
  // point and slot 1 the count.
  const auto points = [&](std::int32_t first) {
    return list_.points.data() + static_cast<std::size_t>(first);
  };
  switch (step.op) {
    case Op::LineTo: {
      StartFromPosition();
      const DevicePoint p = dc_.Map(a[0], a[1]);
      target.LineTo(p);
      dc_.MoveTo(p);
      Paint(false);
      break;
    }
    case Op::Rectangle:
      AddRectangle(a[0], a[1], a[2], a[3]);
      Paint(true);
      break;
    case Op::RoundRect:
      AddRoundRect(a[0], a[1], a[2], a[3], a[4], a[5]);
      Paint(true);
      break;
    case Op::Ellipse: {
      const double l = a[0], t = a[1], r = a[2], b = a[3];
      // A box without width or height draws nothing at all, not even its outline.
      if (l == r || t == b) break;
      AddEllipseArc((l + r) / 2, (t + b) / 2, std::abs(r - l) / 2, std::abs(b - t) / 2, 0, 2 * kPi,
                    false);
      target.Close();
      Paint(true);
      break;
    }
    case Op::Arc:
    case Op::ArcTo:
    case Op::Chord:
    case Op::Pie:
      ArcFamily(step);
      break;
    case Op::AngleArc:
      AngleArc(step);
      break;
    case Op::Polygon:
    case Op::Polyline:
      AddPoints(points(a[0]), static_cast<std::size_t>(a[1]), step.op == Op::Polygon);
      Paint(step.op == Op::Polygon);
      break;
    case Op::PolylineTo:
    case Op::PolyBezierTo: {
      StartFromPosition();
      const auto n = static_cast<std::size_t>(a[1]);
      const Pt* p = points(a[0]);
      if (step.op == Op::PolyBezierTo) {
        AddBeziers(p, n);
      } else {
        for (std::size_t k = 0; k < n; ++k) target.LineTo(dc_.Map(p[k].x, p[k].y));
      }
      // An empty step leaves the current position where it was.
      if (n > 0) dc_.MoveTo(target.Current());
      Paint(false);
      break;
    }
    case Op::PolyBezier: {
      const Pt* p = points(a[0]);
      // The guard keeps the count less one from wrapping to a huge unsigned number when there are
      // no points.
      if (a[1] > 0) {
        target.MoveTo(dc_.Map(p[0].x, p[0].y));
        AddBeziers(p + 1, static_cast<std::size_t>(a[1]) - 1);
      }
      Paint(false);
      break;
    }
    case Op::PolyPolygon:
    case Op::PolyPolyline: {
      const Pt* p = points(a[0]);
      // Slots 1 and 2 give the first count and the number of polygons. Their points lie one after
      // another, so p moves on by each count.
      for (std::int32_t k = 0; k < a[2]; ++k) {
        const std::uint32_t n = list_.counts[static_cast<std::size_t>(a[1] + k)];
        AddPoints(p, n, step.op == Op::PolyPolygon);
        p += n;
      }
      // The polygons are painted together, so the fill mode decides what happens where they
      // overlap, holes included.
      Paint(step.op == Op::PolyPolygon);
      break;
    }
    case Op::FillPath:
    case Op::StrokePath:
    case Op::StrokeAndFillPath:
      // The path can be drawn only once its bracket has ended; inside an open one the step does
      // nothing.
      if (!dc_.InPath()) {
        // The path was mapped to device pixels as it was built, so it can stand in shape_ as it
        // is.
        shape_ = dc_.TakePath();
        if (step.op == Op::FillPath) {
          Fill(shape_, dc_.Now().brush);
          shape_.Clear();
        } else {
          Paint(step.op == Op::StrokeAndFillPath);
        }
      }
      break;
    case Op::SetPixel:
      SetPixel(step);
      break;
    case Op::Text:
      Text(step);
      break;
    case Op::Image:
      Image(step);
      break;
    case Op::PatBlt:
      PatBlt(step);
      break;
    case Op::FillRegion:
      FillRegion(step);
      break;
    case Op::BlendPolygon: {
      const Pt* p = points(a[0]);
      // A local path keeps this out of any open bracket, and the fill ignores the selected brush
      // and raster mode.
      Path polygon;
      for (std::int32_t k = 0; k < a[1]; ++k) {
        const DevicePoint d = dc_.MapRegion(p[k].x, p[k].y);
        if (k == 0) {
          polygon.MoveTo(d);
        } else {
          polygon.LineTo(d);
        }
      }
      polygon.Close();
      const auto argb = static_cast<std::uint32_t>(a[2]);
      FillStyle style;
      style.colour = argb & 0xFFFFFF;
      // The top byte is the opacity: 0x80FF0000 means alpha 128 over colour 0xFF0000.
      style.alpha = static_cast<std::uint8_t>(argb >> 24);
      SendClip();
      canvas_.Fill(polygon, false, style, Raster::Copy);
      break;
    }
    default:
      break;
  }
}

// Fills the one device pixel under the point, however far the picture is scaled: (10.7, 3.2)
// covers 10 to 11 across and 3 to 4 down. Going through Fill() applies the clip and raster mode.
void Interpreter::SetPixel(const Step& step) {
  const DevicePoint p = dc_.Map(step.a[0], step.a[1]);
  Path pixel;
  const double x = std::floor(p.x), y = std::floor(p.y);
  pixel.MoveTo({x, y});
  pixel.LineTo({x + 1, y});
  pixel.LineTo({x + 1, y + 1});
  pixel.LineTo({x, y + 1});
  pixel.Close();
  ObjectSpec brush{ObjectSpec::Kind::Brush};
  brush.colour = static_cast<Rgb>(step.a[2]);
  Fill(pixel, brush);
}

void Interpreter::FillRegion(const Step& step) {
  // A negative region index means nothing to fill, while a negative brush index below means the
  // selected brush.
  if (step.a[0] < 0) return;
  const ObjectSpec* brush = step.a[1] < 0 ? &dc_.Now().brush : dc_.Object(step.a[1]);
  if (!brush) return;
  const RegionSpec& region = list_.regions[static_cast<std::size_t>(step.a[0])];
  Path path;
  // The rectangles form one path, so the whole region is filled in a single canvas call.
  for (std::int32_t k = 0; k < region.count; ++k) {
    const auto& [l, t, r, b] = list_.rects[static_cast<std::size_t>(region.first + k)];
    path.MoveTo(dc_.MapRegion(l, t));
    path.LineTo(dc_.MapRegion(r, t));
    path.LineTo(dc_.MapRegion(r, b));
    path.LineTo(dc_.MapRegion(l, b));
    path.Close();
  }
  Fill(path, *brush);
}

void Interpreter::PatBlt(const Step& step) {
  const auto& a = step.a;
  const auto rop = static_cast<std::uint32_t>(a[4]);
  constexpr std::uint32_t kPatCopy = 0xF00021, kPatInvert = 0x5A0049, kDstInvert = 0x550009,
                          kBlackness = 0x42, kWhiteness = 0xFF0062;
  // A copy, since some operations replace the brush for this step without touching the selected
  // one.
  ObjectSpec brush = dc_.Now().brush;
  Raster raster = Raster::Copy;
  if (rop == kBlackness || rop == kWhiteness) {
    brush = {ObjectSpec::Kind::Brush};
    brush.colour = rop == kBlackness ? 0 : 0xFFFFFF;
  } else if (rop == kPatInvert) {
    raster = Raster::Xor;
  } else if (rop == kDstInvert) {
    // The inversion needs no brush colour, but a plain brush has to stand in: a null brush would
    // make Brush() refuse and nothing would be inverted.
    brush = {ObjectSpec::Kind::Brush};
    raster = Raster::Invert;
  } else if (rop != kPatCopy) {
    // Other raster operations are skipped, not approximated.
    return;
  }
  Path box;
  box.MoveTo(dc_.Map(a[0], a[1]));
  // Widened before adding, because the sum of two 32-bit slots could overflow. A negative width or
  // height just extends the box the other way.
  box.LineTo(dc_.Map(static_cast<double>(a[0]) + a[2], a[1]));
  box.LineTo(dc_.Map(static_cast<double>(a[0]) + a[2], static_cast<double>(a[1]) + a[3]));
  box.LineTo(dc_.Map(a[0], static_cast<double>(a[1]) + a[3]));
  box.Close();
  FillStyle style;
  if (!Brush(brush, style)) return;
  SendClip();
  style.crisp = true;
  canvas_.Fill(box, false, style, raster);
}

// The bitmap and its description are handed over as pointers into the list, with the matrix for
// placing them.
void Interpreter::Image(const Step& step) {
  const ImageSpec& image = list_.images[static_cast<std::size_t>(step.a[0])];
  ImageDraw draw;
  draw.bitmap = &list_.bitmaps[static_cast<std::size_t>(image.bitmap)];
  draw.image = &image;
  draw.toDevice = dc_.ToDevice();
  draw.raster = BlitRaster(image.rop);
  if (draw.raster == Raster::Nop) return;
  SendClip();
  canvas_.Image(draw);
}

void Interpreter::Text(const Step& step) {
  const TextSpec& text = list_.texts[static_cast<std::size_t>(step.a[0])];
  const auto& s = dc_.Now();
  constexpr std::uint32_t kOpaque = 2, kClipped = 4;
  constexpr int kUpdateCp = 1;
  TextDraw draw;
  draw.text = &text;
  draw.font = &dc_.Font();
  draw.toDevice = dc_.ToDevice();
  draw.x = text.at.x;
  draw.y = text.at.y;
  const bool fromPosition = (s.textAlign & kUpdateCp) != 0;
  const Affine& m = draw.toDevice;
  const double det = m.Det();
  // Inverts the matrix. With scale 2 and offset (10, 10), position (30, 50) becomes (10, 20). A
  // matrix too flat to invert leaves the text at its own point.
  if (fromPosition && std::abs(det) > 1e-12) {  // the current position, back in logical units
    const double px = s.position.x - m.x0, py = s.position.y - m.y0;
    draw.x = (m.yy * px - m.xy * py) / det;
    draw.y = (-m.yx * px + m.xx * py) / det;
  }
  draw.align = s.textAlign;
  draw.colour = s.textColour;
  // With the opaque option the background comes from the rectangle filled below, not from behind
  // the letters.
  draw.opaqueBackground = s.bkMode == 2 && !(text.options & kOpaque);
  draw.background = s.bkColour;
  SendClip();
  const auto& [l, t, r, b] = text.rect;
  // The rectangle counts only if an option asks for it and it has both width and height.
  const bool box = text.hasRect && (text.options & (kOpaque | kClipped)) && (l != r && t != b);
  if (box && (text.options & kOpaque)) {
    Path rect;
    rect.MoveTo(dc_.Map(l, t));
    rect.LineTo(dc_.Map(r, t));
    rect.LineTo(dc_.Map(r, b));
    rect.LineTo(dc_.Map(l, b));
    rect.Close();
    FillStyle fill;
    fill.colour = s.bkColour;
    fill.crisp = true;
    canvas_.Fill(rect, false, fill, Raster::Copy);
  }
  double advance = 0;
  if (box && (text.options & kClipped)) {
    // This has to be a copy: s refers to the live state, whose clip the next call narrows.
    const Clip before = s.clip;
    dc_.IntersectClipRect(l, t, r, b);
    canvas_.SetClip(dc_.Now().clip);
    advance = canvas_.Text(draw);
    dc_.SetClip(before);
    // SendClip() ran before the text, so applied_ still equals this clip. Restoring it in both
    // places keeps later comparisons true.
    canvas_.SetClip(before);
  } else {
    advance = canvas_.Text(draw);
  }
  if (fromPosition) {
    // Along the baseline, which the escapement turns.
    const double angle = draw.font->escapement / 10.0 * kPi / 180;
    // A positive angle turns upwards on the page, which lowers y unless the mapping is mirrored.
    // At 90 degrees, an advance of 50 moves y by -50, or by +50 when the determinant is negative.
    const double flip = det < 0 ? 1 : -1;
    const double lx = draw.x + advance * std::cos(angle),
                 ly = draw.y + flip * advance * std::sin(angle);
    dc_.MoveTo(dc_.Map(lx, ly));
  }
}

}  // namespace platform::metafile
