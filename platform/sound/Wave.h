#pragma once
// The checks a RIFF WAVE file passes before the mixer sees it. The mixer allocates what the
// file claims before it reads it, so the claims are held to what the file really holds and to
// what its sound becomes once converted for the device. Bytes in, bytes out: no device needed.

#include <cstdint>
#include <span>
#include <vector>

namespace platform::wave {

// What a WAVE's header says of its sound.
struct Facts {
  std::uint32_t rate = 0;
  std::uint64_t bitsPerFrame = 0;
  std::uint64_t dataBytes = 0;
};

// The device's format, as the mixer opened it.
struct DeviceFormat {
  int frequency = 0;
  int bitsPerSample = 0;
  int channels = 0;
};

// "RIFF", a size and "WAVE". A file shorter than that is left to the mixer, which says what
// is missing, so it passes.
bool IsRiffWave(std::span<const std::uint8_t> bytes);

// Walks the chunks after the 12-byte header (which `bytes` must hold): a claim past the end
// of the file becomes what the file holds, which is all the mixer would play anyway; the RIFF
// size too. Returns what the header says of the sound.
Facts TrimClaims(std::vector<std::uint8_t>& bytes);

// What the sound takes once converted to `device`: at most the frames its data can hold at
// the fewest bits a sample, resampled to the device's rate. A small file claiming a low rate
// would otherwise fill memory with its conversion. 0 when the header is too broken to tell;
// the mixer refuses those itself.
std::uint64_t ConvertedBytes(const Facts& wave, const DeviceFormat& device);

}  // namespace platform::wave
