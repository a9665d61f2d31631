// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Owning handles for pixman images and regions. Internal to the platform.

#include <pixman.h>

#include <memory>
#include <span>

namespace platform {

// Each handle owns one reference. Destroying it gives up that one only, and pixman frees the image
// when the last reference goes.
struct PixmanUnref {
  void operator()(pixman_image_t* p) const {
    if (p) pixman_image_unref(p);
  }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanUnref>;

// Copying is deleted because a region can point to box storage on the heap, which two copies would
// both release in their destructors.
class Region {
 public:
  Region() { pixman_region32_init(&r_); }
  ~Region() { pixman_region32_fini(&r_); }
  Region(const Region&) = delete;
  Region& operator=(const Region&) = delete;

  pixman_region32_t* get() { return &r_; }
  bool Empty() { return !pixman_region32_not_empty(&r_); }
  void Clear() {
    pixman_region32_fini(&r_);
    pixman_region32_init(&r_);
  }
  void Add(int x, int y, int w, int h) {
    // Without this test the casts below would turn a negative side into a huge unsigned one.
    if (w > 0 && h > 0)
      pixman_region32_union_rect(&r_, &r_, x, y, static_cast<unsigned>(w),
                                 static_cast<unsigned>(h));
  }
  void Subtract(int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    Region cut;
    cut.Add(x, y, w, h);
    pixman_region32_subtract(&r_, &r_, cut.get());
  }
  // The boxes are pixman's own storage, not a copy: use the span before the region is next changed
  // or destroyed.
  std::span<const pixman_box32_t> Boxes() {
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&r_, &n);
    return {boxes, static_cast<std::size_t>(n)};
  }

 private:
  pixman_region32_t r_;
};

}  // namespace platform
