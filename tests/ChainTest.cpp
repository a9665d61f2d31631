// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The level chain: finishing a level loads the next one, the last one wins the game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ChainFixture.h"
#include "tests/Replay.h"

namespace {

using namespace chain_fixture;
using testing_support::ReadBytes;
using testing_support::Replay;
using testing_support::StateLine;
using testing_support::Trace;

void WriteChain(Replay& r, const std::array<std::string, 5>& titles) {
  for (std::size_t i = 0; i < titles.size(); ++i) r.Write(kFiles[i], Level(titles[i]));
}

std::array<std::string, 5> ChainTitles() {
  std::array<std::string, 5> titles;
  for (std::size_t i = 0; i < titles.size(); ++i) titles[i] = std::string(kTitles[i]);
  return titles;
}

// Index of the n-th (from 0) event that starts with `prefix`, or -1.
int FindPrefix(const std::vector<std::string>& events, std::string_view prefix, int n = 0) {
  for (int i = 0; i < static_cast<int>(events.size()); ++i) {
    if (events[static_cast<std::size_t>(i)].starts_with(prefix) && n-- == 0) return i;
  }
  return -1;
}

void ExpectTimers(const StateLine& s, const char* frags, const char* ballTim, const char* lev) {
  EXPECT_EQ(s.Get("FRAGS"), frags);
  EXPECT_EQ(s.Get("BALLTIM"), ballTim);
  EXPECT_EQ(s.Get("lev"), lev);
  EXPECT_EQ(s.Get("dopTime"), "on");
  EXPECT_EQ(s.Get("time"), "on");
}

// Levels 1, 4 and 5 by hits, 2 by a double-click on the score, 3 on the time. The first hit
// is left unanswered for a while: the next level comes up behind its box. The last hit wins
// under its box: the menu and the congratulation come over the still open ПОПАЛ box.
TEST(Chain, WholeChainByHitsAndDoubleClicks) {
  Replay r;
  r.UseGameData();
  WriteChain(r, ChainTitles());
  std::string script = std::string(kGreeting) + kNewGame + kThrowAtFixture + "wait 675\nstate\n";
  script += "key Enter\n";
  script += std::string(kFinishOnScore) + "wait 50\nstate\n";
  script += std::string(kFinishOnTime) + "wait 50\nstate\n";
  script += std::string(kThrowAtFixture) + "wait 675\nkey Enter\nwait 50\nstate\n";
  script += "wait 3000\n" + std::string(kThrowAtFixture) + "wait 1000\n";
  // Enter closes the congratulation; the ПОПАЛ box stays open behind the menu, which takes
  // the next Enter. The next game's window comes up disabled, and Enter reaches the box.
  script += "key Enter\nkey Enter\nwait 100\nstate\n" + std::string(kNewGame) +
            "wait 50\nkey Enter\nwait 50\nstate\n";
  const Trace t = r.Run(script);
  ASSERT_EQ(t.status, 0) << t.text;

  const auto states = t.States();
  ASSERT_EQ(states.size(), 6u) << t.text;
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(states[i].Get("levName"), kTitles[i + 1]) << i;
    EXPECT_EQ(states[i].Get("Label1"), kTitles[i + 1]) << i;
    EXPECT_EQ(states[i].Get("fr1"), "766,416,43,84,visible") << i;
    EXPECT_EQ(states[i].Get("levDone"), "0") << i;
  }
  EXPECT_EQ(states[0].Get("score"), "50");

  const auto events = t.Events();
  // Level 2 was shown while the first ПОПАЛ box was still open.
  const int firstBox = Find(events, "box information ПОПАЛ!!!");
  ASSERT_GE(firstBox, 0) << t.text;
  EXPECT_LT(firstBox, FindPrefix(events, "state "));
  EXPECT_LT(FindPrefix(events, "state "), Find(events, "box-closed information ПОПАЛ!!!"));

  const std::string won = Congratulation(5);
  EXPECT_EQ(Boxes(t),
            (std::vector<std::string>{"box information ПОПАЛ!!!", "box information ПОПАЛ!!!",
                                      "box information ПОПАЛ!!!", won}))
      << t.text;
  // The win, under the last ПОПАЛ box, in order.
  const int lastHit = FindPrefix(events, "box information ПОПАЛ!!!", 2);
  const int menu = Find(events, "window fmMain shown", lastHit);
  const int hidden = Find(events, "window fmGame hidden", menu);
  const int box = Find(events, won, hidden);
  const int closedWon = Find(events, "box-closed warning" + won.substr(11), box);
  const int nextGame = Find(events, "window fmGame shown", closedWon);
  const int closedHit = Find(events, "box-closed information ПОПАЛ!!!", closedWon);
  EXPECT_TRUE(lastHit >= 0 && menu > lastHit && hidden > menu && box > hidden && closedWon > box &&
              nextGame > closedWon && closedHit > nextGame)
      << t.text;
  const std::string wonAt = t.Lines()[static_cast<std::size_t>(box)];
  EXPECT_EQ(std::stoi(wonAt) / 1000, 5) << "the time reported is the second the win was noticed in";
  EXPECT_EQ(ReadBytes(r / "kvor.dat"), "5");

  // The game over, nothing of it plays on behind the menu.
  EXPECT_EQ(states[4].Get("levName"), kTitles[4]);
  ExpectTimers(states[4], "off", "off", "off");
  // The next game starts afresh once the box is gone.
  EXPECT_EQ(states[5].Get("levName"), kTitles[0]);
  EXPECT_EQ(states[5].Get("seconds"), "0");
  EXPECT_EQ(states[5].Get("score"), "0");
  ExpectTimers(states[5], "on", "on", "on");
}

// A level whose title is not the chain's, byte for byte, wins when it is finished; so does
// the last level, skipped by a double-click. Level k is finished at 1000k + 500 ms.
TEST(Chain, TitleOutsideTheChainWinsWhenItsLevelIsFinished) {
  struct Case {
    const char* name;
    std::size_t level;  // 1-based: the level whose title is changed, and that wins
    std::string title;
  };
  const std::vector<Case> cases = {
      {"last level skipped", 5, std::string(kTitles[4])},
      {"trailing blank", 2, std::string(kTitles[1]) + " "},
      {"other letter case", 4, "Цирк"},
      {"first level", 1, "Самарский драмтеатр"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    r.UseGameData();
    auto titles = ChainTitles();
    titles[c.level - 1] = c.title;
    WriteChain(r, titles);
    std::string script = std::string(kGreeting) + kNewGame;
    int now = 0;
    for (std::size_t k = 1; k <= c.level; ++k) {
      const int at = 1000 * static_cast<int>(k) + 500;
      script += "wait " + std::to_string(at - now) + "\n" + kFinishOnScore + "wait 50\nstate\n";
      now = at + 50;
    }
    script += "key Enter\n";
    const Trace t = r.Run(script);
    ASSERT_EQ(t.status, 0) << t.text;

    const std::string won = Congratulation(static_cast<int>(c.level));
    EXPECT_EQ(Boxes(t), std::vector<std::string>{won}) << t.text;
    EXPECT_TRUE(t.Has(std::to_string(1000 * c.level + 525) + " " + won)) << t.text;
    const auto states = t.States();
    ASSERT_EQ(states.size(), c.level);
    for (std::size_t k = 0; k + 1 < c.level; ++k)
      EXPECT_EQ(states[k].Get("levName"), titles[k + 1]);
    EXPECT_EQ(states.back().Get("levName"), c.title);
    ExpectTimers(states.back(), "off", "off", "off");
  }
}

// A next level that cannot be loaded is reported once, and the game goes back to the menu.
// Level 1's hooligan walks from 40: were the game to play on, it would get away at 19 s.
TEST(Chain, NextLevelThatCannotBeLoadedEndsTheGameWithOneReport) {
  struct Case {
    const char* name;
    bool writeNext;
    std::string boxStart;
    std::string_view levNameAfter;
  };
  const std::vector<Case> cases = {
      {"file missing", false, "box fault File not found.", kTitles[0]},
      {"background missing", true, "box fault Cannot open file \"", kTitles[1]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    r.UseGameData();
    r.Write("dramt.lvl", Level(kTitles[0], "img/dramt.jpg", 40, 510));
    if (c.writeNext) r.Write("il2.lvl", Level(kTitles[1], "img/nowhere.jpg"));
    // The error box is left open for 2 s, then the program waits 20 s more.
    const Trace t =
        r.Run(std::string(kGreeting) + kNewGame + "wait 1500\n" + kFinishOnScore +
              "wait 2000\nkey Enter\nwait 20000\nstate\n" + kNewGame + "wait 50\nstate\n");
    ASSERT_EQ(t.status, 0) << t.text;

    const auto boxes = Boxes(t);
    ASSERT_EQ(boxes.size(), 1u) << t.text;
    EXPECT_TRUE(boxes[0].starts_with(c.boxStart)) << boxes[0];
    EXPECT_TRUE(t.Has("1525 " + boxes[0])) << t.text;
    const auto events = t.Events();
    const int started = Find(events, "window fmMain hidden");
    const int menu = Find(events, "window fmMain shown", started);
    const int hidden = Find(events, "window fmGame hidden", menu);
    EXPECT_TRUE(started >= 0 && menu > started && hidden > menu &&
                hidden < Find(events, boxes[0], hidden))
        << t.text;

    const auto states = t.States();
    ASSERT_EQ(states.size(), 2u) << t.text;
    EXPECT_EQ(states[0].Get("levName"), c.levNameAfter);
    ExpectTimers(states[0], "off", "off", "off");
    // The menu works as before: a new game starts from the first level.
    EXPECT_EQ(states[1].Get("levName"), kTitles[0]);
    EXPECT_EQ(states[1].Get("fr1"), "44,426,43,84,visible");
    ExpectTimers(states[1], "on", "on", "on");
  }
}

// Closing the game window stops the game: no hooligan gets away behind the menu.
TEST(Chain, ClosingTheGameWindowStopsThePlay) {
  Replay r;
  r.UseGameData();
  r.Write("dramt.lvl", Level(kTitles[0], "img/dramt.jpg", 40, 510));
  const Trace t =
      r.Run(std::string(kGreeting) + kNewGame + "wait 1000\nkey Alt+F4\nwait 30000\nstate\n");
  ASSERT_EQ(t.status, 0) << t.text;
  EXPECT_TRUE(Boxes(t).empty()) << t.text;
  EXPECT_TRUE(t.Has("1000 window fmGame hidden")) << t.text;
  const auto states = t.States();
  ASSERT_EQ(states.size(), 1u);
  EXPECT_EQ(states[0].Get("fr1"), "120,426,43,84,visible");
  ExpectTimers(states[0], "off", "off", "off");
}

}  // namespace
