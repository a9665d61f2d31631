#pragma once
// A form's timer: a Timer on its application's timer queue, made from the form it belongs to.

#include <string>

#include "platform/forms/Form.h"
#include "platform/loop/Application.h"
#include "platform/loop/Timer.h"

namespace platform {

class TTimer : public Timer {
 public:
  TTimer(TForm& owner, std::string name, unsigned interval, bool enabled)
      : Timer(owner.Application().Timers(), std::move(name), interval, enabled) {}
};

}  // namespace platform
