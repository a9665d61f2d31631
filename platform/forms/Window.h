// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Anything that stands in the application's stacking order (LoopWindow.h): a form or a
// message box. A window holds components, placed in screen coordinates (a form covers the screen
// from its top-left corner, so for forms these are its client coordinates too), stacked in the
// order they were added.

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/forms/Control.h"
#include "platform/loop/LoopWindow.h"

namespace platform {

class Painter;
class TApplication;

class TWindow : public LoopWindow {
 public:
  explicit TWindow(TApplication& app, std::string name) : app_(app), name_(std::move(name)) {}

  TApplication& Application() const { return app_; }
  const std::string& Name() const override { return name_; }

  // The window's own face, then its visible components bottom to top.
  void Paint(Painter& painter) override;

  // The topmost visible component under `p`, if any.
  TControl* ControlAt(Point p) const override;
  // The visible components that take the focus, as they stand on screen: top to bottom,
  // then left to right.
  std::vector<LoopControl*> FocusOrder() const override;
  // `r` (screen coordinates) must be drawn again, where it shows.
  void Invalidate(const Rect& r);
  void Invalidate() { Invalidate(ScreenRect()); }

  const std::vector<TControl*>& Controls() const { return controls_; }
  // Used by the components.
  void AddControl(TControl& c) { controls_.push_back(&c); }
  void RemoveControl(TControl& c);
  // A component was hidden, moved or removed: the pointer lets go of it where needed.
  void ControlChanged(TControl& c);

 protected:
  virtual void PaintFace(Painter& painter) = 0;

 private:
  TApplication& app_;
  std::string name_;
  std::vector<TControl*> controls_;  // creation order = stacking order
};

}  // namespace platform
