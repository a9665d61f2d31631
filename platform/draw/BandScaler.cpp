/*
 * Scales an opaque picture in bands of output rows, shared between up to three helper threads and
 * the thread that calls Finish. Begin allocates the output and starts the helpers, Rows announces
 * decoded source rows and wakes those waiting for them, and Finish joins the work, waits for the
 * helpers and hands over the image. An atomic counter gives out the bands, so no two threads write
 * the same rows. DrawInto must come before Begin, as the helpers read its fields without a lock.
 */
#include "platform/draw/BandScaler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "platform/draw/Bitmap.h"

namespace platform {
namespace {

// Small enough that little is left when the decoding ends, large enough that a band's
// set-up is nothing beside its pixels.
constexpr int kBandRows = 32;

}  // namespace

void SetScale(pixman_image_t* image, double sx, double sy) {
  pixman_transform_t t;
  // The transform maps destination to source: 2000 pixels shown in 1000 give a scale of 2.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(sx), pixman_double_to_fixed(sy));
  pixman_image_set_transform(image, &t);
  // Filters reach past the picture's edge; repeating the edge pixels there keeps the border from
  // fading.
  pixman_image_set_repeat(image, PIXMAN_REPEAT_PAD);
}

void SetSmoothFilter(pixman_image_t* image, double sx, double sy) {
  if (sx < 1.33 && sy < 1.33) {
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return;
  }
  int n = 0;
  // An axis that is not shrunk keeps a box one source pixel wide: scales of 2 and 0.8 are passed
  // as 2 and 1.
  pixman_fixed_t* params = pixman_filter_create_separable_convolution(
      &n, pixman_double_to_fixed(std::max(sx, 1.0)), pixman_double_to_fixed(std::max(sy, 1.0)),
      PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_BOX, 2, 2);
  if (!params) {
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    return;
  }
  pixman_image_set_filter(image, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, params, n);
  // pixman has copied the parameters, so the array is ours to free.
  std::free(params);
}

BandScaler::BandScaler(Size size) : size_(size) {}

BandScaler::~BandScaler() { Abandon(); }

void BandScaler::DrawInto(pixman_image_t* screen, std::int64_t x, std::int64_t y,
                          const Edges& clip) {
  screen_ = screen;
  screenPixels_ = pixman_image_get_data(screen);
  // pixman gives the stride in bytes; a pixel takes 4.
  screenStride_ = pixman_image_get_stride(screen) / 4;
  x_ = x;
  y_ = y;
  // Cut to the screen here, so that ScaleBand can copy without checking bounds again.
  clip_ = clip.Intersect({0, 0, pixman_image_get_width(screen), pixman_image_get_height(screen)});
}

bool BandScaler::DrawsInto(const pixman_image_t* screen, std::int64_t x, std::int64_t y,
                           const Edges& clip) const {
  // Cut the same way as the stored clip, or a clip reaching past the screen would never compare
  // equal.
  const Edges c = clip.Intersect({0, 0, pixman_image_get_width(const_cast<pixman_image_t*>(screen)),
                                  pixman_image_get_height(const_cast<pixman_image_t*>(screen))});
  return screen_ == screen && x_ == x && y_ == y && clip_.x0 == c.x0 && clip_.y0 == c.y0 &&
         clip_.x1 == c.x1 && clip_.y1 == c.y1;
}

void BandScaler::Begin(const Bitmap& source) {
  pixels_ = source.pixels.data();
  sourceSize_ = {source.width, source.height};
  // Every pixel is written: nothing to clear.
  out_.reset(
      pixman_image_create_bits_no_clear(PIXMAN_x8r8g8b8, size_.width, size_.height, nullptr, 0));
  if (!out_ || size_.width <= 0 || size_.height <= 0 || source.width <= 0 || source.height <= 0) {
    // With no helpers and no bands, this flag is what makes Finish return null.
    abandoned_ = true;
    return;
  }
  // Rounded up: 100 rows make 4 bands, the last of 4 rows.
  bands_ = (size_.height + kBandRows - 1) / kBandRows;
  // An unknown core count is reported as 0 and becomes 1, which starts no helper; the count
  // includes the thread that calls Finish.
  const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  try {
    for (unsigned i = 1; i < cores; ++i) helpers_.emplace_back([this] { Work(); });
  } catch (const std::system_error&) {
    // Fewer cores then: this thread does the rest in Finish.
  }
}

void BandScaler::Rows(int rows) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    rows_ = rows;
    // Only reaching the smallest need wakes the waiters. With threads waiting for 40 and 80 rows,
    // Rows(45) wakes both, and the second puts 80 back in wake_.
    if (wake_ > 0 && rows_ >= wake_) {
      wake = true;
      wake_ = 0;
    }
  }
  if (wake) arrived_.notify_all();
}

void BandScaler::Abandon() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so that a helper about to wait cannot miss the notification.
    abandoned_ = true;
  }
  arrived_.notify_all();
  for (auto& t : helpers_) t.join();
  // Emptied so that a later call, such as the destructor's, does not join again.
  helpers_.clear();
}

bool BandScaler::Scales(const Bitmap& source) {
  std::lock_guard lock(mutex_);
  return !abandoned_ && pixels_ != nullptr && pixels_ == source.pixels.data() &&
         sourceSize_.width == source.width && sourceSize_.height == source.height;
}

PixmanImage BandScaler::Finish() {
  if (!pixels_) return {};
  const bool whole = Work();
  for (auto& t : helpers_) t.join();
  helpers_.clear();
  std::lock_guard lock(mutex_);
  if (!whole || abandoned_) return {};
  return std::move(out_);
}

int BandScaler::RowsFor(int y) const {
  // The rows around where the last output row's centre falls, with the filter's reach.
  const double sy = static_cast<double>(sourceSize_.height) / size_.height;
  // Halving the height (scale 2), the band ending at row 32 waits for 33 * 2 + 2 + 2 = 70 source
  // rows.
  const double reach = std::ceil((y + 1) * sy + sy) + 2;
  // Capped at the picture's height, or the last bands would wait for rows that never come.
  return static_cast<int>(std::min<double>(sourceSize_.height, reach));
}

bool BandScaler::Work() {
  for (int band = next_++; band < bands_; band = next_++) {
    const int y0 = band * kBandRows;
    const int y1 = std::min(size_.height, y0 + kBandRows);
    const int needed = RowsFor(y1);
    {
      std::unique_lock lock(mutex_);
      // Tested again after each wake-up, which may have been meant for a thread needing fewer
      // rows.
      while (!abandoned_ && rows_ < needed) {
        wake_ = wake_ > 0 ? std::min(wake_, needed) : needed;
        arrived_.wait(lock);
      }
      if (abandoned_) return false;
    }
    ScaleBand(y0, y1);
  }
  return true;
}

// Each band reads the source through an image of its own, as pixman images are not to be
// shared between threads; it reads only rows already decoded.
void BandScaler::ScaleBand(int y0, int y1) {
  auto* data = pixman_image_get_data(out_.get());
  const int stride = pixman_image_get_stride(out_.get());
  PixmanImage src(pixman_image_create_bits(PIXMAN_x8r8g8b8, sourceSize_.width, sourceSize_.height,
                                           const_cast<std::uint32_t*>(pixels_),
                                           sourceSize_.width * 4));
  // A view of the output's own rows from y0 on, so the scaled band needs no copying back.
  PixmanImage dst(pixman_image_create_bits(PIXMAN_x8r8g8b8, size_.width, y1 - y0,
                                           data + static_cast<std::ptrdiff_t>(y0) * (stride / 4),
                                           stride));
  if (!src || !dst) return;
  const double sx = static_cast<double>(sourceSize_.width) / size_.width;
  const double sy = static_cast<double>(sourceSize_.height) / size_.height;
  SetScale(src.get(), sx, sy);
  SetSmoothFilter(src.get(), sx, sy);
  // The band's rows are rows y0.. of the whole: the source is read from there.
  pixman_image_composite32(PIXMAN_OP_SRC, src.get(), nullptr, dst.get(), 0, y0, 0, 0, 0, 0,
                           size_.width, y1 - y0);
  if (!screenPixels_) return;
  // Copied as drawing the copy copies it: pixel for pixel.
  const Edges shown = Edges{x_, y_ + y0, x_ + size_.width, y_ + y1}.Intersect(clip_);
  for (std::int64_t row = shown.y0; row < shown.y1; ++row) {
    // `row` is a screen row: with the picture at y_ = -10, screen row 0 takes output row 10.
    const std::uint32_t* from = data + (row - y_) * (stride / 4) + (shown.x0 - x_);
    std::copy(from, from + (shown.x1 - shown.x0), screenPixels_ + row * screenStride_ + shown.x0);
  }
}

}  // namespace platform
