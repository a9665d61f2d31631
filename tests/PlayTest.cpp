// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Play on the headless backend: the hooligans' walk, the ball's flight, losing, and hits.
//
// Every game here starts with a click on "НОВАЯ ИГРА" at t = 1000, so the play timers
// (walk, then flight, then hit test; all 25 ms) tick together at 1000 + 25 k: "tick k".
// The ball's left edge follows the cursor at every flight tick until it is thrown; thrown
// at tick m, its top at tick m + j is 551 − 2 j.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/Replay.h"

namespace {

using testing_support::Cp1251;
using testing_support::Replay;
using testing_support::StateLine;
using testing_support::Trace;

constexpr int kLoadTime = 1000;
constexpr int TickTime(int tick) { return kLoadTime + 25 * tick; }

const std::string kTitle = "Двор";
const std::string kHitSound = "sound snd/popal.wav";
const std::string kHitBox = "box information ПОПАЛ!!!";
const std::string kLossBox = "box error Он ушел! Хулиганы загадили Двор!!! Ты опоздал!";

struct Hooligan {
  int left;
  int baseline;
};
// Out of play: below the screen, steps back to 776 at the first tick and stays there.
constexpr Hooligan kAway{780, 700};

// A play script that keeps count of virtual time.
class PlayScript {
 public:
  PlayScript() : text_("key Enter\nwait " + std::to_string(kLoadTime) + "\nclick 400 150\n") {}
  PlayScript& To(int tick) { return Wait(TickTime(tick) - now_); }
  PlayScript& Wait(int ms) {
    now_ += ms;
    return Do("wait " + std::to_string(ms));
  }
  PlayScript& Do(const std::string& command) {
    text_ += command + "\n";
    return *this;
  }
  PlayScript& State() { return Do("state"); }
  // The cursor to x, over the background, so the next flight tick puts the ball there.
  PlayScript& Aim(int x) { return Do("move " + std::to_string(x) + " 300"); }
  PlayScript& Throw(int x) { return Do("click " + std::to_string(x) + " 300"); }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
  int now_ = kLoadTime;
};

// A game folder whose first level holds the given hooligans.
Trace Play(int count, Hooligan h1, Hooligan h2, Hooligan h3, const PlayScript& script,
           bool withSound = true) {
  Replay r;
  r.UseGameData();
  if (!withSound) std::filesystem::remove_all(r / "snd");
  std::string level = kTitle + "\r\nimg/dramt.jpg\r\n";
  for (int n : {h1.baseline, h2.baseline, h3.baseline, count, h1.left, h2.left, h3.left}) {
    level += std::to_string(n) + "\r\n";
  }
  r.Write("dramt.lvl", Cp1251(level));
  return r.Run(script.Text());
}

int LeftOf(const StateLine& s, const std::string& sprite) { return std::stoi(s.Get(sprite)); }
int TopOf(const StateLine& s, const std::string& sprite) {
  const std::string v = s.Get(sprite);
  return std::stoi(v.substr(v.find(',') + 1));
}

// The events after the first one equal to `from` (none when it never comes).
std::vector<std::string> EventsAfter(const Trace& t, const std::string& from) {
  const auto events = t.Events();
  std::vector<std::string> out;
  bool seen = false;
  for (const auto& e : events) {
    if (seen) out.push_back(e);
    seen = seen || e == from;
  }
  return out;
}

int BoxesOpened(const Trace& t) {
  int n = 0;
  for (const auto& e : t.Events()) n += e.starts_with("box ");
  return n;
}

// No box opens and no sound plays after the game window has been hidden.
void ExpectQuietAfterClose(const Trace& t) {
  const auto after = EventsAfter(t, "window fmGame hidden");
  ASSERT_FALSE(after.empty()) << t.text;
  for (const auto& e : after) {
    EXPECT_FALSE(e.starts_with("box ") || e.starts_with("sound ")) << e;
  }
}

// ---- Walk -------------------------------------------------------------------------------

struct WalkStep {
  int tick;
  int left;
  int back;
};
struct WalkCase {
  const char* name;
  int start;
  int slot;  // 1 is shown; the level shows one hooligan, so 2 and 3 walk hidden
  std::vector<WalkStep> steps;
};

const WalkCase kWalkCases[] = {
    // Right edge 801 at 758: the turn steps back 4 to 754.
    {"From100TurnsAt758",
     100,
     1,
     {{1, 102, 0}, {328, 756, 0}, {329, 758, 0}, {330, 754, 1}, {331, 752, 1}, {400, 614, 1}}},
    // Right edge exactly 800 at 757 turns too.
    {"From101TurnsAt757", 101, 2, {{328, 757, 0}, {329, 753, 1}, {330, 751, 1}}},
    {"From759StepsBackThenWalksLeft", 759, 3, {{1, 755, 1}, {2, 753, 1}, {10, 737, 1}}},
    {"From760StepsBackThenWalksLeft", 760, 1, {{1, 756, 1}, {2, 754, 1}}},
    {"From761StepsBackThenStays", 761, 2, {{1, 757, 1}, {2, 757, 1}, {500, 757, 1}}},
    {"From900StepsBackThenStays", 900, 1, {{1, 896, 1}, {500, 896, 1}}},
};

TEST(Walk, PositionsAndTurns) {
  for (const auto& c : kWalkCases) {
    SCOPED_TRACE(c.name);
    Hooligan h[3] = {kAway, kAway, kAway};
    h[c.slot - 1] = {c.start, 700};
    PlayScript script;
    for (const auto& step : c.steps) script.To(step.tick).State();
    const auto t = Play(1, h[0], h[1], h[2], script);
    const auto states = t.States();
    ASSERT_EQ(states.size(), c.steps.size()) << t.text;
    const std::string fr = "fr" + std::to_string(c.slot);
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("tick " + std::to_string(c.steps[i].tick));
      EXPECT_EQ(states[i].time, std::to_string(TickTime(c.steps[i].tick)));
      EXPECT_EQ(LeftOf(states[i], fr), c.steps[i].left);
      EXPECT_EQ(states[i].Int(fr + "Back"), c.steps[i].back);
      EXPECT_EQ(states[i].Get(fr).substr(states[i].Get(fr).rfind(',') + 1),
                c.slot == 1 ? "visible" : "hidden");
    }
  }
}

// ---- Loss -------------------------------------------------------------------------------

// A hooligan from 759 is at 757 − 2 k after tick k: exactly −43 at tick 400, −45 at 401.
// Hooligan 2 from 500 turns at tick 130 (754) and is then at 1014 − 2 k. The ball, thrown
// from x 100 at tick 390, stands at top 529 when the game is lost and would be met by
// hooligan 2 (right corner 149) at tick 433, had the walk gone on behind the menu.
constexpr Hooligan kWalker{500, 550};
constexpr int kLossTick = 401;

TEST(Loss, WhenAHooliganIsPastTheLeftEdge) {
  for (int slot : {1, 2, 3}) {
    SCOPED_TRACE("hooligan " + std::to_string(slot));
    Hooligan h[3] = {{761, 501}, kAway, kAway};  // hooligan 1 stays at 757 when not the one
    h[slot - 1] = {759, 700};
    if (slot != 2) h[1] = kWalker;
    PlayScript script;
    script.Aim(100).To(390).Throw(100);
    script.To(kLossTick - 1).State().To(kLossTick).State();
    script.To(410).State().Do("key Enter").State().Wait(60000).State();
    const auto t = Play(slot == 1 ? 2 : 1, h[0], h[1], h[2], script);
    const auto states = t.States();
    ASSERT_EQ(states.size(), 5u) << t.text;
    const std::string fr = "fr" + std::to_string(slot);

    EXPECT_EQ(LeftOf(states[0], fr), -43);
    EXPECT_EQ(states[0].Get("BALLTIM"), "on");
    EXPECT_EQ(t.Count(kLossBox), 1) << t.text;
    EXPECT_TRUE(t.Has(std::to_string(TickTime(kLossTick)) + " " + kLossBox)) << t.text;

    // The box is open: the flight has stopped, the walk and the clock go on.
    EXPECT_EQ(LeftOf(states[1], fr), -45);
    EXPECT_EQ(states[1].Get("BALLTIM"), "off");
    EXPECT_EQ(states[1].Get("ball"), "100,529,49,49,visible");
    EXPECT_EQ(LeftOf(states[2], fr), -63);
    EXPECT_EQ(states[2].Get("FRAGS"), "on");
    EXPECT_EQ(states[2].Get("tme"), "10");
    EXPECT_EQ(states[2].Get("ball"), "100,529,49,49,visible");

    // Dismissed: back to the menu, and nothing plays on behind it.
    const auto closed = EventsAfter(t,
                                    "box-closed error Он ушел! Хулиганы загадили Двор!!! "
                                    "Ты опоздал!");
    ASSERT_GE(closed.size(), 2u) << t.text;
    EXPECT_EQ(closed[0], "window fmMain shown");
    EXPECT_NE(std::find(closed.begin(), closed.end(), "window fmGame hidden"), closed.end());
    for (const char* timer : {"FRAGS", "BALLTIM", "lev"}) EXPECT_EQ(states[3].Get(timer), "off");
    ExpectQuietAfterClose(t);
    EXPECT_EQ(states[4].Get("score"), "0");
    EXPECT_EQ(states[4].Get("fr2"), states[3].Get("fr2"));
    EXPECT_EQ(states[4].Get("ball"), "100,529,49,49,visible");
  }
}

// A closed game stays still until the next game, which starts the walk and flight again.
TEST(Loss, NotAfterTheWindowIsClosedInPlay) {
  PlayScript script;
  script.Aim(100).To(390).Throw(100).To(400).Do("key Alt+F4").State().Wait(60000).State();
  script.Do("click 400 150").Wait(25).State();
  const auto t = Play(2, {759, 700}, kWalker, kAway, script);
  const auto states = t.States();
  ASSERT_EQ(states.size(), 3u) << t.text;
  ExpectQuietAfterClose(t);
  EXPECT_EQ(states[1].Get("fr1"), states[0].Get("fr1"));
  EXPECT_EQ(states[1].Get("fr2"), states[0].Get("fr2"));
  EXPECT_EQ(states[1].Get("ball"), "100,531,49,49,visible");
  for (const char* timer : {"FRAGS", "BALLTIM", "lev"}) {
    EXPECT_EQ(states[1].Get(timer), "off");
    EXPECT_EQ(states[2].Get(timer), "on");
  }
  EXPECT_EQ(LeftOf(states[2], "fr1"), 755);
  EXPECT_EQ(LeftOf(states[2], "fr2"), 502);
  EXPECT_EQ(states[2].Get("ball"), "400,551,49,49,visible");
}

// ---- Flight -----------------------------------------------------------------------------

TEST(Flight, FollowsTheCursorUntilThrownThenRisesAndComesBack) {
  struct Expected {
    int tick;
    const char* ball;
    int flying;
  };
  const Expected expected[] = {
      {0, "8,551,49,49,visible", 0},      // before the first flight tick
      {1, "300,551,49,49,visible", 0},    // left edge = cursor x
      {2, "450,551,49,49,visible", 0},    //
      {3, "450,551,49,49,visible", 0},    // cursor lost: the ball waits
      {4, "450,551,49,49,visible", 0},    //
      {5, "500,551,49,49,visible", 0},    // found again, and thrown
      {6, "500,549,49,49,visible", 1},    // 2 px a tick, not steered
      {7, "500,547,49,49,visible", 1},    //
      {8, "500,545,49,49,visible", 1},    //
      {304, "500,-47,49,49,visible", 1},  // 299 ticks up
      {305, "500,551,49,49,visible", 0},  // top −49 exactly: back on the bottom edge
      {306, "100,551,49,49,visible", 0},  // and following the cursor again
  };
  PlayScript script;
  script.State().Aim(300).To(1).State().Aim(450).To(2).State();
  script.Do("cursor-lost").To(3).State().To(4).State();
  script.Aim(500).To(5).State().Throw(500).To(6).State().Aim(100).To(7).State();
  script.Do("cursor-lost").To(8).State();
  script.Aim(100).To(304).State().To(305).State().To(306).State();
  const auto t = Play(1, kAway, kAway, kAway, script);
  const auto states = t.States();
  ASSERT_EQ(states.size(), std::size(expected)) << t.text;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE("tick " + std::to_string(expected[i].tick));
    EXPECT_EQ(states[i].time, std::to_string(TickTime(expected[i].tick)));
    EXPECT_EQ(states[i].Get("ball"), expected[i].ball);
    EXPECT_EQ(states[i].Int("ballFlying"), expected[i].flying);
  }
  EXPECT_EQ(states[0].Get("scor"), "");
  EXPECT_EQ(states[1].Get("scor"), "0");
  EXPECT_EQ(BoxesOpened(t), 1) << t.text;  // the greeting only
}

// ---- Hits -------------------------------------------------------------------------------

// Where the ball meets a hooligan (43 x 84; the ball is 49 x 49 and thrown at tick 10):
// - From 761 a hooligan stands at 757 from tick 1 on (right edge 800). At baseline 501
//   (top 417) the ball's top reaches its bottom edge, 501, at j = 25: tick 35.
// - From 203, walking right, it is at 203 + 2 k: at tick 77 its right edge is 446 − 46 = 400,
//   the ball's left corner from 400, while the ball's top (j = 67) is 417, the hooligan's top.
// - From 759, walking left, it is at 757 − 2 k: at tick 77 its left edge is 603, the right
//   corner of a ball from 554, again at the hooligan's top.
// One tick later the ball's top is 415, above the hooligan: the same meetings two pixels late
// are no hits.
constexpr int kThrowTick = 10;
constexpr Hooligan kStill{761, 501};

struct HitCase {
  const char* name;
  Hooligan hooligan;
  int ballX;
  int hitTick;  // 0: the ball passes
};

const HitCase kHitCases[] = {
    {"BottomEdgeLeftCornerOnLeftEdge", kStill, 757, 35},
    {"BottomEdgeRightCornerOnRightEdge", kStill, 751, 35},
    {"BottomEdgeRightCornerOnLeftEdge", kStill, 708, 35},
    {"OnePixelBelowTheBottomEdgeIsNotYet", {761, 500}, 757, 36},
    {"BallOnePixelLeftPasses", kStill, 756, 0},
    {"BallTwoPixelsLeftPasses", kStill, 755, 0},
    {"BallThreePixelsLeftPasses", kStill, 754, 0},
    {"BallFourPixelsLeftPasses", kStill, 753, 0},
    {"BallFivePixelsLeftPasses", kStill, 752, 0},
    {"TopEdgeLeftCornerOnRightEdge", {203, 501}, 400, 77},
    {"TopEdgeLeftCornerTwoPixelsLate", {201, 501}, 400, 0},
    {"TopEdgeRightCornerOnLeftEdge", {759, 501}, 554, 77},
    {"TopEdgeRightCornerTwoPixelsLate", {759, 501}, 553, 0},
};

TEST(Hit, WhereTheBallMeetsAHooligan) {
  for (const auto& c : kHitCases) {
    SCOPED_TRACE(c.name);
    PlayScript script;
    script.Aim(c.ballX).To(kThrowTick).Throw(c.ballX);
    if (c.hitTick) {
      script.To(c.hitTick - 1).State().To(c.hitTick).State().Do("key Enter");
    } else {
      script.To(kThrowTick + 310).State();  // back from the top exit at tick 310
    }
    // Hooligans 2 and 3 stay shown, out of play, so a hit does not finish the level.
    const auto t = Play(3, c.hooligan, kAway, kAway, script);
    const auto states = t.States();
    if (!c.hitTick) {
      ASSERT_EQ(states.size(), 1u) << t.text;
      EXPECT_EQ(t.Count(kHitBox), 0) << t.text;
      EXPECT_EQ(states[0].Get("score"), "0");
      EXPECT_EQ(states[0].Get("ballFlying"), "0");
      EXPECT_EQ(TopOf(states[0], "ball"), 551);
      EXPECT_TRUE(states[0].Get("fr1").ends_with(",visible"));
      continue;
    }
    ASSERT_EQ(states.size(), 2u) << t.text;
    EXPECT_EQ(states[0].Get("score"), "0");
    EXPECT_TRUE(states[0].Get("fr1").ends_with(",visible"));
    const std::string at = std::to_string(TickTime(c.hitTick)) + " ";
    EXPECT_TRUE(t.Has(at + kHitSound)) << t.text;
    EXPECT_TRUE(t.Has(at + kHitBox)) << t.text;
    EXPECT_EQ(t.Count(kHitBox), 1) << t.text;
    EXPECT_EQ(states[1].Get("score"), "50");
    EXPECT_EQ(states[1].Get("fr1"), "999,999,43,84,hidden");
    EXPECT_EQ(states[1].Get("ball"), std::to_string(c.ballX) + ",551,49,49,visible");
    EXPECT_EQ(states[1].Get("ballFlying"), "0");
  }
}

// The box tells of the hit after the sound; behind it the game goes on.
TEST(Hit, PlayGoesOnBehindTheBox) {
  PlayScript script;
  script.Aim(400).To(kThrowTick).Throw(400).To(77).State();
  script.Aim(600).To(78).State().To(157).State().Do("key Enter").State();
  // Hooligan 2 walks across below the screen.
  const auto t = Play(3, {203, 501}, {100, 700}, kAway, script);
  const auto states = t.States();
  ASSERT_EQ(states.size(), 4u) << t.text;
  const auto events = t.Events();
  const auto sound = std::find(events.begin(), events.end(), kHitSound);
  ASSERT_NE(sound, events.end()) << t.text;
  ASSERT_NE(sound + 1, events.end());
  EXPECT_EQ(*(sound + 1), kHitBox);
  EXPECT_EQ(t.Count(kHitBox), 1);

  EXPECT_EQ(states[0].Get("scor"), "0");  // shown by the flight tick before the hit
  EXPECT_EQ(states[1].Get("scor"), "50");
  EXPECT_EQ(states[1].Get("ball"), "600,551,49,49,visible");
  // Hit while walking right, hooligan 1 steps back from 999 once and stays.
  EXPECT_EQ(states[1].Get("fr1"), "995,999,43,84,hidden");
  EXPECT_EQ(states[2].Get("fr1"), "995,999,43,84,hidden");
  EXPECT_EQ(LeftOf(states[1], "fr2"), 256);
  EXPECT_EQ(LeftOf(states[2], "fr2"), 414);
  EXPECT_EQ(states[2].Get("tme"), "3");
  EXPECT_EQ(states[2].Get("seconds"), "3");
  // Closing the box changes nothing.
  for (const char* key : {"score", "ball", "seconds", "fr1", "fr2", "ballFlying"}) {
    EXPECT_EQ(states[3].Get(key), states[2].Get(key)) << key;
  }
}

TEST(Hit, OfTwoHooligansMetAtOnceTheFirstIsHit) {
  PlayScript script;
  script.Aim(757).To(kThrowTick).Throw(757).To(35).State().Do("key Enter").To(100).State();
  const auto t = Play(3, kStill, kStill, kAway, script);
  const auto states = t.States();
  ASSERT_EQ(states.size(), 2u) << t.text;
  EXPECT_EQ(t.Count(kHitBox), 1) << t.text;
  EXPECT_EQ(states[0].Get("fr1"), "999,999,43,84,hidden");
  EXPECT_EQ(states[0].Get("fr2"), "757,417,43,84,visible");
  EXPECT_EQ(states[1].Get("fr2"), "757,417,43,84,visible");
  EXPECT_EQ(states[1].Get("score"), "50");
}

// Hooligan 1 stands at 757 and is hit at tick 35 by a ball from 751. Hooligan 2, from 638 at
// baseline 600 (top 516: out of the ball's way while it rises past tick 27, but reaching down
// over the bottom edge 551), walks right and has its right edge at 751 at tick 35: it is hit by
// the ball back on the bottom edge as soon as it is tested against it.
struct SecondHitCase {
  const char* name;
  bool withSound;
  std::vector<std::string> firstTick;  // events at tick 35
  int secondHitTick;
};

TEST(Hit, TheSecondHooliganIsTestedAfterTheFirstHit) {
  const std::string fault = std::string("box fault ") + std::strerror(ENOENT) + ".";
  const std::string faultClosed = "box-closed" + fault.substr(3);
  const SecondHitCase cases[] = {
      // Tested once the box is closed, in the same tick.
      {"WithSound",
       true,
       {kHitSound, kHitBox, "state", "box-closed information ПОПАЛ!!!", kHitSound, kHitBox},
       35},
      // The failed sound ends the tick: hooligan 2 is tested at the next one.
      {"WithoutSound", false, {fault, "state", faultClosed}, 36},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScript script;
    script.Aim(751).To(kThrowTick).Throw(751).To(35).State().Do("key Enter").To(36);
    script.Do("key Enter").To(40).State();
    const auto t = Play(3, kStill, {638, 600}, kAway, script, c.withSound);
    const auto states = t.States();
    ASSERT_EQ(states.size(), 2u) << t.text;

    std::vector<std::string> firstTick;
    const std::string at = std::to_string(TickTime(35)) + " ";
    for (const auto& line : t.Lines()) {
      if (line.starts_with(at) &&
          (line.find(" box") != std::string::npos || line.find(" sound ") != std::string::npos)) {
        firstTick.push_back(line.substr(at.size()));
      } else if (line.starts_with(at + "state ")) {
        firstTick.push_back("state");
      }
    }
    EXPECT_EQ(firstTick, c.firstTick) << t.text;
    EXPECT_TRUE(
        t.Has(std::to_string(TickTime(c.secondHitTick)) + " " + (c.withSound ? kHitBox : fault)))
        << t.text;

    // The first hit's state, whether or not its sound played.
    EXPECT_EQ(states[0].Get("score"), "50");
    EXPECT_EQ(states[0].Get("fr1"), "999,999,43,84,hidden");
    EXPECT_EQ(states[0].Get("fr2"), "708,516,43,84,visible");
    EXPECT_EQ(states[0].Get("ball"), "751,551,49,49,visible");
    EXPECT_EQ(states[0].Get("ballFlying"), "0");
    EXPECT_EQ(states[1].Get("score"), "100");
    EXPECT_EQ(states[1].Get("fr2"), "995,999,43,84,hidden");
    if (!c.withSound) {
      EXPECT_EQ(t.Count(kHitBox), 0) << t.text;
      EXPECT_EQ(t.Count(kHitSound), 0) << t.text;
    }
  }
}

}  // namespace
