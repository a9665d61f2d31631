#pragma once
// The loop's timers in creation order, on the loop's clock. The loop asks it when to wake up
// (NextDue) and which timer to run (TakeDue), one event at a time, between input events.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/files/FilePtr.h"

namespace platform {

class Timer;

class TimerQueue {
 public:
  // `clock`: milliseconds, never going back. With SHAROBROS_TIMER_LOG naming a file, every
  // event is logged there as a line "NAME DUE_MS FIRED_MS", for the tick benchmark
  // (bench/window.sh).
  explicit TimerQueue(std::function<std::uint64_t()> clock);
  TimerQueue(const TimerQueue&) = delete;
  TimerQueue& operator=(const TimerQueue&) = delete;

  // Timers register themselves for their lifetime.
  void Add(Timer& t);
  void Remove(Timer& t);
  // Its next event is due one interval from now.
  void Start(Timer& t);
  // The earliest due time of an enabled timer (one of interval 0 never fires).
  std::optional<std::uint64_t> NextDue() const;
  // The due timer with the earliest due time (creation order among equals), its next due
  // time already moved past `now`; nullptr when none is due.
  Timer* TakeDue(std::uint64_t now);

 private:
  std::function<std::uint64_t()> clock_;
  std::vector<Timer*> timers_;
  FilePtr log_;
};

}  // namespace platform
