// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/draw/metafile/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform::metafile {
namespace {

// Keeps the drawing state of a metafile up to date as its steps are played, so that drawing code
// can ask for the current pens, fonts, mapping and clip. Steps come in through Apply, which hands
// them to ApplyState; a step not handled there is reported back for the caller to draw. Points are
// turned into picture pixels as soon as a step brings them, so clips, paths and the current
// position stay put when the mapping changes later. Objects, fonts, regions and transforms are
// looked up in the display list, held by reference, which must outlive the context.
constexpr int kPsNull = 5, kBsNull = 1, kBsSolid = 0;

ObjectSpec Pen(int style, Rgb colour) {
  ObjectSpec o{ObjectSpec::Kind::Pen, style};
  o.colour = colour;
  return o;
}
ObjectSpec Brush(int style, Rgb colour) {
  ObjectSpec o{ObjectSpec::Kind::Brush, style};
  o.colour = colour;
  return o;
}

// The stock objects an EMF selects by number with the top bit set.
ObjectSpec Stock(std::uint32_t number) {
  switch (number) {
    case 0:
      return Brush(kBsSolid, 0xFFFFFF);
    case 1:
      return Brush(kBsSolid, 0xC0C0C0);
    case 2:
      return Brush(kBsSolid, 0x808080);
    case 3:
      return Brush(kBsSolid, 0x404040);
    case 4:
      return Brush(kBsSolid, 0x000000);
    case 5:
      return Brush(kBsNull, 0);
    case 6:
      return Pen(0, 0xFFFFFF);
    case 7:
      return Pen(0, 0x000000);
    case 8:
      return Pen(kPsNull, 0);
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 16:
    case 17:
      // The stock fonts are not told apart: each yields the same plain font object the constructor
      // starts with.
      return {ObjectSpec::Kind::Font};
    default:
      return {};
  }
}

// Points are rows here: x' = x*m[0] + y*m[2] + m[4]. The order matters: doubling and then moving
// by 10 gives an offset of 10, while moving first and then doubling gives 20.
Transform Multiply(const Transform& a, const Transform& b) {  // a, then b
  return {a[0] * b[0] + a[1] * b[2],        a[0] * b[1] + a[1] * b[3],
          a[2] * b[0] + a[3] * b[2],        a[2] * b[1] + a[3] * b[3],
          a[4] * b[0] + a[5] * b[2] + b[4], a[4] * b[1] + a[5] * b[3] + b[5]};
}

// NaN and both infinities become 0, not the nearest limit; only finite values are held to the
// range.
double Clamp(double v) { return std::isfinite(v) ? std::clamp(v, -1e6, 1e6) : 0; }

}  // namespace

DeviceContext::DeviceContext(const DisplayList& list, Size size)
    : list_(list), size_(size), objects_(list.objectSlots, -1) {
  // Pixels per frame unit: a frame 200 wide on a picture of 400 pixels gives 2. The frame's sides
  // must not be zero.
  scaleX_ = size.width / list.frameWidth;
  scaleY_ = size.height / list.frameHeight;
  defaultFont_.face = "MS Sans Serif";
  defaultFont_.height = -12;
  state_.pen = Pen(0, 0);
  state_.brush = Brush(kBsSolid, 0xFFFFFF);
  state_.font = {ObjectSpec::Kind::Font};
}

// Scale from logical units to frame units, signs included. A plain metafile stretches its window
// over the whole frame; an enhanced one goes by its map mode. The window extents are divisors
// here, which is why ApplyState ignores steps that would set them to zero.
std::pair<double, double> DeviceContext::PageScale() const {
  const State& s = state_;
  if (!list_.enhanced) {
    if (!s.windowSet) return {1, 1};
    return {list_.frameWidth / s.windowExtX, list_.frameHeight / s.windowExtY};
  }
  // Millimetres per unit of the metric modes 2 to 6.
  constexpr double kMm[] = {0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
  if (s.mapMode >= 2 && s.mapMode <= 6) {
    const double mm = kMm[s.mapMode - 2];
    // The metric modes count y upwards while the picture counts it downwards, hence the minus.
    // With 4 device units per millimetre, mode 2 gives 0.4 and -0.4.
    return {mm * list_.devicePerMmX, -mm * list_.devicePerMmY};
  }
  if (s.mapMode == kMmIsotropic || s.mapMode == kMmAnisotropic) {
    double sx = s.viewExtX / s.windowExtX, sy = s.viewExtY / s.windowExtY;
    // Both axes take the smaller scale but keep their own sign, so a flipped axis stays flipped: 2
    // and -0.5 become 0.5 and -0.5.
    if (s.mapMode == kMmIsotropic) {
      const double m = std::min(std::abs(sx), std::abs(sy));
      sx = std::copysign(m, sx);
      sy = std::copysign(m, sy);
    }
    return {sx, sy};
  }
  return {1, 1};
}

// Although const, this fills the cached mapping on first use after a state change; later calls
// return it until Apply clears the flag.
Affine DeviceContext::ToDevice() const {
  if (!mappingKnown_) {
    mapping_ = Mapping();
    mappingKnown_ = true;
  }
  return mapping_;
}

Affine DeviceContext::Mapping() const {
  const State& s = state_;
  const Transform& w = s.world;
  const Affine world{w[0], w[1], w[2], w[3], w[4], w[5]};
  const auto [sx, sy] = PageScale();
  Affine page;
  if (list_.enhanced) {
    // The offsets put the window origin on the viewport origin, less the frame's corner. With a
    // window origin of 100, a scale of 0.5 and a viewport origin of 10, logical 100 gives 50 + 10
    // - 50 = 10.
    page = {sx,
            0,
            0,
            sy,
            s.viewOrgX - s.windowOrgX * sx - list_.frameLeft,
            s.viewOrgY - s.windowOrgY * sy - list_.frameTop};
  } else if (s.windowSet) {
    page = {sx, 0, 0, sy, -s.windowOrgX * sx, -s.windowOrgY * sy};
  } else {  // no window: the frame's own units
    page = {1, 0, 0, 1, -list_.frameLeft, -list_.frameTop};
  }
  // The order is fixed: world transform, then page, then frame onto picture, since each works in
  // the units the one before it produces.
  return world.Then(page).Then({scaleX_, 0, 0, scaleY_, 0, 0});
}

DevicePoint DeviceContext::Map(double x, double y) const {
  const DevicePoint p = ToDevice().Apply(x, y);
  return {Clamp(p.x), Clamp(p.y)};
}

DevicePoint DeviceContext::MapRegion(double x, double y) const {
  if (!list_.enhanced) return Map(x, y);
  return {Clamp((x - list_.frameLeft) * scaleX_), Clamp((y - list_.frameTop) * scaleY_)};
}

// Out-of-range and empty slots both give null. The pointer leads into the display list, not the
// slot table, so it stays good after the slot is deleted or reused.
const ObjectSpec* DeviceContext::Object(std::int32_t slot) const {
  if (slot < 0 || static_cast<std::size_t>(slot) >= objects_.size()) return nullptr;
  const std::int32_t index = objects_[static_cast<std::size_t>(slot)];
  return index < 0 ? nullptr : &list_.objects[static_cast<std::size_t>(index)];
}

const FontSpec& DeviceContext::Font() const {
  const std::int32_t f = state_.font.font;
  return f < 0 ? defaultFont_ : list_.fonts[static_cast<std::size_t>(f)];
}

Path DeviceContext::TakePath() {
  Path path = std::move(ended_);
  // A moved-from path has no promised contents; clearing it makes a second call return an empty
  // path.
  ended_.Clear();
  return path;
}

// The object is copied into the state, so deleting or refilling its slot later does not change
// what is selected. A region is not kept as a selection: it replaces the clip at once.
void DeviceContext::Select(std::uint32_t index) {
  ObjectSpec object;
  if (index & 0x80000000u) {
    object = Stock(index & 0x7FFFFFFFu);
  } else if (const ObjectSpec* o = Object(static_cast<std::int32_t>(index))) {
    object = *o;
  }
  switch (object.kind) {
    case ObjectSpec::Kind::Pen:
      state_.pen = object;
      break;
    case ObjectSpec::Kind::Brush:
      state_.brush = object;
      break;
    case ObjectSpec::Kind::Font:
      state_.font = object;
      break;
    case ObjectSpec::Kind::Region:
      ClipRegion(object.region, 5);
      break;
    case ObjectSpec::Kind::None:
      break;
  }
}

// Brings back the state, clip and position of a save and drops the saves above it. The object
// table and the path bracket are not part of a state and stay as they are. Zero or a number out of
// range does nothing.
void DeviceContext::Restore(std::int32_t which) {
  // Negative counts back from the latest; positive names one by its number from 1.
  const auto depth = static_cast<std::int64_t>(saved_.size() + uncounted_);
  const std::int64_t target = which < 0 ? depth + which : which - 1;
  if (target < 0 || target >= depth) return;
  const auto drop = static_cast<std::size_t>(depth - target - 1);
  // Uncounted saves are the newest, so they go first. With 1024 kept and 3 uncounted, -2 only
  // lowers the count to 1 and leaves the state alone; -5 uses up all 3, cuts the kept ones to 1023
  // and restores the last of those.
  const std::size_t fromUncounted = std::min(drop + 1, uncounted_);
  uncounted_ -= fromUncounted;
  if (fromUncounted == drop + 1) return;  // all of them beyond what we kept
  saved_.resize(saved_.size() - (drop + 1 - fromUncounted) + 1);
  state_ = std::move(saved_.back());
  saved_.pop_back();
}

// Adds a node on top of the current clip without touching the older nodes, which saved states may
// share. Past the depth limit the clip stays as it was.
void DeviceContext::IntersectClip(const Path& path, bool exclude) {
  const int depth = state_.clip ? state_.clip->depth + 1 : 1;
  if (depth > kMaxClipDepth) return;
  auto node = std::make_shared<ClipNode>();
  node->parent = state_.clip;
  node->path = path;
  node->exclude = exclude;
  node->depth = depth;
  state_.clip = std::move(node);
}

void DeviceContext::IntersectClipRect(double l, double t, double r, double b) {
  const Transform& w = state_.world;
  const DevicePoint p0 = Map(l, t), p1 = Map(r, b);
  if (w[1] != 0 || w[2] != 0) {  // turned: a polygon
    Path path;
    path.MoveTo(p0);
    path.LineTo(Map(r, t));
    path.LineTo(p1);
    path.LineTo(Map(l, b));
    path.Close();
    IntersectClip(path, false);
    return;
  }
  auto node = std::make_shared<ClipNode>();
  node->isRect = true;
  // A negative scale swaps the mapped corners, so they are sorted to keep l <= r and t <= b.
  node->l = std::min(p0.x, p1.x);
  node->t = std::min(p0.y, p1.y);
  node->r = std::max(p0.x, p1.x);
  node->b = std::max(p0.y, p1.y);
  // One rectangle within another is one rectangle: a long run of them stays one node.
  const Clip& top = state_.clip;
  if (top && top->isRect && !top->exclude) {
    node->l = std::max(node->l, top->l);
    node->t = std::max(node->t, top->t);
    // Rectangles that do not meet shrink to zero width instead of turning inside out: 0 to 100
    // with 200 to 300 gives l = 200 and r = max(200, 100) = 200.
    node->r = std::max(node->l, std::min(node->r, top->r));
    node->b = std::max(node->t, std::min(node->b, top->b));
    // The merged node takes the old one's place, so the depth does not grow and needs no check.
    node->parent = top->parent;
    node->depth = top->depth;
  } else {
    node->parent = top;
    node->depth = top ? top->depth + 1 : 1;
    if (node->depth > kMaxClipDepth) return;
  }
  node->path.MoveTo({node->l, node->t});
  node->path.LineTo({node->r, node->t});
  node->path.LineTo({node->r, node->b});
  node->path.LineTo({node->l, node->b});
  node->path.Close();
  state_.clip = std::move(node);
}

void DeviceContext::ClipRegion(std::int32_t region, int mode) {
  constexpr int kAnd = 1, kDiff = 4, kCopy = 5;
  // A negative index means no region: copying it lifts the clip, and other modes leave it alone.
  if (region < 0) {
    if (mode == kCopy) ResetClip();
    return;
  }
  const RegionSpec& rects = list_.regions[static_cast<std::size_t>(region)];
  Path path;
  for (std::int32_t k = 0; k < rects.count; ++k) {
    const auto& [l, t, r, b] = list_.rects[static_cast<std::size_t>(rects.first + k)];
    path.MoveTo(MapRegion(l, t));
    path.LineTo(MapRegion(r, t));
    path.LineTo(MapRegion(r, b));
    path.LineTo(MapRegion(l, b));
    path.Close();
  }
  if (mode == kCopy) ResetClip();
  // Union and exclusive-or with what is there are not drawn: the clip stays as it was.
  if (mode == kCopy || mode == kAnd || mode == kDiff) IntersectClip(path, mode == kDiff);
}

// The flag is cleared only after the step has run, so a step that both changed the mapping and
// mapped a point would use the old mapping.
bool DeviceContext::Apply(const Step& step) {
  const bool handled = ApplyState(step);
  // Any change of state may move the mapping; drawing steps do not.
  if (handled) mappingKnown_ = false;
  return handled;
}

bool DeviceContext::ApplyState(const Step& step) {
  const auto& a = step.a;
  State& s = state_;
  switch (step.op) {
    case Op::MapMode:
      s.mapMode = a[0];
      break;
    case Op::WindowOrg:
      s.windowOrgX = a[0];
      s.windowOrgY = a[1];
      break;
    case Op::WindowExt:
      if (a[0] != 0 && a[1] != 0) {
        s.windowExtX = a[0];
        s.windowExtY = a[1];
        // Until an extent is given, a plain metafile is drawn in the frame's own units and its
        // window origin has no effect.
        s.windowSet = true;
      }
      break;
    case Op::ViewportOrg:
      s.viewOrgX = a[0];
      s.viewOrgY = a[1];
      break;
    case Op::ViewportExt:
      if (a[0] != 0 && a[1] != 0) {
        s.viewExtX = a[0];
        s.viewExtY = a[1];
      }
      break;
    case Op::OffsetWindowOrg:
      s.windowOrgX += a[0];
      s.windowOrgY += a[1];
      break;
    case Op::OffsetViewportOrg:
      s.viewOrgX += a[0];
      s.viewOrgY += a[1];
      break;
    case Op::ScaleWindowExt:
    case Op::ScaleViewportExt:
      // All four must be nonzero, the multipliers too, as they would otherwise make an extent
      // zero. An extent of 100 scaled by 1/2 becomes 50.
      if (a[0] != 0 && a[1] != 0 && a[2] != 0 && a[3] != 0) {
        const bool window = step.op == Op::ScaleWindowExt;
        double& x = window ? s.windowExtX : s.viewExtX;
        double& y = window ? s.windowExtY : s.viewExtY;
        x = x * a[0] / a[1];
        y = y * a[2] / a[3];
      }
      break;
    case Op::SetWorld:
      s.world = list_.transforms[static_cast<std::size_t>(a[0])];
      break;
    case Op::ModifyWorld: {
      // The transform is looked up before the mode is tested, so the index must be valid even for
      // mode 1, which ignores it. Mode 2 applies it before the current world, mode 3 after it.
      const Transform& t = list_.transforms[static_cast<std::size_t>(a[0])];
      if (a[1] == 1) s.world = kIdentity;
      if (a[1] == 2) s.world = Multiply(t, s.world);
      if (a[1] == 3) s.world = Multiply(s.world, t);
      if (a[1] == 4) s.world = t;
      break;
    }
    case Op::Save:
      if (saved_.size() < kMaxSaved) {
        saved_.push_back(s);
      } else {
        // Counting the saves that are not kept lets Restore match each one to its own level.
        ++uncounted_;
      }
      break;
    case Op::Restore:
      Restore(a[0]);
      break;
    case Op::Create:
      objects_[static_cast<std::size_t>(a[0])] = a[1];
      break;
    case Op::Select:
      Select(static_cast<std::uint32_t>(a[0]));
      break;
    case Op::Delete:
      if (a[0] >= 0 && static_cast<std::size_t>(a[0]) < objects_.size()) {
        objects_[static_cast<std::size_t>(a[0])] = -1;
      }
      break;
    case Op::TextColour:
      s.textColour = static_cast<Rgb>(a[0]);
      break;
    case Op::BkColour:
      s.bkColour = static_cast<Rgb>(a[0]);
      break;
    case Op::BkMode:
      s.bkMode = a[0];
      break;
    case Op::TextAlign:
      s.textAlign = a[0];
      break;
    case Op::FillMode:
      s.fillMode = a[0];
      break;
    case Op::Rop2:
      s.rop2 = a[0];
      break;
    case Op::ArcDirection:
      s.arcDirection = a[0];
      break;
    case Op::MoveTo:
      s.position = Map(a[0], a[1]);
      if (inPath_) building_.MoveTo(s.position);
      break;
    case Op::IntersectClip:
      IntersectClipRect(a[0], a[1], a[2], a[3]);
      break;
    case Op::ExcludeClip: {
      Path path;
      path.MoveTo(Map(a[0], a[1]));
      path.LineTo(Map(a[2], a[1]));
      path.LineTo(Map(a[2], a[3]));
      path.LineTo(Map(a[0], a[3]));
      path.Close();
      IntersectClip(path, true);
      break;
    }
    case Op::OffsetClip:
      break;  // not drawn: the clip stays where it was
    case Op::ClipRegion:
      ClipRegion(a[0], a[1]);
      break;
    case Op::ClipPath: {
      constexpr int kAnd = 1, kDiff = 4, kCopy = 5;
      // The ended path is used up even when the mode is one that leaves the clip unchanged.
      const Path path = TakePath();
      if (a[0] == kCopy) ResetClip();
      if (a[0] == kCopy || a[0] == kAnd || a[0] == kDiff) IntersectClip(path, a[0] == kDiff);
      break;
    }
    case Op::BeginPath:
      inPath_ = true;
      building_.Clear();
      ended_.Clear();
      break;
    case Op::EndPath:
      // An end without a begin leaves the previously ended path available.
      if (inPath_) ended_ = std::move(building_);
      building_.Clear();
      inPath_ = false;
      break;
    case Op::CloseFigure:
      if (inPath_) building_.Close();
      break;
    case Op::AbortPath:
      inPath_ = false;
      building_.Clear();
      ended_.Clear();
      break;
    default:
      return false;
  }
  return true;
}

}  // namespace platform::metafile
