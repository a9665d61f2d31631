// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The best time: kept in kvor.dat by a win, shown by the menu's best-result command.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/ChainFixture.h"
#include "tests/Replay.h"

namespace {

using namespace chain_fixture;
using testing_support::ReadBytes;
using testing_support::Replay;
using testing_support::Trace;

const std::string kNotFound = "box fault File not found.";
const std::string kBadNumber = "box fault Invalid numeric input.";

// The record file before a game, the seconds of the win, and what the player is shown:
// the best result before the game, the win's box, the best result after it.
TEST(Record, WinKeepsTheBestTime) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // no file when empty
    int wonIn;
    std::vector<std::string> boxes;
    std::optional<std::string> after;
    bool folder = false;  // kvor.dat is a folder
  };
  const std::vector<Case> cases = {
      {"better time", "120", 119, {Best(120), Congratulation(119), Best(119)}, "119"},
      {"same time", "120", 120, {Best(120), Congratulation(120), Best(120)}, "120"},
      {"worse time", "120", 121, {Best(120), Congratulation(121), Best(120)}, "120"},
      {"blanks and line end", "  300\r\n", 7, {Best(300), Congratulation(7), Best(7)}, "7"},
      {"zero is a record no time beats", "0", 3, {Best(0), Congratulation(3), Best(0)}, "0"},
      // A file that holds no time holds no record: the menu shows it as ever, a win replaces it.
      {"empty file", "", 3, {Best(0), Congratulation(3), Best(3)}, "3"},
      {"blanks only", " \r\n\t", 3, {Best(0), Congratulation(3), Best(3)}, "3"},
      {"no file yet", std::nullopt, 4, {kNotFound, Congratulation(4), Best(4)}, "4"},
      {"bad number", "12ab", 2, {kBadNumber, Congratulation(2), Best(2)}, "2"},
      {"text", "рекорд", 2, {kBadNumber, Congratulation(2), Best(2)}, "2"},
      {"negative", "-5", 9, {Best(-5), Congratulation(9), Best(9)}, "9"},
      {"a folder",
       std::nullopt,
       5,
       {"box fault I/O error 21.", "box fault I/O error 21.", "box fault I/O error 21."},
       std::nullopt,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    r.UseGameData();
    // A level outside the chain: finishing it wins.
    r.Write("dramt.lvl", Level(kTitles[4]));
    if (c.before) r.Write("kvor.dat", *c.before);
    if (c.folder) std::filesystem::create_directory(r / "kvor.dat");
    const std::string script = std::string(kGreeting) + kBestResult + "key Enter\n" + kNewGame +
                               "wait " + std::to_string(c.wonIn * 1000 + 500) + "\n" +
                               kFinishOnScore + "wait 100\nkey Enter\n" + kBestResult +
                               "key Enter\n";
    const Trace t = r.Run(script);
    ASSERT_EQ(t.Events().back(), "end") << t.text;

    EXPECT_EQ(Boxes(t), c.boxes) << t.text;
    EXPECT_EQ(t.Count("window fmGame hidden"), 1) << t.text;
    if (c.after) {
      EXPECT_EQ(ReadBytes(r / "kvor.dat"), *c.after);
    } else {
      EXPECT_EQ(std::filesystem::exists(r / "kvor.dat"), c.folder);
    }
    for (const auto& entry : std::filesystem::directory_iterator(r.Dir().Path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("kvor.dat."))
          << "left behind: " << entry.path();
    }
  }
}

TEST(Record, MenuShowsBestResultAndAuthors) {
  Replay r;
  r.UseGameData();
  r.Write("kvor.dat", "57");
  const Trace t =
      r.Run(std::string(kGreeting) + kBestResult + "key Enter\n" + kAuthors + "key Enter\n");
  ASSERT_EQ(t.status, 0) << t.text;
  EXPECT_EQ(Boxes(t),
            (std::vector<std::string>{Best(57),
                                      "box information Авторы игры. Программист: Ворцель; "
                                      "Художник и фотограф: Мирандол."}))
      << t.text;
  EXPECT_EQ(t.Count("window fmMain hidden"), 0) << t.text;
  EXPECT_EQ(ReadBytes(r / "kvor.dat"), "57");
}

}  // namespace
