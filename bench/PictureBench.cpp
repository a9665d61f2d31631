/*
 * Times the decoding and drawing of JPEG backgrounds and the reading of a level's text. One JPEG
 * is made in memory and decoded through Picture alone; another, from the data folder, goes through
 * Picture and Painter into a Compositor's image, and bare libjpeg decodes the same file as a
 * yardstick. The level reader gets a temporary file, written before its loop and deleted after it.
 * The main at the end runs every benchmark linked into the program.
 */
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/draw/Compositor.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/Painter.h"
#include "platform/draw/Picture.h"
#include "platform/draw/Prepared.h"
#include "platform/files/TextFile.h"
#include "tests/JpegWriter.h"

namespace {

// A photo-like 800x600 background: smooth gradients with some grain, quality 90.
std::string MakeBackgroundJpeg() {
  constexpr unsigned kWidth = 800, kHeight = 600;
  unsigned seed = 1;
  return testing_support::EncodeJpeg(
      kWidth, kHeight, JCS_RGB, 90, [&](int line, unsigned char* row) {
        const auto y = static_cast<unsigned>(line);
        for (unsigned x = 0; x < kWidth; ++x) {
          // The seed starts at 1 and carries over from row to row, so each run encodes the same
          // picture. Unsigned overflow wraps by definition. The grain is taken from bit 16 up
          // because the low bits of such a generator repeat quickly: the first step gives
          // 1103527590, whose grain is 6.
          seed = seed * 1103515245u + 12345u;
          const unsigned grain = (seed >> 16) & 15;
          // At the right edge 799 * 255 / 800 is 254, so a grain of 2 or more wraps round to a
          // dark red.
          row[x * 3] = static_cast<unsigned char>((x * 255 / kWidth + grain) & 0xFF);
          row[x * 3 + 1] = static_cast<unsigned char>((y * 255 / kHeight + grain) & 0xFF);
          row[x * 3 + 2] = static_cast<unsigned char>(((x + y) / 6 + grain) & 0xFF);
        }
      });
}

void DecodeBackgroundJpeg(benchmark::State& state) {
  const std::string jpeg = MakeBackgroundJpeg();
  for (auto _ : state) {
    // A new Picture each pass, so no pass can reuse pixels decoded by an earlier one.
    platform::Picture picture;
    picture.LoadFromMemory(platform::PictureKind::Jpeg,
                           reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    benchmark::DoNotOptimize(picture.Pixels());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(DecodeBackgroundJpeg)->Unit(benchmark::kMillisecond);

// A shipped background (1600 x 1200) as the game first shows it on a 1920 x 1080 display:
// decoded, scaled to the 1440 x 1080 it is drawn at, drawn into the screen (scaled and drawn
// on the other cores as the rows come)...
const std::string kBackground = SHAROBROS_SOURCE_DIR "/data/img/dramt.jpg";

void BackgroundFirstDrawn(benchmark::State& state) {
  platform::FontCache fonts;
  platform::Compositor screen(fonts, {800, 600}, {1920, 1080});
  std::string ignored;
  for (auto _ : state) {
    platform::Picture picture;
    picture.LoadFromFile(kBackground);
    const platform::Viewport& view = screen.View();
    platform::Painter painter(screen.Image(), view, fonts, view.Window());
    platform::PreparedImage cache;
    const platform::Rect dest{0, 0, 800, 600};
    // As an image draws it: scaled while decoded.
    platform::RowSink* sink = painter.ScaleWhileDecoding(cache, dest);
    // The size asked for is in screen pixels, while dest stays in the 800 x 600 units. The sink
    // was made for the same cache that DrawImage gets next.
    const platform::Bitmap* pixels = picture.Pixels({view.Width(800), view.Height(600)}, sink);
    painter.DrawImage(cache, *pixels, dest, platform::Sampling::Smooth, false, nullptr);
  }
}
BENCHMARK(BackgroundFirstDrawn)->Unit(benchmark::kMillisecond);

// ... against libjpeg-turbo decoding the same file alone, to 32-bit pixels.
void BackgroundDecodedByLibjpeg(benchmark::State& state) {
  std::ifstream in(kBackground, std::ios::binary);
  const std::string jpeg((std::istreambuf_iterator<char>(in)), {});
  std::vector<unsigned char> pixels;
  for (auto _ : state) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    // Set before the decompressor is created, since creation can already report errors through it.
    // The standard handler exits the process on a fatal error.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    // Must come after the header is read, which resets this field to its default, and before
    // decompression starts.
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    pixels.resize(static_cast<std::size_t>(cinfo.output_width) * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
      unsigned char* row =
          pixels.data() + static_cast<std::size_t>(cinfo.output_scanline) * cinfo.output_width * 4;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BackgroundDecodedByLibjpeg)->Unit(benchmark::kMillisecond);

// A level: a title line, a header of numbers, then a 200x60 grid of cells with hex flags.
std::string WriteLevelFile() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("sharobros-bench-level-" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(path, std::ios::binary);
  out << "\xD3\xF0\xEE\xE2\xE5\xED\xFC 1\r\n200 60 3 $FF\r\n";
  for (int y = 0; y < 60; ++y) {
    // The hex mode sticks to the stream, so it is set back for the next cell's decimal number: x =
    // 10, y = 0 writes "5 $a ".
    for (int x = 0; x < 200; ++x)
      out << (x * 7 + y) % 13 << ' ' << "$" << std::hex << x << std::dec << ' ';
    out << "\r\n";
  }
  // The stream closes on return, so the caller measures a fully written file.
  return path.string();
}

void ReadLevelFile(benchmark::State& state) {
  const std::string path = WriteLevelFile();
  std::int64_t bytes = static_cast<std::int64_t>(std::filesystem::file_size(path));
  for (auto _ : state) {
    platform::TextFile file(path);
    benchmark::DoNotOptimize(file.ReadLine());
    file.SkipLine();
    std::int64_t sum = 0;
    while (!file.AtEof()) sum += file.ReadInteger();
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
  std::filesystem::remove(path);
}
BENCHMARK(ReadLevelFile)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
