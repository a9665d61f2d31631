// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Preloaded into the replay harness to kill it at a chosen moment while it replaces the
// record file. SHAROBROS_FAULT names the moment:
//   kill-mid-write      half of a write to the record's temporary file, then killed
//   kill-before-rename  killed as the temporary file is about to be renamed over kvor.dat
//   kill-after-rename   killed right after that rename

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Fault(const char* name) {
  const char* fault = std::getenv("SHAROBROS_FAULT");
  return fault && std::strcmp(fault, name) == 0;
}

bool IsRecordTemp(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = '\0';
  const char* base = std::strrchr(target, '/');
  return base && std::strncmp(base, "/kvor.dat.", 10) == 0;
}

bool IsRecord(const char* path) {
  const std::size_t n = std::strlen(path);
  return n >= 8 && std::strcmp(path + n - 8, "kvor.dat") == 0;
}

[[noreturn]] void Die() {
  ::raise(SIGKILL);
  ::_exit(137);
}

template <class F>
F Next(const char* name) {
  void* symbol = ::dlsym(RTLD_NEXT, name);
  F f;
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, std::size_t size) {
  static const auto next = Next<ssize_t (*)(int, const void*, std::size_t)>("write");
  if (size > 1 && Fault("kill-mid-write") && IsRecordTemp(fd)) {
    next(fd, data, size / 2);
    Die();
  }
  return next(fd, data, size);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  if (Fault("kill-before-rename") && IsRecord(to)) Die();
  const int result = next(from, to);
  if (Fault("kill-after-rename") && IsRecord(to)) Die();
  return result;
}
