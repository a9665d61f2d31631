#pragma once
// A hidden player for one sound file at a time, on SDL2_mixer.

#include <memory>
#include <string>

#include "platform/SdlPtr.h"

namespace platform {

class TForm;

// The sound output, opened on first use. Where no device can be opened the sound goes
// nowhere (SDL's dummy output) rather than failing every play.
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

class TMediaPlayer {
 public:
  TMediaPlayer(TForm& owner, std::string name);
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  std::string FileName;
  // Closes the previous sound (cutting it off), then loads FileName. Throws Exception with
  // the system's description, or "Unknown error code" when there is none.
  void Open();
  // Starts playing and returns at once; a failure to start is silent.
  void Play();
  void Close();

 private:
  TForm& owner_;
  std::string name_;
  ChunkPtr chunk_;
  int channel_ = -1;
};

}  // namespace platform
