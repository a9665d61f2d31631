// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/sound/AudioDevice.h"

#include "platform/SdlPtr.h"

namespace platform {
namespace {

// Gives back its hold on the audio subsystem when the mixer fails, so a failed try leaves nothing
// to undo.
bool OpenMixer() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return false;
}

}  // namespace

bool AudioDevice::Ready() {
  // The first answer stands, even a failure: later calls open nothing.
  if (tried_) return ready_;
  tried_ = true;
  ready_ = OpenMixer();
  if (!ready_) {
    // SDL reads the hint when audio starts, so it must precede the second try.
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    ready_ = OpenMixer();
  }
  return ready_;
}

AudioDevice::~AudioDevice() {
  if (!ready_) return;
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform
