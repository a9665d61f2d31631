#pragma once
// An opaque picture scaled smoothly into a new image in bands, on every core: what the
// player waits for on a background's first drawing. The source may still be arriving (a
// JPEG being decoded, given this as its RowSink): each band waits only for the source rows
// it reads, so scaling runs on the other cores beside the decoding and little is left when
// it ends. Internal to drawing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Geometry.h"
#include "platform/draw/Pixman.h"
#include "platform/draw/RowSink.h"
#include "platform/draw/Viewport.h"

namespace platform {

class BandScaler final : public RowSink {
 public:
  // `size`: the device pixels wanted.
  explicit BandScaler(Size size);
  ~BandScaler() override;
  BandScaler(const BandScaler&) = delete;
  BandScaler& operator=(const BandScaler&) = delete;

  void Begin(const Bitmap& source) override;
  void Rows(int rows) override;
  // Stops and waits for the other cores: once it returns, the source is no longer read.
  void Abandon() override;

  Size Wanted() const { return size_; }
  // Before Begin: also copies each band, once scaled, into `screen` (x8r8g8b8, as the copy
  // is) with the picture's top-left corner at (x, y), only within `clip` (device pixels), so
  // that the picture is drawn too when Finish returns.
  void DrawInto(pixman_image_t* screen, std::int64_t x, std::int64_t y, const Edges& clip);
  // Whether it draws into `screen` there, so.
  bool DrawsInto(const pixman_image_t* screen, std::int64_t x, std::int64_t y,
                 const Edges& clip) const;
  // Whether Begin was given `source`'s pixels (the bitmap decoded may since have moved)
  // and it was not abandoned.
  bool Scales(const Bitmap& source);
  // Scales on this thread too what is left, and returns the image: null when the source
  // never began or was abandoned.
  PixmanImage Finish();

 private:
  // Takes bands until none is left; false when the source was abandoned.
  bool Work();
  void ScaleBand(int y0, int y1);
  // How many source rows the output rows above `y` read.
  int RowsFor(int y) const;

  Size size_;
  const pixman_image_t* screen_ = nullptr;
  std::uint32_t* screenPixels_ = nullptr;
  int screenStride_ = 0;  // in pixels
  std::int64_t x_ = 0, y_ = 0;
  Edges clip_;
  const std::uint32_t* pixels_ = nullptr;  // the source's, from Begin
  Size sourceSize_{};
  PixmanImage out_;
  int bands_ = 0;
  std::atomic<int> next_{0};
  std::mutex mutex_;
  std::condition_variable arrived_;
  int rows_ = 0;  // under mutex_, as are the two below
  int wake_ = 0;  // the fewest rows a waiting core waits for; 0: none waits
  bool abandoned_ = false;
  std::vector<std::thread> helpers_;
};

// The scale `image` is read at (source pixels a destination pixel), and the smooth filter
// for it: bilinear when enlarging or shrinking a little, an area average when shrinking
// more (bilinear would skip source pixels).
void SetScale(pixman_image_t* image, double sx, double sy);
void SetSmoothFilter(pixman_image_t* image, double sx, double sy);

}  // namespace platform
