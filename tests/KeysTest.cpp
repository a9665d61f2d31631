// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Playing without a mouse, through the replay harness: the menu's focus and its keys, the
// ball moved and thrown with keys and with a controller, and boxes answered by either.

#include <gtest/gtest.h>

#include <string>

#include "platform/Geometry.h"
#include "tests/Replay.h"
#include "tests/Shots.h"

namespace {

using testing_support::Replay;
using testing_support::Shot;
using testing_support::Trace;

constexpr platform::Colour kNavy = platform::colours::kNavy;
constexpr platform::Colour kLime = platform::colours::kLime;

// The boxes opened after the greeting, and whether the program ended.
std::string Outcome(const Trace& t) {
  std::string out;
  for (const auto& e : t.Events()) {
    if ((e.starts_with("box ") && !e.starts_with("box plain")) || e == "exit" ||
        e == "window fmGame activated") {
      out += e.substr(0, e.find(':')) + ";";
    }
  }
  return out;
}

TEST(MenuKeys, TheFocusShowsOnlyAfterAKeyAndGoesWhenTheMouseMoves) {
  Replay r;
  r.UseGameData();
  const Trace t = r.Run(
      "key Enter\nwait 100\nshot plain.png\nkey Down\nshot first.png\nshot first2x.png 1600x1200\n"
      "shot first15.png 1200x900\nkey Down\nshot second.png\nmove 10 10\nshot gone.png\n");
  ASSERT_EQ(t.status, 0) << t.text;
  const Shot plain(r / "plain.png");
  const Shot first(r / "first.png");
  const Shot second(r / "second.png");
  const Shot gone(r / "gone.png");
  // Nothing of it before the key, nothing once the mouse moved.
  EXPECT_EQ(gone.pixels, plain.pixels);
  // On НОВАЯ ИГРА (216, 96, 377 x 97): the raised edge, and a frame in the caption's colour
  // four pixels inside it; nothing changes outside the button.
  EXPECT_EQ(first.At(300, 96), platform::colours::kBtnHighlight);
  EXPECT_EQ(first.At(300, 192), platform::colours::kBtnShadow);
  EXPECT_EQ(first.At(300, 100), kNavy);
  EXPECT_EQ(first.At(220, 150), kNavy);
  EXPECT_EQ(first.At(300, 188), kNavy);
  EXPECT_NE(first.At(300, 101), kNavy);
  for (int y = 0; y < 600; y += 3) {
    for (int x = 0; x < 800; x += 3) {
      if (platform::Rect{216, 96, 377, 97}.Contains({x, y})) continue;
      ASSERT_EQ(first.At(x, y), plain.At(x, y)) << x << "," << y;
    }
  }
  // The next key moves it down the screen, to ЛУЧШИЙ РЕЗУЛЬТАТ.
  EXPECT_EQ(second.At(300, 100), plain.At(300, 100));
  EXPECT_EQ(second.At(300, 236), kLime);
  // Whole device pixels at any scale: two rows at 2x, one at 1.5x, nothing blended.
  const Shot big(r / "first2x.png");
  EXPECT_EQ(big.At(600, 200), kNavy);
  EXPECT_EQ(big.At(600, 201), kNavy);
  EXPECT_NE(big.At(600, 199), kNavy);
  EXPECT_NE(big.At(600, 202), kNavy);
  const Shot mid(r / "first15.png");
  EXPECT_EQ(mid.At(450, 150), kNavy);
  EXPECT_NE(mid.At(450, 151), kNavy);
  EXPECT_NE(mid.At(450, 149), kNavy);
}

TEST(MenuKeys, KeysAndTheControllerChooseTheCommands) {
  const char* const kBest = "box fault File not found.;";  // no record yet
  const char* const kAuthors = "box information Авторы игры. Программист;";
  const char* const kNewGame = "window fmGame activated;";
  struct Case {
    const char* keys;
    std::string outcome;
  } cases[] = {
      // The first key only shows the focus, on НОВАЯ ИГРА; the focus goes down the screen.
      {"key Enter\nkey Enter\n", kNewGame},
      {"key Down\nkey Down\nkey Enter\n", kBest},
      {"key Tab\nkey Tab\nkey Tab\nkey Space\n", kAuthors},
      {"key Up\nkey Up\nkey Enter\n", "exit;"},  // from the top round to ВЫХОД
      {"key Shift+Tab\nkey Shift+Tab\nkey Shift+Tab\nkey Enter\n", kAuthors},
      // The mouse took the focus away: the next key shows it again, and chooses nothing.
      {"key Down\nmove 10 10\nkey Enter\n", ""},
      {"pad button dpdown\npad button dpdown\npad button dpdown\npad button a\n", kAuthors},
      {"pad button dpup\npad button dpdown\npad button start\n", kBest},
      // Pushed down, back, down again: two steps; a push inside the dead zone is none.
      {"pad axis lefty 30000\npad axis lefty 0\npad axis lefty 30000\npad axis lefty 100\n"
       "pad axis lefty 2000\npad button a\n",
       kBest},
      {"pad button back\n", "exit;"},
      {"key Alt+F4\n", "exit;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Replay r;
    r.UseGameData();
    r.UseGameLevels();
    const Trace t = r.Run(std::string("key Enter\n") + c.keys);
    ASSERT_EQ(t.status, 0) << t.text;
    std::string outcome = Outcome(t);
    // The game window is activated at start-up, behind the menu.
    outcome.erase(0, std::string("window fmGame activated;").size());
    EXPECT_EQ(outcome, c.outcome) << t.text;
  }
}

TEST(MenuKeys, BoxesAnswerEnterEscapeAndTheControllersAAndB) {
  for (const char* answer : {"key Enter", "key Escape", "key Space", "pad button a", "pad button b",
                             "pad button start"}) {
    SCOPED_TRACE(answer);
    Replay r;
    r.UseGameData();
    // АВТОРЫ, answered, then ВЫХОД: the focus stayed on АВТОРЫ behind the box.
    const Trace t = r.Run(std::string("key Enter\nkey Up\nkey Up\nkey Up\nkey Enter\n") + answer +
                          "\nkey Down\nkey Enter\n");
    ASSERT_EQ(t.status, 0) << t.text;
    EXPECT_EQ(t.Count("box-closed information Авторы игры. Программист: Ворцель; Художник и "
                      "фотограф: Мирандол."),
              1)
        << t.text;
    EXPECT_EQ(t.Events().back(), "exit") << t.text;
  }
}

// A level without a mouse: the ball goes where keys or the stick take it, and a throw is a
// click on the picture above it.
TEST(LevelKeys, KeysAndTheStickMoveTheBallAndThrowIt) {
  struct Case {
    const char* input;
    int ballLeft;
    bool flying;
  } cases[] = {
      // From where the mouse left it (300): 100 ms at half a width a second, speeding up.
      {"key Right down\nwait 100\nkey Right up\n", 341, false},
      {"key A down\nwait 100\nkey A up\n", 258, false},
      {"key D down\nwait 1000\nkey D up\n", 300 + 520, false},  // stops at the edge: 799
      {"pad button dpleft down\nwait 500\npad button dpleft up\n", 60, false},
      // The stick half way: in proportion, past its dead zone.
      {"pad axis leftx 16384\nwait 500\npad axis leftx 0\n", 300 + 147, false},
      {"pad axis leftx 1000\nwait 500\npad axis leftx 0\n", 300, false},
      // Each throws, where the ball is.
      {"key Space\n", 300, true},
      {"key Enter\n", 300, true},
      {"pad button a\n", 300, true},
      {"pad button start\n", 300, true},
      {"key Left down\nwait 200\nkey Left up\nwait 25\nkey Space\n", 213, true},
      // The mouse moves: it drives again.
      {"key Right down\nwait 100\nkey Right up\nmove 500 100\n", 500, false},
      // Keys that mean nothing in a level.
      {"key Up\nkey Tab\npad button dpup\npad button b\nkey Escape\n", 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    Replay r;
    r.UseGameData();
    r.UseGameLevels();
    const Trace t = r.Run(std::string("key Enter\nclick 400 150\nmove 300 580\nwait 100\n") +
                          c.input + "wait 50\nstate\n");
    ASSERT_EQ(t.status, 0) << t.text;
    const auto s = t.States().at(0);
    EXPECT_EQ(std::stoi(s.Get("ball")), std::min(c.ballLeft, 799)) << t.text;
    EXPECT_EQ(s.Get("ballFlying"), c.flying ? "1" : "0") << t.text;
  }
  // Alt+F4 and the controller's Back give up the game, as the mouse player's Alt+F4 does.
  for (const char* back : {"key Alt+F4", "pad button back"}) {
    Replay r;
    r.UseGameData();
    r.UseGameLevels();
    const Trace t = r.Run(std::string("key Enter\nkey Enter\nkey Enter\nwait 100\n") + back +
                          "\nwait 100\nstate\n");
    EXPECT_TRUE(t.Has("100 window fmMain shown")) << t.text;
  }
}

}  // namespace
