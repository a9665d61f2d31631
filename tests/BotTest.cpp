// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A bot plays the game's own five levels to the end, aiming at the hooligans: with the mouse,
// with the keyboard alone, and with a game controller alone.
//
// It reads the play from `state`, works out where each hooligan will walk, and picks the
// cursor x and the moment of the throw that bring the ball onto a hooligan soonest. Each
// shot is added to the script and the script is run again from the start (the replay is
// deterministic), so every plan starts from the game's own positions. Keys and the stick
// take time to bring the ball there: the throw comes only once it is there.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/loop/Pointer.h"
#include "tests/Replay.h"

namespace {

using testing_support::Replay;
using testing_support::StateLine;
using testing_support::Trace;

constexpr int kTick = 25;
constexpr int kBallSize = 49;
constexpr int kBallRest = 600 - kBallSize;  // the ball's top on the bottom edge
constexpr int kWidth = 43;                  // a hooligan
constexpr int kHeight = 84;
constexpr int kThrowY = 300;  // above the ball and every hooligan, below the labels

struct Hooligan {
  int left = 0;
  int top = 0;
  bool back = false;
  bool visible = false;
};

struct Play {
  std::array<Hooligan, 3> fr;
  int ballTop = kBallRest;
};

Play FromState(const StateLine& s) {
  Play p;
  for (int k = 0; k < 3; ++k) {
    const std::string name = "fr" + std::to_string(k + 1);
    std::istringstream in(s.Get(name));
    char comma = 0;
    int width = 0;
    int height = 0;
    std::string visibility;
    in >> p.fr[k].left >> comma >> p.fr[k].top >> comma >> width >> comma >> height >> comma >>
        visibility;
    p.fr[k].visible = visibility == "visible";
    p.fr[k].back = s.Get(name + "Back") == "1";
  }
  std::istringstream ball(s.Get("ball"));
  char comma = 0;
  int left = 0;
  ball >> left >> comma >> p.ballTop;
  return p;
}

// One step of a hooligan's walk: right to the line x = 800, a step back, then left.
void Walk(Hooligan& h) {
  const bool beforeLine = h.left + kWidth < 800;
  if (beforeLine && !h.back) {
    h.left += 2;
  } else if (!beforeLine && !h.back) {
    h.left -= 4;
    h.back = true;
  } else if (beforeLine) {
    h.left -= 2;
  }
}

struct Shot {
  int x = 0;
  int throwTick = 0;  // the click comes after this many ticks
  int hitTick = 0;    // the ball meets hooligan `target` at this tick
  int target = -1;
};

// Plays on from `p` with the cursor at x from now and the click after `throwTick` ticks;
// the hooligan the ball meets first and when, or target -1 (a miss, or one got away first).
Shot Simulate(Play p, int x, int throwTick) {
  Shot s{x, throwTick, 0, -1};
  bool flying = false;
  int ballTop = p.ballTop;
  int lowestTop = 999;
  for (const auto& h : p.fr) lowestTop = std::min(lowestTop, h.top);
  for (int n = 1; n <= 400; ++n) {
    for (auto& h : p.fr) Walk(h);
    if (flying) ballTop -= 2;
    for (const auto& h : p.fr) {
      if (h.left < -kWidth) return s;  // got away: the game is lost
    }
    if (ballTop < lowestTop) return s;  // above every hooligan: a miss
    const int right = x + kBallSize;
    for (int k = 0; k < 3; ++k) {
      const Hooligan& h = p.fr[k];
      const bool level = h.top <= ballTop && ballTop <= h.top + kHeight;
      const bool corner =
          (h.left <= x && x <= h.left + kWidth) || (h.left <= right && right <= h.left + kWidth);
      if (level && corner) {
        s.hitTick = n;
        s.target = k;
        return s;
      }
    }
    if (n == throwTick) flying = true;
  }
  return s;
}

// The soonest shot at a hooligan in play that still lands with the cursor 3 px either side;
// `ready(x)`: the first tick the ball can be thrown from x.
template <class Ready>
std::optional<Shot> Aim(const Play& p, const Ready& ready) {
  std::optional<Shot> best;
  for (int d = 1; d <= 120; ++d) {
    std::vector<Shot> row;
    for (int x = 0; x <= 800 - kBallSize; ++x) row.push_back(Simulate(p, x, d));
    for (int x = 3; x + 3 < static_cast<int>(row.size()); ++x) {
      const Shot& s = row[static_cast<std::size_t>(x)];
      if (s.target < 0 || !p.fr[static_cast<std::size_t>(s.target)].visible) continue;
      // As long to aim from x as from under the ball.
      if (d < ready(x) || d > ready(x) + 39) continue;
      bool steady = true;
      for (int dx = -3; dx <= 3; ++dx) {
        steady = steady && row[static_cast<std::size_t>(x + dx)].target == s.target;
      }
      if (steady && (!best || s.hitTick < best->hitTick)) best = s;
    }
  }
  return best;
}

bool HasBoxStarting(const Trace& t, std::string_view start) {
  for (const auto& e : t.Events()) {
    if (e.starts_with(start)) return true;
  }
  return false;
}

// How the bot plays: the greeting, the menu's new game and a box's OK, and the ball brought
// from x `from` to `to` and thrown after `ticks` ticks from now.
struct Driver {
  const char* name;
  const char* greet;
  const char* newGame;
  const char* ok;
  // The ticks the ball needs to get from `from` to `to`, and the script that brings it
  // there and throws it at tick `ticks`.
  int (*ready)(int from, int to);
  std::string (*shot)(int from, int to, int ticks);
};

// Where keys held (`stick` false) or the stick pushed all the way bring the pointer from
// `from` after `ms`, as the game's own pointer works it out.
int Reach(int from, int to, bool stick, int ms) {
  platform::Pointer p;
  p.Take({from, 0}, {800, 600}, 0);
  const int direction = to < from ? -1 : 1;
  if (stick) {
    p.SetStick(direction, 0);
  } else {
    p.SetKeys(direction, 0);
  }
  return p.At(static_cast<std::uint64_t>(ms)).x;
}

// The milliseconds to hold, the first after which the pointer is at `to` or past it.
int HoldFor(int from, int to, bool stick) {
  int ms = 0;
  while (to > from ? Reach(from, to, stick, ms) < to : Reach(from, to, stick, ms) > to) ++ms;
  return ms;
}

// Held, then let go of, from `from` to `to`; the throw `ticks` ticks from the start.
std::string Held(int from, int to, int ticks, bool stick, const char* toss) {
  const int ms = HoldFor(from, to, stick);
  std::string script;
  if (ms > 0) {
    const char* right = stick ? "pad axis leftx 32767\n" : "key Right down\n";
    const char* left = stick ? "pad axis leftx -32768\n" : "key Left down\n";
    const char* stop =
        stick ? "pad axis leftx 0\n" : (to > from ? "key Right up\n" : "key Left up\n");
    script += std::string(to > from ? right : left) + "wait " + std::to_string(ms) + "\n" + stop;
  }
  return script + "wait " + std::to_string(ticks * kTick - ms) + "\n" + toss;
}

// A tick to spare after the ball is there: it follows the pointer at the ticks.
int HeldTicks(int from, int to, bool stick) { return HoldFor(from, to, stick) / kTick + 2; }

const Driver kDrivers[] = {
    {"mouse", "key Enter\n", "click 400 150\n", "key Enter\n", [](int, int) { return 1; },
     [](int, int to, int ticks) {
       const std::string x = std::to_string(to) + " " + std::to_string(kThrowY) + "\n";
       return "move " + x + "wait " + std::to_string(ticks * kTick) + "\nclick " + x;
     }},
    // A tick into the level the ball stands where keys or the stick take it from.
    {"keys", "key Enter\n", "key Down\nkey Enter\nwait 25\n", "key Enter\n",
     [](int from, int to) { return HeldTicks(from, to, false); },
     [](int from, int to, int ticks) { return Held(from, to, ticks, false, "key Space\n"); }},
    {"pad", "pad button a\n", "pad button dpdown\npad button a\nwait 25\n", "pad button a\n",
     [](int from, int to) { return HeldTicks(from, to, true); },
     [](int from, int to, int ticks) { return Held(from, to, ticks, true, "pad button a\n"); }},
};

class Bot : public testing::TestWithParam<Driver> {};

TEST_P(Bot, WinsTheGameOnItsOwnLevels) {
  const Driver& driver = GetParam();
  Replay r;
  r.UseGameData();
  r.UseGameLevels();
  std::string script = std::string(driver.greet) + driver.newGame + "state\n";
  Trace t = r.Run(script);
  int hits = 0;
  for (int shot = 0; shot < 30 && !HasBoxStarting(t, "box warning"); ++shot) {
    ASSERT_FALSE(HasBoxStarting(t, "box error") || HasBoxStarting(t, "box fault")) << t.text;
    const auto states = t.States();
    ASSERT_FALSE(states.empty()) << t.text;
    const StateLine& now = states.back();
    const int ballX = std::stoi(now.Get("ball"));
    const auto plan = Aim(FromState(now), [&](int x) { return driver.ready(ballX, x); });
    ASSERT_TRUE(plan) << "no shot reaches a hooligan from " << now.time << " on";
    // The move comes first: the ball follows the cursor only while it is not flying.
    const int hitAt = std::stoi(now.time) + plan->hitTick * kTick;
    script += driver.shot(ballX, plan->x, plan->throwTick) + "wait " +
              std::to_string((plan->hitTick - plan->throwTick) * kTick) + "\n" + driver.ok +
              "state\n";
    t = r.Run(script);
    ++hits;
    ASSERT_TRUE(t.Has(std::to_string(hitAt) + " box information ПОПАЛ!!!"))
        << "shot " << shot << " at x " << plan->x << " should hit fr" << plan->target + 1 << " at "
        << hitAt << "\n"
        << t.text;
  }
  ASSERT_EQ(t.status, 0) << t.text;

  // The five levels, in order, each finished by hits alone.
  std::vector<std::string> titles;
  for (const auto& s : t.States()) {
    if (titles.empty() || titles.back() != s.Get("levName")) titles.push_back(s.Get("levName"));
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"Самарский Драмтеатр", "Монумент \"ИЛ-2\"",
                                              "Пивзавод \"Жигули\"", "ЦИРК", "Ракета \"Союз\""}));
  EXPECT_EQ(hits, 11);
  EXPECT_EQ(t.Count("box information ПОПАЛ!!!"), 11) << t.text;

  // The congratulation is the last box, with the seconds of the last hit: the clock ticks
  // after the level rule when both are due at once.
  std::string won;
  for (const auto& line : t.Lines()) {
    if (line.find(" box warning ") != std::string::npos) won = line;
  }
  const auto at = std::stoi(won);
  EXPECT_EQ(won, std::to_string(at) + " box warning Молодец! Управился за " +
                     std::to_string((at - 1) / 1000) + " секунд!");
  EXPECT_FALSE(HasBoxStarting(t, "box error")) << t.text;
  EXPECT_FALSE(HasBoxStarting(t, "box fault")) << t.text;
  RecordProperty("winning_seconds", (at - 1) / 1000);
  std::printf("bot (%s) won in %d s\n", driver.name, (at - 1) / 1000);
}

INSTANTIATE_TEST_SUITE_P(ByHand, Bot, testing::ValuesIn(kDrivers),
                         [](const testing::TestParamInfo<Driver>& p) {
                           return std::string(p.param.name);
                         });

}  // namespace
