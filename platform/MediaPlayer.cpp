/*
 * Plays one sound at a time for a form. The application's AudioDevice holds the mixer open; Open
 * loads FileName into a chunk, Play starts it on a free channel, and Close halts that channel
 * before freeing the chunk. A failed Open throws, while Play without a loaded chunk does nothing.
 */
#include "platform/MediaPlayer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Application.h"
#include "platform/Exception.h"

namespace platform {
namespace {

bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  // SDL counts subsystem starts, so a failed attempt gives its own back.
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

AudioDevice::AudioDevice() {
  ready_ = OpenMixer();
  if (!ready_) {
    // SDL reads the hint when audio starts, so it is set before the second attempt.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ready_ = OpenMixer();
  }
}

AudioDevice::~AudioDevice() {
  if (!ready_) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TMediaPlayer::TMediaPlayer(TForm& owner, std::string name)
    : owner_(owner), name_(std::move(name)) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

void TMediaPlayer::Close() {
  // Halting channel -1 would halt every channel, hence the test.
  if (channel_ >= 0) Mix_HaltChannel(channel_);
  channel_ = -1;
  chunk_.reset();
}

void TMediaPlayer::Open() {
  Close();
  AudioDevice& audio = owner_.Application().Audio();
  if (!audio.Ready()) throw Exception("Unknown error code");
  // Read the file ourselves first, so a missing file is described by the system.
  std::FILE* probe = std::fopen(FileName.c_str(), "rb");
  if (!probe) {
    const int err = errno;
    throw Exception(err ? std::strerror(err) : "Unknown error code");
  }
  std::fclose(probe);
  // Drops any older message, so the error read below belongs to this load.
  SDL_ClearError();
  chunk_.reset(Mix_LoadWAV(FileName.c_str()));
  if (!chunk_) {
    const char* why = SDL_GetError();
    throw Exception(why && *why ? why : "Unknown error code");
  }
}

void TMediaPlayer::Play() {
  if (!chunk_) return;
  channel_ = Mix_PlayChannel(-1, chunk_.get(), 0);
  if (channel_ >= 0) owner_.Application().Trace("sound " + FileName);
}

}  // namespace platform
