// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The sound output, opened on first use. Where no device can be opened the sound goes
// nowhere (SDL's dummy output) rather than failing every play. Internal to the platform.

namespace platform {

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  // Opens the output the first time; whether sound can be played.
  bool Ready();

 private:
  bool tried_ = false;
  bool ready_ = false;
};

}  // namespace platform
