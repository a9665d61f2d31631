// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/DeviceWatch.h"

namespace platform {

// Devices are announced to SDL through the window's messages (the page's events): the backend
// waits through SDL, which finds them.
DeviceWatch::DeviceWatch() = default;
DeviceWatch::~DeviceWatch() = default;
bool DeviceWatch::Changed() { return false; }

}  // namespace platform
