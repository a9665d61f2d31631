// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

namespace testing_support {

// Runs a shell command in a child process and gathers its output, exit status, time and peak
// memory. The folder and program are quoted, but launcher and arguments reach the shell as
// written, so each may hold several words. The pipe is read until it ends or time runs out; then
// the child is reaped.
std::string QuoteArgument(const std::string& text) {
  std::string quoted = "'";
  // Single quotes cannot hold one, so it closes, escapes and reopens: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ProcessResult RunInFolder(const std::filesystem::path& folder, const std::string& launcher,
                          const std::string& program, const std::string& arguments,
                          double timeLimit) {
  // With exec the launcher or program keeps the shell's pid, so the SIGKILL below reaches it.
  const std::string cmd = "cd " + QuoteArgument(folder.string()) + " && exec " + launcher + " " +
                          QuoteArgument(program) + " " + arguments + " 2>&1";
  ProcessResult t;
  int out[2];
  // Only the dup2 copy on stdout survives exec.
  if (::pipe2(out, O_CLOEXEC) != 0) return t;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], STDOUT_FILENO);
    ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  const auto deadline = start + std::chrono::duration<double>(timeLimit);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{out[0], POLLIN, 0};
    // Less than a millisecond left truncates to zero and counts as expired.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      ::kill(pid, SIGKILL);
      t.timedOut = true;
      break;
    }
    char buf[4096];
    const ssize_t n = ::read(out[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    t.output.append(buf, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  int raw = 0;
  rusage usage{};
  while (::wait4(pid, &raw, 0, &usage) < 0 && errno == EINTR) {
  }
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Death by a signal, the timeout's included, gives -1.
  t.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  t.peakRssKb = usage.ru_maxrss;
  return t;
}

}  // namespace testing_support
