// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/WorkEstimate.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace platform::metafile {
namespace {

// Paths of up to this many points have their cover counted in bands of rows; longer ones
// take their box, as counting would cost about as much as drawing them.
constexpr std::size_t kBandedPoints = 4096;
constexpr double kBand = 8;
constexpr double kBoxPixel = 0.3;
constexpr double kCall = 300, kEdge = 40, kEdgeRow = 3, kPixel = 1.5, kImagePixel = 6,
                 kXorPixel = 8, kGlyph = 1500, kGlyphLookup = 60, kFaceLookup = 1e6;

}  // namespace

double WorkEstimate::Area(double l, double t, double r, double b) const {
  l = std::max(l, 0.0);
  t = std::max(t, 0.0);
  r = std::min(r, static_cast<double>(size_.width));
  b = std::min(b, static_cast<double>(size_.height));
  return r > l && b > t ? (r - l) * (b - t) : 0;
}

double WorkEstimate::Edges(const Path& path, double widen) const {
  const auto& points = path.Points();
  const double height = size_.height;
  double cost = 0;
  DevicePoint last, start;
  std::size_t p = 0;
  const auto edge = [&](DevicePoint a, DevicePoint b, double pieces) {
    const double top = std::max(std::min(a.y, b.y) - widen, 0.0);
    const double bottom = std::min(std::max(a.y, b.y) + widen, height);
    cost += pieces * kEdge + std::max(bottom - top, 1.0) * kEdgeRow;
  };
  for (const Path::Verb v : path.Verbs()) {
    switch (v) {
      case Path::Verb::Move:
        start = last = points[p++];
        break;
      case Path::Verb::Line:
        edge(last, points[p], 1);
        last = points[p++];
        break;
      case Path::Verb::Curve:
        edge(last, points[p + 2], 16);
        last = points[p + 2];
        p += 3;
        break;
      case Path::Verb::Close:
        edge(last, start, 1);
        last = start;
        break;
    }
  }
  return cost;
}

void WorkEstimate::SetClip(const Clip& clip) {
  for (const ClipNode* n = clip.get(); n; n = n->parent.get()) {
    ns_ += kCall + Edges(n->path, 0) + (n->isRect ? 0 : size_.width * size_.height * kPixel / 4);
  }
}

double WorkEstimate::Covered(const Path& path, bool winding, double boxArea) const {
  const auto& points = path.Points();
  if (points.size() > kBandedPoints || boxArea <= 0) return boxArea;
  // In each band of rows, what the edges pass through, and between them what the fill rule
  // fills on the band's middle row (nothing changes between edges): as tight as the box for
  // upright shapes, and far tighter for the bands of a gradient, turned strips and rings
  // whose boxes are most of the picture.
  const double height = size_.height, width = size_.width;
  const auto bands = static_cast<std::size_t>(std::ceil(height / kBand));
  struct Band {
    std::vector<std::pair<double, double>> spans;   // what edges pass through
    std::vector<std::pair<double, int>> crossings;  // of the middle row: x, up or down
  };
  std::vector<Band> band(bands);
  const auto rows = [&](double top, double bottom, auto&& each) {
    top = std::max(top, 0.0), bottom = std::min(bottom, height);
    if (!(top <= bottom)) return;
    const auto last = std::min(bands - 1, static_cast<std::size_t>(bottom / kBand));
    for (auto k = static_cast<std::size_t>(top / kBand); k <= last; ++k) {
      each(k, std::max(top, static_cast<double>(k) * kBand),
           std::min(bottom, static_cast<double>(k + 1) * kBand));
    }
  };
  // An edge from a to b; `crossesOnly` for a curve's chord, whose curve has its box counted.
  const auto edge = [&](DevicePoint a, DevicePoint b, bool crossesOnly) {
    const int direction = a.y > b.y ? -1 : 1;
    if (a.y > b.y) std::swap(a, b);
    const double slope = b.y > a.y ? (b.x - a.x) / (b.y - a.y) : 0;
    const auto at = [&](double y) { return b.y > a.y ? a.x + (y - a.y) * slope : a.x; };
    rows(a.y, b.y, [&](std::size_t k, double y0, double y1) {
      const double middle = (static_cast<double>(k) + 0.5) * kBand;
      if (a.y <= middle && middle < b.y) band[k].crossings.push_back({at(middle), direction});
      if (!crossesOnly) {
        const double x0 = b.y > a.y ? at(y0) : std::min(a.x, b.x);
        const double x1 = b.y > a.y ? at(y1) : std::max(a.x, b.x);
        band[k].spans.push_back({std::min(x0, x1), std::max(x0, x1)});
      }
    });
  };
  // Each figure is filled closed.
  DevicePoint last, start;
  bool open = false;
  std::size_t p = 0;
  for (const Path::Verb v : path.Verbs()) {
    switch (v) {
      case Path::Verb::Move:
        if (open) edge(last, start, false);
        start = last = points[p++];
        open = true;
        break;
      case Path::Verb::Line:
        edge(last, points[p], false);
        last = points[p++];
        break;
      case Path::Verb::Curve: {
        // Within the box of its control points, and crossing rows as its chord does
        // outside that box.
        double l = last.x, t = last.y, r = last.x, b = last.y;
        for (int k = 0; k < 3; ++k) {
          l = std::min(l, points[p + k].x), r = std::max(r, points[p + k].x);
          t = std::min(t, points[p + k].y), b = std::max(b, points[p + k].y);
        }
        rows(t, b, [&](std::size_t k, double, double) { band[k].spans.push_back({l, r}); });
        edge(last, points[p + 2], true);
        last = points[p + 2];
        p += 3;
        break;
      }
      case Path::Verb::Close:
        edge(last, start, false);
        last = start;
        break;
    }
  }
  if (open) edge(last, start, false);
  const auto clipped = [&](double l, double r) {
    return std::max(0.0, std::min(r, width) - std::max(l, 0.0));
  };
  double covered = 0;
  for (std::size_t k = 0; k < bands; ++k) {
    auto& [spans, crossings] = band[k];
    double inBand = 0, reach = -1e300;
    std::sort(spans.begin(), spans.end());
    for (const auto& [l, r] : spans) {  // their union
      if (r > reach) inBand += clipped(std::max(l, reach), r), reach = r;
    }
    std::sort(crossings.begin(), crossings.end());
    int turns = 0;
    for (std::size_t c = 0; c + 1 < crossings.size(); ++c) {
      turns += crossings[c].second;
      if (winding ? turns != 0 : (turns & 1) != 0) {
        inBand += clipped(crossings[c].first, crossings[c + 1].first);
      }
    }
    covered += inBand * std::min(kBand, height - static_cast<double>(k) * kBand);
  }
  return std::min(covered, boxArea);
}

void WorkEstimate::Fill(const Path& path, bool winding, const FillStyle&, Raster raster) {
  if (path.Empty()) return;
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  for (const DevicePoint& p : path.Points()) {
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
  }
  const double box = Area(l, t, r, b), area = Covered(path, winding, box);
  // cairo's scan conversion goes through every row of a shape's box, across the box: a
  // small cost a pixel, but the whole box's, what a gradient's rings mostly cost. Upright
  // rectangles are filled as boxes, without it.
  ns_ += kCall + Edges(path, 0) + area * (raster == Raster::Xor ? kXorPixel : kPixel) +
         (path.IsUprightRect() ? 0 : box * kBoxPixel);
}

void WorkEstimate::Stroke(const Path& path, const StrokeStyle& style, Raster raster) {
  if (path.Empty()) return;
  const Affine& m = style.penSpace;
  const double width = style.width * std::sqrt(std::abs(m.Det())) + 1;
  // Each segment of a stroke is a quadrilateral (and a join) of its own; an upright
  // rectangle's outline is filled as a ring.
  ns_ += kCall + (path.IsUprightRect() ? 2 : 4) * Edges(path, width / 2);
  double length = 0, l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  const auto& points = path.Points();
  for (std::size_t k = 0; k < points.size(); ++k) {
    const DevicePoint& p = points[k];
    l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
    if (k > 0) length += std::hypot(p.x - points[k - 1].x, p.y - points[k - 1].y);
  }
  const double covered = std::min(length * width, Area(l - width, t - width, r + width, b + width));
  ns_ += covered * (raster == Raster::Xor ? kXorPixel : kPixel);
}

double WorkEstimate::Text(const TextDraw& d) {
  const double count = d.text->glyphs.empty() ? static_cast<double>(d.text->utf8.size())
                                              : static_cast<double>(d.text->glyphs.size());
  double advance = 0;
  for (std::int32_t dx : d.text->dx) advance += dx;
  const double height = d.font->height == 0 ? 12 : std::abs(static_cast<double>(d.font->height));
  if (d.text->dx.empty()) advance = count * height / 2;
  // A face (or its bold or italic cut) not met before is looked for among the installed
  // ones: a fontconfig match takes 0.2 ms here, and up to five are made for a face (its Latin
  // and its other text, by name and by stand-in); more on a machine of many faces.
  const char cut = static_cast<char>('0' + (d.font->weight >= 600) * 2 + d.font->italic);
  if (faces_.insert(d.font->face + cut).second) ns_ += kFaceLookup;
  const double em = height * std::sqrt(std::abs(d.toDevice.Det()));
  if (!(em >= 0.5 && em <= 10000)) return advance;
  // Every glyph is placed; those that can show are drawn, each at most the picture.
  const double picture = static_cast<double>(size_.width) * size_.height;
  const double shown = std::min(count, std::max(1.0, 4 * picture / (em * em)));
  ns_ += kCall + count * kGlyphLookup + shown * (kGlyph + std::min(em * em, picture) * kPixel);
  return advance;
}

void WorkEstimate::Image(const ImageDraw& d) {
  const auto [dx, dy, dw, dh] = d.image->dest;
  const DevicePoint a = d.toDevice.Apply(dx, dy),
                    b = d.toDevice.Apply(double(dx) + dw, double(dy) + dh);
  const double area =
      Area(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  const double pixels = static_cast<double>(d.bitmap->width) * d.bitmap->height;
  ns_ += kCall + pixels + area * (d.raster == Raster::Xor ? kXorPixel : kImagePixel);
}

}  // namespace platform::metafile
