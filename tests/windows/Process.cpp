// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/Process.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/files/windows/Wide.h"

namespace testing_support {
namespace {

// Owns one Win32 handle and closes it at scope exit, so the early returns below leak nothing.
// Whoever closes h by hand must null it, or the destructor closes it a second time.
struct Handle {
  HANDLE h = nullptr;
  ~Handle() {
    if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
};

}  // namespace

// The rules CommandLineToArgvW undoes: quotes around, backslashes doubled before a quote.
std::string QuoteArgument(const std::string& text) {
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: one backslash and a quote become three
    // backslashes and a quote, while C:\x stays as it is.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  return quoted + "\"";
}

// If the pipe or the process can't be created, the result comes back with its defaults. The
// arguments are appended as given, so the caller quotes them.
ProcessResult RunInFolder(const std::filesystem::path& folder, const std::string& launcher,
                          const std::string& program, const std::string& arguments,
                          double timeLimit) {
  if (!launcher.empty()) throw std::runtime_error("no launchers on Windows: " + launcher);
  ProcessResult t;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  Handle read, write;
  if (!CreatePipe(&read.h, &write.h, &inherit, 0)) return t;
  // CreatePipe made both ends inheritable; the child needs just the write end.
  SetHandleInformation(read.h, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write.h;
  startup.hStdError = write.h;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  // CreateProcessW may modify this buffer, so it can't be a constant string.
  std::wstring commandLine = platform::Widen(QuoteArgument(program) + " " + arguments);
  PROCESS_INFORMATION process{};
  const auto start = std::chrono::steady_clock::now();
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                      folder.wstring().c_str(), &startup, &process)) {
    return t;
  }
  Handle processHandle{process.hProcess}, threadHandle{process.hThread};
  // ReadFile reports the end once every write handle is closed; with this one open, the join below
  // would never return.
  CloseHandle(write.h);
  write.h = nullptr;
  // The pipe is drained by a thread of its own, so a full pipe never stalls the program.
  std::thread reader([&] {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(read.h, buf, sizeof buf, &n, nullptr) && n > 0) t.output.append(buf, n);
  });
  const auto ms = static_cast<DWORD>(timeLimit * 1000);
  if (WaitForSingleObject(process.hProcess, ms) == WAIT_TIMEOUT) {
    TerminateProcess(process.hProcess, 1);
    // Termination is asynchronous; the exit code and peak memory are read after it completes.
    WaitForSingleObject(process.hProcess, INFINITE);
    t.timedOut = true;
  }
  // The reader appends to t.output until the pipe ends, so nothing here may touch it earlier.
  reader.join();
  // Text written by a Windows program ends its lines with CR LF; the tests read lines.
  std::string lf;
  for (std::size_t i = 0; i < t.output.size(); ++i) {
    // A lone CR is kept: "a\r\nb\r" becomes "a\nb\r".
    if (!(t.output[i] == '\r' && i + 1 < t.output.size() && t.output[i + 1] == '\n')) {
      lf += t.output[i];
    }
  }
  t.output = std::move(lf);
  t.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  t.status = t.timedOut ? -1 : static_cast<int>(code);
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(process.hProcess, &memory, sizeof memory)) {
    t.peakRssKb = static_cast<long>(memory.PeakWorkingSetSize / 1024);
  }
  return t;
}

}  // namespace testing_support
