// The checks a WAVE file passes before the mixer sees it, without a device.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/LittleEndian.h"
#include "platform/sound/Wave.h"
#include "tests/WaveWriter.h"

namespace {

namespace wave = platform::wave;
using namespace std::string_literals;
using Bytes = std::vector<std::uint8_t>;

Bytes BytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(Wave, OnlyRiffWaveGoesToTheMixerAndShortFilesAreLeftToIt) {
  EXPECT_TRUE(wave::IsRiffWave(BytesOf(wave_writer::Wave(8000, 1, 8, 10, 10))));
  EXPECT_FALSE(wave::IsRiffWave(BytesOf("RIFX\4\0\0\0WAVE"s)));
  EXPECT_FALSE(wave::IsRiffWave(BytesOf("RIFF\4\0\0\0AVI "s)));
  EXPECT_TRUE(wave::IsRiffWave(BytesOf("RIFF\4\0\0\0WAV"s)));  // the mixer says what is missing
}

TEST(Wave, ClaimsPastTheEndBecomeWhatTheFileHolds) {
  Bytes bytes = BytesOf(wave_writer::Wave(22050, 2, 16, 0xFFFFFFF0u, 4000));
  const wave::Facts facts = wave::TrimClaims(bytes);
  EXPECT_EQ(facts.rate, 22050u);
  EXPECT_EQ(facts.bitsPerFrame, 32u);
  EXPECT_EQ(facts.dataBytes, 4000u);
  EXPECT_EQ(platform::ReadLittleEndian(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(platform::ReadLittleEndian(bytes, bytes.size() - 4000 - 4, 4), 4000u);
}

TEST(Wave, ChunksOfOddSizeArePaddedToAnEvenOne) {
  std::string file = "RIFF";
  wave_writer::Put(file, 0, 4);
  file += "WAVELIST";
  wave_writer::Put(file, 3, 4);
  file += "abc";
  file += '\0';  // the pad byte
  file += "data";
  wave_writer::Put(file, 2, 4);
  file += "xy";
  Bytes bytes = BytesOf(file);
  EXPECT_EQ(wave::TrimClaims(bytes).dataBytes, 2u);
}

TEST(Wave, ConvertedSizeFollowsTheDevicesRateAndFrames) {
  const wave::DeviceFormat device{44100, 16, 2};
  // A second of CD sound stays a second of it, and two frames for rounding.
  EXPECT_EQ(wave::ConvertedBytes({44100, 32, 176400}, device), 176408u);
  // 64 KiB claimed at one frame a second would take hours once resampled.
  EXPECT_GT(wave::ConvertedBytes({1, 8, 65536}, device), std::uint64_t{1} << 33);
  // A header too broken to tell: left to the mixer.
  EXPECT_EQ(wave::ConvertedBytes({0, 8, 65536}, device), 0u);
  EXPECT_EQ(wave::ConvertedBytes({8000, 0, 65536}, device), 0u);
}

}  // namespace
