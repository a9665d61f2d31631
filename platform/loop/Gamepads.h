// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Game controllers through SDL's game controller API, for the real backends. Controllers
// may be plugged in and pulled out at any time, several at once; the one used last drives,
// and what another one holds (its stick pushed, its d-pad down) is let go of when it takes
// over. Buttons and sticks are named by SDL's mappings: its own database, and
// SDL_GAMECONTROLLERCONFIG from the environment. A joystick SDL does not know as a game
// controller is named once on standard error and left alone. While the window has no focus
// the controllers' input is ignored.
//
// Without a controller it costs nothing: nothing has to be read until a device comes
// (DeviceWatch) or one is open (Active).

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "platform/loop/Backend.h"

namespace platform {

class Gamepads {
 public:
  // Starts SDL's game controller subsystem; without it (an SDL built without joysticks, or
  // none allowed) there are no controllers and nothing else changes.
  Gamepads();
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  bool Started() const { return started_; }
  // Whether a controller is open, so that SDL's joystick state must be read at every wake.
  bool Active() const { return !open_.empty(); }
  // How long a wait for the display may last, `micros` being the time to the next timer (-1:
  // none), while controllers are `open` or not. Where a controller tells nothing the loop could
  // wait on (SDL's Linux joysticks are read, not waited on), one open is read at least once a
  // frame: at a box with no timers, A would otherwise wait for a mouse move to be heard.
  static constexpr std::int64_t kReadEveryMicros = 16'000;
  static std::int64_t WaitLimit(std::int64_t micros, bool open) {
    if (!open) return micros;
    return micros < 0 ? kReadEveryMicros : std::min(micros, kReadEveryMicros);
  }
  // Takes an SDL event if it is a controller's or a joystick's (true), queueing in `out`
  // what the program hears of it.
  bool Translate(const SDL_Event& e, std::deque<InputEvent>& out);
  // The window got or lost the focus; when it loses it, whatever the driving controller
  // held is let go of.
  void SetFocused(bool focused, std::deque<InputEvent>& out);

 private:
  struct Pad;
  Pad* Find(SDL_JoystickID id);
  // `pad` is used: it drives from now on.
  void Drive(Pad& pad, std::deque<InputEvent>& out);
  // What `pad` holds, let go of.
  static void Release(Pad& pad, std::deque<InputEvent>& out);

  bool started_ = false;
  bool focused_ = true;
  std::vector<std::unique_ptr<Pad>> open_;
  Pad* driver_ = nullptr;
  std::set<SDL_JoystickID> named_;  // joysticks already named as no controller
};

}  // namespace platform
