// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The timer log that bench/window.sh reads: one "NAME DUE FIRED" line per event, readable
// while the program still runs (it may be killed, not ended).

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/Toolkit.h"

namespace {

using platform::TTimer;
using toolkit_test::TestForm;
using toolkit_test::Toolkit;

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

TEST(TimerLog, OneLinePerEventWithItsDueAndFiredTimes) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("sharobros-timer-log-" + std::to_string(::getpid()) + ".txt");
  ::setenv("SHAROBROS_TIMER_LOG", path.c_str(), 1);
  {
    Toolkit tk("");
    ::unsetenv("SHAROBROS_TIMER_LOG");
    auto& form = tk.Create<TestForm<'A'>>();
    TTimer fast(form, "FRAGS", 25, true);
    TTimer slow(form, "time", 1000, true);
    auto& queue = tk.app.Timers();
    queue.TakeDue(24);    // nothing due: no line
    queue.TakeDue(110);   // late: due at 25, the missed ticks skipped
    queue.TakeDue(125);   // on time
    queue.TakeDue(1000);  // the earliest due goes first: FRAGS at 150
    queue.TakeDue(1000);
    EXPECT_EQ(ReadAll(path), "FRAGS 25 110\nFRAGS 125 125\nFRAGS 150 1000\ntime 1000 1000\n");
  }
  std::filesystem::remove(path);
}

}  // namespace
