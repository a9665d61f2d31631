#pragma once
// A hidden player for one sound file at a time: a form's component on the application's one
// sound output.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sound/SoundClip.h"

namespace platform {

class AudioDevice;
class TForm;
class Tracer;

class TMediaPlayer {
 public:
  // Limits for a sound file, which may come from anywhere: the file itself, and what it
  // becomes once converted for the device (about three minutes of CD sound).
  static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;
  static constexpr std::uint64_t kMaxConvertedBytes = SoundClip::kMaxConvertedBytes;

  TMediaPlayer(TForm& owner, std::string name);
  ~TMediaPlayer();
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  std::string FileName;
  // Closes the previous sound (cutting it off), then loads FileName, a RIFF WAVE sound. Throws
  // Exception with the system's description ("File too large" past the limits), or "Unknown
  // error code" when there is none.
  void Open();
  // Starts playing and returns at once; a failure to start is silent.
  void Play();
  void Close();

 private:
  AudioDevice& audio_;
  Tracer& trace_;
  std::string name_;
  std::unique_ptr<SoundClip> sound_;
};

}  // namespace platform
