// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Plays a display list onto a canvas: the device context follows the state steps, and each
// drawing step becomes paths, text and images in our pixels.

#include <cstdint>

#include "platform/Geometry.h"
#include "platform/draw/metafile/Canvas.h"
#include "platform/draw/metafile/DeviceContext.h"
#include "platform/draw/metafile/DisplayList.h"

namespace platform::metafile {

class Interpreter {
 public:
  Interpreter(const DisplayList& list, Size size, Canvas& canvas);
  void Play();
  // One step; Play() is these in order.
  void Do(const Step& step);
  const DeviceContext& Context() const { return dc_; }

 private:
  void Draw(const Step& step);
  // Fills (when asked) and strokes `shape_`; inside a path bracket it only adds to the path.
  void Paint(bool fill);
  bool Brush(const ObjectSpec& brush, FillStyle& style) const;
  bool Pen(StrokeStyle& style) const;
  Raster Rop2() const;
  void Fill(const Path& path, const ObjectSpec& brush);

  // Shapes in logical units, added to `shape_` in our pixels.
  void AddPoints(const Pt* p, std::size_t n, bool close);
  void AddBeziers(const Pt* p, std::size_t n);
  void AddRectangle(double l, double t, double r, double b);
  void AddEllipseArc(double cx, double cy, double rx, double ry, double from, double sweep,
                     bool lineToStart);
  void AddRoundRect(double l, double t, double r, double b, double w, double h);
  void ArcFamily(const Step& step);
  void AngleArc(const Step& step);
  void Text(const Step& step);
  void Image(const Step& step);
  void PatBlt(const Step& step);
  void SetPixel(const Step& step);
  void FillRegion(const Step& step);
  // Lines go on from the current position, in a path or not.
  void StartFromPosition();
  // The device context's clip to the canvas, when it has changed.
  void SendClip();

  const DisplayList& list_;
  Canvas& canvas_;
  DeviceContext dc_;
  Path shape_;
  Clip applied_;
  bool clipSent_ = false;
};

}  // namespace platform::metafile
