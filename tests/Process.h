// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs a program of ours in a folder and collects what it printed, one side per system.

#include <filesystem>
#include <string>

namespace testing_support {

struct ProcessResult {
  std::string output;     // stdout and stderr together
  int status = -1;        // the exit status; -1 when it died of a signal or was killed
  long peakRssKb = 0;     // its peak memory, as the system counts it
  double seconds = 0;     // wall time
  bool timedOut = false;  // killed at the time limit
};

// Runs `program` with `arguments` (already quoted for the system's command line) in
// `folder`; a run still going after `timeLimit` seconds is killed. `launcher` is a command
// the program is started through ("env NAME=value", "setpriv ..."); only POSIX systems have
// those, elsewhere it must be empty.
ProcessResult RunInFolder(const std::filesystem::path& folder, const std::string& launcher,
                          const std::string& program, const std::string& arguments,
                          double timeLimit);

// `text` quoted as one argument on the system's command line.
std::string QuoteArgument(const std::string& text);

}  // namespace testing_support
