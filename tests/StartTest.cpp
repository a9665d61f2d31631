// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up, the menu's new-game and exit commands, and the game window's own handlers,
// driven through sharobros-replay.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Shots.h"
#include "platform/Geometry.h"
#include "tests/Replay.h"

namespace {

using testing_support::Cp1251;
using testing_support::Replay;
using testing_support::StateLine;
using testing_support::Trace;

const std::string kGreeting =
    "Здравствуйте! Смысл игры: нужно, щелкая по хулиганам, посылать шарики(и попадать!).";
// Script steps: dismiss the greeting; the centres of НОВАЯ ИГРА and ВЫХОД.
const std::string kStart = "key Enter\n";
const std::string kNewGame = "click 404 144\n";
const std::string kExit = "click 404 496\n";

// A level file with CR LF line ends, from UTF-8 lines.
std::string Level(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (auto line : lines) text.append(line).append("\r\n");
  return Cp1251(text);
}

// Two hooligans in play: fr1 stands over Label1 (20..63 x 10..94), fr2 under it
// (120..163 x 16..100), fr3 out of play.
const std::string kTwoOverLabel =
    Level({"Самарский Драмтеатр", "img/dramt.jpg", "94", "100", "700", "2", "20", "120", "780"});

// The events after the first one equal to `from`, without time stamps.
std::vector<std::string> EventsAfter(const Trace& t, const std::string& from) {
  auto all = t.Events();
  auto it = std::find(all.begin(), all.end(), from);
  return it == all.end() ? std::vector<std::string>{} : std::vector<std::string>(it + 1, all.end());
}

bool Contains(const std::vector<std::string>& events, const std::string& event) {
  return std::find(events.begin(), events.end(), event) != events.end();
}

TEST(StartUp, SwitchesDisplayGreetsThenShowsGameWindowBehindMenu) {
  Replay r;
  r.UseGameData();
  const Trace t = r.Run(kStart + "state\n");
  ASSERT_EQ(t.status, 0) << t.text;
  const std::vector<std::string> expected{
      "display 800x600",        "box plain " + kGreeting,  "box-closed plain " + kGreeting,
      "window fmGame shown",    "window fmGame activated", "window fmMain shown",
      "window fmMain activated"};
  const auto events = t.Events();
  ASSERT_GE(events.size(), expected.size()) << t.text;
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 7), expected) << t.text;

  // Before any game: no level, play timers off, the clock running but not yet ticked.
  const StateLine s = t.States().at(0);
  EXPECT_EQ(s.Get("Label1"), "");
  EXPECT_EQ(s.Get("tme"), "");
  EXPECT_EQ(s.Get("scor"), "");
  for (const char* timer : {"FRAGS", "BALLTIM", "lev"}) EXPECT_EQ(s.Get(timer), "off") << timer;
  for (const char* timer : {"dopTime", "time"}) EXPECT_EQ(s.Get(timer), "on") << timer;
}

// The failed load ends the menu's creation handler before the greeting; start-up goes on.
TEST(StartUp, MissingMenuPictureIsReportedInPlaceOfTheGreeting) {
  Replay r;  // no img/ at all
  const Trace t = r.Run(kStart + kExit);
  const std::string fault =
      "Cannot open file \"" + (r / "img/vokzal.jpg") + "\". No such file or directory.";
  const std::vector<std::string> expected{
      "display 800x600",         "box fault " + fault,      "box-closed fault " + fault,
      "window fmGame shown",     "window fmGame activated", "window fmMain shown",
      "window fmMain activated", "display 1024x768",        "exit"};
  EXPECT_EQ(t.Events(), expected) << t.text;
}

TEST(NewGame, LoadsFirstLevelAndResetsScoreAndClock) {
  Replay r;
  r.UseGameData();
  r.Write("dramt.lvl",
          Level({"Площадь Славы", "img/pivo.jpg", "500", "450", "700", "2", "100", "300", "780"}));
  // 2.5 s in the menu: the clock has counted to 2 behind it.
  const Trace t = r.Run(kStart + "wait 2500\nstate\n" + kNewGame + "state\nwait 499\nstate\n" +
                        "wait 1\nstate\nwait 1000\nstate\n");
  ASSERT_EQ(t.status, 0) << t.text;
  const auto states = t.States();
  ASSERT_EQ(states.size(), 5u) << t.text;
  EXPECT_EQ(states[0].Get("tme"), "2");

  const auto click = EventsAfter(t, "window fmMain activated");
  EXPECT_TRUE(Contains(click, "window fmGame activated")) << t.text;
  EXPECT_TRUE(Contains(click, "window fmMain hidden")) << t.text;
  EXPECT_FALSE(Contains(click, "window fmGame shown")) << "already shown at start-up\n" << t.text;

  const StateLine& s = states[1];
  EXPECT_EQ(s.Get("levFile"), "dramt.lvl");
  EXPECT_EQ(s.Get("levName"), "Площадь Славы");
  EXPECT_EQ(s.Get("Label1"), "Площадь Славы");
  EXPECT_EQ(s.Get("levFon"), "img/pivo.jpg");
  EXPECT_EQ(s.Get("fr1"), "100,416,43,84,visible");  // top = baseline - 84
  EXPECT_EQ(s.Get("fr2"), "300,366,43,84,visible");
  EXPECT_EQ(s.Get("fr3"), "780,616,43,84,hidden");
  EXPECT_EQ(s.Get("ball"), "8,551,49,49,visible");  // on the bottom edge
  EXPECT_EQ(s.Get("score"), "0");
  EXPECT_EQ(s.Get("seconds"), "0");
  EXPECT_EQ(s.Get("tme"), "2");  // the caption waits for the next tick
  for (const char* timer : {"FRAGS", "BALLTIM", "lev", "dopTime", "time"}) {
    EXPECT_EQ(s.Get(timer), "on") << timer;
  }
  // The clock ticks on its own period, started with the window, not with the game.
  EXPECT_EQ(states[2].Get("tme"), "2");
  EXPECT_EQ(states[3].Get("tme"), "1");
  EXPECT_EQ(states[3].Get("scor"), "0");
  EXPECT_EQ(states[4].Get("tme"), "2");
}

TEST(NewGame, MissingFirstLevelLeavesTheMenu) {
  Replay r;
  r.UseGameData();
  const Trace t = r.Run(kStart + kNewGame + "state\nkey Enter\nwait 100\n" + kExit);
  ASSERT_TRUE(t.Has("0 box fault File not found.")) << t.text;
  const auto after = EventsAfter(t, "box fault File not found.");
  EXPECT_FALSE(Contains(after, "window fmGame activated")) << t.text;
  EXPECT_FALSE(Contains(after, "window fmMain hidden")) << t.text;
  const StateLine s = t.States().at(0);
  EXPECT_EQ(s.Get("levName"), "");
  EXPECT_EQ(s.Get("FRAGS"), "off");
  EXPECT_TRUE(t.Has("100 exit")) << "the menu still takes commands\n" << t.text;
}

// A click goes to the topmost visible component under the mouse; only the background and
// the hooligans throw the ball, only scor and tme finish the level.
TEST(GameWindow, ClicksThrowOnlyFromBackgroundAndHooligans) {
  struct Case {
    const char* what;
    const char* action;
    const char* ballFlying;
    const char* levDone;
  };
  const Case cases[] = {
      {"background", "click 400 300", "1", "0"},
      {"hooligan over Label1", "click 40 30", "1", "0"},
      {"Label1 over a hooligan", "click 140 30", "0", "0"},
      {"Label1", "click 100 5", "0", "0"},
      {"ball", "click 30 570", "0", "0"},
      {"scor", "click 748 26", "0", "0"},
      {"tme", "click 468 34", "0", "0"},
      {"double-click on scor", "dblclick 748 26", "0", "1"},
      {"double-click on tme", "dblclick 468 34", "0", "1"},
      {"double-click on background", "dblclick 400 300", "1", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay r;
    r.UseGameData();
    r.Write("dramt.lvl", kTwoOverLabel);
    // No wait: the state is read before any timer can act on it.
    const Trace t = r.Run(kStart + kNewGame + c.action + "\nstate\n");
    const auto states = t.States();
    ASSERT_EQ(states.size(), 1u) << t.text;
    EXPECT_EQ(states[0].Get("ballFlying"), c.ballFlying);
    EXPECT_EQ(states[0].Get("levDone"), c.levDone);
  }
}

TEST(GameWindow, CloseReturnsToMenuAndExitRestoresTheDisplay) {
  struct Case {
    const char* what;
    std::string script;
    std::string options;
    std::string restored;
  };
  const Case cases[] = {
      {"Alt+F4 in the game, then ВЫХОД", kNewGame + "wait 200\nkey Alt+F4\n" + kExit, "",
       "display 1024x768"},
      {"Alt+F4 in the menu", "key Alt+F4\n", "", "display 1024x768"},
      {"ВЫХОД on a 1280x1024 screen", kExit, "--screen 1280x1024", "display 1280x1024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Replay r;
    r.UseGameData();
    r.Write("dramt.lvl", kTwoOverLabel);
    const Trace t = r.Run(kStart + c.script, c.options);
    ASSERT_EQ(t.status, 0) << t.text;
    auto events = t.Events();
    ASSERT_GE(events.size(), 2u) << t.text;
    EXPECT_EQ(events.front(), "display 800x600");
    EXPECT_EQ(events[events.size() - 2], c.restored) << t.text;
    EXPECT_EQ(events.back(), "exit");
    EXPECT_EQ(t.Count("display 800x600") + t.Count(c.restored), 2) << t.text;
  }
}

TEST(GameWindow, AltF4ShowsMenuFirstThenHidesGame) {
  Replay r;
  r.UseGameData();
  r.Write("dramt.lvl", kTwoOverLabel);
  const Trace t = r.Run(kStart + kNewGame + "wait 200\nkey Alt+F4\n");
  const auto after = EventsAfter(t, "window fmMain hidden");
  const auto shown = std::find(after.begin(), after.end(), "window fmMain shown");
  const auto hidden = std::find(after.begin(), after.end(), "window fmGame hidden");
  ASSERT_NE(shown, after.end()) << t.text;
  ASSERT_NE(hidden, after.end()) << t.text;
  EXPECT_LT(shown, hidden) << t.text;
}

// A game closed with Alt+F4 stays stopped behind the menu; the next new game starts over.
TEST(GameWindow, ClosedGameDoesNotPlayOnBehindTheMenu) {
  Replay r;
  r.UseGameData();
  r.Write("dramt.lvl", kTwoOverLabel);
  r.Write("il2.lvl", Level({"Монумент \"ИЛ-2\"", "img/il2.jpg", "500", "500", "500", "3", "100",
                            "200", "300"}));
  // The double-click finishes the level; Alt+F4 comes before the level rule sees it, so
  // nothing may load il2.lvl, now or in the next game.
  const Trace t = r.Run(kStart + kNewGame + "wait 500\ndblclick 748 26\nkey Alt+F4\nstate\n" +
                        "wait 60000\nstate\n" + kNewGame + "state\nwait 100\nstate\n");
  ASSERT_EQ(t.status, 0) << t.text;
  const auto states = t.States();
  ASSERT_EQ(states.size(), 4u) << t.text;
  for (const char* timer : {"FRAGS", "BALLTIM", "lev"}) {
    EXPECT_EQ(states[0].Get(timer), "off") << timer;
    EXPECT_EQ(states[2].Get(timer), "on") << timer;
  }
  EXPECT_EQ(states[1].Get("fr1"), states[0].Get("fr1")) << "the hooligans stand still";
  for (const auto& e : EventsAfter(t, "window fmGame hidden")) {
    EXPECT_NE(e.rfind("box", 0), 0u) << e;
  }
  EXPECT_EQ(states[2].Get("levName"), "Самарский Драмтеатр");
  EXPECT_EQ(states[2].Get("fr1"), "20,10,43,84,visible");
  EXPECT_EQ(states[3].Get("levName"), "Самарский Драмтеатр")
      << "the old game's finish must not carry over";
  EXPECT_EQ(states[3].Get("score"), "0");
}

}  // namespace

namespace {

// The menu comes back from a game without the hover look of the button that started it: the
// hover went when the game window covered the menu.
TEST(Menu, ComesBackWithoutTheHoverOfTheButtonThatStartedTheGame) {
  Replay r;
  r.UseGameData();
  r.UseGameLevels();
  const Trace t = r.Run(
      "key Enter\nwait 100\nshot plain.png\nmove 400 144\nwait 100\nshot hover.png\n"
      "click 400 144\nwait 500\nkey Alt+F4\nwait 100\nshot back.png\n");
  ASSERT_EQ(t.status, 0) << t.text;
  const testing_support::Shot plain(r.Dir() / "plain.png");
  const testing_support::Shot hover(r.Dir() / "hover.png");
  const testing_support::Shot back(r.Dir() / "back.png");
  // НОВАЯ ИГРА's top edge: lit while hovered, as plain as at start-up once back.
  EXPECT_EQ(hover.At(300, 96), platform::colours::kBtnHighlight);
  for (int x = 216; x < 593; ++x) ASSERT_EQ(back.At(x, 96), plain.At(x, 96)) << x;
}

}  // namespace
