#include "platform/sound/MediaPlayer.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/Exception.h"
#include "platform/LittleEndian.h"
#include "platform/SdlPtr.h"
#include "platform/files/ReadFile.h"
#include "platform/forms/Form.h"
#include "platform/loop/Application.h"
#include "platform/sound/AudioDevice.h"

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool Is(const Bytes& bytes, std::size_t at, std::string_view tag) {
  return bytes.size() >= at + tag.size() &&
         std::memcmp(bytes.data() + at, tag.data(), tag.size()) == 0;
}

// What a WAVE's header says of its sound.
struct WaveFacts {
  std::uint32_t rate = 0;
  std::uint64_t bitsPerFrame = 0;
  std::uint64_t dataBytes = 0;
};

// Walks the chunks after "RIFF", its size and "WAVE". The mixer allocates what a chunk claims
// before it reads it, so a few bytes claiming gigabytes would cost gigabytes of address space
// (and their bookkeeping): a claim past the end of the file becomes what the file holds, which
// is all the mixer would play anyway.
WaveFacts TrimClaims(Bytes& bytes) {
  WriteLittleEndian32(bytes, 4,
                      std::min<std::uint64_t>(ReadLittleEndian(bytes, 4, 4), bytes.size() - 8));
  WaveFacts facts;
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
    at += 8 + size + (size & 1);
  }
  return facts;
}

// What the sound takes once converted to the device's format: at most the frames its data can
// hold at the fewest bits a sample, resampled to the device's rate. A small file claiming a low
// rate would otherwise fill memory with its conversion. 0 when the header is too broken to
// tell; the mixer refuses those itself.
std::uint64_t ConvertedBytes(const WaveFacts& wave) {
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  if (!Mix_QuerySpec(&frequency, &format, &channels)) return 0;
  if (wave.rate == 0 || wave.bitsPerFrame == 0) return 0;
  const std::uint64_t frames = wave.dataBytes * 8 / wave.bitsPerFrame + 1;
  const std::uint64_t frameBytes = SDL_AUDIO_BITSIZE(format) / 8 * static_cast<unsigned>(channels);
  return frames * static_cast<std::uint64_t>(frequency) / wave.rate * frameBytes + frameBytes;
}

}  // namespace

struct TMediaPlayer::Sound {
  ChunkPtr chunk;
  int channel = -1;
};

TMediaPlayer::TMediaPlayer(TForm& owner, std::string name)
    : audio_(owner.Application().Audio()),
      trace_(owner.Application().TraceSink()),
      name_(std::move(name)) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

void TMediaPlayer::Close() {
  if (sound_ && sound_->channel >= 0) Mix_HaltChannel(sound_->channel);
  sound_.reset();
}

void TMediaPlayer::Open() {
  Close();
  if (!audio_.Ready()) throw Exception("Unknown error code");
  Bytes bytes;
  if (const int error = ReadRegularFile(FileName, kMaxFileBytes, bytes)) {
    throw Exception(std::strerror(error));
  }
  // The device for a .wav plays RIFF WAVE alone; anything shorter than its header is left
  // to the mixer, which says what is missing.
  if (bytes.size() >= 12 && !(Is(bytes, 0, "RIFF") && Is(bytes, 8, "WAVE"))) {
    throw Exception("Unrecognized audio format");
  }
  if (bytes.size() >= 12 && ConvertedBytes(TrimClaims(bytes)) > kMaxConvertedBytes) {
    throw Exception(std::strerror(EFBIG));
  }
  SDL_ClearError();
  // The mixer reads from the bytes in memory, so nothing it does can follow a claim further.
  ChunkPtr chunk(
      Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1));
  if (!chunk) {
    const char* why = SDL_GetError();
    throw Exception(why && *why ? why : "Unknown error code");
  }
  sound_ = std::make_unique<Sound>();
  sound_->chunk = std::move(chunk);
}

void TMediaPlayer::Play() {
  if (!sound_) return;
  sound_->channel = Mix_PlayChannel(-1, sound_->chunk.get(), 0);
  if (sound_->channel >= 0) trace_.Trace("sound " + FileName);
}

}  // namespace platform
