// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the event loop needs from the machine: a clock, input, presentation, the display,
// and a place to report what happens. Two implementations:
//   SdlBackend     - a real window (wall clock, SDL events, the window's own pixels)
//   WaylandBackend - a real window of its own on a Wayland compositor
//   ReplayBackend  - headless: a virtual clock and a script of input, printing a trace
// Neither the game nor the components talk to a backend; only TApplication does.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace platform {

struct InputEvent {
  enum class Kind {
    MouseMove,
    MouseDown,  // left button; `clicks` is 2 on the second press of a double-click
    MouseUp,
    Key,           // `key` below, pressed (and, for a key held to move, `down` false: released)
    PadButton,     // a game controller's `button`, pressed (`down`) or released
    PadAxis,       // a game controller's `axis` at `value` (-32768 to 32767, 0 at rest)
    CloseRequest,  // the system asks the program to quit (SIGTERM, the session ending)
    WindowClose,   // the window manager asks the window to close, as Alt+F4 does
    Expose,        // the window's pixels were lost: everything must be presented again
    Resized,       // the window has a new size (WindowSize)
  };
  // Left and Right stand for A and D as well; BackTab is Shift+Tab.
  enum class KeyName { Enter, Escape, AltF4, Left, Right, Up, Down, Tab, BackTab, Space };
  // A game controller's buttons by place, as SDL's game controller API names them.
  enum class PadButton { A, B, Back, Start, DpadUp, DpadDown, DpadLeft, DpadRight };
  enum class PadAxis { LeftX, LeftY };
  Kind kind = Kind::MouseMove;
  Point pos;  // pixels of the window; the application makes them logical
  int clicks = 1;
  KeyName key = KeyName::Enter;
  bool down = true;
  PadButton button = PadButton::A;
  PadAxis axis = PadAxis::LeftX;
  int value = 0;
};

// Services the loop offers back to a backend (for screenshots and state lines).
class BackendClient {
 public:
  virtual ~BackendClient() = default;
  // The screen as a PNG: the logical screen, or as a window of `window` pixels shows it.
  virtual bool SaveShot(const std::string& path, std::optional<Size> window) = 0;
  virtual std::string StateLine() = 0;  // "" when the program registered none
};

// Where a line of what happened goes (boxes, windows, display switches, sounds, exit).
class Tracer {
 public:
  virtual ~Tracer() = default;
  virtual void Trace(std::string_view line) = 0;
};

class Backend : public Tracer {
 public:
  virtual void Attach(BackendClient& client) = 0;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::uint64_t Now() = 0;
  // Waits for the next input event until `deadline` (Now() or earlier: do not wait;
  // nullopt: wait as long as it takes). nullopt when the deadline came first.
  virtual std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> deadline) = 0;
  // The drawing area in pixels.
  virtual Size WindowSize() = 0;
  // The window's own pixels (32-bit xRGB, kept between presents) when they can be drawn
  // into directly, saving a copy of the screen; nullptr otherwise. Valid until the next
  // Resized event.
  virtual std::uint32_t* WindowPixels(int& stride) {
    stride = 0;
    return nullptr;
  }
  // Shows `rects` of a picture of WindowSize() (32-bit xRGB rows `stride` bytes apart, the
  // window's own pixels or a copy); the rest of the window stays as it was.
  virtual void Present(const std::uint32_t* pixels, int stride, std::span<const Rect> rects) = 0;
  // The mouse cursor in window pixels, when it can be read.
  virtual std::optional<Point> CursorPos() = 0;
  // The display's size before any switch, and the logical screen size to show from now on.
  virtual Size DesktopSize() = 0;
  virtual void SetLogicalSize(Size size) = 0;
  virtual void SetTitle(const std::string& title) = 0;
};

}  // namespace platform
