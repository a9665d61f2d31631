// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The headless backend of the replay harness: a virtual clock starting at 0, input from a
// script, and a trace of what happened on the output, each line stamped with the virtual
// time. Script commands (one a line, "#" starts a comment):
//   wait MS          let MS milliseconds of virtual time pass, stopping at every due timer
//   move X Y         the mouse, in logical screen coordinates
//   click X Y        move, press and release the left button
//   dblclick X Y     move, then a click and the second press and release of a double-click
//   press X Y        move, then press the left button
//   release X Y      move, then release it
//   key NAME [down|up]  a key pressed and released, or only pressed or released: Enter,
//                    Escape, Alt+F4, Left, Right, A, D, Up, Down, Tab, Shift+Tab, Space
//   pad button NAME [down|up]  a game controller's a, b, back, start, dpup, dpdown, dpleft
//                    or dpright, likewise
//   pad axis leftx|lefty VALUE  its left stick's axis at VALUE (-32768 to 32767)
//   shot FILE.png    the logical screen as a PNG
//   shot FILE.png WxH  the screen as a window of W x H pixels shows it
//   state            one line with the program's state
//   cursor-lost      the cursor position cannot be read until the next move
// Commands are applied whenever the program waits for input, at any depth of nested loops.

#include <deque>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "platform/loop/Backend.h"

namespace platform {

class ReplayBackend : public Backend {
 public:
  // Thrown (not an std::exception, so no handler catches it) when the script runs out.
  struct ScriptEnded {};
  // Thrown for a line the harness does not understand.
  struct ScriptError {
    std::string message;
  };

  ReplayBackend(std::istream& script, std::ostream& trace, Size desktop);
  ~ReplayBackend() override;

  void Attach(BackendClient& client) override { client_ = &client; }
  std::uint64_t Now() override { return clock_; }
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> deadline) override;
  // The window is the logical screen itself, so script positions are logical.
  Size WindowSize() override { return logical_; }
  void Present(const std::uint32_t*, int, std::span<const Rect>) override {}
  std::optional<Point> CursorPos() override { return cursor_; }
  Size DesktopSize() override { return desktop_; }
  void SetLogicalSize(Size size) override { logical_ = size; }
  void SetTitle(const std::string&) override {}
  void Trace(std::string_view line) override;
  // Writes the closing "end" line; nothing is traced after it.
  void End();

 private:
  void ReadCommand();
  // Queues `e` pressed and released, or as the rest of the line says ("down" or "up").
  template <class Fail>
  void Press(InputEvent e, std::istream& in, const Fail& fail);

  std::istream& script_;
  std::ostream& out_;
  Size desktop_;
  Size logical_;
  BackendClient* client_ = nullptr;
  std::uint64_t clock_ = 0;
  std::optional<std::uint64_t> waitUntil_;
  std::deque<InputEvent> pending_;
  std::optional<Point> cursor_ = Point{0, 0};
  int lineNo_ = 0;
  bool ended_ = false;
};

}  // namespace platform
