/*
 * Corrects a WAVE's header in memory and estimates its converted size, so a caller can refuse a
 * sound before decoding it. The chunk walk rewrites overlong sizes in place and gathers the facts
 * the estimate needs. Nothing is kept between calls: testing the format first is up to the caller.
 */
#include "platform/sound/Wave.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/LittleEndian.h"

namespace platform::wave {
namespace {

bool Is(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
  return bytes.size() >= at + tag.size() &&
         std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

}  // namespace

bool IsRiffWave(std::span<const std::uint8_t> bytes) {
  return bytes.size() < 12 || (Is(bytes, 0, "RIFF") && Is(bytes, 8, "WAVE"));
}

Facts TrimClaims(std::vector<std::uint8_t>& bytes) {
  // The RIFF size leaves out the 8 bytes before "WAVE": a 44-byte file claiming 1000 gets 36.
  WriteLittleEndian32(bytes, 4,
                      std::min<std::uint64_t>(ReadLittleEndian(bytes, 4, 4), bytes.size() - 8));
  Facts facts;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint64_t held = bytes.size() - at - 8;
    std::uint64_t size = ReadLittleEndian(bytes, at + 4, 4);
    if (size > held) {
      size = held;
      WriteLittleEndian32(bytes, at + 4, size);
    }
    if (Is(bytes, at, "fmt ") && size >= 16) {
      facts.rate = ReadLittleEndian(bytes, at + 12, 4);
      facts.bitsPerFrame =
          std::uint64_t{ReadLittleEndian(bytes, at + 10, 2)} * ReadLittleEndian(bytes, at + 22, 2);
    } else if (Is(bytes, at, "data")) {
      facts.dataBytes = size;
    }
    // Chunks are padded to an even length: 5 bytes of body at 12 put the next chunk at 26.
    at += 8 + size + (size & 1);
  }
  return facts;
}

std::uint64_t ConvertedBytes(const Facts& wave, const DeviceFormat& device) {
  if (wave.rate == 0 || wave.bitsPerFrame == 0) return 0;
  // The extra frame covers a partial one: 176400 bytes at 32 bits a frame give 44101 frames, and
  // 176408 bytes on a 44100 Hz, 16-bit stereo device.
  const std::uint64_t frames = wave.dataBytes * 8 / wave.bitsPerFrame + 1;
  const std::uint64_t frameBytes =
      static_cast<unsigned>(device.bitsPerSample) / 8 * static_cast<unsigned>(device.channels);
  return frames * static_cast<std::uint64_t>(device.frequency) / wave.rate * frameBytes +
         frameBytes;
}

}  // namespace platform::wave
