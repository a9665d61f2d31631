#pragma once
// A hidden player for one sound file at a time.

#include <memory>
#include <string>

namespace platform {

class AudioDevice;
class TForm;
class Tracer;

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
  struct Sound;
  AudioDevice& audio_;
  Tracer& trace_;
  std::string name_;
  std::unique_ptr<Sound> sound_;
};

}  // namespace platform
