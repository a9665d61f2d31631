// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Control.h"

#include "platform/forms/Window.h"

namespace platform {

TControl::TControl(TWindow& owner, std::string name) : owner_(owner), name_(std::move(name)) {
  // Runs before the derived part is constructed, so Paint cannot be called yet.
  owner_.AddControl(*this);
}

TControl::~TControl() {
  // Comes first because it needs the owner and the last bounds.
  if (visible_) Invalidate();
  owner_.RemoveControl(*this);
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const Rect r{left, top, width, height};
  if (r.left == bounds_.left && r.top == bounds_.top && r.width == bounds_.width &&
      r.height == bounds_.height) {
    return;
  }
  // Where it was and where it is now.
  if (visible_) Invalidate();
  // Invalidate reads bounds_, so it has to run once on each side of this assignment.
  bounds_ = r;
  if (visible_) Invalidate();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  Invalidate();
  owner_.ControlChanged(*this);
}

void TControl::SetAlignClient(bool on) {
  alignClient_ = on;
  // Sizes the component once; TForm::Resize keeps it in step later. Turning the flag off leaves
  // the bounds alone.
  if (on) {
    const Rect r = owner_.ScreenRect();
    SetBounds(0, 0, r.width, r.height);
  }
}

void TControl::Invalidate() { owner_.Invalidate(bounds_); }

}  // namespace platform
