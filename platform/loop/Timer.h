#pragma once
// A periodic event. A late timer skips the ticks it missed and keeps its phase: its next
// event is due one interval after the previous due time. Events never queue up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/FilePtr.h"

namespace platform {

class TForm;
class TimerQueue;

class TTimer {
 public:
  TTimer(TForm& owner, std::string name, unsigned interval, bool enabled);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  const std::string& Name() const { return name_; }
  bool Enabled() const { return enabled_; }
  // Enabling a running timer keeps its period; enabling a stopped one starts it now.
  void SetEnabled(bool on);
  unsigned Interval() const { return interval_; }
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

// The application's timers in creation order.
class TimerQueue {
 public:
  // With SHAROBROS_TIMER_LOG naming a file, every event is logged there as a line
  // "NAME DUE_MS FIRED_MS" on the clock, for the tick benchmark (bench/window.sh).
  explicit TimerQueue(std::function<std::uint64_t()> clock);
  void Add(TTimer& t);
  void Remove(TTimer& t);
  void Start(TTimer& t);
  // The earliest due time of an enabled timer.
  std::optional<std::uint64_t> NextDue() const;
  // The due timer with the earliest due time (creation order among equals), its next due
  // time already moved past `now`; nullptr when none is due.
  TTimer* TakeDue(std::uint64_t now);

 private:
  std::function<std::uint64_t()> clock_;
  std::vector<TTimer*> timers_;
  FilePtr log_;
};

}  // namespace platform
