/*
 * Keeps a timer in its queue while it exists; starting it, or changing its interval while it runs,
 * has the queue set a new due time.
 */
#include "platform/loop/Timer.h"

#include "platform/loop/TimerQueue.h"

namespace platform {

Timer::Timer(TimerQueue& queue, std::string name, unsigned interval, bool enabled)
    : queue_(queue), name_(std::move(name)), interval_(interval) {
  queue_.Add(*this);
  SetEnabled(enabled);
}

Timer::~Timer() { queue_.Remove(*this); }

void Timer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) queue_.Start(*this);
}

void Timer::SetInterval(unsigned ms) {
  interval_ = ms;
  if (enabled_) queue_.Start(*this);
}

}  // namespace platform
