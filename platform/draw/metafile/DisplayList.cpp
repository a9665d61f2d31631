// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/DisplayList.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/Exception.h"

namespace platform::metafile {

// Gathers what a metafile reader finds into pools and an ordered run of steps, and refuses indices
// and ranges that would leave the pools. References are checked against the pools as they stand at
// that moment, so order matters: dashes, fonts, bitmaps and regions go in first, then the object
// that names them, then the step. Bitmaps also draw on a pixel budget shared by the whole list.
// Refusals go through Invalid, which throws, so a failed call hands back no index.
void Invalid() { throw Exception("Metafile image is not valid"); }

namespace {

// The sum is taken in 64 bits, so a first of 2147483647 with a count of 1 gives 2147483648 and
// fails instead of wrapping. An empty run may start at the very end of a pool.
bool Within(std::int64_t first, std::int64_t count, std::size_t size) {
  return first >= 0 && count >= 0 && first + count <= static_cast<std::int64_t>(size);
}
bool Index(std::int32_t index, std::size_t size) { return Within(index, 1, size); }

}  // namespace

void DisplayList::CheckStep(const Step& step) const {
  const auto& a = step.a;
  bool ok = true;
  switch (step.op) {
    case Op::BlendPolygon:
    case Op::Polygon:
    case Op::Polyline:
    case Op::PolylineTo:
    case Op::PolyBezier:
    case Op::PolyBezierTo:
      ok = Within(a[0], a[1], points.size());
      break;
    case Op::PolyPolygon:
    case Op::PolyPolyline: {
      // The run of counts is checked before any is read. Their sum is then the number of points
      // used: counts 3 and 4 from point 10 need at least 17 points.
      ok = Within(a[1], a[2], counts.size());
      std::int64_t sum = 0;
      for (std::int32_t k = 0; ok && k < a[2]; ++k)
        sum += counts[static_cast<std::size_t>(a[1] + k)];
      ok = ok && Within(a[0], sum, points.size());
      break;
    }
    case Op::SetWorld:
    case Op::ModifyWorld:
      ok = Index(a[0], transforms.size());
      break;
    case Op::Create:
      // The slot must have been noted with UseSlot before this step is added.
      ok = Index(a[0], objectSlots) && Index(a[1], objects.size());
      break;
    case Op::Text:
      ok = Index(a[0], texts.size());
      break;
    case Op::Image:
      ok = Index(a[0], images.size());
      break;
    case Op::ClipRegion:
    case Op::FillRegion:
      ok = a[0] == -1 || Index(a[0], regions.size());
      break;
    default:
      break;
  }
  if (!ok) Invalid();
}

void DisplayList::Add(Op op, std::array<std::int32_t, 8> a) {
  if (steps.size() >= kMaxSteps) Invalid();
  // Dropped steps are neither checked nor stored, but what they name stays in the pools.
  if (leaveOutDrawing && Draws(op)) return;
  const Step step{op, a};
  CheckStep(step);
  steps.push_back(step);
}

std::int32_t DisplayList::AddText(TextSpec text) {
  texts.push_back(std::move(text));
  return static_cast<std::int32_t>(texts.size() - 1);
}

std::int32_t DisplayList::AddBitmap(Bitmap bitmap) {
  const std::int64_t pixels = std::int64_t{bitmap.width} * bitmap.height;
  // Comparing with what is left of the budget avoids adding first and overflowing.
  if (pixels > kMaxBitmapPixels - bitmapPixels) Invalid();
  bitmapPixels += pixels;
  bitmaps.push_back(std::move(bitmap));
  return static_cast<std::int32_t>(bitmaps.size() - 1);
}

std::int32_t DisplayList::AddImage(const ImageSpec& image) {
  if (!Index(image.bitmap, bitmaps.size())) Invalid();
  images.push_back(image);
  return static_cast<std::int32_t>(images.size() - 1);
}

std::int32_t DisplayList::AddTransform(const Transform& t) {
  transforms.push_back(t);
  return static_cast<std::int32_t>(transforms.size() - 1);
}

std::int32_t DisplayList::AddFont(FontSpec font) {
  fonts.push_back(std::move(font));
  return static_cast<std::int32_t>(fonts.size() - 1);
}

std::int32_t DisplayList::AddObject(const ObjectSpec& object) {
  const bool ok = (object.bitmap == -1 || Index(object.bitmap, bitmaps.size())) &&
                  (object.font == -1 || Index(object.font, fonts.size())) &&
                  (object.region == -1 || Index(object.region, regions.size())) &&
                  Within(object.dashFirst, object.dashCount, dashes.size());
  if (!ok) Invalid();
  objects.push_back(object);
  return static_cast<std::int32_t>(objects.size() - 1);
}

std::int32_t DisplayList::AddRegion(const std::vector<std::array<std::int32_t, 4>>& list) {
  regions.push_back(
      {static_cast<std::int32_t>(rects.size()), static_cast<std::int32_t>(list.size())});
  rects.insert(rects.end(), list.begin(), list.end());
  return static_cast<std::int32_t>(regions.size() - 1);
}

std::int32_t DisplayList::AddPoints(const std::vector<Pt>& list) {
  // The start of the run is returned, unlike the other pools' last index; an empty list gives the
  // current end, which is valid with a count of 0.
  const auto first = static_cast<std::int32_t>(points.size());
  points.insert(points.end(), list.begin(), list.end());
  return first;
}

void DisplayList::UseSlot(std::size_t slot) {
  if (slot >= kMaxObjectSlots) Invalid();
  objectSlots = std::max(objectSlots, slot + 1);
}

void DisplayList::SetFrame(double left, double top, double width, double height, double pixelsX,
                           double pixelsY) {
  constexpr double kMaxFrame = 1 << 20;
  // Written as a negated test so that a NaN size is refused too.
  if (!(width > 0 && height > 0 && pixelsX > 0 && pixelsY > 0)) Invalid();
  if (pixelsX > kMaxFrame || pixelsY > kMaxFrame) Invalid();
  frameLeft = left;
  frameTop = top;
  frameWidth = width;
  frameHeight = height;
  // A tiny frame still gets a pixel: 0.3 rounds to 0 and becomes 1.
  size = {std::max(1, static_cast<int>(std::lround(pixelsX))),
          std::max(1, static_cast<int>(std::lround(pixelsY)))};
}

}  // namespace platform::metafile
