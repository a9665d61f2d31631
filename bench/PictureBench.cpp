#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/draw/Picture.h"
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
          seed = seed * 1103515245u + 12345u;
          const unsigned grain = (seed >> 16) & 15;
          row[x * 3] = static_cast<unsigned char>((x * 255 / kWidth + grain) & 0xFF);
          row[x * 3 + 1] = static_cast<unsigned char>((y * 255 / kHeight + grain) & 0xFF);
          row[x * 3 + 2] = static_cast<unsigned char>(((x + y) / 6 + grain) & 0xFF);
        }
      });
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
