#pragma once
// A periodic event on the loop's timer queue. A late timer skips the ticks it missed and keeps
// its phase: its next event is due one interval after the previous due time. Events never
// queue up. Forms make theirs through TTimer (forms/Timer.h), which finds the queue.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class TimerQueue;

class Timer {
 public:
  Timer(TimerQueue& queue, std::string name, unsigned interval, bool enabled);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  // Enabling a running timer keeps its period; enabling a stopped one starts it now.
  void SetEnabled(bool on);
  unsigned Interval() const { return interval_; }
  // A new interval counts from now.
  void SetInterval(unsigned ms);

  std::function<void()> OnTimer;

 private:
  friend class TimerQueue;
  TimerQueue& queue_;
  std::string name_;
  unsigned interval_;
  bool enabled_ = false;
  std::uint64_t due_ = 0;
};

}  // namespace platform
