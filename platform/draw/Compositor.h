#pragma once
// The picture of the screen at the window's real size, kept between frames. Changes damage
// logical rectangles; once per pass of the event loop the damaged part, in device pixels, is
// recomposed from the layers (Layer.h) in stacking order, and only those rectangles are presented.
// Internal to the platform.

#include <span>
#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/draw/Pixman.h"
#include "platform/draw/Viewport.h"

namespace platform {

class FontCache;
class Layer;

class Compositor {
 public:
  // `pixels`: where to keep the picture (`stride` bytes a row, `device` pixels), such as the
  // window's own pixels; nullptr: memory of its own.
  Compositor(FontCache& fonts, Size logical, Size device, std::uint32_t* pixels = nullptr,
             int stride = 0);

  const Viewport& View() const { return view_; }
  // A new logical screen or window size, or new pixels: everything is damaged.
  void Resize(Size logical, Size device, std::uint32_t* pixels = nullptr, int stride = 0);

  // `r` (logical) needs recomposing, except where one of `covering` (layers above the one
  // that changed) lies over it.
  void Damage(const Rect& r, std::span<Layer* const> covering = {});
  void DamageAll();
  bool Damaged() { return !damage_.Empty(); }

  // Recomposes the damaged part from `layers` (bottom to top) and returns the device
  // rectangles that changed. A layer that fails to paint adds its error to `errors`.
  std::vector<Rect> Compose(std::span<Layer* const> layers, std::vector<std::string>& errors);

  pixman_image_t* Image() const { return frame_.get(); }
  const std::uint32_t* Pixels() const { return pixman_image_get_data(frame_.get()); }
  int Stride() const { return pixman_image_get_stride(frame_.get()); }
  bool SavePng(const std::string& path) const;

 private:
  FontCache& fonts_;
  Viewport view_;
  PixmanImage frame_;
  bool owned_ = false;  // frame_'s pixels are its own
  Region damage_;       // device pixels
};

}  // namespace platform
