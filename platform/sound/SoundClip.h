#pragma once
// One sound loaded into the mixer from the bytes of a RIFF WAVE file, played on a free channel.

#include <cstdint>
#include <vector>

#include "platform/SdlPtr.h"

namespace platform {

class SoundClip {
 public:
  // What a sound may become once converted for the device: about three minutes of CD sound.
  static constexpr std::uint64_t kMaxConvertedBytes = 32 * 1024 * 1024;

  // Loads `bytes` into the mixer, which must be open (AudioDevice::Ready()). The claims of the
  // file are checked and trimmed first (Wave.h). Throws Exception "Unrecognized audio format"
  // for what is not RIFF WAVE, "File too large" past kMaxConvertedBytes, else the mixer's own
  // message or "Unknown error code" when it has none.
  explicit SoundClip(std::vector<std::uint8_t> bytes);
  // Cuts the sound off if it is playing.
  ~SoundClip();
  SoundClip(const SoundClip&) = delete;
  SoundClip& operator=(const SoundClip&) = delete;

  // Starts playing from the start and returns at once; false when no channel would take it.
  bool Play();

 private:
  ChunkPtr chunk_;
  int channel_ = -1;
};

}  // namespace platform
