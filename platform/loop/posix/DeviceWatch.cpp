// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/DeviceWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>

namespace platform {

namespace {

// IN_ATTRIB is here because a device node may become readable only after its creation, once its
// permissions are set.
constexpr std::uint32_t kDeviceEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO;

}  // namespace

DeviceWatch::DeviceWatch() {
  // Without IN_NONBLOCK the reading loop in Changed would hang once the queue is drained.
  fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return;
  // A machine with no input device yet has no /dev/input: its coming is watched for.
  if (inotify_add_watch(fd_, "/dev/input", kDeviceEvents) < 0) {
    folder_ = inotify_add_watch(fd_, "/dev", IN_CREATE);
  }
}

DeviceWatch::~DeviceWatch() {
  if (fd_ >= 0) close(fd_);
}

bool DeviceWatch::Changed() {
  if (fd_ < 0) return false;
  alignas(inotify_event) char buffer[4096];
  bool changed = false;
  for (;;) {
    const ssize_t got = read(fd_, buffer, sizeof buffer);
    if (got <= 0) break;
    for (ssize_t at = 0; at < got;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      if (e->wd != folder_) {
        changed = true;
      } else if (e->len > 0 && std::strcmp(e->name, "input") == 0) {
        changed = true;
        // The new watch is added before the old one is removed; if adding fails, /dev stays
        // watched for another try.
        if (inotify_add_watch(fd_, "/dev/input", kDeviceEvents) >= 0) {
          inotify_rm_watch(fd_, folder_);
          folder_ = -1;
        }
      }
      // Records vary in length: len counts the name with its padding, and is 0 when there is no
      // name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return changed;
}

}  // namespace platform
