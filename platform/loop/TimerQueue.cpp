/*
 * Holds plain pointers to the timers and scans them for each question, so due times can change
 * with no order to restore. TakeDue moves the due time on before handing the timer out, so
 * whatever the caller then does to it, such as a restart, stands.
 */
#include "platform/loop/TimerQueue.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/loop/Timer.h"

namespace platform {

TimerQueue::TimerQueue(std::function<std::uint64_t()> clock) : clock_(std::move(clock)) {
  if (const char* path = std::getenv("SHAROBROS_TIMER_LOG")) {
    log_.reset(std::fopen(path, "w"));
    // Line by line, so the log is whole when the game is killed.
    if (log_) std::setvbuf(log_.get(), nullptr, _IOLBF, 0);
  }
}

void TimerQueue::Add(Timer& t) { timers_.push_back(&t); }

void TimerQueue::Remove(Timer& t) {
  timers_.erase(std::remove(timers_.begin(), timers_.end(), &t), timers_.end());
}

void TimerQueue::Start(Timer& t) { t.due_ = clock_() + t.interval_; }

std::optional<std::uint64_t> TimerQueue::NextDue() const {
  std::optional<std::uint64_t> next;
  for (const Timer* t : timers_) {
    if (t->enabled_ && t->interval_ > 0 && (!next || t->due_ < *next)) next = t->due_;
  }
  return next;
}

Timer* TimerQueue::TakeDue(std::uint64_t now) {
  Timer* best = nullptr;
  for (Timer* t : timers_) {
    // An interval of 0 must be kept out here, as the step below divides by it.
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
    // Due at 100 with interval 40, taken at 190: 90 / 40 gives 2 missed, so due_ becomes 100 + 3 *
    // 40 = 220.
    best->due_ += (missed + 1) * best->interval_;
  }
  return best;
}

}  // namespace platform
