// The loop's timer queue on a clock the test sets: phase, lateness, order.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/loop/Timer.h"
#include "platform/loop/TimerQueue.h"

namespace {

using platform::Timer;
using platform::TimerQueue;

struct Clock {
  std::uint64_t now = 0;
  TimerQueue queue{[this] { return now; }};

  // What fires up to `until`, each "NAME@DUE-TIME", running the loop's way: one event at a
  // time, the clock jumping to the next due time.
  std::vector<std::string> RunUntil(std::uint64_t until) {
    std::vector<std::string> fired;
    for (auto next = queue.NextDue(); next && *next <= until; next = queue.NextDue()) {
      now = std::max(now, *next);
      while (Timer* t = queue.TakeDue(now)) fired.push_back(t->Name() + "@" + std::to_string(now));
    }
    now = std::max(now, until);
    return fired;
  }
};

TEST(TimerQueue, ALateTimerFiresOnceAndKeepsItsPhase) {
  Clock clock;
  Timer timer(clock.queue, "t", 25, true);  // due at 25, 50, ...
  EXPECT_EQ(clock.queue.TakeDue(24), nullptr);
  // Four events came due by 110; one is delivered, the others are dropped.
  EXPECT_EQ(clock.queue.TakeDue(110), &timer);
  EXPECT_EQ(clock.queue.TakeDue(110), nullptr);
  EXPECT_EQ(clock.queue.NextDue(), 125u);
  // Exactly on a due time: that one is delivered, the next is one interval on.
  EXPECT_EQ(clock.queue.TakeDue(150), &timer);
  EXPECT_EQ(clock.queue.NextDue(), 175u);
}

TEST(TimerQueue, AHandlerThatTakesLongCausesNoBurstAfter) {
  Clock clock;
  Timer timer(clock.queue, "t", 10, true);
  EXPECT_EQ(clock.RunUntil(20), (std::vector<std::string>{"t@10", "t@20"}));
  clock.now = 75;  // the last handler ran for 55 ms
  EXPECT_EQ(clock.RunUntil(100), (std::vector<std::string>{"t@75", "t@80", "t@90", "t@100"}));
}

TEST(TimerQueue, TimersDueAtTheSameInstantFireInCreationOrder) {
  Clock clock;
  Timer t30(clock.queue, "30", 30, true);
  Timer t20(clock.queue, "20", 20, true);
  Timer t10(clock.queue, "10", 10, true);
  EXPECT_EQ(clock.RunUntil(60),
            (std::vector<std::string>{"10@10", "20@20", "10@20", "30@30", "10@30", "20@40", "10@40",
                                      "10@50", "30@60", "20@60", "10@60"}));
  // Behind schedule, the earliest due goes first whatever the order of creation.
  clock.now = 95;
  EXPECT_EQ(clock.RunUntil(95), (std::vector<std::string>{"10@95", "20@95", "30@95"}));
}

TEST(TimerQueue, StoppedZeroAndDestroyedTimersNeverFire) {
  Clock clock;
  Timer stopped(clock.queue, "stopped", 10, false);
  Timer zero(clock.queue, "zero", 0, true);
  { Timer gone(clock.queue, "gone", 10, true); }
  EXPECT_EQ(clock.queue.NextDue(), std::nullopt);
  EXPECT_TRUE(clock.RunUntil(100).empty());
  stopped.SetEnabled(true);  // from now
  EXPECT_EQ(clock.RunUntil(125), (std::vector<std::string>{"stopped@110", "stopped@120"}));
}

}  // namespace
