#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "platform/Picture.h"
#include "platform/TextFile.h"

namespace {

// A photo-like 800x600 background: smooth gradients with some grain, quality 90.
std::string MakeBackgroundJpeg() {
  constexpr int kWidth = 800, kHeight = 600;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr errors{};
  cinfo.err = jpeg_std_error(&errors);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = kWidth;
  cinfo.image_height = kHeight;
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(kWidth * 3);
  unsigned seed = 1;
  while (cinfo.next_scanline < cinfo.image_height) {
    const auto y = cinfo.next_scanline;
    for (unsigned x = 0; x < kWidth; ++x) {
      seed = seed * 1103515245u + 12345u;
      const unsigned grain = (seed >> 16) & 15;
      row[x * 3] = static_cast<unsigned char>((x * 255 / kWidth + grain) & 0xFF);
      row[x * 3 + 1] = static_cast<unsigned char>((y * 255 / kHeight + grain) & 0xFF);
      row[x * 3 + 2] = static_cast<unsigned char>(((x + y) / 6 + grain) & 0xFF);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

void DecodeBackgroundJpeg(benchmark::State& state) {
  const std::string jpeg = MakeBackgroundJpeg();
  for (auto _ : state) {
    platform::Picture picture;
    picture.LoadFromMemory(platform::PictureKind::Jpeg,
                           reinterpret_cast<const std::uint8_t*>(jpeg.data()), jpeg.size());
    benchmark::DoNotOptimize(picture.Pixels());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(DecodeBackgroundJpeg)->Unit(benchmark::kMillisecond);

// A level: a title line, a header of numbers, then a 200x60 grid of cells with hex flags.
std::string WriteLevelFile() {
  const auto path = std::filesystem::temp_directory_path() /
                    ("sharobros-bench-level-" + std::to_string(::getpid()) + ".txt");
  std::ofstream out(path, std::ios::binary);
  out << "\xD3\xF0\xEE\xE2\xE5\xED\xFC 1\r\n200 60 3 $FF\r\n";
  for (int y = 0; y < 60; ++y) {
    for (int x = 0; x < 200; ++x)
      out << (x * 7 + y) % 13 << ' ' << "$" << std::hex << x << std::dec << ' ';
    out << "\r\n";
  }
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
