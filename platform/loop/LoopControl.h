// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the loop needs of a component under the pointer (forms implement it): where it is,
// whether it shows, what the mouse does to it, and whether keys can focus it. The window
// stack keeps which of them has the hover and which the press; the application which one
// has the keyboard's focus.

#include "platform/Geometry.h"

namespace platform {

class LoopControl {
 public:
  // In screen coordinates, as the pointer is.
  virtual Rect BoundsRect() const = 0;
  virtual bool Visible() const = 0;

  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown() {}
  virtual void MouseUp() {}
  // A press and a release on it; the second press of a double-click.
  virtual void Click() {}
  virtual void DblClick() {}
  // Whether keys can move the focus to it (a button), and whether it shows the focus now.
  virtual bool TakesFocus() const { return false; }
  virtual void ShowFocus(bool) {}

 protected:
  ~LoopControl() = default;
};

}  // namespace platform
