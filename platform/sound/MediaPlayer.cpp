#include "platform/sound/MediaPlayer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Exception.h"
#include "platform/SdlPtr.h"
#include "platform/files/FilePtr.h"
#include "platform/forms/Form.h"
#include "platform/loop/Application.h"
#include "platform/sound/AudioDevice.h"

namespace platform {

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
  // Open the file ourselves first, so a missing file is described by the system.
  if (!FilePtr(std::fopen(FileName.c_str(), "rb"))) {
    const int err = errno;
    throw Exception(err ? std::strerror(err) : "Unknown error code");
  }
  SDL_ClearError();
  ChunkPtr chunk(Mix_LoadWAV(FileName.c_str()));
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
