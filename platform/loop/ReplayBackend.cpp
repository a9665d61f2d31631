// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/ReplayBackend.h"

#include <SDL.h>

#include <sstream>

namespace platform {

ReplayBackend::ReplayBackend(std::istream& script, std::ostream& trace, Size desktop)
    : script_(script), out_(trace), desktop_(desktop), logical_(desktop) {
  // Sound goes nowhere and no display is needed.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
}

ReplayBackend::~ReplayBackend() { out_.flush(); }

void ReplayBackend::Trace(std::string_view line) {
  if (ended_) return;
  out_ << clock_ << ' ' << line << '\n';
}

void ReplayBackend::End() {
  Trace("end");
  ended_ = true;
  out_.flush();
}

std::optional<InputEvent> ReplayBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
  for (;;) {
    if (!pending_.empty()) {
      InputEvent e = pending_.front();
      pending_.pop_front();
      return e;
    }
    if (waitUntil_) {
      if (deadline && *deadline <= *waitUntil_) {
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

void ReplayBackend::ReadCommand() {
  std::string line;
  if (!std::getline(script_, line)) throw ScriptEnded{};
  ++lineNo_;
  if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
  std::istringstream in(line);
  std::string cmd;
  if (!(in >> cmd)) return;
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
    waitUntil_ = clock_ + static_cast<std::uint64_t>(ms);
  } else if (cmd == "move" || cmd == "click" || cmd == "dblclick") {
    const Point p = point();
    cursor_ = p;
    pending_.push_back({K::MouseMove, p});
    if (cmd != "move") {
      pending_.push_back({K::MouseDown, p, 1});
      pending_.push_back({K::MouseUp, p});
    }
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
    InputEvent e{K::Key};
    if (name == "Enter") {
      e.key = InputEvent::KeyName::Enter;
    } else if (name == "Escape") {
      e.key = InputEvent::KeyName::Escape;
    } else if (name == "Alt+F4") {
      e.key = InputEvent::KeyName::AltF4;
    } else {
      fail("unknown key '" + name + "'");
    }
    pending_.push_back(e);
  } else if (cmd == "shot") {
    std::string file;
    if (!(in >> file)) fail("'shot' needs a file name");
    std::optional<Size> window;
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
    if (!client_ || !client_->SaveShot(file, window)) fail("cannot write " + file);
  } else if (cmd == "state") {
    if (client_) Trace("state " + client_->StateLine());
  } else if (cmd == "cursor-lost") {
    cursor_.reset();
  } else {
    fail("unknown command '" + cmd + "'");
  }
}

}  // namespace platform
