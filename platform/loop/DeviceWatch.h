// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Tells the loop that an input device may have come or gone, so that game controllers are
// looked for only then, not at every wake: a file descriptor that becomes readable when the
// system's input devices change (Linux: inotify on /dev/input). Where there is none (-1), the
// system tells SDL through the window's messages. Internal to the platform.

#include <cstdint>

namespace platform {

class DeviceWatch {
 public:
  // How long after a change SDL is given to find the device: the system names it first and
  // sets its permissions after.
  static constexpr std::uint64_t kSettleMillis = 3000;

  DeviceWatch();
  ~DeviceWatch();
  DeviceWatch(const DeviceWatch&) = delete;
  DeviceWatch& operator=(const DeviceWatch&) = delete;

  int Fd() const { return fd_; }
  // Reads what the descriptor has to say; true when a device may have changed.
  bool Changed();

 private:
  int fd_ = -1;
  [[maybe_unused]] int folder_ = -1;  // watching /dev until /dev/input exists (Linux only)
};

}  // namespace platform
