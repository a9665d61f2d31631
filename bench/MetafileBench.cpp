// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The metafile work budget: each hostile file (tests/HostileMetafiles.h) read and drawn at
// 1600 x 1200, as a level's background is at that window size. Target: each within 2 s and
// 250 MB, or refused with the picture error. Run alone:
//   build/bench/sharobros_bench --benchmark_filter=Metafile
// The peak memory of the whole run is reported as maxrss_mb.

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/draw/Metafile.h"
#include "platform/draw/Picture.h"
#include "tests/HostileMetafiles.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void HostileMetafile(benchmark::State& state) {
  static const auto files = testing_support::HostileMetafiles();
  const auto& file = files[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(file.name);
  bool refused = false;
  double readCpu = 0, drawCpu = 0;
  for (auto _ : state) {
    platform::Picture picture;
    const double start = CpuSeconds();
    try {
      picture.LoadFromMemory(platform::PictureKind::Metafile,
                             reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                             file.bytes.size());
      readCpu = CpuSeconds() - start;
      benchmark::DoNotOptimize(picture.Pixels({1600, 1200}));
      drawCpu = CpuSeconds() - start - readCpu;
    } catch (const platform::Exception&) {
      refused = true;
      readCpu = CpuSeconds() - start;
    }
  }
  // CPU time apart from wall time: on a shared machine the two differ many times over.
  state.counters["read_cpu_ms"] = readCpu * 1000;
  state.counters["draw_cpu_ms"] = drawCpu * 1000;
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["refused"] = refused;
  state.counters["maxrss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
// The reference: cairo alone filling and outlining 780,000 small rectangles of the same kind
// at 1600 x 1200, as the reader drew them before (antialiased, stroked), with no file at all.
void CairoAloneRectangles(benchmark::State& state) {
  testing_support::Lcg random;
  std::vector<std::array<double, 4>> rects(780'000);
  for (auto& r : rects) {
    const int x = random.Next(990), y = random.Next(990);
    r = {x * 1.6, y * 1.2, (1 + random.Next(10)) * 1.6, (1 + random.Next(10)) * 1.2};
  }
  double cpu = 0;
  for (auto _ : state) {
    const double start = CpuSeconds();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1600, 1200);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_width(cr, 1.4);
    for (const auto& [x, y, w, h] : rects) {
      cairo_rectangle(cr, x, y, w, h);
      cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    cpu = CpuSeconds() - start;
  }
  state.counters["draw_cpu_ms"] = cpu * 1000;
}
BENCHMARK(CairoAloneRectangles)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK(HostileMetafile)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

// The estimate held to the real thing: every export of tests/metafiles (26), a slide's radial
// gradient (GradientRings) and every hostile file (8), in that order, read with no budget,
// estimated, and drawn at 1600 x 1200. `ratio` is the estimate over the drawing's CPU time: under 1
// the estimate falls short, far over 1 it refuses files that draw in time. A file is refused when
// its estimate passes the budget (`refused`).
std::vector<testing_support::HostileMetafile> EstimatedFiles() {
  std::vector<testing_support::HostileMetafile> files;
  std::vector<std::filesystem::path> exports;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::filesystem::path(SHAROBROS_SOURCE_DIR) / "tests/metafiles/exports")) {
    exports.push_back(entry.path());
  }
  std::sort(exports.begin(), exports.end());
  static std::vector<std::string> names;
  names.reserve(exports.size());
  for (const auto& path : exports) {
    std::ifstream in(path, std::ios::binary);
    names.push_back(path.filename().string());
    files.push_back({names.back().c_str(), std::string(std::istreambuf_iterator<char>(in), {})});
  }
  files.push_back({"GradientRings", testing_support::GradientRings()});
  for (auto& file : testing_support::HostileMetafiles()) files.push_back(std::move(file));
  return files;
}

constexpr double kDrawnUpTo = 4;

void MetafileEstimate(benchmark::State& state) {
  static const auto files = EstimatedFiles();
  if (static_cast<std::size_t>(state.range(0)) >= files.size()) {
    state.SkipWithError("no such file");
    return;
  }
  const auto& file = files[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(file.name);
  double estimate = 0, drawCpu = 0;
  for (auto _ : state) {
    const auto metafile =
        platform::Metafile::Parse(reinterpret_cast<const std::uint8_t*>(file.bytes.data()),
                                  file.bytes.size(), std::numeric_limits<double>::infinity());
    estimate = metafile.EstimatedWork() / 1e6;
    // Far past the budget: not drawn, as drawing would take longer than anyone waits (the
    // self-crossing polyline, minutes). The estimate's margin is all there is to show.
    if (metafile.EstimatedWork() > kDrawnUpTo * platform::Metafile::kWorkBudgetNanoseconds) {
      drawCpu = -1;
      continue;
    }
    const double start = CpuSeconds();
    benchmark::DoNotOptimize(metafile.Render(platform::Metafile::kBudgetSize));
    drawCpu = (CpuSeconds() - start) * 1000;
  }
  state.counters["estimate_ms"] = estimate;
  state.counters["draw_cpu_ms"] = drawCpu;
  state.counters["ratio"] = drawCpu > 0 ? estimate / drawCpu : -1;
  state.counters["refused"] = estimate > platform::Metafile::kWorkBudgetNanoseconds / 1e6;
}
BENCHMARK(MetafileEstimate)->DenseRange(0, 34)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
