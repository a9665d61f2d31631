/*
 * Holds at most one loaded clip. Open reads the whole file into memory and gives the bytes to a
 * SoundClip; Play does nothing until an Open has succeeded.
 */
#include "platform/forms/MediaPlayer.h"

#include <cstring>
#include <vector>

#include "platform/Exception.h"
#include "platform/files/ReadFile.h"
#include "platform/forms/Form.h"
#include "platform/loop/Application.h"
#include "platform/sound/AudioDevice.h"

namespace platform {

TMediaPlayer::TMediaPlayer(TForm& owner, std::string name)
    : audio_(owner.Application().Shared<AudioDevice>()),
      trace_(owner.Application().TraceSink()),
      name_(std::move(name)) {}

TMediaPlayer::~TMediaPlayer() { Close(); }

void TMediaPlayer::Close() { sound_.reset(); }

void TMediaPlayer::Open() {
  // Done before the checks, so a failed Open leaves no sound loaded.
  Close();
  if (!audio_.Ready()) throw Exception("Unknown error code");
  std::vector<std::uint8_t> bytes;
  // Zero means success; another value is an error number for strerror.
  if (const int error = ReadRegularFile(FileName, kMaxFileBytes, bytes)) {
    throw Exception(std::strerror(error));
  }
  sound_ = std::make_unique<SoundClip>(std::move(bytes));
}

void TMediaPlayer::Play() {
  if (sound_ && sound_->Play()) trace_.Trace("sound " + FileName);
}

}  // namespace platform
