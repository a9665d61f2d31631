// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A path in our pixels: moves, lines, cubic curves and closes, as cairo takes them, kept here
// so that the device context and the tests need no cairo.

#include <cstdint>
#include <vector>

namespace platform::metafile {

struct DevicePoint {
  double x = 0;
  double y = 0;
};

class Path {
 public:
  enum class Verb : std::uint8_t { Move, Line, Curve, Close };

  void MoveTo(DevicePoint p) {
    verbs_.push_back(Verb::Move);
    points_.push_back(p);
    current_ = p;
    start_ = p;
    open_ = true;
  }
  void LineTo(DevicePoint p) {
    if (!open_) MoveTo(current_);
    verbs_.push_back(Verb::Line);
    points_.push_back(p);
    current_ = p;
  }
  void CurveTo(DevicePoint a, DevicePoint b, DevicePoint c) {
    if (!open_) MoveTo(current_);
    verbs_.push_back(Verb::Curve);
    points_.insert(points_.end(), {a, b, c});
    current_ = c;
  }
  void Close() {
    if (!open_) return;
    verbs_.push_back(Verb::Close);
    current_ = start_;
    open_ = false;
  }
  void Append(const Path& other) {
    verbs_.insert(verbs_.end(), other.verbs_.begin(), other.verbs_.end());
    points_.insert(points_.end(), other.points_.begin(), other.points_.end());
    current_ = other.current_;
    start_ = other.start_;
    open_ = other.open_;
  }
  void Clear() {
    verbs_.clear();
    points_.clear();
    open_ = false;
  }
  bool Empty() const { return verbs_.empty(); }
  // Whether a line may go on from the current point without a move first.
  bool Open() const { return open_; }
  bool HasCurves() const {
    for (Verb v : verbs_) {
      if (v == Verb::Curve) return true;
    }
    return false;
  }
  // One rectangle with upright sides: pixel edges look the same with antialiasing or without,
  // and cairo fills it many times faster without.
  bool IsUprightRect() const {
    const auto& p = points_;
    return verbs_.size() == 5 && verbs_[0] == Verb::Move && verbs_[4] == Verb::Close &&
           p.size() == 4 && p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y &&
           p[3].x == p[0].x;
  }
  const std::vector<Verb>& Verbs() const { return verbs_; }
  const std::vector<DevicePoint>& Points() const { return points_; }
  // Where the next line starts from: the last point, or a subpath's start after a close.
  DevicePoint Current() const { return current_; }

 private:
  std::vector<Verb> verbs_;
  std::vector<DevicePoint> points_;
  DevicePoint current_, start_;
  bool open_ = false;
};

}  // namespace platform::metafile
