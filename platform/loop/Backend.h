#pragma once
// What the event loop needs from the machine: a clock, input, presentation, the display,
// and a place to report what happens. Two implementations:
//   SdlBackend     - a real full-screen window (wall clock, SDL events, GPU presentation)
//   ReplayBackend  - headless: a virtual clock and a script of input, printing a trace
// Neither the game nor the components talk to a backend; only TApplication does.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Geometry.h"

namespace platform {

class Canvas;

struct InputEvent {
  enum class Kind {
    MouseMove,
    MouseDown,  // left button; `clicks` is 2 on the second press of a double-click
    MouseUp,
    Key,           // `key` below
    CloseRequest,  // the system asks the program to quit (window manager, SIGTERM)
    Expose,        // the screen must be painted again
  };
  enum class KeyName { Enter, Escape, AltF4 };
  Kind kind = Kind::MouseMove;
  Point pos;  // logical screen coordinates
  int clicks = 1;
  KeyName key = KeyName::Enter;
};

// Services the loop offers back to a backend (for screenshots and state lines).
class BackendClient {
 public:
  virtual ~BackendClient() = default;
  virtual const Canvas& RenderFrame() = 0;  // paints the whole screen now
  virtual std::string StateLine() = 0;      // "" when the program registered none
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual void Attach(BackendClient& client) = 0;
  // Milliseconds since an arbitrary start; never goes back.
  virtual std::uint64_t Now() = 0;
  // Waits for the next input event until `deadline` (Now() or earlier: do not wait;
  // nullopt: wait as long as it takes). nullopt when the deadline came first.
  virtual std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> deadline) = 0;
  virtual void Present(const Canvas& frame) = 0;
  virtual std::optional<Point> CursorPos() = 0;
  // The display's size before any switch, and the logical screen size to show from now on.
  virtual Size DesktopSize() = 0;
  virtual void SetLogicalSize(Size size) = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // One line of what happened (boxes, windows, display switches, sounds, exit).
  virtual void Trace(std::string_view line) = 0;
};

}  // namespace platform
