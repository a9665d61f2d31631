// Timers on the real event loop: every tick delivered, enabling, and timers that keep going
// under boxes and hidden windows (the queue's own rules: TimerQueueTest).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Toolkit.h"
#include "platform/forms/Dialogs.h"

namespace {

using platform::TTimer;
using toolkit_test::Steps;
using toolkit_test::TestForm;
using toolkit_test::Toolkit;

// Both ends are included, so Multiples(100, 100, 800) gives the eight values 100 to 800. Counting
// starts at `from` itself, which must already be a multiple, and a `step` of 0 would never end the
// loop.
std::vector<std::uint64_t> Multiples(std::uint64_t step, std::uint64_t from, std::uint64_t to) {
  std::vector<std::uint64_t> out;
  for (std::uint64_t t = from; t <= to; t += step) out.push_back(t);
  return out;
}

TEST(ToolkitTimers, FireOnceAtEveryMultipleOfTheInterval) {
  Toolkit tk("wait 1000\n");
  auto& form = tk.Create<TestForm<'A'>>();
  TTimer timer(form, "t", 25, true);
  std::vector<std::uint64_t> ticks;
  timer.OnTimer = [&] { ticks.push_back(tk.app.Now()); };
  tk.Run();
  // Comparing the whole list catches a lost, late or doubled tick alike. The tick due at 1000,
  // just as the wait ends, is expected too.
  EXPECT_EQ(ticks, Multiples(25, 25, 1000));
}

// The first call opens a box and waits on it for 175 ms: meanwhile the timer goes on calling
// the same handler, and once the box is gone there is no burst of the ticks it "missed".
TEST(ToolkitTimers, HandlerWaitingOnABoxRunsAgainWithoutABurstAfter) {
  Toolkit tk("wait 200\nkey Enter\nwait 800\n");
  auto& form = tk.Create<TestForm<'A'>>();
  TTimer timer(form, "t", 25, true);
  std::vector<std::uint64_t> ticks;
  int depth = 0;
  int deepest = 0;
  // The first call, at 25, stays inside ShowMessage until 200, so the calls made meanwhile run
  // nested in it and see a depth of 2. The tick is recorded before the size check, so those nested
  // calls find more than one entry and open no second box.
  timer.OnTimer = [&] {
    ticks.push_back(tk.app.Now());
    ++depth;
    deepest = std::max(deepest, depth);
    if (ticks.size() == 1) platform::ShowMessage(tk.app, "wait");
    --depth;
  };
  tk.Run();
  EXPECT_EQ(ticks, Multiples(25, 25, 1000));
  EXPECT_EQ(deepest, 2);
  EXPECT_EQ(tk.Lines("box"),
            (std::vector<std::string>{"25 box plain wait", "200 box-closed plain wait"}));
}

struct EnableCase {
  const char* name;
  bool initiallyOn;
  // Run once at 250, halfway between two ticks of the 100 ms timer: a kept period gives 300 next,
  // a period restarted from now gives 350.
  void (*at250)(TTimer&);
  std::vector<std::uint64_t> ticks;
};

TEST(ToolkitTimers, EnablingAndIntervalChanges) {
  const std::vector<EnableCase> cases = {
      {"enabling a running timer keeps its period",
       true,
       [](TTimer& t) { t.SetEnabled(true); },
       {100, 200, 300, 400, 500}},
      {"enabling a stopped timer starts it from now",
       false,
       [](TTimer& t) { t.SetEnabled(true); },
       {350, 450, 550}},
      {"stopping and enabling again starts from now",
       true,
       [](TTimer& t) {
         // The stop is what restarts the count, giving 250 + 100 = 350; enabling alone would leave
         // the tick at 300.
         t.SetEnabled(false);
         t.SetEnabled(true);
       },
       {100, 200, 350, 450, 550}},
      {"stopping drops the due event", true, [](TTimer& t) { t.SetEnabled(false); }, {100, 200}},
      {"a new interval counts from now",
       true,
       [](TTimer& t) { t.SetInterval(50); },
       {100, 200, 300, 350, 400, 450, 500, 550}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Toolkit tk("wait 550\n");
    auto& form = tk.Create<TestForm<'A'>>();
    TTimer timer(form, "t", 100, c.initiallyOn);
    std::vector<std::uint64_t> ticks;
    timer.OnTimer = [&] { ticks.push_back(tk.app.Now()); };
    Steps steps(form, {[&] { c.at250(timer); }}, 250);
    tk.Run();
    EXPECT_EQ(ticks, c.ticks);
  }
}

TEST(ToolkitTimers, KeepFiringWhileTheirFormIsHiddenAndWhileABoxIsOpen) {
  Toolkit tk("wait 550\nkey Enter\nwait 250\n");
  auto& main = tk.Create<TestForm<'A'>>();
  auto& other = tk.Create<TestForm<'B'>>();  // never shown
  TTimer mainTimer(main, "main", 100, true);
  TTimer otherTimer(other, "other", 100, true);
  std::vector<std::uint64_t> mainTicks;
  std::vector<std::uint64_t> otherTicks;
  mainTimer.OnTimer = [&] { mainTicks.push_back(tk.app.Now()); };
  otherTimer.OnTimer = [&] { otherTicks.push_back(tk.app.Now()); };
  // The steps run at 150 and 300, so the form is already hidden when the box opens, and the box
  // opens at a moment when both timers are due.
  Steps steps(main, {[&] { main.Hide(); }, [&] { platform::ShowMessage(tk.app, "open"); }}, 150);
  tk.Run();
  EXPECT_EQ(mainTicks, Multiples(100, 100, 800));
  EXPECT_EQ(otherTicks, Multiples(100, 100, 800));
  EXPECT_EQ(tk.Lines("box"),
            (std::vector<std::string>{"300 box plain open", "550 box-closed plain open"}));
  // Shows that the form really was hidden, without which its unbroken ticks would prove nothing.
  EXPECT_EQ(tk.Lines("window fmA hidden"), std::vector<std::string>{"150 window fmA hidden"});
}

}  // namespace
