// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// GDI's device context as a metafile drives it: the objects made and selected, the mapping
// from logical units onto our pixels, the saved states, the clip and the path being built.
// It draws nothing, so it needs no cairo.

#include <cstdint>
#include <vector>

#include "platform/Geometry.h"
#include "platform/draw/metafile/Canvas.h"
#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/Path.h"

namespace platform::metafile {

class DeviceContext {
 public:
  struct State {
    ObjectSpec pen, brush, font;
    Rgb textColour = 0, bkColour = 0xFFFFFF;
    int bkMode = 2, textAlign = 0, fillMode = 1, rop2 = 13, arcDirection = 1;
    int mapMode = kMmText;
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewOrgX = 0, viewOrgY = 0, viewExtX = 1, viewExtY = 1;
    bool windowSet = false;
    Transform world = kIdentity;
    DevicePoint position;  // the current position, in our pixels
    Clip clip;
  };
  // Saved states kept; deeper saves are counted, not kept.
  static constexpr std::size_t kMaxSaved = 1024;
  // Clips nested deeper than this are not applied.
  static constexpr int kMaxClipDepth = 64;

  DeviceContext(const DisplayList& list, Size size);

  // Applies a step that only changes the context; false for one that draws.
  bool Apply(const Step& step);

  const State& Now() const { return state_; }
  // Logical units onto our pixels: world transform, window to viewport, frame onto picture.
  Affine ToDevice() const;
  // A logical point in our pixels; far outside the picture is as good as at its edge.
  DevicePoint Map(double x, double y) const;
  // Our pixels for one reference-device unit of an EMF region (WMF regions are logical).
  DevicePoint MapRegion(double x, double y) const;
  void MoveTo(DevicePoint p) { state_.position = p; }
  // The object in `slot` (a brush for FILLRGN); null for none.
  const ObjectSpec* Object(std::int32_t slot) const;
  const FontSpec& Font() const;

  // The path bracket.
  bool InPath() const { return inPath_; }
  Path& Building() { return building_; }
  // The path ended last, taken by whoever fills or strokes it.
  Path TakePath();

  // Clipping, in our pixels.
  void IntersectClip(const Path& path, bool exclude);
  void IntersectClipRect(double l, double t, double r, double b);
  void ResetClip() { state_.clip.reset(); }
  void SetClip(Clip clip) { state_.clip = std::move(clip); }

  Size PictureSize() const { return size_; }

 private:
  void Select(std::uint32_t index);
  void Restore(std::int32_t which);
  void ClipRegion(std::int32_t region, int mode);
  bool ApplyState(const Step& step);
  std::pair<double, double> PageScale() const;
  Affine Mapping() const;

  const DisplayList& list_;
  Size size_;
  double scaleX_ = 1, scaleY_ = 1;
  FontSpec defaultFont_;
  State state_;
  std::vector<State> saved_;
  std::size_t uncounted_ = 0;          // saves beyond kMaxSaved
  std::vector<std::int32_t> objects_;  // slot -> index into the list's objects, or -1
  bool inPath_ = false;
  mutable Affine mapping_;
  mutable bool mappingKnown_ = false;
  Path building_, ended_;
};

}  // namespace platform::metafile
