// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Small level files and trace helpers for the tests of the level chain and the best time.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "tests/Replay.h"

namespace chain_fixture {

// The titles the chain knows, in play order, then a last title of the fixture's own.
inline constexpr std::array<std::string_view, 5> kTitles{
    "Самарский Драмтеатр", "Монумент \"ИЛ-2\"", "Пивзавод \"Жигули\"", "ЦИРК", "Финиш у вокзала"};
inline constexpr std::array<const char*, 5> kFiles{"dramt.lvl", "il2.lvl", "pivo.lvl", "tsirk.lvl",
                                                   "raketa.lvl"};

// A level with one hooligan in play. From a left edge of 761 or more it steps back 4 at the
// first tick and then stands still (at 766 for the default 770), so it never gets away; a
// ball whose left edge is at 730 meets it with its right corner (779) at 26 ticks of flight.
inline std::string Level(std::string_view title, std::string_view background = "img/dramt.jpg",
                         int left = 770, int baseline = 500) {
  const std::string text = std::string(title) + "\r\n" + std::string(background) + "\r\n" +
                           std::to_string(baseline) + "\r\n700\r\n700\r\n1\r\n" +
                           std::to_string(left) + "\r\n780\r\n780\r\n";
  return testing_support::Cp1251(text);
}

// Script pieces: the greeting dismissed, and the menu's and the game window's spots.
inline constexpr const char* kGreeting = "key Enter\n";
inline constexpr const char* kNewGame = "click 400 150\n";
inline constexpr const char* kBestResult = "click 400 280\n";
inline constexpr const char* kAuthors = "click 400 390\n";
inline constexpr const char* kFinishOnScore = "dblclick 750 20\n";
inline constexpr const char* kFinishOnTime = "dblclick 450 30\n";
// Puts the ball's left edge at 730, then throws it (a click on the background above the ball).
inline constexpr const char* kThrowAtFixture = "move 730 300\nwait 25\nclick 730 300\n";

// The boxes that opened, in order, without the greeting.
inline std::vector<std::string> Boxes(const testing_support::Trace& t) {
  std::vector<std::string> out;
  for (const auto& e : t.Events()) {
    if (e.starts_with("box ") && !e.starts_with("box plain Здравствуйте")) out.push_back(e);
  }
  return out;
}

// Index of the first event equal to `event` at or after `from`, or -1.
inline int Find(const std::vector<std::string>& events, std::string_view event, int from = 0) {
  for (int i = from; i < static_cast<int>(events.size()); ++i) {
    if (events[static_cast<std::size_t>(i)] == event) return i;
  }
  return -1;
}

// The menu's best-result box.
inline std::string Best(int seconds) {
  return "box information Лучший рекорд времени: " + std::to_string(seconds) + " секунд!!!";
}

inline std::string Congratulation(int seconds) {
  return "box warning Молодец! Управился за " + std::to_string(seconds) + " секунд!";
}

}  // namespace chain_fixture
