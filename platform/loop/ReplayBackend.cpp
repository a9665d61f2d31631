// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/ReplayBackend.h"

#include <SDL.h>

#include <sstream>
#include <string_view>
#include <utility>

namespace platform {

// Plays a script in place of a real window. WaitEvent hands out queued events first, then moves
// the virtual clock to the end of a pending wait or to the caller's deadline, whichever is
// earlier, and reads the next script line only when neither events nor a wait are left.
// ReadCommand in turn fills the queue, starts a wait, or acts at once through the attached client.
// The clock moves nowhere else, so a run does not depend on real time.
ReplayBackend::ReplayBackend(std::istream& script, std::ostream& trace, Size desktop)
    : script_(script), out_(trace), desktop_(desktop), logical_(desktop) {
  // Sound goes nowhere and no display is needed.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // SDL reads these hints when it starts audio and video, so this object has to be built before
  // that.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
}

ReplayBackend::~ReplayBackend() { out_.flush(); }

void ReplayBackend::Trace(std::string_view line) {
  if (ended_) return;
  out_ << clock_ << ' ' << line << '\n';
}

void ReplayBackend::End() {
  // The line has to be written before `ended_` is set, since Trace drops everything after that. A
  // second call therefore adds nothing.
  Trace("end");
  ended_ = true;
  out_.flush();
}

std::optional<InputEvent> ReplayBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
  // Lines that queue nothing, such as a blank one or `state`, just lead to the next. The loop is
  // left with an event, at a deadline, or by what ReadCommand throws.
  for (;;) {
    if (!pending_.empty()) {
      InputEvent e = pending_.front();
      pending_.pop_front();
      return e;
    }
    if (waitUntil_) {
      // At clock 100, `wait 50` lasts until 150. A deadline of 120 sets the clock to 120 and
      // returns, and the wait stays pending for the next call. On a tie the deadline wins, so a
      // timer due at 150 runs before the next command.
      if (deadline && *deadline <= *waitUntil_) {
        // A deadline already past returns at once without turning the clock back.
        if (*deadline > clock_) clock_ = *deadline;
        return std::nullopt;
      }
      clock_ = *waitUntil_;
      waitUntil_.reset();
      continue;
    }
    ReadCommand();
  }
}

namespace {

std::optional<InputEvent::KeyName> KeyNamed(std::string_view name) {
  using N = InputEvent::KeyName;
  // Names must match exactly, capitals included. A and D give the same keys as Left and Right, so
  // the program cannot tell them apart.
  static constexpr std::pair<std::string_view, N> kNames[] = {
      {"Enter", N::Enter}, {"Escape", N::Escape}, {"Alt+F4", N::AltF4},      {"Left", N::Left},
      {"A", N::Left},      {"Right", N::Right},   {"D", N::Right},           {"Up", N::Up},
      {"Down", N::Down},   {"Tab", N::Tab},       {"Shift+Tab", N::BackTab}, {"Space", N::Space}};
  for (const auto& [n, key] : kNames) {
    if (n == name) return key;
  }
  return std::nullopt;
}

std::optional<InputEvent::PadButton> PadButtonNamed(std::string_view name) {
  using B = InputEvent::PadButton;
  // SDL's names for the buttons (SDL_GameControllerGetStringForButton).
  static constexpr std::pair<std::string_view, B> kNames[] = {{"a", B::A},
                                                              {"b", B::B},
                                                              {"back", B::Back},
                                                              {"start", B::Start},
                                                              {"dpup", B::DpadUp},
                                                              {"dpdown", B::DpadDown},
                                                              {"dpleft", B::DpadLeft},
                                                              {"dpright", B::DpadRight}};
  for (const auto& [n, button] : kNames) {
    if (n == name) return button;
  }
  return std::nullopt;
}

}  // namespace

template <class Fail>
void ReplayBackend::Press(InputEvent e, std::istream& in, const Fail& fail) {
  // With no further word `how` stays empty and both events are queued, down before up. Any other
  // word queues neither and fails.
  std::string how;
  in >> how;
  if (how.empty() || how == "down") {
    e.down = true;
    pending_.push_back(e);
  }
  if (how.empty() || how == "up") {
    e.down = false;
    pending_.push_back(e);
  }
  if (!how.empty() && how != "down" && how != "up") fail("'" + how + "' is neither down nor up");
}

void ReplayBackend::ReadCommand() {
  std::string line;
  // This passes out through WaitEvent and whatever loops called it, ending the run from any depth.
  if (!std::getline(script_, line)) throw ScriptEnded{};
  // Blank and comment lines count too, so that the number in an error matches the script.
  ++lineNo_;
  // The cut is made at the first "#" anywhere, so a file name for `shot` cannot contain one.
  if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return;
  // It always throws, so the code after each check can rely on the value checked.
  auto fail = [&](const std::string& why) {
    throw ScriptError{"line " + std::to_string(lineNo_) + ": " + why};
  };
  auto point = [&]() {
    Point p;
    if (!(in >> p.x >> p.y)) fail("'" + cmd + "' needs X Y");
    return p;
  };
  using K = InputEvent::Kind;
  if (cmd == "wait") {
    long long ms = -1;
    if (!(in >> ms) || ms < 0) fail("'wait' needs a number of milliseconds");
    // `wait 0` is useful: the wait ends at the current time, which lets a timer that is already
    // due run before the next command.
    waitUntil_ = clock_ + static_cast<std::uint64_t>(ms);
  } else if (cmd == "move" || cmd == "click" || cmd == "dblclick") {
    const Point p = point();
    // The cursor moves when the line is read, so CursorPos gives the new place even before the
    // queued move is handed out.
    cursor_ = p;
    pending_.push_back({K::MouseMove, p});
    if (cmd != "move") {
      pending_.push_back({K::MouseDown, p, 1});
      pending_.push_back({K::MouseUp, p});
    }
    // Together with the click above this makes five events: the move, press 1, release, press 2,
    // release.
    if (cmd == "dblclick") {
      pending_.push_back({K::MouseDown, p, 2});
      pending_.push_back({K::MouseUp, p});
    }
  } else if (cmd == "press" || cmd == "release") {
    const Point p = point();
    cursor_ = p;
    pending_.push_back({K::MouseMove, p});
    pending_.push_back({cmd == "press" ? K::MouseDown : K::MouseUp, p, 1});
  } else if (cmd == "key") {
    std::string name;
    in >> name;
    const auto key = KeyNamed(name);
    if (!key) fail("unknown key '" + name + "'");
    InputEvent e{K::Key};
    e.key = *key;
    Press(e, in, fail);
  } else if (cmd == "pad") {
    std::string what;
    std::string name;
    in >> what >> name;
    if (what == "button") {
      const auto button = PadButtonNamed(name);
      if (!button) fail("unknown pad button '" + name + "'");
      InputEvent e{K::PadButton};
      e.button = *button;
      Press(e, in, fail);
    } else if (what == "axis") {
      InputEvent e{K::PadAxis};
      if (name == "leftx") {
        e.axis = InputEvent::PadAxis::LeftX;
      } else if (name == "lefty") {
        e.axis = InputEvent::PadAxis::LeftY;
      } else {
        fail("unknown pad axis '" + name + "'");
      }
      if (!(in >> e.value) || e.value < -32768 || e.value > 32767) {
        fail("'pad axis' needs a value from -32768 to 32767");
      }
      pending_.push_back(e);
    } else {
      fail("'pad' is followed by button or axis");
    }
  } else if (cmd == "shot") {
    std::string file;
    if (!(in >> file)) fail("'shot' needs a file name");
    std::optional<Size> window;
    // The size is optional. For "800x600" the stream reads 800, the letter and 600; without a size
    // `window` stays empty and the client is asked for the plain logical screen.
    if (std::string size; in >> size) {
      Size s;
      char x = 0;
      std::istringstream dims(size);
      if (!(dims >> s.width >> x >> s.height) || x != 'x' || s.width <= 0 || s.height <= 0 ||
          s.width > 16384 || s.height > 16384) {
        fail("'shot' takes a size as WIDTHxHEIGHT");
      }
      window = s;
    }
    // Having no client counts as a failed write and stops the script, whereas `state` without one
    // is passed over.
    if (!client_ || !client_->SaveShot(file, window)) fail("cannot write " + file);
  } else if (cmd == "state") {
    if (client_) Trace("state " + client_->StateLine());
  } else if (cmd == "cursor-lost") {
    // CursorPos returns nothing from here until a command with a position sets it again.
    cursor_.reset();
  } else {
    fail("unknown command '" + cmd + "'");
  }
}

}  // namespace platform
