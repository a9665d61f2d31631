// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A minute of play on the real first level, on the headless backend: every timer tick of
// the minute and a painted frame after each instant. Target: well under a second for the
// minute (about 2,400 frames), so the real window keeps its 40 ticks a second with room
// to spare on a slow machine.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "platform/loop/ReplayBackend.h"
#include "program/Sharobros.h"

namespace {

void BM_MinuteOfPlay(benchmark::State& state) {
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(SHAROBROS_SOURCE_DIR) / "data");
  for (auto _ : state) {
    std::istringstream script(
        "key Enter\nclick 400 150\nmove 300 300\nwait 15000\nclick 300 300\nwait 45000\n");
    std::ostringstream trace;
    platform::ReplayBackend backend(script, trace, {800, 600});
    try {
      RunSharobros(backend);
    } catch (const platform::ReplayBackend::ScriptEnded&) {
    }
    benchmark::DoNotOptimize(trace.str());
  }
  std::filesystem::current_path(previous);
}
BENCHMARK(BM_MinuteOfPlay)->Unit(benchmark::kMillisecond);

}  // namespace
