// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/SpeedButton.h"

#include "platform/draw/Painter.h"

namespace platform {

// The mouse and focus handlers record state and ask for a repaint. Paint turns that state into
// face, edge and focus frame, with the caption last, on top.
void TSpeedButton::Paint(Painter& painter) {
  const Rect r = BoundsRect();
  // Leaving the button keeps pressed_ set, so a press dragged off loses the sunken look and
  // regains it on return.
  const bool down = pressed_ && hover_;
  if (!Flat) painter.Fill(r, Color);
  if (down) {
    painter.Frame(r, colours::kBtnShadow, colours::kBtnHighlight);
  } else if (hover_ || focus_ || !Flat) {
    painter.Frame(r, colours::kBtnHighlight, colours::kBtnShadow);
  }
  if (focus_) {
    // Whole device pixels, as the edge is: sharp at any scale.
    constexpr int kInset = 4;
    painter.Frame({r.left + kInset, r.top + kInset, r.width - 2 * kInset, r.height - 2 * kInset},
                  Font.Color, Font.Color);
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

void TSpeedButton::ShowFocus(bool on) {
  // The application calls this with false on each mouse move while a button is focused; without
  // the check each would repaint it.
  if (on == focus_) return;
  focus_ = on;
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
