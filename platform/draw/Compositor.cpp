/*
 * Keeps the window's picture between frames and repaints only its damaged part. Damage and
 * DamageAll gather device pixels in a region; Compose repaints that region box by box from the
 * layers, empties it and returns the boxes. Resize, which the constructor uses too, replaces the
 * view, and the frame where needed, and so damages everything.
 */
#include "platform/draw/Compositor.h"

#include <SDL_image.h>

#include <exception>

#include "platform/Exception.h"
#include "platform/SdlPtr.h"
#include "platform/draw/Layer.h"
#include "platform/draw/Painter.h"

namespace platform {

Compositor::Compositor(FontCache& fonts, Size logical, Size device, std::uint32_t* pixels,
                       int stride)
    : fonts_(fonts) {
  Resize(logical, device, pixels, stride);
}

void Compositor::Resize(Size logical, Size device, std::uint32_t* pixels, int stride) {
  // A size of zero or less still gets a frame of one pixel.
  device.width = std::max(1, device.width);
  device.height = std::max(1, device.height);
  // Pixels of our own are kept while the size stays; given ones are taken as they come.
  if (pixels || !frame_ || owned_ == false || view_.Device().width != device.width ||
      view_.Device().height != device.height) {
    frame_.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, device.width, device.height, pixels,
                                          pixels ? stride : 0));
    if (!frame_) throw Exception("Out of memory for the screen");
    // False makes the next Resize build a new frame even at the same size, as the present one
    // points into the caller's memory.
    owned_ = pixels == nullptr;
  }
  view_ = Viewport(logical, device);
  DamageAll();
}

void Compositor::DamageAll() {
  damage_.Clear();
  damage_.Add(0, 0, view_.Device().width, view_.Device().height);
}

void Compositor::Damage(const Rect& r, std::span<Layer* const> covering) {
  const Edges e = view_.ToDevice(r).Intersect(view_.Window());
  if (e.Empty()) return;
  // Built apart from damage_: subtracting the covering layers there would also drop earlier damage
  // under them.
  Region add;
  const Rect d = e.ToRect();
  add.Add(d.left, d.top, d.width, d.height);
  for (const Layer* c : covering) {
    const Edges ce = view_.ToDevice(c->ScreenRect()).Intersect(view_.Window());
    if (ce.Empty()) continue;
    const Rect cd = ce.ToRect();
    add.Subtract(cd.left, cd.top, cd.width, cd.height);
  }
  pixman_region32_union(damage_.get(), damage_.get(), add.get());
}

std::vector<Rect> Compositor::Compose(std::span<Layer* const> layers,
                                      std::vector<std::string>& errors) {
  std::vector<Rect> rects;
  for (const pixman_box32_t& b : damage_.Boxes()) {
    const Edges area{b.x1, b.y1, b.x2, b.y2};
    rects.push_back(area.ToRect());
    // Layers are opaque: start from the highest one that covers the whole area.
    std::size_t first = 0;
    bool covered = false;
    // Counts down to 0 without the unsigned index wrapping: three layers are tried as 2, 1, 0.
    for (std::size_t i = layers.size(); i-- > 0 && !covered;) {
      const Edges w = view_.ToDevice(layers[i]->ScreenRect());
      covered = w.x0 <= area.x0 && w.y0 <= area.y0 && w.x1 >= area.x1 && w.y1 >= area.y1;
      if (covered) first = i;
    }
    Painter painter(frame_.get(), view_, fonts_, area);
    // No single layer fills the box, so gaps may show; black replaces what the last frame left in
    // them.
    if (!covered) {
      const pixman_color_t black{0, 0, 0, 0xFFFF};
      pixman_image_fill_boxes(PIXMAN_OP_SRC, frame_.get(), &black, 1, &b);
    }
    for (std::size_t i = first; i < layers.size(); ++i) {
      Layer& layer = *layers[i];
      if (!painter.Touches(layer.ScreenRect())) continue;
      Painter::Clip clip(painter, layer.ScreenRect());
      try {
        layer.Paint(painter);
      } catch (const std::exception& e) {
        // Caught for each layer, so that those above it are still painted. The damage is cleared
        // all the same: the layer is not retried until damaged again.
        errors.emplace_back(e.what());
      }
    }
  }
  // Only after the loop, which walks this region's boxes.
  damage_.Clear();
  return rects;
}

bool Compositor::SavePng(const std::string& path) const {
  // A view of the frame's own pixels, not a copy. Its format ignores the top byte, as the frame's
  // does, so the PNG has no transparency.
  SurfacePtr view(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(Pixels()),
                                                     view_.Device().width, view_.Device().height,
                                                     32, Stride(), SDL_PIXELFORMAT_RGB888));
  return view && IMG_SavePNG(view.get(), path.c_str()) == 0;
}

}  // namespace platform
