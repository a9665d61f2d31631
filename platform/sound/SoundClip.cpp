#include "platform/sound/SoundClip.h"

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/Exception.h"
#include "platform/sound/Wave.h"

namespace platform {
namespace {

// The format the mixer was opened with; nullopt when it is not open.
std::optional<wave::DeviceFormat> MixerFormat() {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) return std::nullopt;
  return wave::DeviceFormat{frequency, SDL_AUDIO_BITSIZE(format), channels};
}

}  // namespace

SoundClip::SoundClip(std::vector<std::uint8_t> bytes) {
  // The device for a .wav plays RIFF WAVE alone.
  if (!wave::IsRiffWave(bytes)) throw Exception("Unrecognized audio format");
  if (bytes.size() >= 12) {
    const wave::Facts facts = wave::TrimClaims(bytes);
    const auto device = MixerFormat();
    if (device && wave::ConvertedBytes(facts, *device) > kMaxConvertedBytes) {
      throw Exception(std::strerror(EFBIG));
    }
  }
  SDL_ClearError();
  // The mixer reads from the bytes in memory, so nothing it does can follow a claim further.
  chunk_.reset(Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!chunk_) {
    const char* why = SDL_GetError();
    throw Exception(why && *why ? why : "Unknown error code");
  }
}

SoundClip::~SoundClip() {
  if (channel_ >= 0) Mix_HaltChannel(channel_);
}

bool SoundClip::Play() {
  channel_ = Mix_PlayChannel(-1, chunk_.get(), 0);
  return channel_ >= 0;
}

}  // namespace platform
