// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What drawing a played metafile would cost, counted instead of drawn: edges by the rows they
// cross, pixels covered, glyphs and bitmap pixels, each weighed by what cairo takes for it on
// this kind of machine (bench/MetafileBench.cpp measures the real thing).

#include <set>
#include <string>

#include "platform/Geometry.h"
#include "platform/draw/metafile/Canvas.h"

namespace platform::metafile {

class WorkEstimate : public Canvas {
 public:
  explicit WorkEstimate(Size size) : size_(size) {}
  // The estimate so far, in nanoseconds of one core.
  double Nanoseconds() const { return ns_; }

  void SetClip(const Clip& clip) override;
  void Fill(const Path& path, bool winding, const FillStyle& style, Raster raster) override;
  void Stroke(const Path& path, const StrokeStyle& style, Raster raster) override;
  double Text(const TextDraw& text) override;
  void Image(const ImageDraw& image) override;

 private:
  // Edges and the rows they cross, and the area of the box around them within the picture.
  double Edges(const Path& path, double widen) const;
  double Area(double l, double t, double r, double b) const;
  // The pixels a fill of `path` (by the winding rule, or even-odd) covers at most, no more
  // than `boxArea`, its box's.
  double Covered(const Path& path, bool winding, double boxArea) const;

  Size size_;
  double ns_ = 0;
  std::set<std::string> faces_;  // the faces met so far, each with its cut
};

}  // namespace platform::metafile
