// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/SpeedButton.h"

#include "platform/draw/Painter.h"

namespace platform {

void TSpeedButton::Paint(Painter& painter) {
  const Rect r = BoundsRect();
  const bool down = pressed_ && hover_;
  if (!Flat) painter.Fill(r, Color);
  if (down) {
    painter.Frame(r, colours::kBtnShadow, colours::kBtnHighlight);
  } else if (hover_ || !Flat) {
    painter.Frame(r, colours::kBtnHighlight, colours::kBtnShadow);
  }
  painter.DrawText(text_, Font, Caption, r, true, true, down ? 1 : 0);
}

void TSpeedButton::MouseEnter() {
  hover_ = true;
  Invalidate();
}

void TSpeedButton::MouseLeave() {
  hover_ = false;
  Invalidate();
}

void TSpeedButton::MouseDown() {
  pressed_ = true;
  Invalidate();
}

void TSpeedButton::MouseUp() {
  pressed_ = false;
  Invalidate();
}

}  // namespace platform
