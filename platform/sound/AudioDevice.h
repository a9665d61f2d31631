#pragma once
// The sound output, opened on first use. Where no device can be opened the sound goes
// nowhere (SDL's dummy output) rather than failing every play. Internal to the platform.

namespace platform {

class AudioDevice {
 public:
  AudioDevice();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  bool Ready() const { return ready_; }

 private:
  bool ready_ = false;
};

}  // namespace platform
