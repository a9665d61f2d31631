// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Caches a component keeps of what it last drew (scaled pictures, rendered text), opaque
// outside the drawing code.

#include <memory>

namespace platform {

class PreparedImage {
 public:
  PreparedImage();
  ~PreparedImage();
  PreparedImage(PreparedImage&&) noexcept;
  PreparedImage& operator=(PreparedImage&&) noexcept;
  void Reset();
  struct State;
  State& Get() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

class PreparedText {
 public:
  PreparedText();
  ~PreparedText();
  PreparedText(PreparedText&&) noexcept;
  PreparedText& operator=(PreparedText&&) noexcept;
  struct State;
  State& Get() { return *state_; }

 private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
