// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A flat button with a caption: a raised edge under the mouse, a sunken edge with the
// caption moved one pixel right and down while pressed. OnClick fires on release over it.
// Keys can focus it: the focus is the raised edge with a frame in the caption's colour inside.

#include <string>

#include "platform/draw/Font.h"
#include "platform/draw/Prepared.h"
#include "platform/forms/Control.h"

namespace platform {

class TSpeedButton : public TControl {
 public:
  using TControl::TControl;

  std::string Caption;
  TFont Font;
  bool Flat = true;
  Colour Color = colours::kBtnFace;  // the face of a button that is not flat

  void Paint(Painter& painter) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown() override;
  void MouseUp() override;
  bool TakesFocus() const override { return true; }
  void ShowFocus(bool on) override;

 private:
  bool hover_ = false;
  bool pressed_ = false;
  bool focus_ = false;
  PreparedText text_;
};

}  // namespace platform
