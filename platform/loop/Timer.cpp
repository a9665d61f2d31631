#include "platform/loop/Timer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/forms/Form.h"
#include "platform/loop/Application.h"

namespace platform {

TTimer::TTimer(TForm& owner, std::string name, unsigned interval, bool enabled)
    : queue_(owner.Application().Timers()), name_(std::move(name)), interval_(interval) {
  queue_.Add(*this);
  SetEnabled(enabled);
}

TTimer::~TTimer() { queue_.Remove(*this); }

void TTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (on) queue_.Start(*this);
}

void TTimer::SetInterval(unsigned ms) {
  interval_ = ms;
  if (enabled_) queue_.Start(*this);
}

TimerQueue::TimerQueue(std::function<std::uint64_t()> clock) : clock_(std::move(clock)) {
  if (const char* path = std::getenv("SHAROBROS_TIMER_LOG")) {
    log_.reset(std::fopen(path, "w"));
    // Line by line, so the log is whole when the game is killed.
    if (log_) std::setvbuf(log_.get(), nullptr, _IOLBF, 0);
  }
}

void TimerQueue::Add(TTimer& t) { timers_.push_back(&t); }

void TimerQueue::Remove(TTimer& t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &t), timers_.end());
}

void TimerQueue::Start(TTimer& t) { t.due_ = clock_() + t.interval_; }

std::optional<std::uint64_t> TimerQueue::NextDue() const {
  std::optional<std::uint64_t> next;
  for (const TTimer* t : timers_) {
    if (t->enabled_ && t->interval_ > 0 && (!next || t->due_ < *next)) next = t->due_;
  }
  return next;
}

TTimer* TimerQueue::TakeDue(std::uint64_t now) {
  TTimer* best = nullptr;
  for (TTimer* t : timers_) {
    if (t->enabled_ && t->interval_ > 0 && t->due_ <= now && (!best || t->due_ < best->due_)) {
      best = t;
    }
  }
  if (best) {
    if (log_) {
      std::fprintf(log_.get(), "%s %llu %llu\n", best->name_.c_str(),
                   static_cast<unsigned long long>(best->due_),
                   static_cast<unsigned long long>(now));
    }
    // Skip the ticks that were missed, keeping the phase.
    const std::uint64_t missed = (now - best->due_) / best->interval_;
    best->due_ += (missed + 1) * best->interval_;
  }
  return best;
}

}  // namespace platform
