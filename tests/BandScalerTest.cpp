// A picture scaled in bands while its rows still arrive, as a JPEG's do from the decoder:
// each band waits for the rows it reads, so the picture comes out as if it had been whole.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "JpegWriter.h"
#include "platform/draw/BandScaler.h"
#include "platform/draw/Bitmap.h"
#include "platform/draw/Compositor.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/Painter.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Prepared.h"

namespace {

using platform::BandScaler;
using platform::Bitmap;
using platform::Size;

// Smooth gradients with a fine check over them: any row read from the wrong place shows.
std::uint32_t Pattern(int x, int y) {
  const auto v = static_cast<std::uint32_t>((x * 7 + y * 3) & 0xFF);
  const std::uint32_t check = ((x / 3 + y / 3) & 1) ? 0x404040u : 0u;
  return 0xFF000000u | ((v << 16) ^ check) | ((static_cast<std::uint32_t>(y) & 0xFF) << 8) |
         (static_cast<std::uint32_t>(x) & 0xFF);
}

Bitmap MakeSource(Size size, bool filled) {
  Bitmap b;
  b.width = size.width;
  b.height = size.height;
  b.pixels.resize(static_cast<std::size_t>(size.width) * size.height);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      // Not yet decoded: a colour the picture never has.
      b.pixels[static_cast<std::size_t>(y) * size.width + x] = filled ? Pattern(x, y) : 0xFFFF00FFu;
    }
  }
  return b;
}

std::vector<std::uint32_t> PixelsOf(const platform::PixmanImage& image) {
  const int w = pixman_image_get_width(image.get());
  const int h = pixman_image_get_height(image.get());
  const int stride = pixman_image_get_stride(image.get()) / 4;
  const std::uint32_t* data = pixman_image_get_data(image.get());
  std::vector<std::uint32_t> out;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) out.push_back(data[y * stride + x] & 0xFFFFFFu);
  }
  return out;
}

TEST(BandScaler, RowsArrivingBitByBitGiveThePictureScaledWhole) {
  const struct {
    Size source, wanted;
  } cases[] = {
      {{1600, 1200}, {1440, 1080}},  // a background on a 1920 x 1080 display
      {{800, 600}, {1440, 1080}},    // enlarged
      {{1600, 1200}, {700, 525}},    // shrunk by more than bilinear reaches
      {{800, 600}, {800, 600}},      // as it is
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source.width) + " to " + std::to_string(c.wanted.width));
    const Bitmap whole = MakeSource(c.source, true);
    BandScaler reference(c.wanted);
    reference.Begin(whole);
    reference.Rows(whole.height);
    const std::vector<std::uint32_t> expected = PixelsOf(reference.Finish());
    ASSERT_FALSE(expected.empty());

    Bitmap arriving = MakeSource(c.source, false);
    BandScaler scaler(c.wanted);
    scaler.Begin(arriving);
    for (int y = 0; y < arriving.height;) {
      // A few rows at a time, slowly enough that the other cores wait for them.
      const int next = std::min(arriving.height, y + 7);
      for (; y < next; ++y) {
        for (int x = 0; x < arriving.width; ++x) {
          arriving.pixels[static_cast<std::size_t>(y) * arriving.width + x] = Pattern(x, y);
        }
      }
      scaler.Rows(y);
      if (y % 140 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(PixelsOf(scaler.Finish()), expected);
  }
}

TEST(BandScaler, AbandonedHalfWayItStopsAndGivesNothing) {
  const Bitmap source = MakeSource({1600, 1200}, true);
  BandScaler scaler({1440, 1080});
  scaler.Begin(source);
  scaler.Rows(300);
  // Without the rest no band past the first few can be made: the other cores wait until
  // abandoned, and must not keep waiting.
  scaler.Abandon();
  EXPECT_FALSE(scaler.Scales(source));
  EXPECT_EQ(scaler.Finish(), nullptr);
}

// Through the painter as an image draws a photograph: decoded with the scaler as its sink,
// the background looks as it does scaled after decoding.
TEST(BandScaler, ABackgroundScaledWhileDecodedIsDrawnAsOneScaledAfter) {
  unsigned seed = 7;
  const std::string jpeg =
      testing_support::EncodeJpeg(1600, 1200, JCS_RGB, 85, [&](int y, unsigned char* row) {
        for (int x = 0; x < 1600; ++x) {
          seed = seed * 1103515245u + 12345u;
          row[x * 3] = static_cast<unsigned char>(x / 7 + (seed >> 28));
          row[x * 3 + 1] = static_cast<unsigned char>(y / 5);
          row[x * 3 + 2] = static_cast<unsigned char>((x + y) / 11);
        }
      });
  platform::FontCache fonts;
  auto draw = [&](bool whileDecoding) {
    platform::Compositor screen(fonts, {800, 600}, {1920, 1080});
    const platform::Viewport& view = screen.View();
    platform::Painter painter(screen.Image(), view, fonts, view.Window());
    platform::Picture picture;
    picture.LoadFromMemory(platform::PictureKind::Jpeg,
                           reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    platform::PreparedImage cache;
    const platform::Rect dest{0, 0, 800, 600};
    platform::RowSink* sink = whileDecoding ? painter.ScaleWhileDecoding(cache, dest) : nullptr;
    EXPECT_EQ(sink != nullptr, whileDecoding);
    const Bitmap* pixels = picture.Pixels({view.Width(800), view.Height(600)}, sink);
    EXPECT_TRUE(
        painter.DrawImage(cache, *pixels, dest, platform::Sampling::Smooth, false, nullptr));
    const std::uint32_t* p = screen.Pixels();
    return std::vector<std::uint32_t>(p, p + static_cast<std::size_t>(screen.Stride() / 4) * 1080);
  };
  EXPECT_EQ(draw(true), draw(false));
}

}  // namespace
